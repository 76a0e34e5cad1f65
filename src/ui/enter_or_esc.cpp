/*
 * Waits for Enter (true) or Esc (false), reading and dropping other keys.
 */
#include "console/keys.h"
#include "ui/messages.h"

namespace pantrix {

bool EnterOrEsc(Session& s) {
  for (;;) {
    const int key = s.con.INKEY(0);
    if (key == console::key::kEnter) return true;
    if (key == console::key::kEsc) return false;
  }
}

}  // namespace pantrix
