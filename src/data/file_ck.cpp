#include "data/file_ck.h"

#include <string>

#include "data/aisle_table.h"
#include "data/index_build.h"
#include "data/install.h"
#include "data/masshop_table.h"
#include "data/menu_table.h"
#include "data/recipe_create.h"
#include "data/scratch_table.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "FILE_CK";
constexpr int kIndexArea = 6;
constexpr std::uint64_t kAisleListBytes = 5274;

struct Check1 {
  const TableDef* table;
  bool (*install)(Session&);
};

Check1 CheckFor(int which) {
  switch (which) {
    case 1: return {&aisle_table::kTable, IN_AISL};
    case 2: return {&masshop_table::kTable, IN_MSHOP};
    case 3: return {&usrshop_table::kTable, IN_USHOP};
    default: return {&menu_table::kTable, IN_MENU};
  }
}

// One table: false when it is still missing after the install step.
bool CheckTable(Session& s, int which) {
  const Check1 c = CheckFor(which);
  const std::size_t slot = static_cast<std::size_t>(c.table->slot);
  const std::string& table_path = s.g.FN[slot];
  if (!s.fs.Exists(table_path)) {
    c.install(s);
    if (!s.fs.Exists(table_path)) return false;  // declined at alert 10
    s.g.TFILE[slot] = true;
  }
  for (const IndexDef& ix : c.table->indexes) {
    const std::string& ntx = s.g.NX[static_cast<std::size_t>(ix.nx_slot)];
    if (s.fs.Exists(ntx)) continue;
    Check(s, kProc, s.db.Select(kIndexArea));
    RetryOpen(s, kProc, table_path, [&] { return s.db.Use(table_path); });
    BuildIndexFile(s, kProc, ix.key, ntx);
    // Closed at once: the feature that asked opens the table in its own
    // area, and a second open of one table is refused as "in use".
    s.db.CloseArea();
  }
  return true;
}

}  // namespace

bool FILE_CK(Session& s, int which) {
  bool all_there = true;
  if (which == 0) {
    s.con.Say(22, 0, MESS_CENT("Standby ... checking system files", 80));
    RemoveLeftScratch(s, s.g.SYS_DRV);
    if (s.g.DAT_DRV != s.g.SYS_DRV) RemoveLeftScratch(s, s.g.DAT_DRV);
    for (int k = 1; k <= 4; ++k) all_there = CheckTable(s, k) && all_there;
    // The default recipe file RECIPES (created when its table is missing).
    all_there = CheckDefaultRecipeFile(s) && all_there;
  } else if (which >= 1 && which <= 4) {
    all_there = CheckTable(s, which);
  }
  BLANKLINE(s);
  return all_there;
}

bool DISK_CK(Session& s, int which) {
  if (which != 1) return true;
  // DISKSPACE of SYS_DRV's drive: on this host the file system that holds
  // the system directory (one drive letter stands for the whole tree, which
  // may span several file systems).  A drive that is not there has no room.
  const xbase::Result<std::uint64_t> free = s.fs.DiskSpace(s.g.SYS_DRV);
  return free.ok() && free.value() >= kAisleListBytes;
}

}  // namespace pantrix
