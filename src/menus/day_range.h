// The first and last day of a date range, asked on the message row, as the
// menu printout and the menu's transfer to the shopping list take them.
#pragma once
#include <optional>
#include <string_view>

#include "calendar/date.h"
#include "core/session.h"

namespace pantrix {

struct DayRange {
  calendar::Date first;  // blank when left empty
  calendar::Date last;
};

// What Esc typed at either day does.
enum class EscAtDay {
  kLeavesItEmpty,  // the day stays empty and the questions go on
  kGivesUp,        // no range: nothing more is asked
};

// Blanks row 24, then reads two dates (picture 99/99/99, empty at first)
// one after the other at row 24, column 5, after `first_label` and
// `last_label` ("First day: "), with the cursor on; Esc does as `esc` says
// (kGivesUp: nullopt at once).  Row 24 is blank and the cursor off again
// afterwards.  When the first day is later than the last, shows "Date
// conflict!" for `conflict_wait` seconds or until a key, blanks row 24 and
// gives nullopt.  Two days left empty (Enter) give the empty range.
std::optional<DayRange> AskDayRange(Session& s, std::string_view first_label,
                                    std::string_view last_label, double conflict_wait,
                                    EscAtDay esc = EscAtDay::kLeavesItEmpty);

}  // namespace pantrix
