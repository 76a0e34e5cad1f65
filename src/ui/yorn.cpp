// YORN: a yes/no question on the message row.
#include "console/field.h"
#include "ui/messages.h"

namespace pantrix {

bool YORN(Session& s, std::string_view ttx) {
  BLANKLINE(s);
  s.con.SetCursorOn(true);
  bool answer = false;
  console::FieldSpec field = console::LogicalField(24, 5, answer, "Y");
  field.label = std::string(ttx) + " [Y/N]: ";
  field.label_gap = 1;
  console::READ(s.con, {field});  // Esc leaves the answer at No
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  return answer;
}

}  // namespace pantrix
