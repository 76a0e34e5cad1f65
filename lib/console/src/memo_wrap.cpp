// The word-wrap rule of memo texts (memo_wrap.h) and the line functions
// built on it, MEMOLINE, MLCOUNT and MemoLines.
#include "memo_wrap.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <vector>

#include "console/memo_edit.h"

namespace console::memo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

int Advance(char c, int col, int tab_size) {
  return c == '\t' ? tab_size - col % tab_size : 1;
}

// Offset of the first tab, CR or LF in text[from, to), or `to`.  Eight
// bytes are looked at together: a word holding no byte below 14 holds none
// of the three.
std::size_t FindTabOrLineEnd(std::string_view text, std::size_t from, std::size_t to) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  std::size_t i = from;
  for (; i + 8 <= to; i += 8) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, 8);
    if (((w - kOnes * 14) & ~w & kHighs) != 0) break;
  }
  for (; i < to; ++i) {
    const char c = text[i];
    if (c == '\t' || c == '\n' || c == '\r') return i;
  }
  return to;
}

}  // namespace

std::size_t HardEndLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size()) return 0;
  if (text[pos] == '\r') return pos + 1 < text.size() && text[pos + 1] == '\n' ? 2 : 1;
  return text[pos] == '\n' ? 1 : 0;
}

WrappedLine WrapLinePlain(std::string_view text, std::size_t start, int width, int tab_size) {
  const std::size_t n = text.size();
  std::size_t i = start;
  int col = 0;
  while (i < n) {
    if (std::size_t h = HardEndLength(text, i)) return {start, i - start, i + h, LineEnd::kHard};
    int w = Advance(text[i], col, tab_size);
    if (col + w > width) break;  // text[i] does not fit
    col += w;
    ++i;
  }
  if (i == n) return {start, n - start, n, LineEnd::kLast};
  if (IsBlank(text[i])) return {start, i - start, i + 1, LineEnd::kBlank};
  for (std::size_t b = i; b > start + 1;) {
    --b;
    if (IsBlank(text[b])) return {start, b - start, b + 1, LineEnd::kBlank};
  }
  // One word fills the line: cut it.  A line always takes at least one
  // character, so wrapping always gets on (a tab wider than the line).
  if (i == start) ++i;
  return {start, i - start, i, LineEnd::kCut};
}

WrappedLine WrapLine(std::string_view text, std::size_t start, int width, int tab_size) {
  // Without a tab among the first width + 1 characters every character is
  // one column wide, and the line is found with a few block searches.
  const std::size_t n = text.size();
  const std::size_t window_end = std::min(n, start + static_cast<std::size_t>(width) + 1);
  const std::size_t found = FindTabOrLineEnd(text, start, window_end);
  if (found < window_end) {
    if (text[found] == '\t') return WrapLinePlain(text, start, width, tab_size);
    return {start, found - start, found + HardEndLength(text, found), LineEnd::kHard};
  }
  if (n - start <= static_cast<std::size_t>(width)) return {start, n - start, n, LineEnd::kLast};
  const std::size_t i = start + static_cast<std::size_t>(width);  // the first that does not fit
  if (text[i] == ' ') return {start, i - start, i + 1, LineEnd::kBlank};
  if (i > start + 1) {
    const void* blank = memrchr(text.data() + start + 1, ' ', i - (start + 1));
    if (blank != nullptr) {
      const auto b = static_cast<std::size_t>(static_cast<const char*>(blank) - text.data());
      return {start, b - start, b + 1, LineEnd::kBlank};
    }
  }
  return {start, i - start, i, LineEnd::kCut};
}

std::string StripSoftBreaks(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\x8D' && i + 1 < text.size() && text[i + 1] == '\n') {
      ++i;
      continue;
    }
    out += text[i];
  }
  return out;
}

int ColumnAfter(std::string_view text, std::size_t start, std::size_t stop, int tab_size) {
  int col = 0;
  for (std::size_t i = start; i < stop && i < text.size(); ++i) col += Advance(text[i], col, tab_size);
  return col;
}

void AppendExpandedLine(std::string& out, std::string_view text, const WrappedLine& line, int tab_size) {
  const std::string_view shown = text.substr(line.start, line.length);
  if (shown.find('\t') == std::string_view::npos) {
    out.append(shown);
    return;
  }
  const std::size_t first = out.size();
  for (const char c : shown) {
    if (c == '\t') {
      const int col = static_cast<int>(out.size() - first);
      out.append(static_cast<std::size_t>(Advance('\t', col, tab_size)), ' ');
    } else {
      out += c;
    }
  }
}

std::string ExpandLine(std::string_view text, const WrappedLine& line, int tab_size) {
  std::string out;
  AppendExpandedLine(out, text, line, tab_size);
  return out;
}

}  // namespace console::memo

namespace console {

namespace {

// Calls `each` with every line of `text` that MLCOUNT counts, until it
// returns false.
template <typename Each>
void ForEachLine(std::string_view raw, int width, int tab_size, Each each) {
  if (width < 1) return;
  if (tab_size < 1) tab_size = 1;
  std::string stripped;
  std::string_view text = raw;
  if (raw.find("\x8D\n") != std::string_view::npos) {
    stripped = memo::StripSoftBreaks(raw);
    text = stripped;
  }
  std::size_t pos = 0;
  while (true) {
    memo::WrappedLine line = memo::WrapLine(text, pos, width, tab_size);
    // The empty line after a final line end holds nothing to print.
    if (line.end == memo::LineEnd::kLast && line.length == 0) return;
    if (!each(text, line)) return;
    if (line.end == memo::LineEnd::kLast) return;
    pos = line.next;
  }
}

std::string Padded(std::string s, int width) {
  if (static_cast<int>(s.size()) < width) s.append(static_cast<std::size_t>(width) - s.size(), ' ');
  return s;
}

}  // namespace

int MLCOUNT(std::string_view text, int width, int tab_size) {
  int count = 0;
  ForEachLine(text, width, tab_size, [&](std::string_view, const memo::WrappedLine&) {
    ++count;
    return true;
  });
  return count;
}

std::string MEMOLINE(std::string_view text, int width, int n, int tab_size) {
  if (width < 1) return {};
  std::string result;
  int count = 0;
  ForEachLine(text, width, tab_size, [&](std::string_view t, const memo::WrappedLine& line) {
    if (++count < n) return true;
    if (count == n) result = memo::ExpandLine(t, line, tab_size < 1 ? 1 : tab_size);
    return false;
  });
  return Padded(std::move(result), width);
}

void MemoLineBlock::Wrap(std::string_view text, int width, int tab_size) {
  bytes_.clear();
  ends_.clear();
  if (width < 1) return;
  // A line takes at most width characters and a line end or a blank of the
  // text: room for the lines of most texts at once.
  const std::size_t lines = text.size() / (static_cast<std::size_t>(width) + 2) + 8;
  ends_.reserve(lines + lines / 4);
  bytes_.reserve((lines + lines / 4) * static_cast<std::size_t>(width));
  // Most texts hold no tab: their lines are copied as they stand.
  const bool tabs = text.find('\t') != std::string_view::npos;
  ForEachLine(text, width, tab_size, [&](std::string_view t, const memo::WrappedLine& line) {
    const std::size_t first = bytes_.size();
    if (tabs) {
      memo::AppendExpandedLine(bytes_, t, line, tab_size < 1 ? 1 : tab_size);
    } else {
      bytes_.append(t.substr(line.start, line.length));
    }
    const std::size_t shown = bytes_.size() - first;
    if (shown < static_cast<std::size_t>(width)) bytes_.append(static_cast<std::size_t>(width) - shown, ' ');
    ends_.push_back(bytes_.size());
    return true;
  });
}

std::string_view MemoLineBlock::operator[](std::size_t n) const {
  const std::size_t first = n == 0 ? 0 : ends_[n - 1];
  return std::string_view(bytes_).substr(first, ends_[n] - first);
}

std::vector<std::string> MemoLines(std::string_view text, int width, int tab_size) {
  MemoLineBlock block;
  block.Wrap(text, width, tab_size);
  std::vector<std::string> lines;
  lines.reserve(block.size());
  for (std::size_t n = 0; n < block.size(); ++n) lines.emplace_back(block[n]);
  return lines;
}

}  // namespace console
