// Item codes for whole recipe files: every line of a recipe's instructions
// that names a master-list item (recipes/item_match.h) gets that item's
// code with one unit at its end -- " @2201 1" -- so that the recipe's items
// reach the shopping list (FILL_ITEM reads "@", the number, one blank and
// the quantity).  One unit is the master list's unit size, which the user
// may change in the editor afterwards.
//
// Lines are the text's hard lines (CR LF, a lone CR or a lone LF end one;
// the soft break 141 LF of older editors does not).  A line that already
// holds a code is left as it is, so a second pass codes nothing and
// changes no byte of the file.
#pragma once
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"
#include "recipes/item_match.h"

namespace pantrix {

// One line of the instructions and what coding does with it.
struct CodeLine {
  enum class Kind {
    kCoded,    // names match.itemno: its code is appended
    kLeft,     // an ingredient line naming no item well enough (match.nearest may tell the best one)
    kHasCode,  // holds an item code already
  };
  std::uint32_t rnum = 0;
  Kind kind = Kind::kLeft;
  std::string_view line;  // CP437, as in the text, without its line end
  ItemMatch match;
};

// `text` with the code of each line the matcher codes (score at least
// `min_score`) appended: " @NNNN 1", or "@NNNN 1" after a line that ends
// with a blank.  `each` (may be empty) is told every coded line, every
// ingredient line left and every line that holds a code, in order, with
// `rnum` set to 0.  Other lines (blank, sentences, headings) are passed
// over.  Returns the number of lines coded; `coded` gets the new text.
int CodeText(const ItemMatcher& matcher, std::string_view text, double min_score,
             const std::function<void(const CodeLine&)>& each, std::string* coded);

struct CodeCounts {
  std::uint32_t recipes = 0;     // recipes looked at
  std::uint32_t changed = 0;     // recipes that got a code
  std::uint32_t coded = 0;       // lines coded
  std::uint32_t left = 0;        // ingredient lines left
  std::uint32_t had_codes = 0;   // lines that held a code already
  std::uint32_t too_long = 0;    // recipes left whole: coded, the text would pass the memo limit
};

struct CodeRun {
  std::span<const std::uint32_t> numbers;  // the recipes to code (empty: all), each 1 .. LastRec
  double min_score = ItemMatcher::kMinScore;
  bool apply = false;  // false: only tell what would be done
};

// CODE_RECIPES: codes the current recipe file (RFILE; REQUIRES: its three
// files are there) with the items of `matcher`.  The file is opened in
// work area 5 and closed again.  `each` is told the lines of every recipe
// coded, in recipe order, with their recipe numbers.
//
// With `run.apply`, the recipe file is written anew under a scratch stem
// beside it (every record as it was, the coded instructions in place of
// the old ones, the index built) and put in place by one synced commit
// (recipes/recipe_scratch.h): the file has all its codes or none.  When no
// line is coded nothing is written at all.  A failure goes to the error
// report as a failure of `proc`; the recipe file is then as it was.
CodeCounts CODE_RECIPES(Session& s, std::string_view proc, const ItemMatcher& matcher, const CodeRun& run,
                        const std::function<void(const CodeLine&)>& each = {});

}  // namespace pantrix
