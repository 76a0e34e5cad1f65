// PANTRIX: the start-up procedure, the program's entry point once main()
// has built the Session over the terminal, the DOS file layer and the work
// areas.
#pragma once

#include "core/session.h"

namespace pantrix {

// PANTRIX(): in this order
//   1. the globals take their start values; SYS_COLOR the colour setting in
//      force now;
//   2. sysparm.mem in the current directory restored: QWERT1..QWERT4 give
//      MENUCOLOR, DAT_DRV, SYS_DRV, HARD_DRV; a saved directory that is no
//      longer a directory (ISDIR) is replaced by the current directory for
//      this run only (the file is not rewritten);
//   3. or, on the first run, both directories become the current directory,
//      HARD_DRV true (recipes on the hard disk), MENUCOLOR "W+/N,N/W,,,W/N",
//      and the defaults are saved so that sysparm.mem exists from now on;
//   4. FILL_NAMES(0);
//   5. the opening screen (OPENSCR), which leaves the cursor hidden;
//   6. the console modes of the run: confirmation on, insert on, light-bar
//      messages on row 24;
//   7. the main menu defined;
//   8. the system-file check (FILE_CK(0)): the four tables and their
//      indexes, then the default recipe file RECIPES.  Nothing has been
//      installed earlier in the run, so no repeated-installation question
//      can come up here and every table exists afterwards;
//   9. the main menu loop.
// Never returns: the program ends by ProgramEnd (ui/error_report.h), status
// 0 after Quit, 1 after a fatal error or N to a Retry question.
[[noreturn]] void PANTRIX(Session& s);

// Steps 1 to 4 alone (for tests of the saved defaults): the globals ready,
// sysparm.mem read or written, the system paths built.
void StartUpDefaults(Session& s);

// The start-up of a command of the command line (no screen): step 1, step 2
// as above, and step 4.  Without sysparm.mem both directories are the
// current one and HARD_DRV is true for the run, but nothing is written: a
// command changes no file it was not asked to change.  No system-file check.
void StartUpWithoutScreen(Session& s);

}  // namespace pantrix
