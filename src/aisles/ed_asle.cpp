/*
 * Shows the aisle table in a boxed list with help beside it, and lets the user change aisle
 * numbers or print. ED_ASLE checks and opens the table, draws the help and starts the browse,
 * which calls UED_ASLE back with a mode and the current column. UED_ASLE answers with a code
 * telling the browse to go on, redraw or close, and calls EditAisle or the printing itself. They
 * all work on the table's current record through the session, so the area must stay open until the
 * browse returns.
 */
#include "aisles/ed_asle.h"

#include <string>

#include "aisles/prn_asle.h"
#include "console/browse.h"
#include "console/field.h"
#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/file_ck.h"
#include "ui/area_browse.h"
#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/field_checks.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "ED_ASLE";
// The window lies one cell inside the box on each side, which leaves room for the frame. The help
// starts at column 48, clear of the box's right edge at 46.
constexpr console::Rect kBox{2, 1, 21, 46};
constexpr console::Rect kWindow{3, 2, 20, 45};
constexpr double kEndMessageSeconds = 5;

void DrawHelp(Session& s) {
  // The up and down arrows of the CP437 character set.
  const std::string up = "\x18", down = "\x19";
  const std::string help[] = {
      "The items at the left",
      "should be listed in the same",
      "order as in your grocery store.",
      "To change the AISLE NUMBER",
      "press " + up + " or " + down + " to move the",
      "highlighted bar to the one",
      "you want to change.",
      "Press [E] and type in the",
      "correct aisle number (0-999)",
      "followed by " + s.g.ENKEY + ".",
      "You may have more than one",
      "category per aisle.",
      "Press [ESC] to go back to the",
      "MAIN MENU when you are finished.",
  };
  const std::string legend[] = {
      up + " or " + down + " = MOVE HIGHLIGHT BAR",
      "   [E] = EDIT",
      "   [P] = PRINT",
      " [ESC] = MAIN MENU",
  };
  s.con.SETCOLOR(FLIP_COLOR(s, 1));
  int row = 2;
  for (const std::string& line : help) s.con.Say(row++, 48, line);
  // The 14 help lines fill rows 2 to 15, so the legend at rows 17 to 20 leaves one row empty
  // between them. A longer help text would run into it.
  row = 17;
  for (const std::string& line : legend) s.con.Say(row++, 50, line);
  s.con.SETCOLOR(s.g.MENUCOLOR);
}

// E: the new aisle number typed into the field's own three digits; one
// below 0 is refused and the field stays open.
void EditAisle(Session& s) {
  BLANKLINE(s);
  s.con.SetCursorOn(true);
  double aisle = Check(s, kProc, s.db.GetNum(aisle_table::AISLE));
  console::FieldSpec field = console::NumberField(24, 5, aisle, 3, 0);
  field.label = "Enter new aisle number: ";
  field.label_gap = 0;
  field.valid = RefuseBelowZero(s, aisle, "Negative numbers are not allowed.");
  const console::ReadResult read = console::READ(s.con, {field});
  // The entry goes into the local variable first; the record is written only when the field was
  // changed and not left with Esc.
  if (!read.escaped && read.updated) Check(s, kProc, s.db.ReplaceNum(aisle_table::AISLE, aisle));
  s.con.SetCursorOn(false);
  BLANKLINE(s);
}

}  // namespace

int UED_ASLE(Session& s, int ed_mode, int ed_field) {
  const int key = s.con.LASTKEY();
  switch (ed_mode) {
    case console::browse::kIdle:
      // The highlight is held on the aisle number.
      if (ed_field == 1) {
        BLANKLINE(s);
        return console::browse::kContinue;
      }
      // Queues one Left key for each column past the first: from column 3, two. The browse then
      // walks back by itself, and the next idle call finds column 1 and queues nothing.
      for (int i = 1; i < ed_field; ++i) s.con.PushKey(console::NamedKey(console::key::kLeft));
      return console::browse::kRedraw;
    // With no records there is nothing to edit or print, so the list closes at once.
    case console::browse::kEmpty: return console::browse::kClose;
    case console::browse::kTop:
    case console::browse::kBottom: return AtEndOfList(s, ed_mode, kEndMessageSeconds);
    default: break;
  }
  // Reached only for modes not answered above; here the last key pressed decides. Keys without a
  // meaning leave the list as it is.
  switch (key) {
    case 'E':
    case 'e': EditAisle(s); return console::browse::kRedraw;
    case 'P':
    case 'p': return PrintFromBrowse(s, kProc, PRN_ASLE);
    case console::key::kEsc: return console::browse::kClose;
    default: return console::browse::kContinue;
  }
}

int ED_ASLE(Session& s) {
  // Returns 0 with nothing opened when the check fails, and 1 once the list has been shown and
  // closed.
  if (!FILE_CK(s, aisle_table::kSlot)) return 0;
  aisle_table::Open(s, kProc, aisle_table::Order::kAisleThenCategory);
  DrawHelp(s);
  const std::string proc(kProc);
  // The aisle number must stay the first column, because UED_ASLE drives the highlight back to
  // column 1.
  BrowseInBox(s, proc, kBox, kWindow,
              {
                  PictureColumn(s, proc, std::string(aisle_table::AISLE), "@Z   999  ", "AISLE #"),
                  PictureColumn(s, proc, std::string(aisle_table::CATEGORY), "@Z    999  ", "CATEGORY"),
                  PictureColumn(s, proc, std::string(aisle_table::TITLE), "@A !!!!!!!!!!!!!!!!!!!!!!!!!",
                                "DESCRIPTION"),
              },
              [&s](int mode, int column) { return UED_ASLE(s, mode, column); });
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
