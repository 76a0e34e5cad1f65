// REC_DEL: deleting the recipe on the viewer's screen.  The table is packed
// and every recipe renumbered to its record number, so recipe k stays
// record k.
#include <string>

#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
constexpr std::string_view kProc = "REC_DEL";

}  // namespace

int REC_DEL(Session& s, Viewer& v) {
  v.HOWMANY = static_cast<int>(s.db.LastRec());
  if (YORN(s, "Delete recipe number: " + std::to_string(v.SHOW.RNUM))) {
    const std::uint32_t k = s.db.Recno();
    Check(s, kProc, s.db.Delete());
    Check(s, kProc, s.db.Pack());
    // Every recipe gets its record number again, also those before the
    // deleted one: a file from elsewhere may carry numbers out of step.
    for (std::uint32_t r = 1; r <= s.db.LastRec(); ++r) {
      Check(s, kProc, s.db.Goto(r));
      if (Check(s, kProc, s.db.GetNum(rf::RNUM)) != r) Check(s, kProc, s.db.ReplaceNum(rf::RNUM, r));
    }
    v.HOWMANY = static_cast<int>(s.db.LastRec());
    if (k > s.db.LastRec()) {
      Check(s, kProc, s.db.GoBottom());
    } else {
      Check(s, kProc, s.db.Goto(k));
    }
  }
  BLANKLINE(s);
  return v.HOWMANY;
}

}  // namespace pantrix
