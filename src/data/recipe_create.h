// Making a new, empty recipe file, and the default recipe file RECIPES that
// the start-up check creates when it is missing.
#pragma once
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The creation steps for the current recipe file (RFILE and its six names,
// data/recipe_table.h), each step's message centred on row 24:
//   1. work area 5 closed; "Creating temporary file.": a scratch structure
//      table is created beside FN[5];
//   2. "Building fields.": one record per field of the recipe table;
//   3. "Creating file " + FILE_NAME[5] + ".": the new table and its memo
//      file made from it, under a scratch name of their own;
//   4. "Creating file " + FILE_NAME[6] + ".": the new table opened;
//   5. "Creating file " + FILE_NAMTX[6] + ".": its index built on "rnum";
//   6. "Erasing temporary file.": every area closed; the memo file, the
//      index and last the table, all synced, renamed to FN[6], NX[6] and
//      FN[5] (ScratchTable::Commit: a start after a crash among the renames
//      finishes them); the scratch files removed.
// The scratch names (PXnnnnnn, data/scratch_table.h) are fresh ones, never
// the new file's own, so no recipe file and no other file of the user's can
// collide with them.  They are removed on every way out, also when the
// error report ends the program, and by the next start after a crash.  So
// whenever the program is stopped, after the next start FN[5] is either
// missing (and so are FN[6] and NX[6], unless they were there before) or
// whole with its memo file and its index.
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
