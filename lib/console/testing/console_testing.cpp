/*
 * Turns a Screen into strings that tests can compare: glyphs as UTF-8, attributes as letters. Row
 * and column ranges are clipped to the screen, so a range wholly outside gives an empty result.
 */
#include "console_testing.h"

#include <algorithm>

namespace console {

std::string ScreenRow(const Screen& screen, int row) {
  if (row < 0 || row >= Screen::kRows) return "";
  std::string text = Cp437ToUtf8(screen.RowText(row));
  // Trimming works on the decoded text, so cells with code 0, which decode to a blank, are trimmed
  // as well. A row of blanks gives npos and becomes "".
  const std::size_t end = text.find_last_not_of(' ');
  text.erase(end == std::string::npos ? 0 : end + 1);
  return text;
}

std::string ScreenText(const Screen& screen, int row, int col, int len) {
  if (row < 0 || row >= Screen::kRows) return "";
  const std::string cells = screen.RowText(row);
  col = std::clamp(col, 0, Screen::kCols);
  // Limited after col: from column 78, a len of 5 becomes 2.
  len = std::clamp(len, 0, Screen::kCols - col);
  // Cut before decoding, while one byte is still one cell; a glyph can take several bytes in
  // UTF-8.
  return Cp437ToUtf8(cells.substr(static_cast<std::size_t>(col), static_cast<std::size_t>(len)));
}

std::vector<std::string> ScreenRows(const Screen& screen, int top, int bottom) {
  std::vector<std::string> rows;
  for (int row = std::max(top, 0); row <= std::min(bottom, Screen::kRows - 1); ++row) {
    rows.push_back(ScreenRow(screen, row));
  }
  return rows;
}

std::string ScreenLines(const Screen& screen) {
  std::string lines;
  for (const std::string& row : ScreenRows(screen, 0, Screen::kRows - 1)) lines += row + "\n";
  return lines;
}

std::vector<std::string> AttrRows(const Screen& screen, int top, int bottom,
                                  const std::map<Attr, char>& legend, int left, int right) {
  std::vector<std::string> rows;
  left = std::max(left, 0);
  right = std::min(right, Screen::kCols - 1);
  for (int row = std::max(top, 0); row <= std::min(bottom, Screen::kRows - 1); ++row) {
    std::string letters;
    for (int col = left; col <= right; ++col) {
      auto it = legend.find(screen.At(row, col).attr);
      letters += it == legend.end() ? '?' : it->second;
    }
    rows.push_back(letters);
  }
  return rows;
}

}  // namespace console
