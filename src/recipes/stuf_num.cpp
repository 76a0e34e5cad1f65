/*
 * Puts a grocery item number into the text being edited by way of the keyboard queue, without
 * touching the text itself. STUF_NUM first asks for a category, then builds the list from the
 * master table, opens it at that category and queues the number of the picked entry. It borrows
 * the caller's screen, colour, cursor and selected area, so each way out runs back_to_editor and
 * later cursor_back.
 */
#include "recipes/stuf_num.h"

#include <cmath>
#include <string>
#include <vector>

#include "console/pick_list.h"
#include "data/masshop_table.h"
#include "grocery/get_cat.h"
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

// The master list in item-number order, each entry the number, a blank and
// the description; `category_entry` gets the position (1-based) of the
// entry whose number is `category_row`.
std::vector<std::string> MasterListEntries(Session& s, int category_row, int* category_entry) {
  masshop_table::Open(s, kProc);
  std::vector<std::string> entries;
  entries.reserve(s.db.LastRec());
  *category_entry = 1;
  while (!s.db.Eof()) {
    const int itemno =
        static_cast<int>(std::lround(Check(s, kProc, s.db.GetNum(masshop_table::ITEMNO))));
    // Tested before the push, so size() + 1 is the place this entry is about to take: with 40
    // entries already in, a match gives 41. Without a match the list starts at its first entry.
    if (itemno == category_row) *category_entry = static_cast<int>(entries.size()) + 1;
    entries.push_back(std::to_string(itemno) + " " +
                      Check(s, kProc, s.db.GetStr(masshop_table::DESCRIP)));
    Check(s, kProc, s.db.Skip());
  }
  s.db.CloseArea();
  return entries;
}

}  // namespace

void STUF_NUM(Session& s) {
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

  const int category_row = GET_CAT(s, 0);
  if (category_row == 0) {
    back_to_editor();
    cursor_back();
    return;
  }
  int first = 1;
  const std::vector<std::string> entries = MasterListEntries(s, category_row, &first);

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
    // The number ends at the first blank, the one MasterListEntries put in: "1203 PEACHES" gives
    // "1203".
    const std::string number = entry.substr(0, entry.find(' '));
    // Multiples of 100 are category rows: 1200 % 100 is 0 and types nothing, while 1203 leaves 3
    // and queues "@1203 ".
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
