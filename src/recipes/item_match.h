// The ingredient-line matcher: which master-list item a line of a recipe's
// instructions names, and how sure that is.  The one place that decides it,
// for the F2 item picker of the instructions editor (its lists start on the
// item) and for `pantrix codes` (whole recipe files coded in one pass).
//
// A line is read the way the imports and a typist write ingredients:
//   "2 lb ground beef", "1 1/2 c  flour", "1 cn (28 oz) crushed tomatoes",
//   "2 (10 3/4 oz) cans cream of mushroom soup", "  Salt and pepper to taste"
// - the amount (whole numbers, fractions, 1-1/2, ranges, the CP437 halves
//   and quarters) and then one unit (Meal-Master's c, ts, tb, lb, oz, cn,
//   pk, ea, ... or the words cup, tablespoon, can, package, clove ...) are
//   read past; parenthesised sizes are dropped wherever they stand;
// - the preparation notes after ";" or "," are dropped, and so is what
//   follows "for", "to taste", "as needed", "if desired", "optional";
// - "and", "or" and "&" between words give alternatives, each matched
//   alone as well as the line as a whole ("salt and pepper" names salt;
//   "macaroni and cheese" is one item);
// - a line holding an item code ("@" and a digit) is not matched, nor one
//   that reads as a sentence or heading rather than an ingredient: a step
//   number ("2. Add ..."), a line with ":" or a rule of "---", and without
//   an amount, one ending in ".", "!" or "?" or of more than four words.
//
// Words are compared case-blind, CP437 accented letters as their plain
// ones (JALAPEñO is jalapeno), plural and singular alike (eggs/EGG,
// tomatoes/TOMATO, berries/BERRY, leaves/LEAF, peaches/PEACH).  A word
// matched in full counts 1, a partial match (one word the start of the
// other, "choc"/"chocolate", "parm"/"parmesan") 0.6; two words written as
// one ("semisweet"/"SEMI-SWEET", "cornstarch"/"CORN STARCH") match in full.
// Words that only describe (fresh, large, chopped, frozen, boneless, colour
// words ...) weigh a quarter of a naming word; amounts, units and small
// words (of, the, a ...) weigh nothing.  A few cooks' synonyms are read as
// the master list's words (stock as broth, scallions as green onions,
// confectioners' sugar as powdered, catsup as ketchup, chickpeas as
// garbanzo beans, hamburger as ground beef when it is the whole name).
//
// The score of an item, 0 to 1, is the share of the description's weight
// the line covers times the share of the line's weight the description
// covers (a line word that is a word of the item's category title, as
// "cheese" for CHEDDAR in category CHEESE, counts as covered).  So a
// description must be named nearly whole ("water" is half of WATER
// CHESTNUTS) and the line must not name much besides ("garlic salt" is only
// half SALT).  The best item is the one of highest score, the first in the
// master list's order among equals; below the least score there is none:
// no code is better than a wrong one.
#pragma once
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace pantrix {

// One row of the master list: its ITEMNO and DESCRIP (CP437, as stored).
// Category rows (ITEMNO a multiple of 100) give their categories' titles.
struct MasterRow {
  int itemno = 0;
  std::string descrip;
};

struct ItemMatch {
  int itemno = 0;      // 0: no item
  double score = 0.0;  // 0 to 1
  // The line reads as an ingredient line (whether an item was found or not).
  bool ingredient = false;
  // With no item: the best one below the least score among those whose
  // descriptions the line names enough of to have reached it (0: none).
  int nearest = 0;
  double nearest_score = 0.0;
  explicit operator bool() const { return itemno != 0; }
};

// True when `line` holds an item code: an "@" right before a digit.
bool HoldsItemCode(std::string_view line);

class ItemMatcher {
 public:
  // The least score of a match unless the caller asks for another.
  static constexpr double kMinScore = 0.6;

  // `rows`: the master list in item-number order (the order decides among
  // items of equal score).
  explicit ItemMatcher(std::span<const MasterRow> rows);
  ~ItemMatcher();
  ItemMatcher(ItemMatcher&&) noexcept;
  ItemMatcher& operator=(ItemMatcher&&) noexcept;

  // The best item for `line` with a score of at least `min_score`, or none.
  // Lines met before are answered from memory.  One thread at a time.
  ItemMatch Match(std::string_view line, double min_score = kMinScore) const;

  // The same answer as Match for an item found (itemno and score), got the
  // plain way: every item of the list scored, no index, nothing remembered.
  // Slow; the check that the index never passes over an item that would
  // win.
  ItemMatch MatchScoringAll(std::string_view line, double min_score = kMinScore) const;

  // The item rows the matcher holds.
  std::size_t size() const;

 private:
  ItemMatch MatchAnew(std::string_view line, double min_score) const;

  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace pantrix
