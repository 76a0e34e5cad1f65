// Recipe collections in the Meal-Master exchange format, read as a stream of
// bytes into one recipe each.
//
//   MMMMM----- Recipe via Meal-Master (tm) v8.05      a start line
//
//         Title: Chili con carne                      header lines
//    Categories: Main dish, Beef
//         Yield: 6 servings
//
//         1 lb ground beef                            amount (columns 1-7),
//         2    onions, chopped                        unit (9-10), ingredient
//              -finely                                (12 on); "-" continues
//   MMMMM-----------------SAUCE-------------------    a section
//         1 c  tomato sauce        2 ts chili powder  two columns (the second
//                                                     from column 41)
//     Brown the beef, drain and add the onions.       the directions, in
//                                                     paragraphs
//   MMMMM                                             the end line
//
// A start line begins with "MMMMM" or "-----" and holds "Meal-Master" (any
// case); the end line is "MMMMM" or "-----" alone (trailing blanks
// allowed); text between recipes is ignored.  A recipe whose end line is
// missing ends at the next start line or at the end of the file.
//
// Characters follow the import's rules (import_text.h: 128 and up lowered
// by 128, codes below 32 other than tab, CR and LF dropped; the reader stops
// at a byte 0); tabs stand for blanks up to the next multiple of 8; a CR, a
// LF or a CR LF ends a line; a line is read up to 64 KiB (a paragraph
// written as one line is whole), the rest of a longer one is dropped, which
// keeps memory bounded on a file without line ends.
//
// A recipe's instructions: the yield line, an empty line, the ingredients
// one per line (amount, unit and ingredient joined by single blanks; two
// columns made one, the left column's before the right's; continuations
// joined to their ingredient; sections as their names in capitals), an
// empty line, and the directions, each paragraph's lines joined into one
// (a line that starts with a step number such as "2." starts a line of its
// own), paragraphs separated by an empty line.  Lines end with CR LF.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace pantrix {

inline constexpr std::size_t kMealMasterLineLimit = 64 * 1024;

struct MealMasterRecipe {
  std::string title;       // as written, trimmed
  std::string categories;  // as written, trimmed
  std::string txt;         // the instructions built as above
};

// True for a recipe's start line.
bool IsMealMasterStart(std::string_view line);

// Bytes to lines, with the character rules above.
class MealMasterLines {
 public:
  explicit MealMasterLines(std::function<void(std::string_view)> line) : line_(std::move(line)) {}
  void Feed(std::string_view bytes);
  void Finish();  // the last line, when the file does not end with a line end

 private:
  void Put(char c);
  void End();

  std::function<void(std::string_view)> line_;
  std::string current_;
  std::size_t column_ = 0;  // columns taken in the line, also past the limit
  bool after_cr_ = false;
  bool open_ = false;       // a line has begun
};

// The recipes of a collection, handed on one by one as each ends.
class MealMasterReader {
 public:
  explicit MealMasterReader(std::function<void(MealMasterRecipe&&)> recipe);
  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  void Finish();

 private:
  enum class State { kOutside, kHeader, kIngredients, kDirections };
  void Line(std::string_view line);
  void Ingredient(std::string_view part, std::vector<std::string>& column);
  void FlushColumns();
  void EndParagraph();
  void Close();

  std::function<void(MealMasterRecipe&&)> recipe_;
  MealMasterLines lines_;
  State state_ = State::kOutside;
  MealMasterRecipe current_;
  std::string yield_;
  std::vector<std::string> ingredients_;
  std::vector<std::string> left_, right_;  // the ingredient block being read
  std::vector<std::string> paragraphs_;    // each: its lines joined by CR LF
  std::string paragraph_;
  std::size_t bytes_ = 0;  // of the recipe so far: beyond a memo's limit the rest goes
};

}  // namespace pantrix
