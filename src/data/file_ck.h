// The system-file check: makes sure a system table and its indexes exist,
// creating what is missing (FILE_CK), and the free-space test before the
// aisle list is printed to a file (DISK_CK).
#pragma once

#include "core/session.h"

namespace pantrix {

// FILE_CK(which): 1 to 4 check one system table (AISLE, MASSHOP, USRSHOP,
// MENU); 0 shows "Standby ... checking system files" on row 22, removes the
// scratch files a killed run left in SYS_DRV and DAT_DRV (RemoveLeftScratch,
// data/scratch_table.h), checks all four in that order, then makes sure the
// default recipe file RECIPES exists in DAT_DRV (creating it when
// RECIPES.DBF is missing; an existing one is never touched, even without
// its index).  For each table:
//   - table FN[k] missing: install it (IN_AISL ... IN_MENU) and set
//     TFILE[k];
//   - then each of its index files that is missing is built in work area 6
//     over the table (AISLE.DBF: ASLE.NTX on "aisle", then CATEG.NTX on
//     "category"; MASSHOP.DBF: ITEMNO.NTX; USRSHOP.DBF: UITEM.NTX;
//     MENU.DBF: MDATE.NTX), each beside and renamed over
//     (BuildIndexFile); area 6 is closed again afterwards.
// Existing files are never touched.  Ends by blanking row 24.
//
// Returns true when every table checked exists on return.  False only when
// the user declined a repeated installation (Esc at alert 10): that table
// stays missing, none of its indexes is built, and the caller must not go
// on to open it (it returns to the main menu).  With 0, the tables after a
// declined one are still checked.
//
// Files that cannot be opened or created go to the error report (Retry?).
bool FILE_CK(Session& s, int which);

// DISK_CK(which): with 1, true when the drive of SYS_DRV has at least 5274
// bytes free.  Any other value: true.
bool DISK_CK(Session& s, int which);

}  // namespace pantrix
