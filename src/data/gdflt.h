// Utility, Defaults: the dialog that sets where recipes are kept (floppies
// or hard disk, HARD_DRV), the recipe and system directories (DAT_DRV,
// SYS_DRV) and the screen colours (MENUCOLOR), for this run and, on
// request, for later runs (sysparm.mem, data/sysparm.h).
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// GDFLT(): five screens in a fixed order, no way back.
//   1. Recipe storage: F (floppies), H (hard disk), Enter (keep), Esc
//      (leave, nothing changed).
//   2. Recipe path, 3. system path: "RECIPE DRIVE/PATH: " at row 15 (and
//      "SYSTEM DRIVE/PATH: " at row 17), an entry field of 45 columns
//      pre-filled with the current value (a longer one scrolls in them and
//      is kept whole); the answer is normalised
//      (NormalisePath) and tested with ISDIR, alert 12 showing the
//      normalised text and the field asking again with it until the path
//      is valid.  A final backslash is then dropped (C:\ is stored as C:).
//   4. Colours: C (DO_COL, whose result becomes MENUCOLOR and the colour in
//      force), Enter (keep), Esc (HARD_DRV, DAT_DRV, SYS_DRV put back;
//      leave).
//   5. Saving: S (the defaults saved to sysparm.mem), Enter (used for this
//      run only), Esc (the three settings and the colours put back, the
//      old colours in force at once; leave).
// After S or Enter on screen 5: FILL_NAMES(0), so the system tables are
// looked for in the new system directory at once.  Rows 22 to 24 hold the
// status block (recipes on hard disk, recipe and system directories) on
// screens 1 and 5, kept up to date by the path screens.  Key screens take
// letters in either case and ignore keys they do not list.  A sysparm.mem
// that cannot be written goes to the error report with its Retry question.
int GDFLT(Session& s);

// An answer to a path screen, normalised: trimmed and in capitals, then
//   1. empty: stays empty (an invalid path);
//   2. one character: ":\" appended (C -> C:\);
//   3. two characters: "\" appended (C: -> C:\);
//   4. two or more and the first ":" not second (or none): ":" inserted
//      after the first character (CUTIL -> C:UTIL);
//   5. three or more and the first "\" not third (or none): "\" inserted
//      after the second (C:UTIL -> C:\UTIL);
//   6. more than three and ending in "\": that "\" dropped (C:\UTIL\ ->
//      C:\UTIL; C:\ stays).
std::string NormalisePath(std::string_view answer);

}  // namespace pantrix
