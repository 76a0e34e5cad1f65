// The master grocery list editor: every category heading row and its items
// in item-number order, with adding, deleting, editing, going to a number
// and printing.
#pragma once

#include "core/session.h"

namespace pantrix {

// ED_MSHOP(): sets DELFLAG to 0, runs the system-file check for MASSHOP.DBF
// (returns when it fails), opens it in area 2 with ITEMNO.NTX, writes the
// key legend on rows 0-3 and runs the browse (double-line box rows 5-22,
// columns 3-75) with deleted records hidden.  When the browse closes after
// a deletion, "Standby...deleting old records." and the table is packed.
// Area 2 is closed on return.
void ED_MSHOP(Session& s);

// UED_MSHOP(ed_mode, ed_field): the browse's key function (columns 1 #,
// 2 unit size, 3 description, 4 price, 5 MULT); answers 0 (close),
// 1 (continue) or 2 (redraw and continue).
//   A  a new item in a category chosen with GET_CAT, numbered by NXT_ITMNO
//      (alert 25 without room for a record; "Category full, no more items
//      can be added."), then its description, unit size and price asked on
//      row 24; MULT starts true.
//   D  marks the item deleted after "Delete item number N [Y/N]: "; it is
//      hidden at once and the highlight goes to the row above it.
//   E  edits the current column (alert 18 on the number; MULT flips).
//   G  "Item number: ": 0 stays, below 100 goes to the top, a free number to
//      its category's row.
//   P  prints the list (WCH_DEV, PRN_MSHOP) and comes back to the same row.
// Category rows can be neither deleted nor edited.
int UED_MSHOP(Session& s, int ed_mode, int ed_field);

}  // namespace pantrix
