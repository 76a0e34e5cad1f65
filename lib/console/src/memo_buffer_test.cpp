// The memo editor's commands on its text, cursor and wrapped lines.
#include "memo_buffer.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace console::memo {
namespace {

// The lines a fresh wrap of the whole text gives.
std::vector<WrappedLine> FreshLines(const std::string& text, int width) {
  // The tab size must equal the one the tests give MemoBuffer, or the two wraps could differ for
  // that reason alone.
  MemoLayout layout(width, 4);
  layout.Build(text);
  std::vector<WrappedLine> out;
  for (std::size_t i = 0; i < layout.size(); ++i) out.push_back(layout[i]);
  return out;
}

// Copies the lines the buffer has kept up to date through its edits, in the form FreshLines
// returns, so that the two can be compared whole.
std::vector<WrappedLine> LinesOf(const MemoBuffer& b) {
  std::vector<WrappedLine> out;
  for (std::size_t i = 0; i < b.lines().size(); ++i) out.push_back(b.lines()[i]);
  return out;
}

// Puts the cursor at `line`, `col` through the commands themselves.
void Goto(MemoBuffer& b, std::size_t line, int col) { b.GoLine(line, col); }

// One command run on a fresh buffer. The starting place goes through GoLine, so it is a line and
// column as shown on the screen, not a byte offset, and a column past the line's end is clipped to
// it.
struct CommandCase {
  const char* name;
  std::string text;
  int width;
  std::size_t line, col;                     // cursor before
  std::function<void(MemoBuffer&)> command;
  std::string want_text;
  std::size_t want_line;
  int want_col;
};

TEST(MemoBuffer, CommandsEditAndMove) {
  const std::vector<CommandCase> cases = {
      {"insert types before the cursor", "abc", 10, 0, 1, [](MemoBuffer& b) { b.Type('X', true); },
       "aXbc", 0, 2},
      {"overwrite replaces the character", "abc", 10, 0, 1, [](MemoBuffer& b) { b.Type('X', false); },
       "aXc", 0, 2},
      {"overwrite at a line end inserts", "ab\r\ncd", 10, 0, 2, [](MemoBuffer& b) { b.Type('X', false); },
       "abX\r\ncd", 0, 3},
      {"overwrite keeps the blank a wrap used up", "aaaa bb", 4, 0, 4,
       [](MemoBuffer& b) { b.Type('X', false); }, "aaaaX bb", 1, 1},
      {"typing past the width wraps the word", "aaa bb", 6, 0, 6, [](MemoBuffer& b) { b.Type('b', true); },
       "aaa bbb", 1, 3},
      {"enter splits the line with CR LF", "abcd", 10, 0, 2, [](MemoBuffer& b) { b.NewLine(); },
       "ab\r\ncd", 1, 0},
      {"backspace at a line start joins the lines", "ab\r\ncd", 10, 1, 0,
       [](MemoBuffer& b) { b.Backspace(); }, "abcd", 0, 2},
      {"backspace at the start of a wrapped line takes the blank", "aaaa bb", 4, 1, 0,
       [](MemoBuffer& b) { b.Backspace(); }, "aaaabb", 1, 0},
      {"backspace at the text start does nothing", "ab", 10, 0, 0, [](MemoBuffer& b) { b.Backspace(); },
       "ab", 0, 0},
      {"delete at a line end joins the next line", "ab\r\ncd", 10, 0, 2, [](MemoBuffer& b) { b.Delete(); },
       "abcd", 0, 2},
      {"delete at the text end does nothing", "ab", 10, 0, 2, [](MemoBuffer& b) { b.Delete(); }, "ab", 0, 2},
      {"ctrl-y deletes the line and its line end", "ab\r\ncd\r\nef", 10, 1, 1,
       [](MemoBuffer& b) { b.DeleteLine(); }, "ab\r\nef", 1, 0},
      {"ctrl-y on a wrapped line takes its words", "aaa bbb ccc", 4, 1, 0,
       [](MemoBuffer& b) { b.DeleteLine(); }, "aaa ccc", 1, 0},
      {"ctrl-y on the last line removes it", "ab\r\ncd", 10, 1, 1, [](MemoBuffer& b) { b.DeleteLine(); },
       "ab", 0, 0},
      {"ctrl-y on the only line empties the text", "abc", 10, 0, 1, [](MemoBuffer& b) { b.DeleteLine(); },
       "", 0, 0},
      {"ctrl-t deletes the word and its blanks", "one two  three", 20, 0, 4,
       [](MemoBuffer& b) { b.DeleteWordRight(); }, "one three", 0, 4},
      {"ctrl-t inside a word deletes its rest", "one two", 20, 0, 1,
       [](MemoBuffer& b) { b.DeleteWordRight(); }, "otwo", 0, 1},
      {"ctrl-t on blanks deletes only the blanks", "one   two", 20, 0, 3,
       [](MemoBuffer& b) { b.DeleteWordRight(); }, "onetwo", 0, 3},
      {"ctrl-t at a line end joins", "ab\r\ncd", 10, 0, 2, [](MemoBuffer& b) { b.DeleteWordRight(); },
       "abcd", 0, 2},
      {"left at a line start goes to the line above", "ab\r\ncd", 10, 1, 0, [](MemoBuffer& b) { b.Left(); },
       "ab\r\ncd", 0, 2},
      {"right at a line end goes below", "ab\r\ncd", 10, 0, 2, [](MemoBuffer& b) { b.Right(); },
       "ab\r\ncd", 1, 0},
      {"up keeps the column", "abcdef\r\nab\r\nabcdef", 10, 2, 5,
       [](MemoBuffer& b) { b.Up(); b.Up(); }, "abcdef\r\nab\r\nabcdef", 0, 5},
      {"down onto a short line stops at its end", "abcdef\r\nab", 10, 0, 5, [](MemoBuffer& b) { b.Down(); },
       "abcdef\r\nab", 1, 2},
      {"home and end of a wrapped line", "aaa bbb ccc", 4, 1, 1, [](MemoBuffer& b) { b.End(); },
       "aaa bbb ccc", 1, 3},
      {"end of a cut line stays on its last character", "abcdefgh", 4, 0, 0, [](MemoBuffer& b) { b.End(); },
       "abcdefgh", 0, 3},
      {"word right goes to the next word", "one two\r\nthree", 20, 0, 1,
       [](MemoBuffer& b) { b.WordRight(); b.WordRight(); }, "one two\r\nthree", 1, 0},
      {"word left goes to the word start", "one two three", 20, 0, 9,
       [](MemoBuffer& b) { b.WordLeft(); b.WordLeft(); }, "one two three", 0, 4},
      {"next paragraph goes past the line end", "aaa bbb\r\nccc", 4, 0, 1,
       [](MemoBuffer& b) { b.NextParagraph(); }, "aaa bbb\r\nccc", 2, 0},
      {"up onto a tab lands on the tab", "\tx\r\nabcdef", 10, 1, 2, [](MemoBuffer& b) { b.Up(); },
       "\tx\r\nabcdef", 0, 0},
  };
  for (const CommandCase& c : cases) {
    // Adds the case's name to the message of a failing check, since the cases share the same lines
    // of code.
    SCOPED_TRACE(c.name);
    MemoBuffer b(c.text, c.width, 4);
    Goto(b, c.line, static_cast<int>(c.col));
    c.command(b);
    EXPECT_EQ(b.text(), c.want_text);
    EXPECT_EQ(b.CursorLine(), c.want_line);
    EXPECT_EQ(b.CursorColumn(), c.want_col);
    // Beyond the text and cursor, each case also checks that the layout's update after the edit
    // gave the same lines as wrapping the new text from scratch.
    EXPECT_EQ(LinesOf(b), FreshLines(b.text(), c.width));
  }
}

// The byte 8D (141) and the LF after it go, while the blank before them stays and keeps "one" and
// "two" apart. The CR LF is a hard line end and is kept. Loading does not pass through Replace, so
// the text does not count as modified.
TEST(MemoBuffer, SoftBreaksAreDroppedOnLoad) {
  MemoBuffer b("one \x8D\ntwo\r\nthree", 70, 4);
  EXPECT_EQ(b.text(), "one two\r\nthree");
  EXPECT_FALSE(b.modified());
}

// The CR is at offset 2 and the LF at 3, so moves between the lines must go from 4 to 2 and back
// without stopping at 3. The last two Rights reach offset 6, the text end, from where WordLeft
// stops at the start of "cd".
TEST(MemoBuffer, CursorNeverStandsInsideCrLf) {
  MemoBuffer b("ab\r\ncd", 10, 4);
  b.GoLine(1, 0);
  b.Left();
  EXPECT_EQ(b.cursor(), 2u);
  b.Right();
  EXPECT_EQ(b.cursor(), 4u);
  b.Right();
  b.Right();
  b.WordLeft();
  EXPECT_EQ(b.cursor(), 4u);
}

// After any sequence of edits anywhere, the lines kept up to date edit by
// edit are the lines of a fresh wrap.
TEST(MemoBuffer, KeptLinesMatchAFreshWrap) {
  std::string text;
  // Every seventh piece ends a paragraph, and the six pieces between two such ends are 114
  // characters, enough to wrap at each width below. The last three pieces have no line end after
  // them, so the text's last line is covered too.
  for (int i = 0; i < 60; ++i) text += (i % 7 == 0 ? "paragraph\r\n" : "some words of text ");
  // Width 5 is less than the nine letters of "paragraph", so words have to be cut; 12 holds a few
  // words, and 70 gives long lines.
  for (int width : {5, 12, 70}) {
    MemoBuffer b(text, width, 4);
    // A fixed seed repeats the same edits on each run, so a failing step number can be reproduced.
    unsigned seed = 99;
    for (int step = 0; step < 600; ++step) {
      // Unsigned overflow is well defined and simply drops the high bits. The choices below shift
      // the low bits away, as those of such a generator repeat after short periods.
      seed = seed * 1103515245u + 12345u;
      // The line count is read anew at each step because the edits change it.
      std::size_t line = (seed >> 8) % b.lines().size();
      // Columns run from 0 to 14, often past the line's end at the smaller widths. GoLine then
      // stops at the line's last position, so line ends are edited often.
      b.GoLine(line, static_cast<int>((seed >> 4) % 15));
      switch ((seed >> 20) % 8) {
        case 0: b.Type(' ', true); break;
        case 1: b.Type('x', true); break;
        case 2: b.Type('y', false); break;
        case 3: b.NewLine(); break;
        case 4: b.Backspace(); break;
        case 5: b.Delete(); break;
        case 6: b.DeleteWordRight(); break;
        // Takes the one value left, 7.
        default: b.DeleteLine(); break;
      }
      // Stops at the first difference: later steps would build on lines already wrong and hide the
      // edit that caused it.
      ASSERT_EQ(LinesOf(b), FreshLines(b.text(), width)) << "step " << step << " width " << width;
    }
  }
}

}  // namespace
}  // namespace console::memo
