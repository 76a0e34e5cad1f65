// DEL_RCP: Recipes, "Delete".
#include "recipes/del_rcp.h"

#include <string>
#include <vector>

#include "core/fill_names.h"
#include "data/menu_table.h"
#include "data/scratch_table.h"
#include "recipes/menu_follow.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "DEL_RCP";
constexpr int kNoRecipeFilesAlert = 23;

// Shared way out that leaves no recipe file chosen: RFILE is emptied before FILL_NAMES runs, and
// the result is handed through so that a caller can reset and return in one statement.
int NoRecipeFile(Session& s, int result) {
  s.g.RFILE.clear();
  FILL_NAMES(s, 1);
  return result;
}

}  // namespace

int DEL_RCP(Session& s) {
  const std::string name = recipe_file::ChooseRecipeFile(s);
  if (name.empty()) {
    NoRecipeFile(s, 0);
    DO_ALERT(s, kNoRecipeFilesAlert);
    return 0;
  }
  if (name == "NONE") return NoRecipeFile(s, 0);
  if (!recipe_file::SetRecipeFile(s, name)) return 0;

  s.con.Say(2, 1, "The recipe file you've chosen to delete is " + name + ".");
  s.con.Say(3, 1, "If you choose to continue, this file and all of the");
  s.con.Say(4, 1, "recipes in it will be removed PERMANENTLY from the disk.");
  s.con.Say(6, 10, "[ESC] = ABORT");
  s.con.Say(7, 10, s.g.ENKEY + " = CONTINUE");
  if (!EnterOrEsc(s)) return NoRecipeFile(s, 0);

  // Held from here to the end, as a merge holds its files: a file open in
  // another copy gives the Retry question, and N ends before anything goes.
  Check(s, kProc, s.db.Select(recipe_file::kArea));
  RetryOpen(s, kProc, s.g.FN[recipe_file::kTableSlot],
            [&] { return s.db.Use(s.g.FN[recipe_file::kTableSlot]); });
  s.con.Say(10, 5, "DELETING FILES .");
  s.con.Refresh();
  int changed = 0;
  {
    MenuFollow menu(s, kProc, name, 0);
    changed = menu.changed();
    // The three files leave their names in one commit with the menu's
    // change, taken into a scratch stem that then goes.
    ScratchTable gone(s, kProc, s.g.FN[recipe_file::kTableSlot]);
    const std::vector<ScratchTable::Move> moves = {
        {s.g.FN[recipe_file::kTableSlot], gone.path()},
        {s.g.FN[recipe_file::kMemoSlot], gone.With(".DBT")},
        {s.g.NX[recipe_file::kIndexSlot], gone.With(".NTX")}};
    if (changed > 0) {
      ScratchTable menu_scratch(s, kProc, s.g.FN[menu_table::kSlot]);
      const ScratchTable::Move moved = menu.WriteTo(menu_scratch);
      gone.CommitWith(kProc, moves, menu_scratch, {moved});
      menu_scratch.Erase();
    } else {
      gone.Commit(kProc, moves);
    }
    Check(s, kProc, s.db.Select(recipe_file::kArea));
    s.db.CloseArea();
    gone.Erase();
    if (changed > 0) ShowMessage(s, menu.Message());
  }
  s.con.Say(10, 22, ".");
  s.con.Say(10, 24, ".");
  s.con.Say(12, 5, name + " has been deleted.  Press any key to return to the MAIN MENU.");
  (void)s.con.INKEY(0);
  return NoRecipeFile(s, 1);
}

}  // namespace pantrix
