// Key S of the menu plan editor: the coded grocery items of the recipes that
// menu entries name go to the shopping list.
//
// Scopes (alert 21): Enter the highlighted entry; A every entry naming a
// recipe file; B the entries naming one whose day lies between two days
// asked on row 24 (both days included; both left empty: the undated
// entries; Esc at either day: nothing).  The wider scopes take the entries grouped by recipe file, so
// each file is opened, and on floppies its disk asked for, once.  The items
// of every chosen recipe are joined into one item list text (FILL_ITEM) and
// merged into the shopping list in one ADD2USHOP.
//
// Recipe file names are compared exactly here (same text after trimming),
// never by their beginning.
#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "menus/day_range.h"

namespace pantrix {

// MADDSHOP: work area 4 current, MDATE.NTX its only index, the highlighted
// entry its record.  Returns with the same area, index and record, without
// filter: 0 after Esc at the scope choice, 1 otherwise.  The wider scopes
// order the entries by recipe file through a scratch index in SYS_DRV
// under a name of its own (reserved by an exclusive create), removed on
// every way out.
int MADDSHOP(Session& s);

// What a transfer of wider scope sent: the entries whose recipe was read
// (its number within its file), and the item codes their texts held.
struct SentToShopping {
  int recipes = 0;
  int items = 0;
};

// The scopes A (no range) and B (the entries of `range`, both days
// included) once chosen: what MADDSHOP does for them, from work area 4 as
// MADDSHOP has it, back on the same entry.  Counts into `sent` when given.
void SendMenuEntries(Session& s, const std::optional<DayRange>& range, SentToShopping* sent = nullptr);

// RADDALL: every visible entry of work area 4 in its index order (grouped
// by recipe file): for each new file RCDRIVE, then each entry's recipe
// (its number within the file's records) read and converted; then
// "Adding items to User's Shopping List." and one ADD2USHOP.  Ends with
// work area 4 current, area 5 closed and RFILE "NONE".  Returns 1.
int RADDALL(Session& s, SentToShopping* sent = nullptr);

// RCDRIVE: makes the recipe file RFILE available: FILL_NAMES(1), then,
// until FN[5], FN[6] and NX[6] all exist, alert 5 naming `shown_name` (the
// name as the menu entry stores it) -- on every pass when recipes are on
// floppies (HARD_DRV false), otherwise only while a part is missing.
// Returns 13 when the three parts are present, 27 after Esc at the alert
// (RFILE "NONE" and the six recipe names emptied).  Unattended, no one can
// change the disk: a file that is there is taken without the alert, one
// that is not is given up as after Esc, with a message saying so.
int RCDRIVE(Session& s, std::string_view shown_name);

// GETRSTRING(rfname, recipeno): the item list text of recipe `recipeno` of
// the recipe file RFILE (work area 4 current, RFILE set from `rfname`): ""
// when the user gave up the file, the record does not exist or its text has
// no "@".  Work area 5 is closed and area 4 current again on return.
std::string GETRSTRING(Session& s, std::string_view rfname, int recipeno);

// A menu entry's RFILE without leading and trailing blanks: the name the
// transfer compares (exactly) and shows.
std::string TrimmedRecipeFile(std::string_view stored);

// A menu entry's RFILE as the recipe file's base name: trimmed, up to (not
// including) its last "." (the whole trimmed name when it has none).
std::string RecipeBaseName(std::string_view stored);

}  // namespace pantrix
