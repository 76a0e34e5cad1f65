/*
 * Runs two one-field reads in turn on the same screen row and hands back the pair only when it is
 * in order.
 */
#include "menus/day_range.h"

#include <string>

#include "console/field.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr int kRow = 24;
constexpr int kCol = 5;

calendar::Date AskDay(Session& s, std::string_view label) {
  calendar::Date day;
  // The field writes into `day`, which therefore has to outlive the READ.
  console::FieldSpec field = console::DateField(kRow, kCol, day);
  field.label = std::string(label);
  (void)console::READ(s.con, {field});
  return day;
}

}  // namespace

std::optional<DayRange> AskDayRange(Session& s, std::string_view first_label,
                                    std::string_view last_label, double conflict_wait) {
  BLANKLINE(s);
  s.con.SetCursorOn(true);
  DayRange range;
  range.first = AskDay(s, first_label);
  BLANKLINE(s);
  range.last = AskDay(s, last_label);
  s.con.SetCursorOn(false);
  BLANKLINE(s);
  // Equal days pass, so 12/21/92 to 12/21/92 is a one-day range; two empty days pass as well.
  if (range.first > range.last) {
    ShowMessage(s, "Date conflict!");
    s.con.INKEY(conflict_wait);
    BLANKLINE(s);
    return std::nullopt;
  }
  return range;
}

}  // namespace pantrix
