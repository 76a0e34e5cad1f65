// MASSHOP.DBF: the master grocery list, one category row per category
// (ITEMNO c * 100, UNITSIZE 15 hyphens, DESCRIP five blanks + the title)
// followed by that category's items.  Work area 2 (B).  Index ITEMNO.NTX on
// the item number; every use of the table opens it.
#pragma once
#include <array>
#include <string_view>

#include "data/table_def.h"

namespace pantrix::masshop_table {

inline constexpr std::string_view ITEMNO = "ITEMNO";      // N 4: item number
inline constexpr std::string_view UNITSIZE = "UNITSIZE";  // C 15: unit size as free text
inline constexpr std::string_view DESCRIP = "DESCRIP";    // C 40: description
inline constexpr std::string_view MULT = "MULT";          // L 1: requested quantities add up
inline constexpr std::string_view UNPRICE = "UNPRICE";    // N 5.2: unit price, 0 = none
inline constexpr std::string_view USR1 = "USR1";          // N 2: reserved, never used
inline constexpr std::string_view USR2 = "USR2";          // L 1: reserved, never used

inline constexpr int kArea = 2;
inline constexpr int kSlot = 2;        // FN[2], FILE_NAME[2], TFILE[2]
inline constexpr int kItemnoSlot = 3;  // NX[3]: ITEMNO.NTX
inline constexpr std::string_view kItemnoKey = "itemno";

// The unit size and the description indent of a category row.
inline constexpr std::string_view kCategoryUnitSize = "---------------";
inline constexpr std::string_view kCategoryIndent = "     ";

inline constexpr std::array<FieldSpec, 7> kFields = {{
    {ITEMNO, 'N', 4},
    {UNITSIZE, 'C', 15},
    {DESCRIP, 'C', 40},
    {MULT, 'L', 1},
    {UNPRICE, 'N', 5, 2},
    {USR1, 'N', 2},
    {USR2, 'L', 1},
}};
inline constexpr std::array<IndexDef, 1> kIndexes = {{{kItemnoSlot, kItemnoKey}}};
inline constexpr TableDef kTable = {kSlot, kArea, kFields, kIndexes};

// Opens MASSHOP.DBF in area 2 with ITEMNO.NTX, at the top;
// failures are reported as those of `proc` (see OpenSystemTable).
void Open(Session& s, std::string_view proc,
          std::source_location where = std::source_location::current());

}  // namespace pantrix::masshop_table
