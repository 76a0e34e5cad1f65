// Editing commands of the memo editor (memo_buffer.h).
#include "memo_buffer.h"

#include <algorithm>

namespace console::memo {

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }
bool IsLineEndChar(char c) { return c == '\r' || c == '\n'; }
// Punctuation counts as part of a word, so "a,b" is one word to the word commands.
bool IsWordChar(char c) { return !IsBlank(c) && !IsLineEndChar(c); }

}  // namespace

// text_ is declared before layout_, so it is filled before Build reads it. The floor of 1 on the
// tab size keeps the % in OffsetAt from dividing by zero.
MemoBuffer::MemoBuffer(std::string_view text, int width, int tab_size)
    : text_(StripSoftBreaks(text)), layout_(std::max(1, width), std::max(1, tab_size)) {
  layout_.Build(text_);
}

int MemoBuffer::CursorColumn() const {
  const WrappedLine& line = layout_[CursorLine()];
  return ColumnAfter(text_, line.start, cursor_, layout_.tab_size());
}

// The editing commands change text_ through here, so that the wrapped lines follow each edit. The
// cursor stays as it was: callers work out the new offset from the old one and hand it to Place
// once the layout fits the new text.
void MemoBuffer::Replace(std::size_t pos, std::size_t removed, std::string_view inserted) {
  text_.replace(pos, removed, inserted);
  layout_.Update(text_, pos, removed, inserted.size());
  modified_ = true;
}

void MemoBuffer::Place(std::size_t offset) {
  offset = std::min(offset, text_.size());
  // Never between the CR and the LF of one line end.
  if (offset > 0 && offset < text_.size() && text_[offset - 1] == '\r' && text_[offset] == '\n') --offset;
  cursor_ = offset;
  // Comes after the assignment because CursorColumn reads cursor_.
  want_col_ = CursorColumn();
}

// With tab size 4 and the line "\tx", columns 0 to 3 give the tab and column 4 gives the x. A
// column past the shown text gives LastPos.
std::size_t MemoBuffer::OffsetAt(std::size_t index, int column) const {
  const WrappedLine& line = layout_[index];
  int col = 0;
  for (std::size_t i = line.start; i < line.start + line.length; ++i) {
    if (col >= column) return i;
    int w = text_[i] == '\t' ? layout_.tab_size() - col % layout_.tab_size() : 1;
    if (col + w > column) return i;  // the column lies inside a tab
    col += w;
  }
  return line.LastPos();
}

// --- Editing ------------------------------------------------------------------

void MemoBuffer::Type(char c, bool insert) {
  const WrappedLine& line = layout_[CursorLine()];
  // A CR, or the blank a wrap used up, lies past `length`, so overwriting there inserts and the
  // line end survives. Worked out before Replace changes the layout.
  const bool on_shown_char = cursor_ < line.start + line.length;
  Replace(cursor_, insert || !on_shown_char ? 0 : 1, std::string_view(&c, 1));
  Place(cursor_ + 1);
}

void MemoBuffer::NewLine() {
  Replace(cursor_, 0, "\r\n");
  Place(cursor_ + 2);
}

void MemoBuffer::Backspace() {
  if (cursor_ == 0) return;
  // The size check comes first because cursor_ - 2 is unsigned and would wrap round at offset 1.
  std::size_t n = cursor_ >= 2 && text_.compare(cursor_ - 2, 2, "\r\n") == 0 ? 2 : 1;
  Replace(cursor_ - n, n, {});
  Place(cursor_ - n);
}

void MemoBuffer::Delete() {
  if (cursor_ >= text_.size()) return;
  std::size_t n = HardEndLength(text_, cursor_);
  Replace(cursor_, n ? n : 1, {});
  Place(cursor_);
}

void MemoBuffer::DeleteLine() {
  const std::size_t index = CursorLine();
  // A copy, since line.start is still needed after Replace has changed the layout.
  const WrappedLine line = layout_[index];
  if (line.end == LineEnd::kLast && index > 0) {
    // The last line has no line end of its own: the line end before it goes
    // too, so that the line disappears instead of staying empty.
    const WrappedLine prev = layout_[index - 1];
    // In "ab\r\ncd" with the cursor on "cd", `from` is 2: the CR LF and "cd" go, and "ab" is left.
    const std::size_t from = prev.start + prev.length;
    Replace(from, line.next - from, {});
    Place(prev.start);
    return;
  }
  Replace(line.start, line.next - line.start, {});
  Place(line.start);
}

void MemoBuffer::DeleteWordRight() {
  if (cursor_ >= text_.size()) return;
  if (std::size_t n = HardEndLength(text_, cursor_)) {
    Replace(cursor_, n, {});
    Place(cursor_);
    return;
  }
  // In "one two  three" from offset 4, the word ends at 7 and its blanks at 9. Starting on a
  // blank, the first loop stops at once and just the blanks go.
  std::size_t end = cursor_;
  while (end < text_.size() && IsWordChar(text_[end])) ++end;
  while (end < text_.size() && IsBlank(text_[end])) ++end;
  Replace(cursor_, end - cursor_, {});
  Place(cursor_);
}

// --- Moves --------------------------------------------------------------------

void MemoBuffer::Left() {
  if (cursor_ == 0) return;
  std::size_t to = cursor_ - 1;
  if (to > 0 && text_[to] == '\n' && text_[to - 1] == '\r') --to;
  Place(to);
}

void MemoBuffer::Right() {
  if (cursor_ >= text_.size()) return;
  std::size_t n = HardEndLength(text_, cursor_);
  // A line end is crossed in one step: from the CR, a step of 1 would be put back by Place and the
  // cursor would be stuck.
  Place(cursor_ + (n ? n : 1));
}

void MemoBuffer::Up() {
  std::size_t line = CursorLine();
  if (line == 0) return;
  int want = want_col_;
  // Set directly, not through Place, which would replace the wanted column by that of a short line
  // passed on the way.
  cursor_ = OffsetAt(line - 1, want);
  want_col_ = want;
}

void MemoBuffer::Down() {
  std::size_t line = CursorLine();
  if (line + 1 >= layout_.size()) return;
  int want = want_col_;
  cursor_ = OffsetAt(line + 1, want);
  want_col_ = want;
}

void MemoBuffer::GoLine(std::size_t line, int column) {
  // Counts on the layout holding at least one line, even for an empty text; otherwise size() - 1
  // would wrap round.
  line = std::min(line, layout_.size() - 1);
  cursor_ = OffsetAt(line, column);
  want_col_ = column;
}

void MemoBuffer::Home() { Place(layout_[CursorLine()].start); }
void MemoBuffer::End() { Place(layout_[CursorLine()].LastPos()); }
void MemoBuffer::GoStart() { Place(0); }
void MemoBuffer::GoEnd() { Place(text_.size()); }

void MemoBuffer::WordLeft() {
  std::size_t i = cursor_;
  while (i > 0 && !IsWordChar(text_[i - 1])) --i;
  while (i > 0 && IsWordChar(text_[i - 1])) --i;
  Place(i);
}

void MemoBuffer::WordRight() {
  // Line ends are not word characters, so the move runs on into the next line.
  std::size_t i = cursor_;
  while (i < text_.size() && IsWordChar(text_[i])) ++i;
  while (i < text_.size() && !IsWordChar(text_[i])) ++i;
  Place(i);
}

void MemoBuffer::NextParagraph() {
  for (std::size_t i = cursor_; i < text_.size(); ++i) {
    if (std::size_t n = HardEndLength(text_, i)) {
      Place(i + n);
      return;
    }
  }
  Place(text_.size());
}

}  // namespace console::memo
