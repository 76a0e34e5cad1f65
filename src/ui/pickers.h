// Pick lists, the file picker, the output-file window and the choice of the
// output device.
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// MENUSELECT(mode, sel_num, position): the key function of the system's
// item lists; looks only at LASTKEY():
//   Esc -> 0 (the list ends with 0), Enter -> 1 (the list ends with the
//   highlighted item), a digit -> queues Right and returns 3 (the list moves
//   to the next item starting with that digit), anything else -> 2.
// The three arguments are what the list passes; they are not used.
int MENUSELECT(Session& s, int mode, int sel_num, int position);

// PICK_DIR(skeleton, ser_drv, ttl_str): a full-screen picker among the files
// of directory `ser_drv` (a directory value such as C:\FOOD) matching the
// wildcard `skeleton` ("*.dbt", "*.txt"; letters match without regard to
// case).  Shows the names without their extension, sorted; the titles
// "RECIPE FILES" and " TEXT FILES " add a count line.  Returns the chosen
// base name (SOUPS for SOUPS.DBT), "NONE" after Esc, or "" when no file
// matches (the screen is then left cleared for the caller's message).
// Otherwise the screen is restored.
std::string PICK_DIR(Session& s, std::string_view skeleton, std::string_view ser_drv,
                     std::string_view ttl_str);
// The same over several wildcards: the files matching any of `skeletons`.
// One matching the first is listed (and returned) by its base name, one
// matching another by its whole name (SOUPS for SOUPS.TXT, SOUPS.MMF); the
// list then takes the box's whole width (columns 2-13) when a name is
// longer than 8 characters.
std::string PICK_DIR(Session& s, std::span<const std::string_view> skeletons, std::string_view ser_drv,
                     std::string_view ttl_str);

// MK_FNAME(dfname): asks for an output file's path in a one-line window
// (rows 8-10, columns 11-69), proposing `dfname` padded to 40 characters
// (a longer one stays whole).  Letters are forced to upper case.  Returns
// the text as typed, with its trailing blanks, or "NONE" after Esc or for
// a blank entry.  Screen, colour and cursor are restored.
std::string MK_FNAME(Session& s, std::string_view dfname);

// WCH_DEV(): alert 24 until P, F, S (either case) or Esc closes it:
// 1 printer, 2 file, 3 screen, 0 cancelled.
int WCH_DEV(Session& s);

}  // namespace pantrix
