/*
 * Reads the category titles into memory, lets the user pick one in a box drawn over the screen,
 * then restores that region, closes the table, selects area 2 and returns the pick as a category
 * row number.
 */
#include "grocery/get_cat.h"

#include <string>
#include <vector>

#include "console/pick_list.h"
#include "data/aisle_table.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::size_t kMaxCategories = 100;
constexpr console::Rect kBox{9, 42, 16, 71};
constexpr console::Rect kList{10, 43, 15, 70};

}  // namespace

int GET_CAT(Session& s, int n_good, int first) {
  aisle_table::Open(s, "GET_CAT", aisle_table::Order::kCategoryOnly);
  std::vector<std::string> titles;
  std::vector<bool> selectable;
  while (!s.db.Eof() && titles.size() < kMaxCategories) {
    titles.push_back(Check(s, "GET_CAT", s.db.GetStr(aisle_table::TITLE)));
    // The title is already pushed, so size() is its number counted from 1; n_good 0 matches none.
    selectable.push_back(static_cast<int>(titles.size()) != n_good);
    Check(s, "GET_CAT", s.db.Skip());
  }

  const console::SavedRegion saved = s.con.SAVESCREEN(kBox);
  s.con.Box(kBox, console::kDoubleFrame);
  ShowMessage(s, "\x18/\x19 = MOVE   ESC = ABORT   " + s.g.ENKEY + " = SELECT");
  console::PickListOptions options;
  options.selectable = std::move(selectable);
  options.first_item = first;
  const int chosen = console::ACHOICE(s.con, kList, titles, options);

  s.con.RESTSCREEN(saved);
  s.db.CloseArea();
  Check(s, "GET_CAT", s.db.Select(2));
  // The third title gives 300; the 0 of Esc stays 0.
  return chosen * 100;
}

}  // namespace pantrix
