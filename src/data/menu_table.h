// MENU.DBF: the menu plan, one record per planned dish.  Work area 4 (D).
// Index MDATE.NTX on the date as YYYYMMDD (eight blanks for a blank date,
// so such entries come first) followed by ORDER without leading blanks;
// entries of one day sort by the text of their order (10 before 2).
#pragma once
#include <array>
#include <string_view>

#include "data/table_def.h"

namespace pantrix::menu_table {

inline constexpr std::string_view DATE = "DATE";    // D 8: the day; blank until entered
inline constexpr std::string_view ORDER = "ORDER";  // N 2: position within the day, 0-99
inline constexpr std::string_view RFILE = "RFILE";  // C 12: recipe table file name (SOUPS.DBF) or blank
inline constexpr std::string_view RNUM = "RNUM";    // N 4: the recipe's number in that table
inline constexpr std::string_view WORDS = "WORDS";  // C 40: description

inline constexpr int kArea = 4;
inline constexpr int kSlot = 4;       // FN[4], FILE_NAME[4], TFILE[4]
inline constexpr int kMdateSlot = 5;  // NX[5]: MDATE.NTX
inline constexpr std::string_view kMdateKey = "(dtos(date)+alltrim(str(order)))";

inline constexpr std::array<FieldSpec, 5> kFields = {{
    {DATE, 'D', 8},
    {ORDER, 'N', 2},
    {RFILE, 'C', 12},
    {RNUM, 'N', 4},
    {WORDS, 'C', 40},
}};
inline constexpr std::array<IndexDef, 1> kIndexes = {{{kMdateSlot, kMdateKey}}};
inline constexpr TableDef kTable = {kSlot, kArea, kFields, kIndexes};

// Opens MENU.DBF in area 4 with MDATE.NTX, at the top;
// failures are reported as those of `proc` (see OpenSystemTable).
void Open(Session& s, std::string_view proc,
          std::source_location where = std::source_location::current());

}  // namespace pantrix::menu_table
