// Recipes, "Create New": asking for the name of a new recipe file and
// making it.
#pragma once
#include <string>

#include "core/session.h"

namespace pantrix {

// MK_RECIP(): makes a new, empty recipe file in the recipe directory.
//   1. Recipes on floppies (HARD_DRV false): alert 13 (a FORMATTED disk in
//      the recipe drive) until Enter (go on) or Esc (return 0); any other
//      key shows it again.
//   2. RFILE = GETRFNAME(), FILL_NAMES(1); "NONE" (an empty name, Esc, NONE
//      or any name beginning with NONE) returns 0.
//   3. N.DBF, N.DBT, N.NTX tested in that order: the first that exists is
//      named by alert 14 and 0 is returned; an existing file is never
//      overwritten.
//   4. The creation steps (recipe_create.h), alert 15 "New recipe file
//      ready to use.", row 24 blanked, return 1.
// On every way out RFILE is "NONE" with its names emptied.  The caller (the
// main menu) shows alert 16 when the result is 0.  Failures of the files
// go to the error report as failures of MK_RECIP.
int MK_RECIP(Session& s);

// GETRFNAME(): asks "Filename: " at row 24, column 5, with an entry field of
// 8 positions one column after the text: a letter first, then letters or
// digits, all in upper case.  A value with a blank inside, or one left with
// a digit first by typing after blank positions, is refused with a beep and
// the field stays active.  The cursor is shown only while the user types.
// Returns the name in upper case, or "NONE" for an empty entry or Esc.
std::string GETRFNAME(Session& s);

}  // namespace pantrix
