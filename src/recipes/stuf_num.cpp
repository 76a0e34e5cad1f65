#include "recipes/stuf_num.h"

#include <string_view>
#include <string>
#include <vector>

#include "console/pick_list.h"
#include "grocery/get_cat.h"
#include "recipes/item_match.h"
#include "recipes/master_rows.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "STUF_NUM";
constexpr int kRecipeArea = 5;
constexpr console::Rect kCleared{10, 15, 22, 60};
constexpr console::Rect kBox{9, 14, 23, 61};
constexpr console::Rect kList{10, 16, 22, 59};

// The pick list's entries: each row's number, a blank and its description.
std::vector<std::string> Entries(const std::vector<MasterRow>& rows) {
  std::vector<std::string> entries;
  entries.reserve(rows.size());
  for (const MasterRow& row : rows) entries.push_back(std::to_string(row.itemno) + " " + row.descrip);
  return entries;
}

// The position (1-based) of the row numbered `itemno`, or 1.
int EntryOf(const std::vector<MasterRow>& rows, int itemno) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (rows[i].itemno == itemno) return static_cast<int>(i) + 1;
  }
  return 1;
}

}  // namespace

void STUF_NUM(Session& s, std::string_view line) {
  const int row = s.con.ROW();
  const int col = s.con.COL();
  s.con.SetCursorOn(false);
  s.con.READINSERT(true);
  const std::string editing_color = s.con.SETCOLOR(s.g.MENUCOLOR);
  // Back to the editor: its message, its colour, the recipe table's area and
  // the cursor at its place.
  auto back_to_editor = [&] {
    ShowMessage(s, kInstructionsEditMessage);
    s.con.SETCOLOR(editing_color);
    Check(s, kProc, s.db.Select(kRecipeArea));
  };
  auto cursor_back = [&] {
    s.con.SetCursorOn(true);
    s.con.SetPos(row, col);
  };

  // The item the line under the cursor names, if any: both lists start on
  // it.  A blank line or one with a code is not matched, and the master
  // list is then read only once a category is chosen, as ever.
  std::vector<MasterRow> rows;
  ItemMatch named;
  const bool blank = line.find_first_not_of(" \t") == std::string_view::npos;
  if (!blank && !HoldsItemCode(line)) {
    rows = ReadMasterRows(s, kProc);
    named = ItemMatcher(rows).Match(line);
  }
  const int category_row = GET_CAT(s, 0, named ? named.itemno / 100 : 1);
  if (category_row == 0) {
    back_to_editor();
    cursor_back();
    return;
  }
  if (rows.empty()) rows = ReadMasterRows(s, kProc);
  const bool on_item = named && named.itemno / 100 * 100 == category_row;
  const int first = EntryOf(rows, on_item ? named.itemno : category_row);
  const std::vector<std::string> entries = Entries(rows);

  const console::SavedRegion saved = s.con.SAVESCREEN(kBox);
  s.con.ClearRect(kCleared);
  s.con.Box(kBox, console::kDoubleFrame);
  console::PickListOptions options;
  options.first_item = first;
  options.key_function = [&](console::PickMode mode, int item, int position) {
    return MENUSELECT(s, static_cast<int>(mode), item, position);
  };
  const int chosen = console::ACHOICE(s.con, kList, entries, options);

  back_to_editor();
  if (chosen > 0) {
    const std::string& entry = entries[static_cast<std::size_t>(chosen - 1)];
    const std::string number = entry.substr(0, entry.find(' '));
    if (std::stoi(number) % 100 == 0) {
      s.con.KEYBOARD("");
    } else {
      s.con.KEYBOARD("@" + number + " ");
    }
  }
  s.con.RESTSCREEN(saved);
  cursor_back();
}

}  // namespace pantrix
