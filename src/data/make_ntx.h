// Utility, Rebuild Indexes: the five system indexes made again from their
// tables.
#pragma once

#include "core/session.h"

namespace pantrix {

// MAKE_NTX(): closes every area, shows the warning (naming SYS_DRV) and
// waits for Enter (go on) or Esc (leave with nothing done), ignoring other
// keys.  Then, one table at a time, a progress row ("Rebuilding index for "
// + the table's name, rows 2 to 5) and the table opened in area 1 without
// indexes, its indexes built from all its records (those marked deleted
// too; nothing is packed), every area closed again.  The five new files are
// written under one scratch stem and put in place by one commit
// (TableCommit) before the two closing lines and the wait for any key.  A table that cannot be opened (a missing one too) goes
// to the error report with its Retry question.
int MAKE_NTX(Session& s);

}  // namespace pantrix
