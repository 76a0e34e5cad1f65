#include "app/pantrix.h"

#include "core/fill_names.h"
#include "app/main_menu.h"
#include "app/openscr.h"
#include "data/file_ck.h"
#include "data/scratch_table.h"
#include "data/sysparm.h"
#include "dos/current_dir.h"
#include "recipes/help.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PANTRIX";
constexpr int kMessageRow = 24;

// A saved directory that is gone is replaced by the current one (ISDIR).
void RepairDirectory(Session& s, std::string& dir) {
  if (!s.fs.ISDIR(dir)) dir = CurrentDirectoryValue(s.fs);
}

// Steps 1 to 4 but 3's saving, which `save_first_run` asks for.
void LoadDefaults(Session& s, bool save_first_run) {
  s.g = Globals{};
  s.g.SYS_COLOR = s.con.SETCOLOR();
  // A save of the defaults that a stop cut short is finished or cleared
  // before the file is read.
  RemoveLeftScratch(s, CurrentDirectoryValue(s.fs));
  if (DefaultsSaved(s)) {
    RestoreDefaults(s, kProc);
    RepairDirectory(s, s.g.SYS_DRV);
    RepairDirectory(s, s.g.DAT_DRV);
  } else {
    s.g.DAT_DRV = CurrentDirectoryValue(s.fs);
    s.g.SYS_DRV = s.g.DAT_DRV;
    // Recipes start on the hard disk: a machine of today has no floppy
    // drive to be asked for the recipe disk.
    s.g.HARD_DRV = true;
    if (save_first_run) SaveDefaults(s, kProc);
  }
  FILL_NAMES(s, 0);
}

}  // namespace

void StartUpDefaults(Session& s) { LoadDefaults(s, true); }

void StartUpWithoutScreen(Session& s) { LoadDefaults(s, false); }

void PANTRIX(Session& s) {
  StartUpDefaults(s);
  OPENSCR(s);  // leaves the cursor hidden
  s.con.confirm = true;
  s.con.READINSERT(true);
  s.con.message_row = kMessageRow;
  BindHelpKey(s);  // F1 in every wait state
  const MainMenuDef menu = DefineMainMenu();
  FILE_CK(s, 0);
  MAIN_MENU(s, menu);
}

}  // namespace pantrix
