// The saved defaults: sysparm.mem in the current directory, a memory-
// variable file holding QWERT1 (character, the colour setting), QWERT2
// (character, the recipe directory), QWERT3 (character, the system
// directory) and QWERT4 (logical, recipes on a hard disk).
#pragma once
#include <source_location>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The file as the system names it: "SYSPARM" with the extension ".MEM",
// in the current directory.
inline constexpr std::string_view kSysparmFile = "SYSPARM.MEM";

// Saving the defaults: copies MENUCOLOR, DAT_DRV, SYS_DRV, HARD_DRV into
// QWERT1..QWERT4, then writes the four QWERT variables, in that order, to
// sysparm.mem (replacing the old file as a whole; the end byte 0x1A
// follows).  A file that cannot be created goes to the error report with
// its Retry question, as a failure of `proc`.
void SaveDefaults(Session& s, std::string_view proc,
                  std::source_location where = std::source_location::current());

// True when sysparm.mem exists in the current directory.
bool DefaultsSaved(Session& s);

// Restoring the defaults: reads sysparm.mem and sets QWERT1..QWERT4 from
// the records of those names (in any order in the file; records of other
// names are not used).  Then sets MENUCOLOR, DAT_DRV, SYS_DRV, HARD_DRV
// from them.  A file without one of the four (or with one that has no
// value) stops the program with the error report "undefined variable
// QWERTn"; one of the wrong type with "type mismatch QWERTn"; an unreadable
// or damaged file with its open or read failure.  REQUIRES: DefaultsSaved.
void RestoreDefaults(Session& s, std::string_view proc,
                     std::source_location where = std::source_location::current());

}  // namespace pantrix
