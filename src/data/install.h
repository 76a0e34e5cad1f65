// Installation of the four system tables with their starting contents:
// IN_AISL (AISLE.DBF, 43 categories), IN_MSHOP (MASSHOP.DBF, 43 category
// rows), IN_USHOP (USRSHOP.DBF, 43 category rows), IN_MENU (MENU.DBF,
// empty).  Each makes its table from its field list through a scratch
// structure table, appends the starting rows, builds the table's indexes and
// removes the scratch table, with progress messages on row 24.  Called only
// by the system-file check (file_ck.h) for a table whose file is missing.
//
// When TFILE shows the table was already installed during this run (it has
// gone missing again), alert 10 asks first: Enter goes on, Esc returns at
// once with nothing created, any other key asks again.  The result is true
// either way, so a caller that goes on to use the table tests for the file.
//
// The scratch structure table gets a fresh name in SYS_DRV (PXnnnnnn.DBF),
// taken by an exclusive create, so it can never replace a user's file or
// write through a planted link; it is removed on every way out, also when
// the error report ends the program.  A table whose installation did not
// finish is removed too, so the next check installs it again from the start
// instead of keeping half of its rows.
//
// Failures: a file that cannot be created goes to the error report with its
// Retry question; any other engine failure ends the program through it.
// On return no table is open and area 1 is selected.
#pragma once

#include "core/session.h"

namespace pantrix {

bool IN_AISL(Session& s);
bool IN_MSHOP(Session& s);
bool IN_USHOP(Session& s);
bool IN_MENU(Session& s);

}  // namespace pantrix
