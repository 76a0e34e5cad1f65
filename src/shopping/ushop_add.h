// The item pick list of the shopping list editor: the master grocery list in
// item-number order, opened on a category, from which one item is chosen.
#pragma once

#include "core/session.h"

namespace pantrix {

// USHOP_ADD(sv): `sv` is a category row's item number.  With area 3 current
// (the shopping list) and MASSHOP.DBF in area 2: shows the master list in a
// double box (12,8)-(21,72), browse window rows 13-20, columns 9-71
// (ITEM, DESCRIPTION, UNIT SIZE), starting on the first row numbered `sv`
// or higher, highlight on the description column, with GET_ITEM as the key
// function.  Returns the chosen item number, 0 after Esc.  Both areas'
// record pointers are put back and area 3 is current again.  The box is
// left on the screen for the caller to tidy.
int USHOP_ADD(Session& s, int sv);

// GET_ITEM(ed_mode, ed_field): the pick list's key function, with area 2
// current.  Idle on column 2 it writes the move/abort/select legend on row
// 24; on columns 1 and 3 it queues the arrow key back to column 2 and
// answers 2.  Enter sets `new_item` to the row's item number and ends the
// list, except on a category row ("Invalid choice." on row 24, the list
// stays); Esc sets it to 0 and ends; empty table: 0.
int GET_ITEM(Session& s, int ed_mode, int ed_field, int& new_item);

}  // namespace pantrix
