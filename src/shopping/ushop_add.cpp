// USHOP_ADD and its key function GET_ITEM (ushop_add.h).
#include "shopping/ushop_add.h"

#include <cstdint>
#include <string>
#include <vector>

#include "console/browse.h"
#include "console/keys.h"
#include "data/categories.h"
#include "data/masshop_table.h"
#include "shopping/shop_row.h"
#include "ui/area_browse.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// Runs the modal pick list over the master grocery table and hands one item number back to the
// editor. USHOP_ADD notes the record numbers of both work areas, moves the master area to the
// wanted category and starts BrowseInBox, which calls GET_ITEM for each event. GET_ITEM's return
// value only steers the browse, so the choice travels through the new_item reference. Both tables
// must already be open in their areas.
constexpr std::string_view kProc = "USHOP_ADD";
constexpr std::string_view kKeyProc = "GET_ITEM";

constexpr console::Rect kBox{12, 8, 21, 72};
// One cell inside kBox on each side, so the rows never overwrite the border.
constexpr console::Rect kWindow{13, 9, 20, 71};
// Counted from 1 in the order PickColumns lists them, so 2 is DESCRIP.
constexpr int kDescriptionColumn = 2;

int MasterItemNo(Session& s, std::string_view proc) {
  return static_cast<int>(Check(s, proc, s.db.GetNum(masshop_table::ITEMNO)));
}

// Built with area 2 current.
std::vector<console::BrowseColumn> PickColumns(Session& s) {
  const std::string proc(kProc);
  return {
      PictureColumn(s, proc, "ITEMNO", "9999", "ITEM"),
      PictureColumn(s, proc, "DESCRIP", std::string(40, 'X'), "     DESCRIPTION"),
      PictureColumn(s, proc, "UNITSIZE", std::string(15, 'X'), " UNIT SIZE"),
  };
}

}  // namespace

int GET_ITEM(Session& s, int ed_mode, int ed_field, int& new_item) {
  if (ed_mode == console::browse::kIdle && ed_field == kDescriptionColumn) {
    ShowMessage(s, "\x18/\x19 = MOVE   ESC = ABORT   " + s.g.ENKEY + " = SELECT");
    return console::browse::kContinue;
  }
  // An idle call on another column also lands here, so the highlight is brought back before any
  // key is acted on.
  if (!HoldColumn(s, ed_field, kDescriptionColumn)) return console::browse::kRedraw;
  if (ed_mode == console::browse::kEmpty) return console::browse::kClose;
  Check(s, kKeyProc, s.db.Select(shop_row::kMasterArea));
  switch (s.con.LASTKEY()) {
    case console::key::kEnter:
      new_item = MasterItemNo(s, kKeyProc);
      if (IsCategoryRow(new_item)) {
        ShowMessage(s, "Invalid choice.");
        return console::browse::kContinue;
      }
      return console::browse::kClose;
    case console::key::kEsc:
      // The reset matters after a refused Enter: on row 4300 new_item already holds 4300, and Esc
      // would otherwise return it.
      new_item = 0;
      return console::browse::kClose;
    default:
      return console::browse::kContinue;
  }
}

int USHOP_ADD(Session& s, int sv) {
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  const std::uint32_t shop_at = s.db.Recno();
  Check(s, kProc, s.db.Select(shop_row::kMasterArea));
  const std::uint32_t master_at = s.db.Recno();

  // The category's row when it is there, else the row a walk from the top
  // stops on.
  shop_row::GoToFirstFrom(s, kProc, masshop_table::ITEMNO, sv);
  // Stays 0 when the table is empty, because GET_ITEM then closes the browse without setting it.
  int new_item = 0;
  BrowseInBox(
      s, std::string(kProc), kBox, kWindow, PickColumns(s),
      [&](int mode, int field) { return GET_ITEM(s, mode, field, new_item); }, kDescriptionColumn);

  Check(s, kProc, s.db.Select(shop_row::kMasterArea));
  Check(s, kProc, s.db.Goto(master_at));
  // The shopping list is restored last because the caller goes on working in the current area.
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  Check(s, kProc, s.db.Goto(shop_at));
  return new_item;
}

}  // namespace pantrix
