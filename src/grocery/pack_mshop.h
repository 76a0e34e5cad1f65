// The pack that closes the master grocery list editor: MASSHOP.DBF without
// its deleted items, and the shopping list without the rows of those
// items (USRSHOP.DBF and UITEM.NTX), so that an item number given out again
// later starts with no quantity of the old item's.  Both tables and their
// indexes are put in place by one commit.
#pragma once
#include <string_view>

#include "core/session.h"

namespace pantrix {

// REQUIRES: MASSHOP.DBF open in area 2 with ITEMNO.NTX, SET DELETED off.
// Leaves area 2 current, on the packed table; the shopping list is closed
// again.  A missing USRSHOP.DBF is left missing (and a missing UITEM.NTX
// too).  Failures go to the error report as those of `proc`.
void PackMasterList(Session& s, std::string_view proc);

}  // namespace pantrix
