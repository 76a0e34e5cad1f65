// The current shopping-list row (area 3) and the master-list item the
// relation on `itemno` found for it (area 2), read the way the editor's
// browse and keys need them.  Area 3 is selected on return.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix::shop_row {

inline constexpr int kShopArea = 3;
inline constexpr int kMasterArea = 2;

// ITEMNO and QUANTITY of the current shopping row (0 at the end).
int ItemNo(Session& s, std::string_view proc);
double Quantity(Session& s, std::string_view proc);
// A text field (DESCRIP, UNITSIZE) of the related master item; blank when
// the item is not on the master list.
std::string MasterText(Session& s, std::string_view proc, std::string_view field);

// Onto the first visible row numbered `n` or higher of the current area
// (the shopping list or the master list, in item-number order; `field` is
// its ITEMNO): through the index when a row has that number, else by the
// walk from the top.
void GoToFirstFrom(Session& s, std::string_view proc, std::string_view field, int n);

}  // namespace pantrix::shop_row
