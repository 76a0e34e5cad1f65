#include "shopping/new_ulist.h"

#include <cmath>

#include "console/keys.h"
#include "data/categories.h"
#include "data/file_ck.h"
#include "data/table_commit.h"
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
  // Only the category rows are kept: the table without the item rows and
  // UITEM.NTX are written anew and put in place by one commit (no row is
  // marked in place, so a stop leaves the old list whole or the new one).
  const xbase::RecordLayout layout(s.db.Fields());
  const int itemno = layout.Find(usrshop_table::ITEMNO);
  PackTable(s, kProc, usrshop_table::kArea, s.g.FN[usrshop_table::kSlot],
            [&](std::uint32_t, std::string_view rec) {
              return IsCategoryRow(static_cast<int>(std::lround(layout.Number(rec, itemno))));
            });
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
