// The memo editor (MEMOEDIT) and the line functions MEMOLINE and MLCOUNT.
//
// Memo texts are CP437 bytes with word wrap: the text holds hard line ends
// (CR LF) only where the user pressed Enter, and every paragraph wraps at the
// line length when it is shown.  Soft breaks that older editors stored (the
// pair 141 LF) are not line ends: the editor drops them and wraps anew, and
// the line functions ignore them.  A lone CR or a lone LF (imported texts)
// counts as a hard line end.  Tabs advance to the next multiple of the tab
// size.
//
// Wrap rule (one piece of code for the editor and the line functions): a line
// takes the characters that fit in the line length; when the first character
// that does not fit is a blank, the line breaks there and the blank is used
// up by the break; otherwise it breaks after its last blank; a word longer
// than the line is cut at the line length.
#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

namespace console {

// Number of lines of `text` wrapped at `width` columns.  An empty text has
// none, and the empty line after a final line end is not counted
// ("abc" CR LF has 1 line).  0 when width < 1.
int MLCOUNT(std::string_view text, int width = 79, int tab_size = 4);

// Line n (1-based) of `text` wrapped at `width`, tabs expanded, padded with
// blanks to `width`; `width` blanks when there is no line n; "" when
// width < 1.
std::string MEMOLINE(std::string_view text, int width = 79, int n = 1, int tab_size = 4);

// All MLCOUNT lines at once, each as MEMOLINE gives it (a printout of a long
// text wraps it once instead of once per line).
std::vector<std::string> MemoLines(std::string_view text, int width, int tab_size = 4);

// The lines MemoLines gives, laid end to end in one buffer: a printout of
// many texts wraps each into the same block, without a string per line.
class MemoLineBlock {
 public:
  // Replaces the block's lines with those of `text` wrapped at `width`.
  void Wrap(std::string_view text, int width, int tab_size = 4);
  std::size_t size() const { return ends_.size(); }
  // Line n (0-based; REQUIRES: n < size()), valid until the next Wrap.
  std::string_view operator[](std::size_t n) const;

 private:
  std::string bytes_;
  std::vector<std::size_t> ends_;  // where each line ends in bytes_
};

struct MemoEditOptions {
  Rect rect;                  // the window, corners inclusive
  bool editable = true;       // false: the keys only move through the text
  bool display_only = false;  // draw the window from first_line and return at once
  int line_length = 70;       // wrap width; 0 or less: the window's width
  int tab_size = 4;
  int first_line = 1;         // text line (1-based) at the window's top; the
                              // cursor starts at its beginning
  std::size_t max_length = 0; // typing that would make the text longer beeps
                              // instead (0: no limit)
  // When set, holds while the editor waits for a key the line of the text
  // the cursor is in: from the hard line end before it to the next one (the
  // whole paragraph, not its wrapped piece), without line ends.  So a
  // procedure an assigned key runs can read what the cursor stands on.
  std::string* cursor_line = nullptr;
};

// MEMOEDIT: edits `text` in the window, drawn in the standard colour in force
// when it is called; the cursor is placed in the window (its visibility is the
// caller's).  Waits with Console::WaitKey, so F1 and F2 procedures run while it
// waits; keys such a procedure queues are typed at the cursor (in the console's
// insert mode, which STUF_NUM-like procedures switch on).
//
// Keys: Up/Ctrl-E, Down/Ctrl-X, Left/Ctrl-S, Right/Ctrl-D; Ctrl-A or Ctrl-Left
// word left, Ctrl-F or Ctrl-Right word right; Home, End (of the line);
// Ctrl-Home, Ctrl-End (top / end of the window); PgUp, PgDn (a window up or
// down); Ctrl-PgUp, Ctrl-PgDn (start / end of the text); Ctrl-Y deletes the
// line, Ctrl-T the word right; Ctrl-B goes to the next paragraph (paragraphs
// always show reformed); Enter, Backspace, Del; Tab types blanks to the next
// tab stop; Ins switches the console's insert mode.  Home and Ctrl-A, End and
// Ctrl-F, Ctrl-Right and Ctrl-B, Ctrl-End and Ctrl-W share codes: the
// KeyEvent tells them apart, and a queued code counts as the Ctrl letter.
//
// Ends with Ctrl-W, returning the edited text, or with Esc, returning `text`
// unchanged; LASTKEY() tells which.  With display_only it draws and returns
// `text` at once, leaving the cursor where it was.
std::string MEMOEDIT(Console& console, std::string_view text, const MemoEditOptions& options);

}  // namespace console
