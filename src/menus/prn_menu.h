// PRN_MENU: key P of the menu plan editor -- the menu entries, all or those
// of a date range, one line each, grouped by day with the day's name.
//
//   row 1     TOP_HEAD: "ALL Menu Entries" or "Menus for 12/21/92 TO 12/24/92"
//   row 3     c: 79 "-"
//   row 4     c: 12/21/92  c+10: Monday  c+21: WORDS  c+62: RFILE  c+75: RNUM
//   ...       one line per entry; a rule before each new day, whose first
//             line carries its date and day name; a closing rule
//
// c is the left margin: 3 on the printer, 0 in a file and on the screen.
#pragma once

#include <functional>
#include <optional>

#include "core/session.h"
#include "menus/day_range.h"

namespace pantrix {

// Called by the menu plan editor with work area 4 current (MENU.DBF in
// MDATE.NTX order) and the device of WCH_DEV (1 printer, 2 file, 3
// screen).  Asks the scope with alert 27 (A, B or Esc); B reads the first
// and last day to print on row 24 ("Date conflict!" for 3 seconds when the
// first is later).  Moves the record pointer; the caller puts it back.
// Returns -1 after Esc at the scope or no file name, 0 after a date
// conflict, 1 otherwise (printed, or refused with alert 6 or 25).
int PRN_MENU(Session& s, int which);

// The listing once its scope is known: every entry (no range: the title
// "ALL Menu Entries", the days of the first and last entry) or those of
// `range` ("Menus for " + first + " TO " + last; REQUIRES: first not later
// than last).  Work area 4 current as for PRN_MENU.  Returns -1 when no
// file name was given, 1 otherwise.
int PrintMenus(Session& s, int which, const std::optional<DayRange>& range);

// The range "all entries" stands for: the days of the first and the last
// entry in MDATE.NTX order (blank for an empty table).
DayRange AllEntriesRange(Session& s);

// The entries the listing of `range` shows, in order, each made the
// current record of work area 4 for `each` (false stops): from the first
// entry whose day is not before range.first, while the day is not later
// than range.last.
void ForEachListedEntry(Session& s, const DayRange& range, const std::function<bool()>& each);

}  // namespace pantrix
