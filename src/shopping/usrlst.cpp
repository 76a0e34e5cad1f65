// USRLST, its key function UED_USHOP and NEW_VALID (usrlst.h).
#include "shopping/usrlst.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "console/browse.h"
#include "console/keys.h"
#include "data/categories.h"
#include "data/masshop_table.h"
#include "data/table_commit.h"
#include "data/usrshop_table.h"
#include "shopping/prn_ushop.h"
#include "shopping/shop_row.h"
#include "shopping/ushop_add.h"
#include "ui/alerts.h"
#include "ui/area_browse.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/output.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "USRLST";
constexpr std::string_view kKeyProc = "UED_USHOP";

constexpr console::Rect kBox{4, 4, 21, 75};
constexpr console::Rect kWindow{5, 5, 20, 74};
// Browse columns count from 1, so 3 is the third entry EditorColumns returns. The highlight is
// held there and the browse also starts there.
constexpr int kDescriptionColumn = 3;
constexpr double kMaxQuantity = 99;
constexpr double kNoticeSeconds = 3;
// Bytes that must be free beyond one record before Add goes on: with a 10-byte record, 60 free is
// enough and 59 is refused.
constexpr std::uint64_t kRoomAboveRecord = 50;

// The pick list's box and the editor box's bottom edge under it.
constexpr console::Rect kPickArea{12, 8, 21, 72};
constexpr int kBottomEdgeRow = 21;
constexpr int kBottomEdgeCol = 5;
// Columns 5 to 73 cover everything the pick list's box (columns 8-72) overwrote on that row, and
// the corners at 4 and 75 stay untouched.
constexpr std::size_t kBottomEdgeLen = 69;

constexpr std::string_view kCategoryQuantity = "You can't change the quantity of categories";
constexpr std::string_view kMaximum = "99 maximum allowed.";

void Notice(Session& s, std::string_view text) { FlashMessage(s, text, kNoticeSeconds); }

// Writes to the current record of the current area, so the shopping list must be selected and its
// pointer on the row to change.
void SetQuantity(Session& s, double q) {
  Check(s, kKeyProc, s.db.ReplaceNum(usrshop_table::QUANTITY, q));
}

void WriteHelp(Session& s) {
  s.con.Say(0, 5, "+ = INCREASE AMOUNT       D = DELETE ITEM      A = ADD NEW ITEM");
  s.con.Say(1, 5, "- = DECREASE AMOUNT       P = PRINT          ESC = MAIN MENU");
  s.con.Say(3, 5, std::string(18, ' ') + "\x19 or \x18 = MOVE BETWEEN ITEMS");
}

// After the pick list: its box cleared, the editor box's bottom edge drawn
// again, and its legend taken off row 24 (the editor's keys are not the
// pick list's).
void TidyAfterPickList(Session& s) {
  s.con.ClearRect(kPickArea);
  // 0xCD is the double horizontal line of the PC character set, the same line the box is drawn
  // with.
  s.con.Say(kBottomEdgeRow, kBottomEdgeCol, std::string(kBottomEdgeLen, '\xCD'));
  BLANKLINE(s);
}

int Increase(Session& s) {
  if (IsCategoryRow(shop_row::ItemNo(s, kKeyProc))) {
    Notice(s, kCategoryQuantity);
    return console::browse::kContinue;
  }
  const double q = shop_row::Quantity(s, kKeyProc);
  // The limit is tested before the step, so fractions can pass it once: 98.5 becomes 99.5, and the
  // next press is refused.
  if (q >= kMaxQuantity) {
    Notice(s, kMaximum);
    return console::browse::kContinue;
  }
  SetQuantity(s, q + 1);
  return console::browse::kRedraw;
}

int Decrease(Session& s) {
  if (IsCategoryRow(shop_row::ItemNo(s, kKeyProc))) {
    Notice(s, kCategoryQuantity);
    return console::browse::kContinue;
  }
  const double q = shop_row::Quantity(s, kKeyProc);
  if (q == 1) {
    Notice(s, "Use [D] to delete item.");
    return console::browse::kContinue;
  }
  // A fractional amount just above 1 stops at 1 instead of falling below it: 1.99 becomes 1, while
  // 3.25 becomes 2.25. An amount below 1, such as 0.5, matches neither branch and is kept.
  if (q > 1 && q < 2) {
    SetQuantity(s, 1);
  } else if (q >= 2) {
    SetQuantity(s, q - 1);
  }
  return console::browse::kRedraw;
}

int Add(Session& s) {
  if (!EnoughSpace(s, s.g.SYS_DRV, static_cast<std::uint64_t>(s.db.RecSize()) + kRoomAboveRecord)) {
    DO_ALERT(s, 3);
    return console::browse::kContinue;
  }
  const int itemno = shop_row::ItemNo(s, kKeyProc);
  // Dropping the last two digits gives the category row's number: 2305 opens the pick list at
  // 2300, and 2300 itself stays 2300.
  const int chosen = USHOP_ADD(s, itemno - itemno % 100);
  if (chosen != 0) {
    // The call also moves the pointer: when the item is already listed it is left on that row,
    // otherwise the appended row becomes current. The quantity code below therefore works on the
    // right row in both cases. A blank row's quantity reads as 0, so a new item ends up with 1.
    if (NEW_VALID(s, chosen)) {
      Check(s, kKeyProc, s.db.AppendBlank());
      Check(s, kKeyProc, s.db.ReplaceNum(usrshop_table::ITEMNO, chosen));
    }
    const double q = shop_row::Quantity(s, kKeyProc);
    if (q >= kMaxQuantity) {
      Notice(s, kMaximum);
    } else {
      SetQuantity(s, q + 1);
    }
  }
  // Runs after Esc too, because USHOP_ADD leaves its box on the screen whatever was chosen.
  TidyAfterPickList(s);
  return console::browse::kRedraw;
}

int Delete(Session& s) {
  if (IsCategoryRow(shop_row::ItemNo(s, kKeyProc))) {
    Notice(s, "You can't delete categories.");
    return console::browse::kContinue;
  }
  Check(s, kKeyProc, s.db.Delete());
  // Tells USRLST that rows are waiting to be packed. The record itself stays in the file until the
  // browse has ended.
  s.g.DELFLAG = 1;
  // The marked row is hidden now: the highlight goes to the next row (the
  // one before when it was the last).
  Check(s, kKeyProc, s.db.Skip(1));
  if (s.db.Eof()) Check(s, kKeyProc, s.db.Skip(-1));
  return console::browse::kRedraw;
}

bool AllFilesThere(Session& s) {
  struct Needed {
    const std::string* path;
    const std::string* name;
  };
  // The order decides which name the alert shows when several files are missing, since the loop
  // stops at the first.
  const std::array<Needed, 4> needed = {{
      {&s.g.FN[usrshop_table::kSlot], &s.g.FILE_NAME[usrshop_table::kSlot]},
      {&s.g.NX[usrshop_table::kUitemSlot], &s.g.FILE_NAMTX[usrshop_table::kUitemSlot]},
      {&s.g.FN[masshop_table::kSlot], &s.g.FILE_NAME[masshop_table::kSlot]},
      {&s.g.NX[masshop_table::kItemnoSlot], &s.g.FILE_NAMTX[masshop_table::kItemnoSlot]},
  }};
  for (const Needed& n : needed) {
    if (!s.fs.Exists(*n.path)) {
      DO_ALERT(s, 0, *n.name);
      return false;
    }
  }
  return true;
}

// Built with area 3 current; the master list's fields through the relation.
std::vector<console::BrowseColumn> EditorColumns(Session& s) {
  return {
      PictureColumn(s, std::string(kProc), "ITEMNO", "9999", " ITM"),
      PictureColumn(s, std::string(kProc), "QUANTITY", "99.99", " QUA "),
      {"        DESCRIPTION", 40, [&s] { return shop_row::MasterText(s, kProc, masshop_table::DESCRIP); }},
      {"   UNIT SIZE", 15, [&s] { return shop_row::MasterText(s, kProc, masshop_table::UNITSIZE); }},
  };
}

}  // namespace

bool NEW_VALID(Session& s, int n) {
  // The list is in item-number order: a search finds the first visible row
  // with that number, as a walk from the top would.
  return !Check(s, "NEW_VALID", s.db.Seek(xbase::Value::Number(n)));
}

int UED_USHOP(Session& s, int ed_mode, int ed_field) {
  // Returning here keeps an idle call from reaching the switch, where LASTKEY() could still hold a
  // key already handled and repeat its action.
  if (ed_mode == console::browse::kIdle && ed_field == kDescriptionColumn) {
    WriteHelp(s);
    return console::browse::kContinue;
  }
  if (!HoldColumn(s, ed_field, kDescriptionColumn)) return console::browse::kRedraw;
  if (ed_mode == console::browse::kEmpty) return console::browse::kClose;
  // The key actions read and write the current area, so the shopping list is selected before any
  // of them runs.
  Check(s, kKeyProc, s.db.Select(shop_row::kShopArea));
  switch (s.con.LASTKEY()) {
    case '+':
    case '=': return Increase(s);
    case '-': return Decrease(s);
    case 'A':
    case 'a': return Add(s);
    case 'D':
    case 'd': return Delete(s);
    case 'P':
    case 'p': return PrintFromBrowse(s, kKeyProc, PRN_USHOP);
    case console::key::kEsc: return console::browse::kClose;
    default: return console::browse::kContinue;
  }
}

int USRLST(Session& s) {
  // Cleared before the browse so that only deletions made in this run lead to a pack.
  s.g.DELFLAG = 0;
  if (!AllFilesThere(s)) return 0;
  OpenShoppingList(s, kProc);

  BrowseInBox(
      s, std::string(kProc), kBox, kWindow, EditorColumns(s),
      [&s](int mode, int field) { return UED_USHOP(s, mode, field); }, kDescriptionColumn);

  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  // The relation is set on the shopping list's area, so that area is selected first, and it is
  // cleared while the master table it points into is still open.
  Check(s, kProc, s.db.SetRelation("", shop_row::kMasterArea));
  CloseAfterDeletes(s, "Stand by ... Deleting old records.", [&s] {
    PackTable(s, kProc, usrshop_table::kArea, s.g.FN[usrshop_table::kSlot]);
  });
  Check(s, kProc, s.db.Select(shop_row::kMasterArea));
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
