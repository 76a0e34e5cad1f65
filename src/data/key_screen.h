// Internal to data/: the parts of the Utility screens.  Texts are written
// line under line in a column; a screen then waits for one of the keys it
// lists.
#pragma once
#include <initializer_list>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// Writes `lines` at `col` from `first_row` down, one row each (an empty line
// leaves its row as it is).
inline void SayLines(Session& s, int first_row, int col, std::initializer_list<std::string_view> lines) {
  int row = first_row;
  for (std::string_view line : lines) s.con.Say(row++, col, line);
}

// Waits until one of `keys` (upper-case letters or key codes) is pressed and
// returns it, a letter in upper case; other keys are ignored.
inline int WaitForOneOf(Session& s, std::initializer_list<int> keys) {
  for (;;) {
    int key = s.con.INKEY(0);
    if (key >= 'a' && key <= 'z') key -= 'a' - 'A';
    for (int k : keys) {
      if (k == key) return key;
    }
  }
}

}  // namespace pantrix
