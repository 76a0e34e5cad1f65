// The recipe table's layout: the fields of N.DBF (a recipe file is N.DBF,
// its memo file N.DBT and its index N.NTX on "rnum", in the recipe
// directory), its work areas and the slots of its six derived names
// (FILE_NAME[5], FILE_NAME[6], FILE_NAMTX[6] and the paths FN[5], FN[6],
// NX[6]).  Recipe k is record k, RNUM equals the record number.  The
// operations on recipe files (picking, opening, free space) stand on it.
#pragma once
#include <array>
#include <cstdint>
#include <string_view>

#include "data/table_def.h"

namespace pantrix::recipe_file {

// The fields, in their order on disk.
inline constexpr std::string_view RNUM = "RNUM";      // N 4: recipe number = record number
inline constexpr std::string_view NAME = "NAME";      // C 40: recipe name, upper case
inline constexpr std::string_view KING = "KING";      // C 30: main ingredients
inline constexpr std::string_view SOURCE = "SOURCE";  // C 40: where the recipe comes from
inline constexpr std::string_view TXT = "TXT";        // M 10: the instructions (may hold item codes)
inline constexpr std::string_view TAG = "TAG";        // L 1: tagged for printing and merging

inline constexpr std::array<FieldSpec, 6> kFields = {{
    {RNUM, 'N', 4},
    {NAME, 'C', 40},
    {KING, 'C', 30},
    {SOURCE, 'C', 40},
    {TXT, 'M', 10},
    {TAG, 'L', 1},
}};

// Bytes of one record: the deletion flag and the fields.
inline constexpr int kRecordSize = [] {
  int size = 1;
  for (const FieldSpec& f : kFields) size += f.len;
  return size;
}();

// RNUM is N 4: a recipe file holds at most 9,999 recipes.
inline constexpr std::uint32_t kMaxRecipes = 9999;

inline constexpr std::string_view kIndexKey = "rnum";
inline constexpr int kArea = 5;        // the current recipe file
inline constexpr int kSecondArea = 6;  // a second recipe file (import, merge source)

// Slots of the six derived names.
inline constexpr int kTableSlot = 5;  // FILE_NAME[5], FN[5]: N.DBF
inline constexpr int kMemoSlot = 6;   // FILE_NAME[6], FN[6]: N.DBT
inline constexpr int kIndexSlot = 6;  // FILE_NAMTX[6], NX[6]: N.NTX

}  // namespace pantrix::recipe_file
