// NEW_MENU: Menus, "Delete All".
#include "console/keys.h"
#include "data/file_ck.h"
#include "data/menu_table.h"
#include "data/table_commit.h"
#include "menus/mk_menu.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// Empties the menu table, but only after the system-file check and the operator's confirmation
// have both succeeded. Either refusal returns 0 before the table is opened here; 1 follows the
// commit and the closing of the work area.
constexpr std::string_view kProc = "NEW_MENU";
constexpr int kWarningAlert = 19;

// Alert 19 until Enter (true) or Esc (false).
bool Confirmed(Session& s) {
  namespace key = console::key;
  // Esc is the only other key offered, so it alone gives false.
  return ChooseWithAlert(s, kWarningAlert, {key::kEnter, key::kEsc}) == key::kEnter;
}

}  // namespace

int NEW_MENU(Session& s) {
  if (!FILE_CK(s, menu_table::kSlot)) return 0;
  if (!Confirmed(s)) return 0;
  ShowMessage(s, "Zapping all the old records.");
  menu_table::Open(s, kProc);
  TableCommit zap(s, kProc, s.g.FN[menu_table::kSlot]);
  zap.Zap(menu_table::kArea);
  zap.Commit();
  s.db.CloseArea();
  return 1;
}

}  // namespace pantrix
