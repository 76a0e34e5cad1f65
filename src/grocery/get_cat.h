// GET_CAT: the category pick list, shared by the master list editor (adding
// an item) and the item-number picker of the recipe instructions editor.
#pragma once

#include "core/session.h"

namespace pantrix {

// GET_CAT(n_good): lists the TITLE of every category of AISLE.DBF in
// category order in a double-line box (rows 9-16, columns 42-71), with the
// move/abort/select legend on row 24.  Category `n_good` is listed but
// cannot be chosen (0: every category can).  Returns 0 after Esc, otherwise
// the chosen category's number x 100 (the number of its category row in the
// master list).  The region under the box is restored; area 1 is left
// closed and area 2 selected.  The highlight starts on category `first`
// (the item picker of the instructions editor starts on the category of
// the item the line names; otherwise the first).
int GET_CAT(Session& s, int n_good, int first = 1);

}  // namespace pantrix
