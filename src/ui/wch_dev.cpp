// WCH_DEV: where a printout goes.
#include "console/keys.h"
#include "ui/alerts.h"
#include "ui/pickers.h"

namespace pantrix {

int WCH_DEV(Session& s) {
  for (;;) {
    DO_ALERT(s, 24);
    switch (s.con.LASTKEY()) {
      case 'P': case 'p': return 1;
      case 'F': case 'f': return 2;
      case 'S': case 's': return 3;
      case console::key::kEsc: return 0;
      default: break;  // any other key: ask again
    }
  }
}

}  // namespace pantrix
