// Internal to ui/: writing the toolkit's own texts.  Dialogs and the message
// row always go to the screen in the standard colour of the setting in
// force, whatever output device a printout has set.
#pragma once
#include <string_view>

#include "core/session.h"

namespace pantrix {

inline constexpr int kMessageRow = 24;

inline void ScreenSay(Session& s, int row, int col, std::string_view text) {
  s.con.SayAttr(row, col, text, s.con.colors().standard);
}

}  // namespace pantrix
