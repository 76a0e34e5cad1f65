// REC_ADDMEN: the recipe on the viewer's screen put on the menu plan, as an
// entry without a date that names the recipe file and the recipe number.
#include <string>

#include "data/menu_table.h"
#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
constexpr std::string_view kProc = "REC_ADDMEN";
constexpr int kMissingSystemFileAlert = 0;
constexpr std::size_t kMenuRfileWidth = 12;  // MENU.DBF's RFILE is C 12

void BackToRecipes(Session& s) { Check(s, kProc, s.db.Select(rf::kArea)); }

}  // namespace

void REC_ADDMEN(Session& s, const RecipeShow& show) {
  const int number = show.RNUM;
  const std::string name = show.NAME;
  if (!s.fs.Exists(s.g.FN[menu_table::kSlot])) {
    DO_ALERT(s, kMissingSystemFileAlert, s.g.FILE_NAME[menu_table::kSlot]);
    BackToRecipes(s);
    return;
  }
  if (!s.fs.Exists(s.g.NX[menu_table::kMdateSlot])) {
    DO_ALERT(s, kMissingSystemFileAlert, s.g.FILE_NAMTX[menu_table::kMdateSlot]);
    BackToRecipes(s);
    return;
  }
  // A name cut to the field would never lead back to this recipe file.
  const std::string& rfile = s.g.FILE_NAME[rf::kTableSlot];
  if (rfile.size() > kMenuRfileWidth) {
    FlashMessage(s, "The name of this recipe file is too long for the menu plan.", 3);
    return;
  }

  menu_table::Open(s, kProc);
  ShowMessage(s, "Putting recipe #" + std::to_string(number) + " into the menu database.");
  Check(s, kProc, s.db.AppendBlank());
  Check(s, kProc, s.db.ReplaceStr(menu_table::RFILE, rfile));
  Check(s, kProc, s.db.ReplaceNum(menu_table::RNUM, number));
  Check(s, kProc, s.db.ReplaceStr(menu_table::WORDS, name));
  Check(s, kProc, s.db.ReplaceNum(menu_table::ORDER, 0));
  s.db.CloseArea();
  BackToRecipes(s);
  BLANKLINE(s);
}

}  // namespace pantrix
