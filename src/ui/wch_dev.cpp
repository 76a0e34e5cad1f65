// WCH_DEV: where a printout goes.
#include "console/keys.h"
#include "ui/alerts.h"
#include "ui/pickers.h"

namespace pantrix {

int WCH_DEV(Session& s) {
  switch (ChooseWithAlert(s, 24, {'P', 'p', 'F', 'f', 'S', 's', console::key::kEsc})) {
    case 'P': case 'p': return 1;
    case 'F': case 'f': return 2;
    case 'S': case 's': return 3;
    default: return 0;  // Esc
  }
}

}  // namespace pantrix
