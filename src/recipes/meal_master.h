// Recipe collections in the Meal-Master exchange format, read as a stream of
// bytes into one recipe each.
//
// The format (columns counted from 0):
//
//   MMMMM----- Recipe via Meal-Master (tm) v8.05      a start line
//
//         Title: Chili con carne                      header lines
//    Categories: Main dish, Beef
//         Yield: 6 servings
//
//         1 lb ground beef                            amount (columns 0-6),
//         2    onions, chopped                        unit (8-9), ingredient
//              -finely                                (11 on); "-" continues
//   MMMMM-----------------SAUCE-------------------    a section
//         1 c  tomato sauce         2 ts chili powder two columns: the right
//              -canned                   -ground      one's amount from
//                                                     column 41
//     Brown the beef, drain and add the onions.       the directions, in
//                                                     paragraphs
//   MMMMM                                             the end line
//
// A start line begins with "MMMMM" or "-----" and holds "Meal-Master" (any
// case); the end line is "MMMMM" or "-----" alone (trailing blanks
// allowed); text between recipes is ignored.  A recipe whose end line is
// missing ends at the next start line or at the end of the file.
//
// Two columns are filled top to bottom: the list is the whole left column,
// then the whole right column.  A row is split in two when the part from
// column 41 (or, as some files have it, 40) after a blank is an ingredient
// or a section of its own -- with an amount or without one -- and the part
// before it is blank, an ingredient or a section.  A continuation ("-" in
// the ingredient place, amount and unit blank) continues the ingredient
// above it in its column; at the top of the right column it continues the
// left column's last ingredient.  A section inside a column ("-----NAME---")
// is a list entry of that column; a section line across the page, or one at
// the foot of the left column of a two-column list, ends that list.
//
// Characters follow the import's rules (import_charset.h, import_text.h:
// read the seven-bit way, 128 and up lowered by 128; read as UTF-8, each
// character its CP437 code; codes below 32 other than tab, CR and LF, and
// 127, dropped; the reader stops at a byte 0); tabs stand for blanks up to
// the next multiple of 8; a CR, a LF or a CR LF ends a line; a line is read
// up to 64 KiB (a paragraph written as one line is whole), the rest of a
// longer one is dropped, which keeps memory bounded on a file without line
// ends.
//
// What the import stores for a recipe (the record; IMP_REC):
//   NAME    the title, trimmed, a-z made A-Z, its first 40 characters;
//   KING    the categories as written ("Main dish, Beef"), trimmed, the
//           first 30 characters;
//   SOURCE  "Meal-Master: " + the collection's file name (CHILI.MMF);
//   TXT     up to three parts, each left out when it is empty, separated by
//           one empty line (CR LF CR LF); every line ends with CR LF but the
//           last, which has no line end:
//     1. the yield line, trimmed, as written: "Yield: 6 servings" or
//        "Servings: 4" (a header with both has both, each on its line);
//     2. the ingredients, one line each, in list order (two columns: the
//        left column top to bottom, then the right one): the amount, the
//        unit and the ingredient, each trimmed, joined by one blank, empty
//        ones left out ("1 lb ground beef", "2 onions, chopped",
//        "1/2 ts salt"); each continuation joined to its ingredient by one
//        blank without its "-" ("2 onions, chopped finely"); a section as
//        its name in capitals on a line of its own ("SAUCE"); no empty
//        line among them; sections that end the list and have directions
//        after them head the directions (part 3: "MERINGUE", then its
//        text on the next line);
//     3. the directions: the file's paragraphs (runs of lines between empty
//        lines) in order, separated by one empty line; in a paragraph the
//        lines are trimmed and joined by one blank, except that a new line
//        (CR LF) begins
//          - at a step: a line that starts with 1 or 2 digits, then "." or
//            ")" and a blank ("2. Stir", "10) Bake"), when the line before
//            it ended with ".", "!", "?" or ":";
//          - at a line that starts with ":", the ":" and the blanks after
//            it dropped;
//          - before and after a section line ("MMMMM-----MERINGUE-----" or
//            "-----MERINGUE-----"), which stands as its name in capitals on
//            a line of its own;
//          - at ingredient lines among the directions ("Topping:", then
//            "      1 c  sugar" and more): a line in the ingredient layout
//            with the amount's last digit in column 6, when the line
//            before it ended with ".", "!", "?" or ":" or was empty,
//            begins a list read as the ingredients are and stored as they
//            are, each on a line of its own; the text after the list
//            begins a new line (a new paragraph after an empty line).
//   A recipe longer than a memo holds (16 MiB) is cut there (`cut`).
//   A recipe with neither a title nor any TXT (a start line with nothing
//   after it, as a collection cut short ends) is not stored.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "recipes/import_charset.h"

namespace pantrix {

inline constexpr std::size_t kMealMasterLineLimit = 64 * 1024;

struct MealMasterRecipe {
  std::string title;       // as written, trimmed
  std::string categories;  // as written, trimmed
  std::string txt;         // the instructions built as above
  bool cut = false;        // txt was cut to the longest memo
};

// True for a recipe's start line.
bool IsMealMasterStart(std::string_view line);

// Bytes to lines, with the character rules above.
class MealMasterLines {
 public:
  explicit MealMasterLines(std::function<void(std::string_view)> line,
                           ImportCharset charset = ImportCharset::kSevenBit)
      : line_(std::move(line)), utf8_(charset == ImportCharset::kUtf8) {}
  void Feed(std::string_view bytes);
  void Finish();  // the last line, when the file does not end with a line end
  // What comes next is read as `charset`.  REQUIRES: no byte fed so far was
  // above 127 (such bytes are read alike both ways).
  void ReadAs(ImportCharset charset);

 private:
  void Scan(std::string_view chars);
  void Put(char c);
  void Append(const char* p, std::size_t n);
  void End();

  std::function<void(std::string_view)> line_;
  bool utf8_;
  Utf8ToCp437 decode_;
  std::string decoded_;     // a block's characters, read as UTF-8
  std::string current_;
  std::size_t column_ = 0;  // columns taken in the line, also past the limit
  bool after_cr_ = false;
  bool fed_ = false;        // a byte was fed
  bool open_ = false;       // a line has begun
  bool ended_ = false;      // a byte 0 was read
};

// The recipes of a collection, handed on one by one as each ends (but for
// those that are not stored, above).  What the receiver leaves in the
// recipe's txt is cleared; a string given back there keeps its room for
// the next recipe.
class MealMasterReader {
 public:
  explicit MealMasterReader(std::function<void(MealMasterRecipe&&)> recipe,
                            ImportCharset charset = ImportCharset::kSevenBit);
  void Feed(std::string_view bytes) { lines_.Feed(bytes); }
  void Finish();
  // As MealMasterLines::ReadAs.
  void ReadAs(ImportCharset charset) { lines_.ReadAs(charset); }

 private:
  enum class State { kOutside, kHeader, kIngredients, kDirections };
  enum class Column { kLeft, kRight };
  void Line(std::string_view line);
  void IngredientLine(std::string_view line);
  void ColumnEntry(std::string_view part, Column column);
  void AddIngredient(std::string_view s, bool section);
  void FlushColumns();
  void EndList(bool blank_before);
  void DirectionsLine(std::string_view line);
  void Direction(std::string_view text, bool own_line);
  void Close();
  std::size_t Built() const;

  std::function<void(MealMasterRecipe&&)> recipe_;
  MealMasterLines lines_;
  State state_ = State::kOutside;
  MealMasterRecipe current_;               // its txt built as the lines come
  std::string yield_;
  bool ingredients_ = false;               // the text has had an ingredient line
  std::size_t left_entries_ = 0;           // of the ingredient list being read, in the text
  std::vector<std::string> right_;         // its right column
  std::string right_head_;                 // continuations at the top of the right column
  std::size_t column_bytes_ = 0;           // held in right_ and right_head_
  bool two_columns_ = false;               // the list being read has had a two-column row
  bool list_in_directions_ = false;        // the list being read began among the directions
  bool blank_in_list_ = false;             // an empty line since the list's last line
  std::size_t section_run_ = std::string::npos;  // where the sections ending the text's list begin
  bool in_paragraph_ = false;              // the last directions line had text
  bool new_line_next_ = false;             // the next text begins a line (after a section, a ":")
  bool sentence_ended_ = false;            // the last directions line ended with . ! ? :
};

}  // namespace pantrix
