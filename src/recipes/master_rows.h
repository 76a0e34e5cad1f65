// The master list as the ingredient-line matcher and the item picker read
// it: every row of MASSHOP.DBF in item-number order.
#pragma once
#include <string_view>
#include <vector>

#include "core/session.h"
#include "recipes/item_match.h"

namespace pantrix {

// Opens MASSHOP.DBF with ITEMNO.NTX in area 2, reads ITEMNO and DESCRIP of
// every record in index order and closes the area.  Failures go to the
// error report as failures of `proc`.
std::vector<MasterRow> ReadMasterRows(Session& s, std::string_view proc);

}  // namespace pantrix
