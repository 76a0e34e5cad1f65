// The item-number scheme of the master list: category c owns c * 100 (its
// heading row) to c * 100 + 99, and the next item of a category gets the
// number after its highest one.
#pragma once

#include "core/session.h"

namespace pantrix {

// NXT_ITMNO(cats): cats is a category number x 100.  Selects area 2, which
// must hold MASSHOP.DBF ordered by ITEMNO.NTX, seeks the next category's row
// (cats + 100) and steps back one record (from the end of the file when
// there is no such row: the last category), landing on the category's
// highest item or its heading row.  Returns cats + 1 when that record is
// below cats (the category has no row), 0 when its number ends in 99 (the
// category is full), otherwise its number + 1.  Records hidden as deleted
// are passed over, so the number of a deleted highest item is given again;
// numbers freed below the highest are not.  Moves the record pointer.
int NXT_ITMNO(Session& s, int cats);

}  // namespace pantrix
