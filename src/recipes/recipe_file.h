// A recipe file: a named collection of recipes in the recipe directory
// (DAT_DRV), made of three files of one base name N (at most 8 characters):
//
//   N.DBF  the recipe table, one record per recipe (fields below)
//   N.DBT  its memo file: the instructions of every recipe
//   N.NTX  the index of the table on "rnum"
//
// The current recipe file is the global RFILE (its base name, or "NONE");
// FILL_NAMES(1) derives FILE_NAME[5] (N.DBF), FILE_NAME[6] (N.DBT),
// FILE_NAMTX[6] (N.NTX) and their paths FN[5], FN[6], NX[6].  Everything
// here reaches the three files only through those six names.
//
// Invariants every recipe operation keeps:
//   1. The records are numbered 1 to n without gaps and RNUM equals the
//      record number: recipe k is record k, the number of recipes is the
//      number of records.  Adding a recipe appends a record whose RNUM is
//      the new record count; deleting one packs the table and renumbers
//      every record; import and merge give each appended record its record
//      number.
//   2. N.NTX is on "rnum", so index order is record order.
//   3. A new recipe file has no records (the viewer shows an empty file as
//      one blank recipe 1, appended at that moment).
//
// Work areas: 5 (alias E) for the current recipe file (viewer, search,
// printing, the menu's transfer of recipe items, the destination of a
// merge); 6 (alias F) for a second one (import, the source of a merge).
// A menu entry names a recipe by FILE_NAME[5] and the recipe number.
#pragma once
#include <array>
#include <cstdint>
#include <source_location>
#include <string>
#include <string_view>

#include "core/session.h"
#include "data/recipe_table.h"

namespace pantrix::recipe_file {

// The file picker over the recipe directory: PICK_DIR("*.dbt", DAT_DRV,
// "RECIPE FILES").  Returns the chosen base name, "NONE" after Esc, or ""
// when the directory holds no recipe file (the screen is then left cleared
// for the caller's own message).
std::string ChooseRecipeFile(Session& s);

// Makes `name` the current recipe file and runs the opening check: RFILE =
// name, FILL_NAMES(1), then FN[5], FN[6] and NX[6] are tested in that
// order.  A missing table or memo file is reported with alert 1 naming it
// (FILE_NAME[5] or FILE_NAME[6]), RFILE goes back to "NONE" (with its names
// emptied) and the result is false.  A missing index is built again from
// the table, as the system-file check builds a system index: "Creating
// index file." on row 24, NX[6] on "rnum" over FN[5] in work area 6 (beside
// and renamed over, BuildIndexFile), area 6 closed and the caller's area
// current again, row 24 blanked; area 6 must hold nothing the caller still
// needs.  (A directory of the index's name is reported like a missing
// file.)  A name that counts as no recipe file ("", "NONE", NONE...) gives
// false without an alert.  True: all three files exist.
bool SetRecipeFile(Session& s, std::string_view name);

// Opens the current recipe file (FN[5] with its index NX[6]) in work area
// `area` (kArea or kSecondArea), which becomes current, at the top.  A file
// that cannot be opened goes to the error report as a failure of `proc`
// (Retry? Y tries again, N ends the program), so on return it is open.
// REQUIRES: SetRecipeFile answered true.
void OpenRecipeFile(Session& s, std::string_view proc, int area = kArea,
                    std::source_location where = std::source_location::current());

// ---- Free space on the recipe drive -----------------------------------------
// DISKSPACE of the recipe drive: the free bytes of the file system that
// holds DAT_DRV (on this host every drive letter is one tree, so the
// directory itself tells which disk the recipes are on).  A recipe
// directory whose free space cannot be read counts as a full disk.

// Before a recipe is added: free space below kRecordSize + 50 shows alert 3
// ("There is not enough room on the disk to add another record.") and
// gives false; no record may then be added.
bool RoomToAddRecipe(Session& s);

// Before the instructions are edited: free space below 600 shows alert 17
// ("Your recipe disk is getting DANGEROUSLY full!"), a warning only.
// Returns true when the warning was shown; the editing goes ahead either
// way.
bool WarnRecipeDiskFull(Session& s);

inline constexpr std::uint64_t kAddRecipeSpare = 50;
inline constexpr std::uint64_t kEditInstructionsMinimum = 600;

}  // namespace pantrix::recipe_file
