// The virtual screen: 25 rows x 80 columns of cells, each a CP437 byte and
// a colour attribute, plus the cursor.  Plain data: widgets and features draw
// into it, and only a Backend turns it into terminal output.
// Rows are 0-24 and columns 0-79; everything is clipped to the screen, so
// drawing outside it is harmless.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/attr.h"

namespace console {

struct Cell {
  std::uint8_t ch = ' ';  // CP437 code
  Attr attr = kDefaultAttr;
  bool operator==(const Cell&) const = default;
};

// A rectangle of the screen, corners inclusive (xBase order: top, left,
// bottom, right).
struct Rect {
  int top = 0;
  int left = 0;
  int bottom = 24;
  int right = 79;
  bool operator==(const Rect&) const = default;
};

// Frame strings: 8 CP437 characters clockwise from the top-left corner:
// top-left, top, top-right, right, bottom-right, bottom, bottom-left, left.
inline constexpr std::string_view kSingleFrame = "\xDA\xC4\xBF\xB3\xD9\xC4\xC0\xB3";
inline constexpr std::string_view kDoubleFrame = "\xC9\xCD\xBB\xBA\xBC\xCD\xC8\xBA";

// A saved rectangle of cells (SAVESCREEN); restores exactly, colours included.
struct SavedRegion {
  Rect rect;
  std::vector<Cell> cells;  // row-major, (bottom-top+1) x (right-left+1)
};

// Told of every drawing call on the screen it watches, with the rows the
// call covered (the Console watches its screen to bring the terminal up to
// date while the program works).
class ScreenWatcher {
 public:
  virtual ~ScreenWatcher() = default;
  virtual void Written(int top, int bottom) = 0;
};

class Screen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;

  Screen();

  const Cell& At(int row, int col) const;  // REQUIRES: on the screen
  Cell& At(int row, int col);

  // Writes CP437 text from (row, col) in `attr`; text past column 79 is cut.
  void Put(int row, int col, std::string_view text, Attr attr);
  // Fills a rectangle with one character in one colour.
  void Fill(const Rect& r, std::uint8_t ch, Attr attr);
  // Draws a frame (8 characters as above; a 9th character, if given, fills
  // the inside).
  void Box(const Rect& r, std::string_view frame, Attr attr);
  // Scrolls the rectangle up n rows (down for n < 0); the rows freed are
  // blanks in `attr`; n == 0 or |n| >= height clears it.
  void Scroll(const Rect& r, int n, Attr attr);
  // Scrolls the rectangle left n columns (right for n < 0), freeing blank
  // columns in `attr`.
  void VScroll(const Rect& r, int n, Attr attr);

  SavedRegion Save(const Rect& r) const;
  SavedRegion Save() const { return Save(Rect{}); }
  void Restore(const SavedRegion& saved);

  // The cursor: where output goes next and whether the terminal shows it.
  int cursor_row() const { return cursor_row_; }
  int cursor_col() const { return cursor_col_; }
  bool cursor_visible() const { return cursor_visible_; }
  void SetCursor(int row, int col);
  void SetCursorVisible(bool visible) { cursor_visible_ = visible; }

  // Row `row` as CP437 bytes (80 of them) and as attributes.
  std::string RowText(int row) const;

  // Put, Fill, Box, Scroll, VScroll and Restore tell `watcher` (nullptr:
  // nobody) what they drew.  Writes through At() are not reported.  A copy
  // of a screen is not watched, and assigning to a screen keeps its watcher.
  void Watch(ScreenWatcher* watcher) { watch_.watcher = watcher; }

  bool operator==(const Screen&) const = default;

 private:
  struct WatchSlot {
    ScreenWatcher* watcher = nullptr;
    WatchSlot() = default;
    WatchSlot(const WatchSlot&) {}
    WatchSlot& operator=(const WatchSlot&) { return *this; }
    bool operator==(const WatchSlot&) const { return true; }  // not part of the contents
  };

  void Written(int top, int bottom) {
    if (watch_.watcher != nullptr) watch_.watcher->Written(top, bottom);
  }
  void FillClipped(const Rect& c, std::uint8_t ch, Attr attr);

  std::array<Cell, kRows * kCols> cells_;
  int cursor_row_ = 0;
  int cursor_col_ = 0;
  bool cursor_visible_ = true;
  WatchSlot watch_;
};

// CP437 code -> the Unicode character it shows (0-31 as the PC glyphs,
// 127 as a house), and back (0 when Unicode has no CP437 form).
char32_t Cp437ToUnicode(std::uint8_t code);
int UnicodeToCp437(char32_t ch);  // -1 when CP437 has no such character
// Appends the Unicode character `ch` to `out` as UTF-8.
void AppendUtf8(std::string& out, char32_t ch);
// CP437 bytes -> UTF-8 text (every byte shown as its glyph).
std::string Cp437ToUtf8(std::string_view cp437);
// Cp437ToUtf8(cp437) appended to `out`.
void AppendCp437AsUtf8(std::string& out, std::string_view cp437);
// UTF-8 -> CP437; characters CP437 lacks become '?'.
std::string Utf8ToCp437(std::string_view utf8);

}  // namespace console
