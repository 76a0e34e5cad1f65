// RADDALL: the recipes of every visible menu entry, file by file, into the
// shopping list at once.
#include <algorithm>
#include <string>

#include "data/menu_table.h"
#include "menus/maddshop.h"
#include "recipes/item_codes.h"
#include "recipes/recipe_file.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// Walks the menu table once and calls RCDRIVE only where the file name differs from the entry
// before, so neighbouring entries share one open recipe file. The FILL_ITEM texts gather in one
// string, which ADD2USHOP gets after the last entry. Table calls act on the selected area, so the
// menu area must be selected again before an entry is read or skipped.
constexpr std::string_view kProc = "RADDALL";
// Must equal the value RCDRIVE returns on giving up, which rcdrive.cpp defines separately.
constexpr int kGivenUp = 27;

void SelectArea(Session& s, int area) { Check(s, kProc, s.db.Select(area)); }

}  // namespace

int RADDALL(Session& s, SentToShopping* sent) {
  SelectArea(s, menu_table::kArea);
  std::string xstring;
  std::string previous;
  bool first_entry = true;
  std::uint32_t recipes = 0;  // records of the open recipe file
  Check(s, kProc, s.db.GoTop());
  while (!s.db.Eof()) {
    const std::string name = TrimmedRecipeFile(Check(s, kProc, s.db.GetStr(menu_table::RFILE)));
    const double rnum = Check(s, kProc, s.db.GetNum(menu_table::RNUM));
    // previous starts empty, so without first_entry a blank name in the first entry would count as
    // already open.
    if (first_entry || name != previous) {
      first_entry = false;
      previous = name;
      s.g.RFILE = RecipeBaseName(name);
      if (RCDRIVE(s, name) == kGivenUp) {
        // The entries of this file contribute nothing.
        while (!s.db.Eof() && TrimmedRecipeFile(Check(s, kProc, s.db.GetStr(menu_table::RFILE))) == name)
          Check(s, kProc, s.db.Skip());
        recipes = 0;
        // The current entry now has another name, or the table has ended, so it must not be
        // skipped again.
        continue;
      }
      SelectArea(s, recipe_file::kArea);
      s.db.CloseArea();
      recipe_file::OpenRecipeFile(s, kProc, recipe_file::kArea);
      recipes = s.db.LastRec();
      SelectArea(s, menu_table::kArea);
    }
    // With 10 records, 0 and 11 are passed over, and 3.7 reads record 3.
    if (rnum >= 1 && rnum <= recipes) {
      const auto recipeno = static_cast<std::uint32_t>(rnum);
      ShowMessage(s, "Getting items from " + s.g.RFILE + ", recipe number " +
                         std::to_string(recipeno) + ".");
      SelectArea(s, recipe_file::kArea);
      Check(s, kProc, s.db.Goto(recipeno));
      std::string text = Check(s, kProc, s.db.GetMemo(recipe_file::TXT));
      SelectArea(s, menu_table::kArea);
      // Counts a recipe even when its text has no '@' and adds no items.
      if (sent != nullptr) ++sent->recipes;
      if (text.find('@') != std::string::npos) {
        const std::string items = FILL_ITEM(text);
        if (sent != nullptr) sent->items += static_cast<int>(std::count(items.begin(), items.end(), '*'));
        xstring += items;
      }
    }
    Check(s, kProc, s.db.Skip());
  }
  SelectArea(s, recipe_file::kArea);
  s.db.CloseArea();
  SelectArea(s, menu_table::kArea);
  ShowMessage(s, "Adding items to User's Shopping List.");
  (void)ADD2USHOP(s, xstring);
  SelectArea(s, menu_table::kArea);
  s.g.RFILE = "NONE";
  return 1;
}

}  // namespace pantrix
