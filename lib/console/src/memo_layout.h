// The wrapped lines of a memo text, kept up to date as the text is edited.
// An edit re-wraps only from the line before the changed place until a line
// starts where one started before (the rest then wraps as it did, shifted),
// so typing into a long text costs a few lines of wrapping, not the whole
// text.
#pragma once
#include <cstddef>
#include <string_view>
#include <vector>

#include "memo_wrap.h"

namespace console::memo {

class MemoLayout {
 public:
  MemoLayout(int width, int tab_size) : width_(width), tab_size_(tab_size) {}

  // Wraps all of `text` (soft breaks already removed).
  void Build(std::string_view text);
  // Brings the lines up to date after `removed` bytes at `pos` were replaced
  // by `inserted` bytes; `text` is the text after the change.
  void Update(std::string_view text, std::size_t pos, std::size_t removed, std::size_t inserted);

  // Always at least one line (an empty text has one empty line).
  std::size_t size() const { return lines_.size(); }
  const WrappedLine& operator[](std::size_t i) const { return lines_[i]; }
  // The line on which a cursor at `offset` stands.
  std::size_t LineOf(std::size_t offset) const;

  int width() const { return width_; }
  int tab_size() const { return tab_size_; }

 private:
  std::vector<WrappedLine> lines_;
  int width_;
  int tab_size_;
};

}  // namespace console::memo
