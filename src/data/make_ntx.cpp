/*
 * Re-indexing runs in two phases: nothing on disk changes until the user confirms, and no index is
 * replaced until all have been built. The tables are opened one after another in the same work
 * area, and each new index is handed to a shared commit object that swaps the whole set in at the
 * end.
 */
#include "data/make_ntx.h"

#include <array>
#include <string>

#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/table_commit.h"
#include "data/key_screen.h"
#include "data/masshop_table.h"
#include "data/menu_table.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "MAKE_NTX";
constexpr int kTextCol = 2;
constexpr int kChoiceCol = 10;

// True after Enter, false after Esc.
bool Warning(Session& s) {
  const std::string where = "rebuilt on the default system drive/path. (" + s.g.SYS_DRV + ")";
  SayLines(s, 2, kTextCol,
           {"If your files are behaving erratically or you have inadvertently erased",
            "your index files or if you have modified your .DBF files outside of the",
            "PANTRIX program environment you will need to re-index your system files.", "",
            "If you choose to continue, all of the system index files will be", where});
  const std::string enter = "  " + s.g.ENKEY + " = CONTINUE";
  SayLines(s, 9, kChoiceCol, {enter, "[ESC] = ABORT"});
  // The wait returns one of these two keys, so anything but Enter here means Esc.
  return WaitForOneOf(s, {console::key::kEnter, console::key::kEsc}) == console::key::kEnter;
}

}  // namespace

int MAKE_NTX(Session& s) {
  Check(s, kProc, s.db.Select(1));
  s.db.CloseAll();
  // Esc gives the same 0 as a finished run, so the result does not tell the caller which happened.
  if (!Warning(s)) return 0;
  s.con.ClearEos(2, 0);
  const std::array<const TableDef*, 4> tables = {&aisle_table::kTable, &masshop_table::kTable,
                                                 &usrshop_table::kTable, &menu_table::kTable};
  // The five new files are written under one scratch stem and put in
  // place together once all are built, so a stop leaves every old index or
  // every new one.
  TableCommit commit(s, kProc, s.g.FN[aisle_table::kTable.slot]);
  // Four tables take rows 2 to 5, clear of the closing lines on rows 7 and 8.
  int row = 2;
  for (const TableDef* t : tables) {
    const std::size_t slot = static_cast<std::size_t>(t->slot);
    const std::string& path = s.g.FN[slot];
    s.con.Say(row++, kTextCol, "Rebuilding index for " + s.g.FILE_NAME[slot]);
    Check(s, kProc, s.db.Select(1));
    RetryOpen(s, kProc, path, [&] { return s.db.Use(path); });
    for (const IndexDef& ix : t->indexes) {
      // Index slots are numbered apart from table slots: MASSHOP.DBF is FN[2], but its index is
      // NX[3].
      commit.IndexOn(1, ix.key, s.g.NX[static_cast<std::size_t>(ix.nx_slot)]);
    }
    s.db.CloseAll();
  }
  commit.Commit();
  s.con.Say(7, kChoiceCol, "Re-indexing of system files completed.");
  s.con.Say(8, kChoiceCol, "Press any key to return to the Main Menu.");
  (void)s.con.INKEY(0);
  return 0;
}

}  // namespace pantrix
