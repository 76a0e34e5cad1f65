// Checks for the entry fields of the editors (console FieldSpec::valid):
// a value the field refuses is said on the message row and the field stays
// open for another.
#pragma once
#include <functional>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The refusal of a number below 0 ("-5.00" would lower the estimated total,
// and aisle numbers run from 0): while `value` is below 0 the check shows
// `message` centred on row 24 for up to kRefusalSeconds (a key ends it and
// is then used, as typed into the field), puts row 24 back as it was (the
// prompt and the field) and answers false.  `value` is the field's
// variable; it must outlive the READ.
std::function<bool()> RefuseBelowZero(Session& s, const double& value, std::string_view message);

inline constexpr double kRefusalSeconds = 3;

}  // namespace pantrix
