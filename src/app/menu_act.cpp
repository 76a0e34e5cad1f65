// MENU_ACT: one row per (entry, item) pair of the main menu, each calling
// the feature's entry point (a function taking the Session and returning
// MENU_ACT's result: -1 for a cancelled device choice, otherwise 0).
#include <array>
#include <string_view>

#include "aisles/ed_asle.h"
#include "aisles/prn_asle.h"
#include "app/main_menu.h"
#include "data/gdflt.h"
#include "data/make_ntx.h"
#include "grocery/ed_mshop.h"
#include "grocery/prn_mshop.h"
#include "menus/mk_menu.h"
#include "menus/prn_sctch.h"
#include "recipes/del_rcp.h"
#include "recipes/imp_rec.h"
#include "recipes/merg_rcp.h"
#include "recipes/mk_recip.h"
#include "recipes/viewer.h"
#include "shopping/new_ulist.h"
#include "shopping/usrlst.h"
#include "ui/alerts.h"
#include "ui/colors.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

using Action = int (*)(Session&);

struct Row {
  int choice;
  int subchoice;
  Action action;
};

int ChangeColors(Session& s) {
  s.g.MENUCOLOR = DO_COL(s);
  return 0;
}

int Quit(Session& s) {
  s.con.SETCOLOR(s.g.SYS_COLOR);
  s.con.Clear();
  s.con.SetCursorOn(true);
  s.db.CloseAll();
  throw ProgramEnd{0, ""};
}

int CreateNewRecipeFile(Session& s) {
  if (MK_RECIP(s) == 0) DO_ALERT(s, 16);
  return 0;
}

int EditAisles(Session& s) {
  (void)ED_ASLE(s);
  return 0;
}

int EditMasterList(Session& s) {
  ED_MSHOP(s);
  return 0;
}

int ShoppingEdit(Session& s) {
  USRLST(s);
  return 0;
}

int ShoppingDeleteAll(Session& s) {
  NEW_ULIST(s);
  return 0;
}

int Nothing(Session&) { return 0; }

constexpr std::array<Row, 19> kDispatch = {{
    {1, 1, GDFLT},         // Defaults
    {1, 2, ChangeColors},  // Change Colors: MENUCOLOR = DO_COL()
    {1, 3, MAKE_NTX},      // Rebuild Indexes
    {2, 1, EditAisles},    // Aisles, Edit: ED_ASLE
    {2, 2, PrintAislesFromMenu},  // Aisles, Print: WCH_DEV, AISLE.DBF by aisle, PRN_ASLE
    {3, 1, EditMasterList},  // Grocery, Edit: ED_MSHOP
    {3, 2, PrintMasterListFromMenu},  // Grocery, Print: WCH_DEV, MASSHOP.DBF by item, PRN_MSHOP
    {4, 1, ShoppingEdit},       // Shopping, Edit: USRLST
    {4, 2, ShoppingDeleteAll},  // Shopping, Delete All: NEW_ULIST
    {5, 1, VIEW_REC},      // Recipes, Edit
    {5, 2, MERG_RCP},      // Recipes, Merge (its result is not used)
    {5, 3, CreateNewRecipeFile},  // Recipes, Create New: MK_RECIP, alert 16 when it gives 0
    {5, 4, DEL_RCP},       // Recipes, Delete (its result is not used)
    {5, 5, IMP_REC},       // Recipes, Import (its result is not used)
    {6, 1, MK_MENU},       // Menus, Edit
    {6, 2, NEW_MENU},      // Menus, Delete All
    {6, 3, PRN_SCTCH},     // Menus, Scratch Sheet
    {7, 1, Quit},          // Quit, Yes
    {7, 2, Nothing},       // Quit, No
}};

Action ActionFor(int choice, int subchoice) {
  for (const Row& row : kDispatch) {
    if (row.choice == choice && row.subchoice == subchoice) return row.action;
  }
  return Nothing;  // item 0: the submenu was left without a choice
}

}  // namespace

int MENU_ACT(Session& s, int choice, int subchoice) {
  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.Clear();
  const int result = ActionFor(choice, subchoice)(s);
  s.con.RESTSCREEN(saved);
  return result;
}

}  // namespace pantrix
