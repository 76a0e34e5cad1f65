// Recipes, "Delete": a recipe file removed from the disk after a warning.
#pragma once
#include "core/session.h"

namespace pantrix {

// DEL_RCP(): chooses a recipe file with the recipe file picker (Esc: 0; no
// recipe file at all: alert 23 and 0), makes the opening check (alert 1
// naming a missing part: 0, nothing deleted), and warns:
//
//   row 2   "The recipe file you've chosen to delete is " + N + "."
//   row 3   "If you choose to continue, this file and all of the"
//   row 4   "recipes in it will be removed PERMANENTLY from the disk."
//   row 6   "[ESC] = ABORT"      (column 10)
//   row 7   Enter + " = CONTINUE"
//
// Esc returns 0; Enter opens N.DBF (held, as a merge holds its files: one
// open in another copy gives the "(in use)" Retry question, and N ends the
// program with nothing deleted), shows "DELETING FILES ." at row 10,
// column 5, removes N.DBF, N.DBT and N.NTX and lets the menu entries that
// name the file name no recipe any more (recipes/menu_follow.h), all in one
// commit, then shows a dot at columns 22 and 24, the number of menu entries
// changed on row 24 when there are any, and N + " has been deleted.  Press
// any key to return to the MAIN MENU." at row 12, column 5, waits for a key
// and returns 1.  A file that cannot be removed goes to the error report.
// RFILE is "NONE" afterwards, whatever the way out.
int DEL_RCP(Session& s);

}  // namespace pantrix
