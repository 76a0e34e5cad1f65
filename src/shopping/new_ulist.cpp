#include "shopping/new_ulist.h"

#include "console/keys.h"
#include "data/categories.h"
#include "data/file_ck.h"
#include "data/usrshop_table.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {
constexpr std::string_view kProc = "NEW_ULIST";
}  // namespace

int NEW_ULIST(Session& s) {
  if (!FILE_CK(s, usrshop_table::kSlot)) return 0;
  if (ChooseWithAlert(s, 20, {console::key::kEnter, console::key::kEsc}) == console::key::kEsc) return 0;
  ShowMessage(s, "Zapping all the old items.");
  usrshop_table::Open(s, kProc);
  while (!s.db.Eof()) {
    const int itemno = static_cast<int>(Check(s, kProc, s.db.GetNum(usrshop_table::ITEMNO)));
    if (!IsCategoryRow(itemno)) Check(s, kProc, s.db.Delete());
    Check(s, kProc, s.db.Skip());
  }
  Check(s, kProc, s.db.Pack());
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
