// MENUSELECT: the key function of the system's item lists.
#include "console/keys.h"
#include "ui/pickers.h"

namespace pantrix {

int MENUSELECT(Session& s, int /*mode*/, int /*sel_num*/, int /*position*/) {
  const int key = s.con.LASTKEY();
  if (key == console::key::kEsc) return 0;
  if (key == console::key::kEnter) return 1;
  if (key >= '0' && key <= '9') {
    // The list takes the queued Right as "move on"; with 3 it then looks for
    // the next item starting with the digit.
    s.con.PushKey(console::KeyEvent{console::key::kRight, console::Physical::kNamed});
    return 3;
  }
  return 2;
}

}  // namespace pantrix
