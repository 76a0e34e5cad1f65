// The message row, printout headings and yes/no questions.
//
// Row 24 is the message row: it carries one message at a time, centred in
// 80 columns, each message replacing the whole row.  The message row and
// every dialog of the toolkit are drawn on the screen even while printout
// output goes to the printer or a file; only TOP_HEAD writes to the current
// output device.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// MESS_CENT(tx, line_len): `tx` with h = (line_len - len) / 2 blanks before
// it and line_len - len - h after it.  A text longer than the width comes
// back unchanged.  Example: ("abc", 10) -> "   abc    ".
std::string MESS_CENT(std::string_view tx, int line_len);

// `text` when it has at most `width` characters; otherwise its first `head`
// characters, "..." and as many of its last characters as fill `width`
// (a long path keeps its drive and its file name).  REQUIRES: head + 3 <= width.
std::string CutMiddle(std::string_view text, std::size_t width, std::size_t head);

// Writes MESS_CENT(text, 80) at row 24, column 0 in the standard colour.
// Unattended with a messages text (core/session.h), the text also goes
// there as a line (not a blank one).
void ShowMessage(Session& s, std::string_view text);

// A message that stays up to `seconds` or until a key is pressed, after
// which the message row is blanked.  The notice asks for no key, so a key
// that ends it early is put back: it is used as if typed after the notice.
void FlashMessage(Session& s, std::string_view text, double seconds);

// The wait of such a notice: up to `seconds` or until a key, which is put
// back to be read again by the next wait.
void NoticeWait(Session& s, double seconds);

// BLANKLINE(): 80 blanks on the message row.
void BLANKLINE(Session& s);

// TOP_HEAD(tt, pgno): the page heading on the current output device (the
// screen, the printer or the printer file): on line 1 the title at column
// 0, today's date (MM/DD/YY) at column 40 and "Page " + pgno at column 70.
void TOP_HEAD(Session& s, std::string_view tt, int pgno);

// YORN(ttx): asks ttx + " [Y/N]: " at row 24, column 5 with a one-character
// Y/N entry starting at N; Enter confirms, Esc leaves N.  The message row is
// blanked before and after, the cursor shown only while asking.  True for Y.
bool YORN(Session& s, std::string_view ttx);

// Waits for Enter (true) or Esc (false) with INKEY(0); other keys are
// ignored.  For the "[ESC] = ABORT / Enter = CONTINUE" prompts.
bool EnterOrEsc(Session& s);

// COUNT_CHAR(string, letter): the number of non-overlapping occurrences of
// `letter` in `string` (0 when `letter` is empty).
int COUNT_CHAR(std::string_view string, std::string_view letter);

}  // namespace pantrix
