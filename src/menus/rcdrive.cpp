// RCDRIVE and GETRSTRING: one recipe file made available, one recipe's
// items read out of it.
#include <string>

#include "console/keys.h"
#include "core/fill_names.h"
#include "data/menu_table.h"
#include "menus/maddshop.h"
#include "recipes/item_codes.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// RCDRIVE settles whether the three files of a recipe file can be used, asking again until they
// are there or the user gives up. GETRSTRING builds on it to fetch one recipe's item text, while
// the two name helpers only work on strings. The outcome also shows in the session: giving up
// blanks the file names there.
constexpr int kDiskAlert = 5;
constexpr int kPresent = 13;
constexpr int kGivenUp = 27;

bool RecipeFilePresent(Session& s) {
  return s.fs.FILE(s.g.FN[5]) && s.fs.FILE(s.g.FN[6]) && s.fs.FILE(s.g.NX[6]);
}

}  // namespace

std::string TrimmedRecipeFile(std::string_view stored) {
  const std::size_t first = stored.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  // For "  SOUP.DBF " first is 2 and the last non-blank is 9, so 8 characters are kept.
  return std::string(stored.substr(first, stored.find_last_not_of(' ') - first + 1));
}

std::string RecipeBaseName(std::string_view stored) {
  std::string name = TrimmedRecipeFile(stored);
  // Only the last dot counts: "A.B.DBF" gives "A.B", and a name without a dot stays whole.
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.erase(dot);
  return name;
}

int RCDRIVE(Session& s, std::string_view shown_name) {
  FILL_NAMES(s, 1);
  for (;;) {
    const bool present = RecipeFilePresent(s);
    if (s.unattended != nullptr && present) return kPresent;
    // Without a hard drive the alert comes even when the files are present, and Esc there still
    // gives up.
    if (!s.g.HARD_DRV || !present) {
      if (s.unattended != nullptr) {
        const xbase::Result<std::string> dir = s.fs.HostPath(s.g.DAT_DRV);
        ShowMessage(s, "Recipe file " + std::string(shown_name) + " is not in " + (dir.ok() ? dir.value() : s.g.DAT_DRV) +
                           ": its entries send nothing.");
      } else {
        DO_ALERT(s, kDiskAlert, shown_name);
      }
      if (s.unattended != nullptr || s.con.LASTKEY() == console::key::kEsc) {
        s.g.RFILE = "NONE";
        s.g.FILE_NAME[5].clear();
        s.g.FN[5].clear();
        s.g.FILE_NAME[6].clear();
        s.g.FN[6].clear();
        s.g.FILE_NAMTX[6].clear();
        s.g.NX[6].clear();
        return kGivenUp;
      }
    }
    // present was taken before the alert, so files that turn up during it are noticed on the next
    // pass.
    if (present) return kPresent;
  }
}

std::string GETRSTRING(Session& s, std::string_view rfname, int recipeno) {
  constexpr std::string_view kProc = "GETRSTRING";
  if (RCDRIVE(s, rfname) == kGivenUp) return "";
  recipe_file::OpenRecipeFile(s, kProc, recipe_file::kArea);
  // A negative number becomes 0 here, since the cast alone would turn -1 into 4294967295.
  Check(s, kProc, s.db.Goto(recipeno > 0 ? static_cast<std::uint32_t>(recipeno) : 0));
  ShowMessage(s, "Getting items from " + s.g.FILE_NAME[5] + ", recipe number " +
                     std::to_string(recipeno) + ".");
  std::string text = Check(s, kProc, s.db.GetMemo(recipe_file::TXT));
  // For an all-blank text npos + 1 wraps to 0, so everything is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  s.db.CloseArea();
  Check(s, kProc, s.db.Select(menu_table::kArea));
  if (text.empty()) return text;
  if (COUNT_CHAR(text, "@") == 0) return "";
  return FILL_ITEM(text);
}

}  // namespace pantrix
