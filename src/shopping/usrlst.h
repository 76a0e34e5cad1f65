// The shopping list editor: USRSHOP.DBF joined to the master list by item
// number, in item-number order (each category row followed by its items),
// where the user raises and lowers quantities, deletes items, adds items
// from a pick list of the master list and prints the list.
#pragma once

#include "core/session.h"

namespace pantrix {

// USRLST(): DELFLAG 0; USRSHOP.DBF, UITEM.NTX, MASSHOP.DBF and ITEMNO.NTX
// must exist (else alert 0 names the first missing one and the result is
// 0, nothing opened).  Opens USRSHOP.DBF with UITEM.NTX in area 3 and
// MASSHOP.DBF with ITEMNO.NTX in area 2, hides deleted rows, relates area 3
// on `itemno` into area 2, draws the double box (4,4)-(21,75) and runs the
// browse (window rows 5-20, columns 5-74; columns ITM, QUA, DESCRIPTION,
// UNIT SIZE) with UED_USHOP, starting on the description column.  Then the
// relation and SET DELETED are cleared and, when a row was deleted, "Stand
// by ... Deleting old records." shows on row 24 and the table is packed.
// Both areas are closed.  Returns 1 after the browse.
int USRLST(Session& s);

// UED_USHOP(ed_mode, ed_field): the browse's key function, with area 3
// current and the relation set.  Idle on column 3 it writes the key help on
// rows 0, 1 and 3; on any other column it queues the arrow keys that bring
// the highlight back to column 3 and answers 2 (redraw); empty table: 0.
// Otherwise, by LASTKEY():
//   + =  quantity up by 1 (refused on category rows and from 99 up)
//   -    down by 1 from 2 up, to 1 between 1 and 2; 1 is refused ("Use [D]
//        to delete item."), below 1 stays; refused on category rows
//   A a  adds an item through the pick list (alert 3 when the system drive
//        has less than a record + 50 bytes free): a new item gets a row
//        with quantity 1, an item on the list already gains 1 (up to 99)
//   D d  marks the row deleted (not category rows), DELFLAG 1; the row
//        disappears and the highlight goes to the next row
//   P p  WCH_DEV, PRN_USHOP, back on the same row (PrintFromBrowse)
//   Esc  0 (end)
// Refusals show on row 24 for up to 3 seconds or until a key.
int UED_USHOP(Session& s, int ed_mode, int ed_field);

// NEW_VALID(n), with area 3 current: true when item `n` is not on the
// shopping list (rows marked deleted are invisible and do not count), false
// when it is; on false the pointer is on that row.
bool NEW_VALID(Session& s, int n);

}  // namespace pantrix
