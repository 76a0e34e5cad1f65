/*
 * Asks for two dates in turn on the message row and returns them as a range, or nullopt when the
 * user gives up or the dates are in the wrong order.
 */
#include "menus/day_range.h"

#include <string>

#include "console/field.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr int kRow = 24;
constexpr int kCol = 5;

// One day, empty at first; false after Esc (the day then stays empty).
bool AskDay(Session& s, std::string_view label, calendar::Date& day) {
  console::FieldSpec field = console::DateField(kRow, kCol, day);
  field.label = std::string(label);
  return !console::READ(s.con, {field}).escaped;
}

}  // namespace

std::optional<DayRange> AskDayRange(Session& s, std::string_view first_label,
                                    std::string_view last_label, double conflict_wait, EscAtDay esc) {
  BLANKLINE(s);
  s.con.SetCursorOn(true);
  DayRange range;
  bool answered = AskDay(s, first_label, range.first);
  if (answered || esc == EscAtDay::kLeavesItEmpty) {
    BLANKLINE(s);
    answered = AskDay(s, last_label, range.last);
  }
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  // One test covers both days: after Esc at the first, kGivesUp skips the second question and
  // answered stays false. With kLeavesItEmpty a false answer is ignored.
  if (!answered && esc == EscAtDay::kGivesUp) return std::nullopt;
  if (range.first > range.last) {
    FlashMessage(s, "Date conflict!", conflict_wait);
    return std::nullopt;
  }
  return range;
}

}  // namespace pantrix
