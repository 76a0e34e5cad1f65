// Incremental re-wrapping of a memo text (memo_layout.h).
//
// Why restarting one line early is enough: a line's break depends only on
// the characters from its start up to the first one that does not fit, and
// that character is at most the next line's first.  So an edit at `pos`
// changes no line that ends before the line holding `pos` begins, except the
// one right before it, which may have looked at that first character (a cut
// word, or a blank that now fits).
#include "memo_layout.h"

#include <algorithm>

namespace console::memo {

void MemoLayout::Build(std::string_view text) {
  lines_.clear();
  std::size_t pos = 0;
  while (true) {
    lines_.push_back(WrapLine(text, pos, width_, tab_size_));
    if (lines_.back().end == LineEnd::kLast) return;
    pos = lines_.back().next;
  }
}

std::size_t MemoLayout::LineOf(std::size_t offset) const {
  // The last line starting at or before `offset`; a cursor on the first
  // character after a cut belongs to the next line, which starts there.
  auto it = std::upper_bound(lines_.begin(), lines_.end(), offset,
                             [](std::size_t off, const WrappedLine& l) { return off < l.start; });
  return it == lines_.begin() ? 0 : static_cast<std::size_t>(it - lines_.begin()) - 1;
}

void MemoLayout::Update(std::string_view text, std::size_t pos, std::size_t removed,
                        std::size_t inserted) {
  if (lines_.empty()) {
    Build(text);
    return;
  }
  const std::size_t first = LineOf(pos) == 0 ? 0 : LineOf(pos) - 1;
  const std::size_t changed_end = pos + inserted;  // new offsets from here on are old ones shifted
  std::vector<WrappedLine> fresh;
  std::size_t at = lines_[first].start;
  std::size_t old_index = first + 1;  // search position among the old lines
  while (true) {
    WrappedLine line = WrapLine(text, at, width_, tab_size_);
    fresh.push_back(line);
    if (line.end == LineEnd::kLast) {
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first), lines_.end());
      lines_.insert(lines_.end(), fresh.begin(), fresh.end());
      return;
    }
    at = line.next;
    if (at < changed_end) continue;
    const std::size_t old_start = at - inserted + removed;
    while (old_index < lines_.size() && lines_[old_index].start < old_start) ++old_index;
    if (old_index < lines_.size() && lines_[old_index].start == old_start) {
      // From here on the lines are the old ones, shifted.
      for (std::size_t k = old_index; k < lines_.size(); ++k) {
        lines_[k].start = lines_[k].start - removed + inserted;
        lines_[k].next = lines_[k].next - removed + inserted;
      }
      lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(first),
                   lines_.begin() + static_cast<std::ptrdiff_t>(old_index));
      lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(first), fresh.begin(), fresh.end());
      return;
    }
  }
}

}  // namespace console::memo
