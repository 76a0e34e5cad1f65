// Installation of the four system tables with their starting contents:
// IN_AISL (AISLE.DBF, 43 categories), IN_MSHOP (MASSHOP.DBF, 43 category
// rows), IN_USHOP (USRSHOP.DBF, 43 category rows), IN_MENU (MENU.DBF,
// empty).  Each makes its table from its field list through a scratch
// structure table, under a scratch name of its own, appends the starting
// rows, and only then renames the whole, synced table to its real name;
// then it builds the table's indexes, each beside and renamed over, with
// progress messages on row 24.  Called only by the system-file check
// (file_ck.h) for a table whose file is missing.
//
// When TFILE shows the table was already installed during this run (it has
// gone missing again), alert 10 asks first: Enter goes on, Esc returns at
// once with nothing created, any other key asks again.  The result is true
// either way, so a caller that goes on to use the table tests for the file.
//
// The scratch files (data/scratch_table.h) can never replace a user's file
// or write through a planted link; they are removed on every way out, also
// when the error report ends the program, and by the next start after a
// crash.  So the real name appears complete or not at all: a table whose
// installation did not reach its rename is installed again from the start
// by the next check, and one whose indexes were not all built gets them
// from the check.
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
