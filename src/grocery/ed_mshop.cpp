/*
 * Runs the master grocery list as a browse over one open table. ED_MSHOP opens the table and
 * starts the browse, which calls UED_MSHOP with its mode and column; a key there goes to a handler
 * that works on the current record. The handler's return code tells the browse to go on, redraw or
 * close. Row 24 is shared by prompts and messages, so handlers blank it when done. Deleting only
 * marks a record and sets DELFLAG; the records are removed after the browse has closed.
 */
#include "grocery/ed_mshop.h"

#include <string>

#include "console/browse.h"
#include "console/field.h"
#include "console/keys.h"
#include "console/picture.h"
#include "data/categories.h"
#include "data/file_ck.h"
#include "data/masshop_table.h"
#include "grocery/get_cat.h"
#include "grocery/nxt_itmno.h"
#include "grocery/pack_mshop.h"
#include "grocery/prn_mshop.h"
#include "ui/alerts.h"
#include "ui/area_browse.h"
#include "ui/error_report.h"
#include "ui/field_checks.h"
#include "ui/messages.h"
#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "ED_MSHOP";
constexpr console::Rect kBox{5, 3, 22, 75};
// One cell inside kBox on each side (rows 6-21 in 5-22, columns 4-74 in 3-75), so the rows never
// overwrite the border; change the two together.
constexpr console::Rect kWindow{6, 4, 21, 74};
constexpr double kMessageSeconds = 3;
constexpr int kPromptRow = 24;
constexpr int kPromptCol = 5;
constexpr std::string_view kPricePicture = "@Z 99.99";
constexpr std::string_view kNegativeRefused = "Negative numbers are not allowed.";

using namespace masshop_table;

int CurrentItemNumber(Session& s) { return static_cast<int>(Check(s, kProc, s.db.GetNum(ITEMNO))); }

std::string Trimmed(int number) { return std::to_string(number); }

// One prompt on row 24 with the field's entry area right after it; the
// field is stored when the user changed it.  Row 24 is blanked afterwards.
void AskText(Session& s, std::string_view prompt, std::string_view field) {
  std::string value = Check(s, kProc, s.db.GetStr(field));
  console::FieldSpec spec = console::TextField(kPromptRow, kPromptCol, value);
  spec.label = std::string(prompt);
  // The prompts carry their own trailing space, so the entry area starts right behind them.
  spec.label_gap = 0;
  const console::ReadResult read = console::READ(s.con, {spec});
  // The field edits a local copy, so leaving with Esc keeps the stored text.
  if (!read.escaped && read.updated) Check(s, kProc, s.db.ReplaceStr(field, value));
  BLANKLINE(s);
}

// The price, under `picture` ("" = the field's own form, 99.99); a price
// below 0 is refused and the field stays open.
void AskPrice(Session& s, std::string_view prompt, std::string_view picture) {
  double price = Check(s, kProc, s.db.GetNum(UNPRICE));
  console::FieldSpec spec = console::NumberField(kPromptRow, kPromptCol, price, 5, 2, std::string(picture));
  spec.label = std::string(prompt);
  spec.label_gap = 0;
  // The check reads the same variable the field edits, so `price` must live until READ returns.
  spec.valid = RefuseBelowZero(s, price, kNegativeRefused);
  const console::ReadResult read = console::READ(s.con, {spec});
  if (!read.escaped && read.updated) Check(s, kProc, s.db.ReplaceNum(UNPRICE, price));
  BLANKLINE(s);
}

int AddItem(Session& s) {
  if (!EnoughSpace(s, s.g.SYS_DRV, static_cast<std::uint64_t>(s.db.RecSize()) + 50)) {
    DO_ALERT(s, 25);
    return console::browse::kContinue;
  }
  // Finding the next number can move the record pointer; the browse needs its old row back when
  // the category is full.
  const std::uint32_t here = s.db.Recno();
  const int cats = GET_CAT(s, 0);
  if (cats == 0) {
    BLANKLINE(s);  // the pick list's legend
    return console::browse::kContinue;
  }
  const int number = NXT_ITMNO(s, cats);
  // 0 means the category has no number left: with 599 in use, category 500 gives 0, while an empty
  // 600 gives 601.
  if (number == 0) {
    Check(s, kProc, s.db.Goto(here));
    FlashMessage(s, "Category full, no more items can be added.", kMessageSeconds);
    return console::browse::kContinue;
  }
  // Appended only once a number is certain, so the earlier exits leave no blank record behind.
  // From here on the record stays: Esc at a prompt only leaves that field as it is.
  Check(s, kProc, s.db.AppendBlank());
  Check(s, kProc, s.db.ReplaceNum(ITEMNO, number));
  Check(s, kProc, s.db.ReplaceBool(MULT, true));
  BLANKLINE(s);  // the pick list's legend
  s.con.SetCursorOn(true);
  AskText(s, "Description: ", DESCRIP);
  AskText(s, "Unit size: ", UNITSIZE);
  AskPrice(s, "Unit price: ", kPricePicture);
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  return console::browse::kRedraw;
}

int DeleteItem(Session& s) {
  const int number = CurrentItemNumber(s);
  if (IsCategoryRow(number)) {
    FlashMessage(s, "This item may not be deleted.", kMessageSeconds);
    return console::browse::kContinue;
  }
  if (!YORN(s, "Delete item number " + Trimmed(number))) return console::browse::kContinue;
  // The row above it: the item numbered one below, or the category row
  // (the one above whatever numbers are free).
  const std::uint32_t deleted = s.db.Recno();
  // Looked up before the delete, while the record still has its place in the index order. With 104
  // free, deleting 105 finds 103.
  Check(s, kProc, s.db.Skip(-1));
  // Record numbers start at 1, so 0 can stand for "no row above".
  const std::uint32_t above = s.db.Bof() ? 0 : s.db.Recno();
  Check(s, kProc, s.db.Goto(deleted));
  Check(s, kProc, s.db.Delete());
  // Remembered until the browse closes, when it decides whether the table is packed.
  s.g.DELFLAG = 1;
  if (above != 0) {
    // The marked record is hidden from the browse, so the pointer must move to a row that still
    // shows.
    Check(s, kProc, s.db.Goto(above));
  } else {
    Check(s, kProc, s.db.GoTop());
  }
  BLANKLINE(s);
  return console::browse::kRedraw;
}

// `column` counts from 1 in the order of the column list in ED_MSHOP; reordering that list means
// renumbering these cases.
int EditItem(Session& s, int column) {
  if (IsCategoryRow(CurrentItemNumber(s))) {
    FlashMessage(s, "This item may not be edited.", kMessageSeconds);
    return console::browse::kContinue;
  }
  s.con.SetCursorOn(true);
  switch (column) {
    case 1:
      // This case returns before the shared cleanup below, so it turns the cursor off itself.
      s.con.SetCursorOn(false);
      DO_ALERT(s, 18);
      return console::browse::kContinue;
    case 2: AskText(s, "Enter new unit size: ", UNITSIZE); break;
    case 3: AskText(s, "Enter new description: ", DESCRIP); break;
    case 4:
      BLANKLINE(s);
      AskPrice(s, "Enter new unit price: ", "");
      break;
    // No prompt is needed for a two-valued field; the redraw shows the new value.
    case 5: Check(s, kProc, s.db.ReplaceBool(MULT, !Check(s, kProc, s.db.GetBool(MULT)))); break;
    default: break;
  }
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  return console::browse::kRedraw;
}

int GotoItem(Session& s) {
  s.con.SetCursorOn(true);
  double wanted = 0;
  console::FieldSpec spec = console::NumberField(kPromptRow, 0, wanted, 4, 0, "@Z 9999");
  spec.label = "Item number: ";
  spec.label_gap = 0;
  (void)console::READ(s.con, {spec});
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  const int number = static_cast<int>(wanted);
  // An entry left empty is also 0, so it stays on the current row.
  if (number == 0) return console::browse::kContinue;
  // Rounding down would give 0 here, which is no category row: 42 - 42 = 0.
  if (number < 100) {
    Check(s, kProc, s.db.GoTop());
    return console::browse::kRedraw;
  }
  if (!Check(s, kProc, s.db.Seek(xbase::Value::Number(number)))) {
    // Rounds down to the category row: 3650 - 50 = 3600.
    Check(s, kProc, s.db.GoTop());
    (void)Check(s, kProc, s.db.Seek(xbase::Value::Number(number - number % 100)));
  }
  return console::browse::kRedraw;
}

void DrawLegend(Session& s) {
  s.con.Say(0, 5, "A = ADD NEW ITEM       D = DELETE ITEM      E = EDIT");
  s.con.Say(1, 5, "G = GOTO ITEM #        P = PRINT          ESC = MAIN MENU");
  // The escapes are the code page 437 arrows right, left, down and up. The space after each one
  // also ends the hex escape.
  s.con.Say(3, 5, "\x1A or \x1B = MOVE BETWEEN FIELDS     \x19 or \x18 = MOVE BETWEEN ITEMS");
}

}  // namespace

// The mode is settled first; the last key counts only when the browse is not reporting idle, an
// empty list or either end of it.
int UED_MSHOP(Session& s, int ed_mode, int ed_field) {
  const int key = s.con.LASTKEY();
  switch (ed_mode) {
    case console::browse::kIdle: BLANKLINE(s); return console::browse::kContinue;
    case console::browse::kEmpty: return console::browse::kClose;
    case console::browse::kTop:
    case console::browse::kBottom: return AtEndOfList(s, ed_mode, kMessageSeconds);
    default: break;
  }
  switch (key) {
    case 'A': case 'a': return AddItem(s);
    case 'D': case 'd': return DeleteItem(s);
    case 'E': case 'e': return EditItem(s, ed_field);
    case 'G': case 'g': return GotoItem(s);
    case 'P': case 'p': return PrintFromBrowse(s, kProc, PRN_MSHOP);
    case console::key::kEsc: return console::browse::kClose;
    default: return console::browse::kContinue;
  }
}

void ED_MSHOP(Session& s) {
  // Cleared before the browse so that a flag left from earlier cannot cause a pack.
  s.g.DELFLAG = 0;
  if (!FILE_CK(s, kSlot)) return;
  masshop_table::Open(s, kProc);
  DrawLegend(s);
  const std::string proc(kProc);
  // Set before the browse starts, so an item vanishes as soon as it is marked.
  s.db.SetDeleted(true);
  BrowseInBox(s, proc, kBox, kWindow,
              {
                  PictureColumn(s, proc, std::string(ITEMNO), "@Z 9999", " # "),
                  PictureColumn(s, proc, std::string(UNITSIZE), std::string(15, 'X'), "   UNIT SIZE   "),
                  PictureColumn(s, proc, std::string(DESCRIP), std::string(40, 'X'),
                                std::string(14, ' ') + "DESCRIPTION" + std::string(15, ' ')),
                  PictureColumn(s, proc, std::string(UNPRICE), std::string(kPricePicture), "  $  "),
                  PictureColumn(s, proc, std::string(MULT), "Y", "M"),
              },
              [&s](int mode, int column) { return UED_MSHOP(s, mode, column); });
  // Packing waits until here because it renumbers records, which the browse and DeleteItem use to
  // find their rows. It also drops the deleted items' shopping-list rows, so a number given out
  // again, such as 4301, starts with no quantity.
  CloseAfterDeletes(s, "Standby...deleting old records.", [&s] { PackMasterList(s, kProc); });
}

}  // namespace pantrix
