// The memo editor's text, its wrapped lines and the cursor, with one method
// per editing command.  No screen and no keys here: memo_edit.cpp maps keys
// to these commands and draws the window, and the tests drive the commands
// directly.
//
// The cursor is a byte offset.  It stands on a character, on a line's end
// (a hard line end's CR, or the blank a wrap used up), or at the end of the
// text; never between the CR and LF of one line end.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>

#include "memo_layout.h"

namespace console::memo {

class MemoBuffer {
 public:
  // Takes a copy of `text` without its soft breaks (141 LF).
  MemoBuffer(std::string_view text, int width, int tab_size);

  const std::string& text() const { return text_; }
  const MemoLayout& lines() const { return layout_; }
  bool modified() const { return modified_; }

  std::size_t cursor() const { return cursor_; }
  std::size_t CursorLine() const { return layout_.LineOf(cursor_); }
  int CursorColumn() const;

  // --- Editing at the cursor ------------------------------------------------
  // Types one character: inserted, or in overwrite mode put in place of the
  // character under the cursor (inserted at a line end, where there is none).
  void Type(char c, bool insert);
  void NewLine();            // a hard line end (CR LF) at the cursor
  void Backspace();          // the character (or line end) before the cursor
  void Delete();             // the character (or line end) under the cursor
  void DeleteLine();         // the cursor's line with its line end
  void DeleteWordRight();    // to the start of the next word; a line end joins

  // --- Moves -----------------------------------------------------------------
  void Left();
  void Right();
  void Up();
  void Down();
  void Home();
  void End();
  void WordLeft();
  void WordRight();
  // To `line` (clipped to the text) at the column nearest `column`.
  void GoLine(std::size_t line, int column);
  // To the start of the next paragraph (after the next hard line end), or to
  // the end of the text.
  void NextParagraph();
  void GoStart();
  void GoEnd();

  // The column that Up and Down aim for.
  int wanted_column() const { return want_col_; }

 private:
  void Replace(std::size_t pos, std::size_t removed, std::string_view inserted);
  void Place(std::size_t offset);  // moves the cursor and aims at its column
  std::size_t OffsetAt(std::size_t line, int column) const;

  std::string text_;
  MemoLayout layout_;
  std::size_t cursor_ = 0;
  int want_col_ = 0;
  bool modified_ = false;
};

}  // namespace console::memo
