// Making a new, empty recipe file, and the default recipe file RECIPES that
// the start-up check creates when it is missing.
#pragma once
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The creation steps for the current recipe file (RFILE and its six names,
// recipe_file.h), each step's message centred on row 24:
//   1. work area 5 closed; "Creating temporary file.": a scratch structure
//      table is created in DAT_DRV;
//   2. "Building fields.": one record per field of the recipe table;
//   3. "Creating file " + FILE_NAME[5] + ".": FN[5] (and its memo file
//      FN[6]) made from it;
//   4. "Creating file " + FILE_NAME[6] + ".": the new table opened;
//   5. "Creating file " + FILE_NAMTX[6] + ".": NX[6] built on "rnum";
//   6. "Erasing temporary file.": every area closed, the scratch table
//      removed.
// The scratch table has a fresh name (PXnnnnnn.DBF, data/scratch_table.h)
// rather than a fixed TEMP.DBF, so no recipe file (TEMP included) and no
// other file of the user's can collide with it.  It is removed on every way
// out, also when the error report ends the program; so are the recipe
// files this call made, when it did not finish, so that a half-made recipe
// file is never left looking like a whole one.
//
// REQUIRES: RFILE names a recipe file (not NONE).  FN[5] does not exist;
// FN[6] and NX[6] are replaced if they do (the callers refuse, or accept,
// that beforehand).  `proc` names the caller in error reports: files that
// cannot be created go to the report with its Retry question, other engine
// failures end the program.  On return no table is open and area 1 is
// selected; RFILE is unchanged.
void CreateRecipeFile(Session& s, std::string_view proc);

// Steps 3 to 7 of the start-up check (FILE_CK with 0), after the four
// system tables: RFILE = "RECIPES" and FILL_NAMES(1); when RECIPES.DBF
// exists it is left untouched (even without its index) and RFILE stays
// "RECIPES"; otherwise the default recipe file is made with the creation
// steps and RFILE goes back to "NONE" (its names emptied).  Blanks row 24
// and returns true.  Failures as CreateRecipeFile, named "FILE_CK".
bool CheckDefaultRecipeFile(Session& s);

}  // namespace pantrix
