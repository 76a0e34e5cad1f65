// DEL_RCP: Recipes, "Delete".
#include "recipes/del_rcp.h"

#include <string>

#include "core/fill_names.h"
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
  // An empty name means there was no recipe file to offer and calls for the alert; Esc in the
  // picker comes back as "NONE" and leaves quietly.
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

  struct Step {
    int col;
    std::string_view text;
    // Refers to the session's own strings, so FN and NX must not change until the loop is done;
    // NoRecipeFile resets the names only after that.
    const std::string& path;
  };
  // The first text fills columns 5 to 20, so dots at 22 and 24 continue it with one blank between.
  const Step steps[] = {{5, "DELETING FILES .", s.g.FN[recipe_file::kTableSlot]},
                        {22, ".", s.g.FN[recipe_file::kMemoSlot]},
                        {24, ".", s.g.NX[recipe_file::kIndexSlot]}};
  for (const Step& step : steps) {
    s.con.Say(10, step.col, step.text);
    // Drawn before the erase, so the dot is on the screen while its file goes.
    s.con.Refresh();
    Check(s, kProc, s.fs.ERASE(step.path));
  }
  s.con.Say(12, 5, name + " has been deleted.  Press any key to return to the MAIN MENU.");
  (void)s.con.INKEY(0);
  return NoRecipeFile(s, 1);
}

}  // namespace pantrix
