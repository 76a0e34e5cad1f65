// TOP_HEAD: the heading line at the top of every printout page.
#include <string>

#include "calendar/date.h"
#include "ui/messages.h"

namespace pantrix {

void TOP_HEAD(Session& s, std::string_view tt, int pgno) {
  // Console::Say follows the output device: the screen, or the printer
  // channel (port or file) while a printout has it set.
  s.con.Say(1, 0, tt);
  s.con.Say(1, 40, calendar::Dtoc(calendar::Date::Today()));
  s.con.Say(1, 70, "Page " + std::to_string(pgno));
}

}  // namespace pantrix
