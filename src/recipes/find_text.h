// The recipe search of the viewer: FIND_TEXT asks for up to four texts and
// marks every recipe of the file in work area 5 that holds one of them;
// DSPL_FIND lists the marked recipes and goes to the one chosen.
//
// A recipe matches when at least one of the texts filled in occurs
// anywhere in its field (name, main ingredients, source, instructions),
// the field taken in upper case: case does not matter, parts of words are
// found.  The instructions are read only when an instructions text was
// given.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "core/session.h"

namespace pantrix {

// The four search texts, trimmed and in upper case ("" = not searched).
struct SearchTexts {
  std::string name, king, source, txt;
  bool empty() const { return name.empty() && king.empty() && source.empty() && txt.empty(); }
};

// FIND_TEXT(findarry): the explanation and the four-field form on a cleared
// screen, then the scan from the first recipe, slot i (0-based) set to
// recipe number + " " + NAME when recipe i + 1 matches.  Progress shows at
// row 16 ("Please stand by ... searching recipe #: ", the number at column
// 41).  The screen and the current record come back as they were.  True
// when a slot was set; false when none was or all four texts were empty.
bool FIND_TEXT(Session& s, std::vector<std::string>& findarry);

// The scan alone (no form): marks the slots of the recipes matching `texts`.
// `progress` is called now and then with the number of the next recipe to
// be looked at: every 64 recipes when the instructions are searched, once
// for each block of records read when only the header fields are.
bool SearchRecipes(Session& s, const SearchTexts& texts, std::vector<std::string>& findarry,
                   const std::function<void(int)>& progress = {});

// DSPL_FIND(findarry): the matches in a pick list (box rows 1-23, columns
// 0-50, the explanation at column 52), starting on position `wchl` (the
// last entry when the list is shorter).  A choice goes to that recipe and
// sets `wchl`; Esc leaves the current record.  Alert 30 and false when no
// slot is set; true otherwise.
bool DSPL_FIND(Session& s, const std::vector<std::string>& findarry, int& wchl);

}  // namespace pantrix
