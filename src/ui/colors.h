// Colour settings of the system's screens: the two derived variants used for
// help texts, frames and highlighted areas (FLIP_COLOR), and the colour
// dialog (DO_COL).
//
// A colour setting is the text "standard,enhanced,border,background,
// unselected" (console/color.h), e.g. "W+/N,N/W,,,W/N".
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The variant `which` of the colour setting `setting`, worked on the text:
//   standard   = the text before the first comma,
//   enhanced   = of the rest after that comma, the text before its first comma,
//   unselected = of that rest, the text after its last comma;
//   1 -> unselected + "," + enhanced + ",,," + enhanced
//   2 -> enhanced + "," + standard + ",,," + unselected
// Any other `which` gives "".  A setting without a comma counts as all
// standard: the rest is then empty.
// Example: "W+/N,N/W,,,W/N" -> 1: "W/N,N/W,,,N/W", 2: "N/W,W+/N,,,W/N".
std::string FlipColor(std::string_view setting, int which);

// FLIP_COLOR(which): FlipColor of the setting in force on the console.
std::string FLIP_COLOR(Session& s, int which);

// DO_COL(): the colour dialog.  Clears the whole screen and draws the three
// sample boxes; F3/F5/F7 step the normal/highlighted/alternate text colour
// through the 16 colours, F4/F6/F8 the background through the 8 dark ones;
// Enter keeps the new setting, Esc the setting in force on entry.  The
// dialog always starts at W/N,N/W,,,W/N whatever was in force.  Returns the
// chosen setting, which is also in force on return.  The caller restores
// the screen.
std::string DO_COL(Session& s);

}  // namespace pantrix
