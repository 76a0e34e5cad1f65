// MK_MENU and UMENED: the menu plan editor.
#include "menus/mk_menu.h"

#include <string>
#include <vector>

#include "console/browse.h"
#include "console/field.h"
#include "console/keys.h"
#include "console/picture.h"
#include "console/screen.h"
#include "data/menu_table.h"
#include "data/table_commit.h"
#include "menus/maddshop.h"
#include "menus/prn_menu.h"
#include "ui/alerts.h"
#include "ui/area_browse.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

// Runs a browse over the menu table and turns its keys into changes to that table. MK_MENU checks
// that both files exist, opens them and gives DBEDIT a handler that forwards to UMENED, whose
// return value makes the browse go on, redraw or close. The helpers take no record argument: they
// act on the current record of the selected work area, which browse and handler share through the
// session, so a helper that moves the record pointer decides where the browse goes on.
constexpr std::string_view kProc = "MK_MENU";
constexpr std::string_view kHandlerProc = "UMENED";
constexpr int kMissingAlert = 0;
constexpr int kNoRoomAlert = 3;
// Bytes wanted on the system drive beyond the record itself: with 67-byte records an addition
// needs 117 free, and 116 is refused.
constexpr std::uint64_t kAddSpare = 50;

constexpr console::Rect kBox{4, 2, 21, 74};
constexpr console::Rect kWindow{5, 3, 20, 73};

// The browse's columns.
constexpr int kDateColumn = 1;
constexpr int kOrderColumn = 2;
constexpr int kWordsColumn = 3;
constexpr int kRfileColumn = 4;
constexpr int kRnumColumn = 5;

constexpr int kPromptRow = 24;
constexpr int kPromptCol = 5;

void WriteHelp(Session& s) {
  s.con.Say(0, 1, "A = ADD NEW ITEM             E = EDIT ITEM        S = ADD TO SHOPPING LIST");
  s.con.Say(1, 1, "D = DELETE CURRENT ITEM      P = PRINT          ESC = EXIT");
  s.con.Say(2, 9, "\x1A or \x1B = MOVE BETWEEN FIELDS \x18 or \x19 = MOVE BETWEEN RECORDS");
}

std::vector<console::BrowseColumn> Columns(Session& s) {
  const std::string proc(kProc);
  return {
      PictureColumn(s, proc, std::string(menu_table::DATE), "99/99/99", "  DATE  "),
      PictureColumn(s, proc, std::string(menu_table::ORDER), "99", " #"),
      PictureColumn(s, proc, std::string(menu_table::WORDS), std::string(40, 'X'), "     DESCRIPTION  "),
      PictureColumn(s, proc, std::string(menu_table::RFILE), "@! XXXXXXXXXXXX", "    RFILE"),
      PictureColumn(s, proc, std::string(menu_table::RNUM), "@Z 9999", " NUM"),
  };
}

// E: the field of the current column edited on row 24 and stored at once;
// a changed date or order moves the entry to its sorted place.
void EditField(Session& s, int column) {
  console::FieldSpec field;
  // The field edits these locals in place and the second switch stores them after READ, so they
  // must outlive the first switch.
  calendar::Date date;
  double order = 0;
  std::string words;
  switch (column) {
    case kDateColumn:
      date = Check(s, kHandlerProc, s.db.GetDate(menu_table::DATE));
      field = console::DateField(kPromptRow, kPromptCol, date);
      field.label = "Date: ";
      break;
    case kOrderColumn:
      order = Check(s, kHandlerProc, s.db.GetNum(menu_table::ORDER));
      field = console::NumberField(kPromptRow, kPromptCol, order, 2, 0);
      field.label = "Order number: ";
      break;
    case kWordsColumn:
      words = Check(s, kHandlerProc, s.db.GetStr(menu_table::WORDS));
      field = console::TextField(kPromptRow, kPromptCol, words);
      field.label = "Description: ";
      break;
    default: return;  // the recipe columns are never edited here
  }
  s.con.SetCursorOn(true);
  const console::ReadResult read = console::READ(s.con, {field});
  s.con.SetCursorOn(false);
  // Esc or an unchanged value writes nothing, so the record and its place in the index stay as
  // they were.
  if (!read.escaped && read.updated) {
    switch (column) {
      case kDateColumn: Check(s, kHandlerProc, s.db.ReplaceDate(menu_table::DATE, date)); break;
      case kOrderColumn: Check(s, kHandlerProc, s.db.ReplaceNum(menu_table::ORDER, order)); break;
      default: Check(s, kHandlerProc, s.db.ReplaceStr(menu_table::WORDS, words)); break;
    }
  }
  BLANKLINE(s);
}

int AddEntry(Session& s) {
  const auto needed = static_cast<std::uint64_t>(s.db.RecSize()) + kAddSpare;
  if (!EnoughSpace(s, s.g.SYS_DRV, needed)) {
    DO_ALERT(s, kNoRoomAlert);
    return console::browse::kContinue;
  }
  ShowMessage(s, "Adding new record.");
  Check(s, kHandlerProc, s.db.AppendBlank());
  const std::uint32_t added = s.db.Recno();
  // The window from the top (the undated entries, the new one among them,
  // come first) with the highlight on the new entry, so that E edits it:
  // one Down key for each entry before it.
  Check(s, kHandlerProc, s.db.GoTop());
  int before = 0;
  for (; !s.db.Eof() && s.db.Recno() != added; Check(s, kHandlerProc, s.db.Skip())) ++before;
  Check(s, kHandlerProc, s.db.GoTop());
  for (int i = 0; i < before; ++i) s.con.PushKey(console::NamedKey(console::key::kDown));
  BLANKLINE(s);
  return console::browse::kRedraw;
}

// The entry goes from the table at once: MENU.DBF without it and MDATE.NTX
// written anew and put in place by one commit (the record is never marked
// in place, so a stop leaves it whole or gone).
int DeleteEntry(Session& s) {
  if (s.db.Eof()) return console::browse::kRedraw;
  const std::uint32_t gone = s.db.Recno();
  PackTable(s, kHandlerProc, menu_table::kArea, s.g.FN[menu_table::kSlot],
            [gone](std::uint32_t recno, std::string_view) { return recno != gone; });
  Check(s, kHandlerProc, s.db.GoTop());
  return console::browse::kRedraw;
}

void Print(Session& s) {
  const int device = WCH_DEV(s);
  if (device == 0) return;
  // PRN_MENU walks the same work area, so the record number is kept to bring the highlight back to
  // its entry, even when the printout is cancelled.
  const std::uint32_t recno = s.db.Recno();
  (void)PRN_MENU(s, device);
  Check(s, kHandlerProc, s.db.Goto(recno));
}

}  // namespace

int UMENED(Session& s, int ed_mode, int ed_field) {
  namespace browse = console::browse;
  if (ed_mode == browse::kIdle) {
    // The recipe columns can be seen but never stay highlighted.
    if (ed_field == kRfileColumn || ed_field == kRnumColumn) {
      // One Left for each column past the description: one from RFILE (4), two from NUM (5). The
      // browse reads them as if they were typed.
      for (int i = kWordsColumn; i < ed_field; ++i) s.con.PushKey(console::NamedKey(console::key::kLeft));
      return browse::kRedraw;
    }
    return browse::kContinue;
  }
  // Deleting the last entry also leads here, so the browse gets a blank record to show again.
  if (ed_mode == browse::kEmpty) {
    Check(s, kHandlerProc, s.db.AppendBlank());
    return browse::kRedraw;
  }
  WriteHelp(s);
  switch (s.con.LASTKEY()) {
    case 'A': case 'a': return AddEntry(s);
    case 'D': case 'd': return DeleteEntry(s);
    case 'E': case 'e':
      EditField(s, ed_field);
      return browse::kRedraw;
    case 'P': case 'p':
      Print(s);
      return browse::kContinue;
    case console::key::kF10:
    case console::key::kEsc: return browse::kClose;
    case 'S': case 's':
      (void)MADDSHOP(s);
      s.con.Say(kPromptRow, 0, std::string(74, ' '));
      return browse::kRedraw;
    default: return browse::kContinue;
  }
}

int MK_MENU(Session& s) {
  Check(s, kProc, s.db.Select(menu_table::kArea));
  if (!s.fs.FILE(s.g.FN[menu_table::kSlot])) {
    DO_ALERT(s, kMissingAlert, s.g.FILE_NAME[menu_table::kSlot]);
    return 0;
  }
  if (!s.fs.FILE(s.g.NX[menu_table::kMdateSlot])) {
    DO_ALERT(s, kMissingAlert, s.g.FILE_NAMTX[menu_table::kMdateSlot]);
    return 0;
  }
  menu_table::Open(s, kProc);
  WriteHelp(s);
  s.con.Box(kBox, console::kDoubleFrame);

  AreaBrowseSource source(s, std::string(kProc));
  console::BrowseOptions options;
  options.rect = kWindow;
  options.columns = Columns(s);
  options.heading_separator = "\xCD";
  options.column_separator = " ";
  options.first_column = kDateColumn;
  console::DBEDIT(s.con, source, options, [&s](int mode, int column) { return UMENED(s, mode, column); });

  // CloseArea works on the current area, so area 4 is selected again in case a key's action left
  // another one current.
  Check(s, kProc, s.db.Select(menu_table::kArea));
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
