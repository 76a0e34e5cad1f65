// AISLE.DBF: one record per store category with its aisle number in the
// user's store.  Work area 1 (A).  Indexes ASLE.NTX (store walking order)
// and CATEG.NTX (category number); the aisle editor and its printout open
// both, ASLE.NTX first, so both follow a changed aisle number.
#pragma once
#include <array>
#include <string_view>

#include "data/table_def.h"

namespace pantrix::aisle_table {

inline constexpr std::string_view AISLE = "AISLE";        // N 3: aisle 0-999; 0 = not assigned
inline constexpr std::string_view CATEGORY = "CATEGORY";  // N 3: category number 1-43
inline constexpr std::string_view TITLE = "TITLE";        // C 25: category name in capitals

inline constexpr int kArea = 1;
inline constexpr int kSlot = 1;       // FN[1], FILE_NAME[1], TFILE[1]
inline constexpr int kAsleSlot = 1;   // NX[1]: ASLE.NTX
inline constexpr int kCategSlot = 2;  // NX[2]: CATEG.NTX
inline constexpr std::string_view kAisleKey = "aisle";
inline constexpr std::string_view kCategoryKey = "category";

inline constexpr std::array<FieldSpec, 3> kFields = {{
    {AISLE, 'N', 3},
    {CATEGORY, 'N', 3},
    {TITLE, 'C', 25},
}};
inline constexpr std::array<IndexDef, 2> kIndexes = {{
    {kAsleSlot, kAisleKey},
    {kCategSlot, kCategoryKey},
}};
inline constexpr TableDef kTable = {kSlot, kArea, kFields, kIndexes};

// Which index files an opening of AISLE.DBF keeps up to date; the first one
// gives the order.
enum class Order {
  kAisleThenCategory,  // ASLE.NTX, CATEG.NTX: aisle order, both maintained
  kAisleOnly,          // ASLE.NTX
  kCategoryOnly,       // CATEG.NTX
};

// Opens AISLE.DBF in area 1 with the indexes `order` names, at the top;
// failures are reported as those of `proc` (see OpenSystemTable).
void Open(Session& s, std::string_view proc, Order order,
          std::source_location where = std::source_location::current());

}  // namespace pantrix::aisle_table
