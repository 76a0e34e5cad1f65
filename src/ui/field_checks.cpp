/*
 * Builds the entry-field callback that turns away negative numbers with a brief notice.
 */
#include "ui/field_checks.h"

#include <string>

#include "console/screen.h"
#include "ui/messages.h"

namespace pantrix {

std::function<bool()> RefuseBelowZero(Session& s, const double& value, std::string_view message) {
  // The text is copied because the callback outlives this call; s and value are only referenced.
  return [&s, &value, text = std::string(message)] {
    if (value >= 0) return true;
    const console::SavedRegion row = s.con.SAVESCREEN(console::Rect{24, 0, 24, console::Screen::kCols - 1});
    ShowMessage(s, text);
    NoticeWait(s, kRefusalSeconds);
    s.con.RESTSCREEN(row);
    return false;
  };
}

}  // namespace pantrix
