/*
 * Turns a stream of Meal-Master text into recipes handed one by one to a callback. MealMasterLines
 * cuts the bytes into clean lines, and each completed line goes straight to
 * MealMasterReader::Line, which steps through outside, header, ingredients and directions. What it
 * gathers stays in members until Close joins it into one text, passes the recipe on and resets
 * them for the next. Finish has to follow the last bytes, because a last line without a line end
 * and a recipe without an end line come out only then.
 */
#include "recipes/meal_master.h"

#include <cctype>

#include "xbase/dbt.h"

namespace pantrix {
namespace {

constexpr std::string_view kCrLf = "\r\n";

std::string_view Trim(std::string_view s) {
  const std::size_t first = s.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return s.substr(first, s.find_last_not_of(' ') - first + 1);
}

bool StartsWith(std::string_view s, std::string_view prefix) { return s.substr(0, prefix.size()) == prefix; }

// The bound is written as a sum so that a word longer than the text gives false rather than an
// unsigned wrap-around.
bool ContainsNoCase(std::string_view s, std::string_view word) {
  for (std::size_t i = 0; i + word.size() <= s.size(); ++i) {
    std::size_t k = 0;
    while (k < word.size() && std::tolower(static_cast<unsigned char>(s[i + k])) ==
                                  std::tolower(static_cast<unsigned char>(word[k])))
      ++k;
    if (k == word.size()) return true;
  }
  return false;
}

bool Marked(std::string_view line) { return StartsWith(line, "MMMMM") || StartsWith(line, "-----"); }

// Trailing blanks are ignored but leading ones are not, and anything after the five characters
// makes the line a section line instead.
bool IsEnd(std::string_view line) {
  const std::string_view t = line.substr(0, line.find_last_not_of(' ') + 1);
  return t == "MMMMM" || t == "-----";
}

// The name of a section line ("MMMMM-----SAUCE-----"), "" when it has none.
std::string SectionName(std::string_view line) {
  // Only an M before the dashes is dropped, so "-----MEAT-----" still gives MEAT.
  std::size_t b = 0;
  while (b < line.size() && line[b] == 'M') ++b;
  std::size_t e = line.size();
  while (b < e && (line[b] == '-' || line[b] == ' ')) ++b;
  while (e > b && (line[e - 1] == '-' || line[e - 1] == ' ')) --e;
  std::string name(line.substr(b, e - b));
  for (char& c : name)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return name;
}

// A header line ("      Title: Chili"): the value after `word`, when the
// line is one.
bool Header(std::string_view line, std::string_view word, std::string* value) {
  const std::string_view t = Trim(line);
  // Both sides have the same length here, so the search amounts to a comparison without case at
  // the start of the line.
  if (t.size() < word.size() || !ContainsNoCase(t.substr(0, word.size()), word)) return false;
  *value = std::string(Trim(t.substr(word.size())));
  return true;
}

// Columns 1-7 an amount (digits, blanks, "/", ".", "-"), 8 blank, 9-10 a
// unit (letters or blanks), 11 blank; something in it.
bool IsIngredient(std::string_view part) {
  if (Trim(part).empty()) return false;
  // Short parts pass as long as the columns they have fit; "2 eggs" fails at its "e" in column 3.
  for (std::size_t i = 0; i < part.size() && i < 7; ++i) {
    const char c = part[i];
    if (!(c == ' ' || c == '/' || c == '.' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  if (part.size() > 7 && part[7] != ' ') return false;
  for (std::size_t i = 8; i < part.size() && i < 10; ++i)
    if (!(part[i] == ' ' || std::isalpha(static_cast<unsigned char>(part[i])))) return false;
  if (part.size() > 10 && part[10] != ' ') return false;
  return true;
}

// "1 lb ground beef" from the columns.
std::string IngredientText(std::string_view part) {
  std::string out;
  // The starts are clamped to the length because substr throws when it begins past the end.
  for (std::string_view piece : {Trim(part.substr(0, 7)), Trim(part.substr(std::min<std::size_t>(8, part.size()), 2)),
                                 Trim(part.substr(std::min<std::size_t>(11, part.size())))}) {
    if (piece.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out.append(piece);
  }
  return out;
}

bool StartsAStep(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && t[i] >= '0' && t[i] <= '9') ++i;
  return i > 0 && i < t.size() && (t[i] == '.' || t[i] == ')');
}

}  // namespace

bool IsMealMasterStart(std::string_view line) { return Marked(line) && ContainsNoCase(line, "Meal-Master"); }

// ---- Lines --------------------------------------------------------------------

void MealMasterLines::Put(char c) {
  open_ = true;
  // Characters past the limit are dropped while column_ goes on counting, so tab stops stay right.
  if (current_.size() < kMealMasterLineLimit) current_.push_back(c);
  ++column_;
}

void MealMasterLines::End() {
  line_(current_);
  current_.clear();
  column_ = 0;
  open_ = false;
}

void MealMasterLines::Feed(std::string_view bytes) {
  for (const char raw : bytes) {
    int code = static_cast<unsigned char>(raw);
    // Clearing the high bit comes first, so byte 141 counts as 13 and ends a line.
    if (code >= 128) code -= 128;
    if (code == 10) {
      // A CR has already ended the line, so the LF after it is swallowed, even when the pair is
      // split between two calls of Feed.
      if (!after_cr_) End();
      after_cr_ = false;
      continue;
    }
    after_cr_ = false;
    if (code == 13) {
      End();
      after_cr_ = true;
    } else if (code == 9) {
      // At least one blank is put: a tab at column 3 gives five, one at column 8 gives eight.
      do Put(' ');
      while (column_ % 8 != 0);
    } else if (code >= 32 && code <= 126) {
      Put(static_cast<char>(code));
    }
  }
}

void MealMasterLines::Finish() {
  if (open_) End();
}

// ---- Recipes ------------------------------------------------------------------

MealMasterReader::MealMasterReader(std::function<void(MealMasterRecipe&&)> recipe)
    : recipe_(std::move(recipe)), lines_([this](std::string_view line) { Line(line); }) {}

void MealMasterReader::Ingredient(std::string_view part, std::vector<std::string>& column) {
  const std::string_view text = Trim(part.substr(std::min<std::size_t>(11, part.size())));
  // A "-" in the text column with nothing before it continues the entry above in the same column:
  // "ground beef" then "-lean" becomes "ground beef lean". With no entry above, it becomes an
  // entry of its own.
  if (StartsWith(text, "-") && Trim(part.substr(0, std::min<std::size_t>(11, part.size()))).empty() &&
      !column.empty()) {
    const std::string_view rest = Trim(text.substr(1));
    if (!rest.empty()) column.back() += " " + std::string(rest);
    return;
  }
  column.push_back(IngredientText(part));
}

// The left column is read down before the right one, so this must run before a section name is
// added or the text is built.
void MealMasterReader::FlushColumns() {
  for (std::string& s : left_) ingredients_.push_back(std::move(s));
  for (std::string& s : right_) ingredients_.push_back(std::move(s));
  left_.clear();
  right_.clear();
}

void MealMasterReader::EndParagraph() {
  if (paragraph_.empty()) return;
  paragraphs_.push_back(std::move(paragraph_));
  paragraph_.clear();
}

void MealMasterReader::Close() {
  FlushColumns();
  EndParagraph();
  std::string& txt = current_.txt;
  txt.clear();
  auto part = [&](const std::string& text) {
    // The separator goes in only between parts, so an absent yield or ingredient list leaves no
    // blank lines at the top.
    if (!txt.empty()) txt += "\r\n\r\n";
    txt += text;
  };
  if (!yield_.empty()) part(yield_);
  std::string lines;
  for (const std::string& s : ingredients_) {
    if (!lines.empty()) lines += kCrLf;
    lines += s;
  }
  if (!lines.empty()) part(lines);
  for (const std::string& p : paragraphs_) part(p);
  if (txt.size() > xbase::MemoFile::kMaxMemoLength) txt.resize(xbase::MemoFile::kMaxMemoLength);
  recipe_(std::move(current_));
  current_ = MealMasterRecipe{};
  yield_.clear();
  ingredients_.clear();
  paragraphs_.clear();
  bytes_ = 0;
  state_ = State::kOutside;
}

void MealMasterReader::Line(std::string_view line) {
  // Tested in every state: a new start line also closes a recipe that had no end line.
  if (IsMealMasterStart(line)) {
    if (state_ != State::kOutside) Close();
    state_ = State::kHeader;
    return;
  }
  if (state_ == State::kOutside) return;
  if (IsEnd(line)) {
    Close();
    return;
  }
  const bool blank = Trim(line).empty();
  // This comes after the start and end tests, so an overlong recipe is still closed. The line that
  // crosses the limit is kept, and Close cuts the text to size.
  if (bytes_ > xbase::MemoFile::kMaxMemoLength) return;  // the memo could not hold more
  bytes_ += line.size() + 2;
  if (state_ == State::kHeader) {
    if (blank) return;
    std::string value;
    if (Header(line, "Title:", &value)) {
      current_.title = value;
      return;
    }
    if (Header(line, "Categories:", &value)) {
      current_.categories = value;
      return;
    }
    if (Header(line, "Yield:", &value) || Header(line, "Servings:", &value)) {
      yield_ = std::string(Trim(line));
      return;
    }
    // The first line that is no known header falls through and is read as an ingredient or section
    // line.
    state_ = State::kIngredients;
  }
  if (state_ == State::kIngredients) {
    if (blank) return;
    if (Marked(line)) {
      FlushColumns();
      std::string name = SectionName(line);
      if (!name.empty()) ingredients_.push_back(std::move(name));
      return;
    }
    // A row of the right column alone, where that column runs longer.
    if (line.size() > 41 && Trim(line.substr(0, 40)).empty() && IsIngredient(line.substr(40))) {
      Ingredient(line.substr(40), right_);
      return;
    }
    if (IsIngredient(line.substr(0, 40))) {
      // Without a blank in column 40 and a valid amount from column 41, the whole line is one
      // ingredient, so a long name is not cut in two.
      if (line.size() > 41 && line[39] == ' ' && IsIngredient(line.substr(40))) {
        Ingredient(line.substr(0, 40), left_);
        Ingredient(line.substr(40), right_);
      } else {
        Ingredient(line, left_);
      }
      return;
    }
    // The first line that does not fit the columns is itself the first line of directions; the
    // state does not go back to ingredients within a recipe.
    FlushColumns();
    state_ = State::kDirections;
  }
  // The directions.
  if (blank) {
    EndParagraph();
    return;
  }
  std::string text = Marked(line) ? SectionName(line) : std::string(Trim(line));
  if (text.empty()) return;
  // Wrapped lines are joined with a blank, but one starting like "2." or "2)" begins a new line
  // within the paragraph.
  if (paragraph_.empty()) paragraph_ = std::move(text);
  else if (StartsAStep(text)) paragraph_ += std::string(kCrLf) + text;
  else paragraph_ += " " + text;
}

void MealMasterReader::Finish() {
  // The pending line must be delivered first, since it may still belong to the open recipe or be
  // its end line.
  lines_.Finish();
  if (state_ != State::kOutside) Close();
}

}  // namespace pantrix
