// The printed master grocery list: every category heading and item in
// item-number order, to the printer, a file or the screen.
#pragma once

#include <cstdint>

#include "core/session.h"

namespace pantrix {

// The bytes a file printout of a list whose last record (in item-number
// order) is record n needs: n x 80 + 86 + 6 x floor((n + 86) / 60).
std::uint64_t MasterListFileSpace(std::uint32_t n);

// PRN_MSHOP(which): which = 1 printer, 2 file, 3 screen (WCH_DEV).  Expects
// MASSHOP.DBF in the current area ordered by ITEMNO.NTX; prints its visible
// records from the top in that order, in one pass that does not move the
// pointer (left on the last record, where the free-space figure took it;
// the callers put it back or close the table).  Under the heading
// "MASTER GROCERY LIST", with m the margin (printer 6, file 0, screen 2):
//   a category row between blank rows: its number at m + 5, its DESCRIP at
//     m + 11 (the first one on row 3);
//   an item row: its number at m, DESCRIP at m + 7, UNITSIZE at m + 49, the
//     price with two decimals at m + 66 (0.00 when none), Y or N at m + 73.
// A printer page ends when the next row is 60 or more, a screen page at
// 22; a file is one page.  File output needs MasterListFileSpace free on the
// drive of SYS_DRV (default SYS_DRV\MASSHOP.TXT).  Returns 1 when finished or
// refused, -1 when the user gave up at the file name.
int PRN_MSHOP(Session& s, int which);

// Grocery, Print of the main menu: asks for the device (0: returns -1),
// opens MASSHOP.DBF in area 2 with ITEMNO.NTX, prints it with PRN_MSHOP and
// closes it.  Returns 0, or -1 for a cancelled device choice.
int PrintMasterListFromMenu(Session& s);

// The printing of Grocery, Print once the device is known: MASSHOP.DBF
// opened in area 2 with ITEMNO.NTX, PRN_MSHOP(which), the area closed.
// Returns PRN_MSHOP's result.
int PrintMasterList(Session& s, int which);

}  // namespace pantrix
