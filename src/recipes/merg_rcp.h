// Recipes, "Merge": the recipes of one recipe file, all or only the tagged
// ones, copied to the end of another.
#pragma once
#include "core/session.h"

namespace pantrix {

// MERG_RCP(): the merge dialog and the merge.
//
//   rows 2-5 (alternate colour)  what SOURCE and DESTINATION mean
//   row 7   "First you must choose the SOURCE file."       [ESC] / Enter
//           -> the recipe file picker
//   row 20  "     SOURCE: " + source
//   row 7   "You may choose to merge ALL recipes ..."       [ESC] / [A] / [T]
//   row 22  "      MERGE: " + "ALL RECIPES" or "TAGGED RECIPES ONLY"
//   row 7   "You must choose the DESTINATION file."         [ESC] / Enter
//           -> the recipe file picker
//   row 21  "DESTINATION: " + destination
//   row 7   "PANTRIX will now merge ..."                    [ESC] / [C] / Enter
//   row 7   "MERGING FILES"
//
// C (CHANGE PARAMETERS) empties the choices and runs the whole dialog again
// inside this one; when that run has ended (merged or not) the question is
// asked again, and Enter then ends this run without a second merge, as its
// choices are empty.  So do the picker's "no recipe file at all" answers,
// carried through the prompts.
//
// The merge: the destination and then the source pass the opening check
// (alert 1 naming a missing part); a source that is the destination is
// refused with an alert; when the recipes to copy would take the
// destination past 9,999, an alert gives both counts and nothing is copied.
// Each copied recipe gets the next record number as RNUM, the source's
// NAME, KING, SOURCE and TXT, and arrives untagged; the source is not
// changed; the destination's index is built anew.  A write that fails
// leaves the destination as it was and goes to the error report
// (recipe_append.h).
//
// Returns 1 after a merge, 0 otherwise.  RFILE is left naming the source
// once the merge got that far.
int MERG_RCP(Session& s);

}  // namespace pantrix
