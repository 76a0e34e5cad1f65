// MK_FNAME: the one-line window that asks for an output file's path.
//
//   row 8   ███████████████████████████████████████████████████████████  columns 11-69
//   row 9   █ PATH\FILENAME: C:\FOOD\AISLE.TXT                          █
//   row 10  ███████████████████████████████████████████████████████████
#include "console/field.h"
#include "console/keys.h"
#include "ui/colors.h"
#include "ui/pickers.h"
#include "ui/screen_say.h"

namespace pantrix {
namespace {

constexpr std::string_view kBlockFrame = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB";
// The field shows 40 columns (28 to 67) and scrolls a longer name within
// the window, whose frame is at column 69.
constexpr std::string_view kPicture = "@S40! XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX";
constexpr std::size_t kEntryWidth = 40;

}  // namespace

// Saves colour, cursor and screen, edits the path in a window, then puts them back. The caller
// gets the text with its padding blanks, which Printout::Prepare trims.
std::string MK_FNAME(Session& s, std::string_view dfname) {
  console::Console& con = s.con;
  const std::string old_color = con.SETCOLOR();
  const bool cursor_was_on = con.CURSOR();
  const int cursor_row = con.ROW();
  const int cursor_col = con.COL();
  const console::SavedRegion saved = con.SAVESCREEN();
  con.SetCursorOn(false);

  con.SETCOLOR(FLIP_COLOR(s, 1));
  con.screen().Box(console::Rect{8, 11, 10, 69}, kBlockFrame, con.colors().standard);
  // FLIP_COLOR works on the current setting, so this flips the frame colours set above:
  // "W/N,N/W,,,N/W" becomes "N/W,W/N,,,N/W". Swapping the two calls would change both results.
  con.SETCOLOR(FLIP_COLOR(s, 2));
  con.screen().Fill(console::Rect{9, 12, 9, 68}, ' ', con.colors().standard);

  std::string text(dfname);
  // Pads a short default to 40 characters to leave room for typing; a longer one is kept whole.
  if (text.size() < kEntryWidth) text.resize(kEntryWidth, ' ');

  con.SetCursorOn(true);
  console::FieldSpec field = console::TextField(9, 13, text, std::string(kPicture));
  field.label = "PATH\\FILENAME:";
  field.label_gap = 1;
  const console::ReadResult read = console::READ(con, {field});

  con.SetCursorOn(false);
  con.RESTSCREEN(saved);
  if (cursor_was_on) {
    con.SetPos(cursor_row, cursor_col);
    con.SetCursorOn(true);
  }
  std::string result = text;
  // Esc discards even a typed path, and an all-blank entry counts as no answer; Prepare takes
  // "NONE" as cancelled.
  if (read.escaped || text.find_first_not_of(' ') == std::string::npos) result = "NONE";
  con.SETCOLOR(old_color);
  return result;
}

}  // namespace pantrix
