// The printed order of aisles: every category in aisle order with its aisle
// number, to the printer, a file or the screen.
#pragma once

#include "core/session.h"

namespace pantrix {

// PRN_ASLE(which): which = 1 printer, 2 file, 3 screen (WCH_DEV).  Expects
// AISLE.DBF in the current area ordered by ASLE.NTX; starts from the top and
// leaves the pointer where the printing stopped.  Under the heading "ORDER
// OF AISLES LIST" one row per category from row 3: the aisle number as three
// characters ("___" for 0) at the margin, the title at margin + 5.  Margins
// printer 6, file 0, screen 2; a screen page ends before row 22, a printer
// page after row 60, a file never.  Needs 5274 free bytes for a file
// (default SYS_DRV\AISLE.TXT).  Returns 1 when finished or refused, -1 when
// the user gave up at the file name.
int PRN_ASLE(Session& s, int which);

// Aisles, Print of the main menu: asks for the device (0: returns -1), opens
// AISLE.DBF in area 1 with ASLE.NTX then CATEG.NTX, prints it with PRN_ASLE
// and closes it.  Returns 0, or -1 for a cancelled device choice.
int PrintAislesFromMenu(Session& s);

// The printing of Aisles, Print once the device is known: AISLE.DBF opened
// in area 1 with ASLE.NTX then CATEG.NTX, PRN_ASLE(which), area 1 closed.
// Returns PRN_ASLE's result.
int PrintAisles(Session& s, int which);

}  // namespace pantrix
