// USRSHOP.DBF: the shopping list, the 43 category rows (ITEMNO c * 100,
// QUANTITY 0) and the items to buy.  Work area 3 (C).  Index UITEM.NTX on
// the item number.  The shopping list editor relates it to MASSHOP.DBF in
// area B on `itemno` for each item's description, unit size and price.
#pragma once
#include <array>
#include <string_view>

#include "data/table_def.h"

namespace pantrix::usrshop_table {

inline constexpr std::string_view ITEMNO = "ITEMNO";      // N 4: a master-list item number
inline constexpr std::string_view QUANTITY = "QUANTITY";  // N 5.2: units to buy; 0 in category rows

inline constexpr int kArea = 3;
inline constexpr int kSlot = 3;       // FN[3], FILE_NAME[3], TFILE[3]
inline constexpr int kUitemSlot = 4;  // NX[4]: UITEM.NTX
inline constexpr std::string_view kItemnoKey = "itemno";

inline constexpr std::array<FieldSpec, 2> kFields = {{
    {ITEMNO, 'N', 4},
    {QUANTITY, 'N', 5, 2},
}};
inline constexpr std::array<IndexDef, 1> kIndexes = {{{kUitemSlot, kItemnoKey}}};
inline constexpr TableDef kTable = {kSlot, kArea, kFields, kIndexes};

// Opens USRSHOP.DBF in area 3 with UITEM.NTX, at the top;
// failures are reported as those of `proc` (see OpenSystemTable).
void Open(Session& s, std::string_view proc,
          std::source_location where = std::source_location::current());

}  // namespace pantrix::usrshop_table
