#include "recipes/meal_master.h"

#include <cctype>

#include "recipes/import_bytes.h"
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

bool IsEnd(std::string_view line) {
  const std::string_view t = line.substr(0, line.find_last_not_of(' ') + 1);
  return t == "MMMMM" || t == "-----";
}

// The name of a section line ("MMMMM-----SAUCE-----"), "" when it has none.
std::string SectionName(std::string_view line) {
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
  if (t.size() < word.size() || !ContainsNoCase(t.substr(0, word.size()), word)) return false;
  *value = std::string(Trim(t.substr(word.size())));
  return true;
}

// Columns 1-7 an amount (digits, blanks, "/", ".", "-"), 8 blank, 9-10 a
// unit (letters or blanks), 11 blank; something in it.
bool IsIngredient(std::string_view part) {
  if (Trim(part).empty()) return false;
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
  for (std::string_view piece : {Trim(part.substr(0, 7)), Trim(part.substr(std::min<std::size_t>(8, part.size()), 2)),
                                 Trim(part.substr(std::min<std::size_t>(11, part.size())))}) {
    if (piece.empty()) continue;
    if (!out.empty()) out.push_back(' ');
    out.append(piece);
  }
  return out;
}

// "2. Stir", "10) Bake": 1 or 2 digits, "." or ")", a blank.
bool StartsAStep(std::string_view t) {
  std::size_t i = 0;
  while (i < t.size() && i < 3 && t[i] >= '0' && t[i] <= '9') ++i;
  return (i == 1 || i == 2) && i + 1 < t.size() && (t[i] == '.' || t[i] == ')') && t[i + 1] == ' ';
}

bool EndsASentence(std::string_view t) {
  if (t.empty()) return false;
  const char c = t.back();
  return c == '.' || c == '!' || c == '?' || c == ':';
}

// A section inside a column ("-----SAUCE-----"), the part trimmed.
bool IsColumnSection(std::string_view part) { return Marked(Trim(part)); }

// Where the right column of a two-column row begins, or npos when the row
// is not one (the layout is in the header).
std::size_t RightColumnAt(std::string_view line) {
  for (const std::size_t at : {std::size_t{41}, std::size_t{40}}) {
    if (line.size() <= at || line[at - 1] != ' ') continue;
    const std::string_view right = line.substr(at), left = line.substr(0, at);
    if (!IsIngredient(right) && !IsColumnSection(right)) continue;
    if (Trim(left).empty() || IsIngredient(left) || IsColumnSection(left)) return at;
  }
  return std::string_view::npos;
}

// True when an ingredient part is a continuation ("           -finely
// chopped": amount and unit blank, the ingredient begins with "-"); *rest
// is then the text after the "-", trimmed (possibly empty).
bool Continuation(std::string_view part, std::string_view* rest) {
  const std::size_t head = std::min<std::size_t>(11, part.size());
  const std::string_view text = Trim(part.substr(head));
  if (!StartsWith(text, "-") || !Trim(part.substr(0, head)).empty()) return false;
  *rest = Trim(text.substr(1));
  return true;
}

void JoinTo(std::string& to, std::string_view more) {
  if (more.empty()) return;
  if (!to.empty()) to.push_back(' ');
  to.append(more);
}

}  // namespace

bool IsMealMasterStart(std::string_view line) { return Marked(line) && ContainsNoCase(line, "Meal-Master"); }

// ---- Lines --------------------------------------------------------------------

void MealMasterLines::Put(char c) {
  open_ = true;
  if (current_.size() < kMealMasterLineLimit) current_.push_back(c);
  ++column_;
}

void MealMasterLines::Append(const char* p, std::size_t n) {
  open_ = true;
  const std::size_t room = kMealMasterLineLimit - std::min(current_.size(), kMealMasterLineLimit);
  current_.append(p, std::min(n, room));
  column_ += n;
}

void MealMasterLines::End() {
  line_(current_);
  current_.clear();
  column_ = 0;
  open_ = false;
}

void MealMasterLines::Scan(std::string_view chars) {
  const char* p = chars.data();
  const std::size_t n = chars.size();
  std::size_t i = 0;
  while (i < n) {
    // A run of characters that go into the line as they are.
    std::size_t end = i;
    while (end + 8 <= n) {
      using namespace import_bytes;
      const std::uint64_t w = Load(p + end);
      std::uint64_t special = Below(w, 0x20) | Equal(w, 0x7F);
      if (!utf8_) special |= High(w);
      if (special) {
        end += FirstFlagged(special);
        break;
      }
      end += 8;
    }
    if (end + 8 > n) {
      while (end < n) {
        const unsigned char b = static_cast<unsigned char>(p[end]);
        if (b < 0x20 || b == 0x7F || (b >= 0x80 && !utf8_)) break;
        ++end;
      }
    }
    if (end > i) {
      Append(p + i, end - i);
      after_cr_ = false;
      i = end;
      if (i == n) break;
    }
    int code = static_cast<unsigned char>(p[i++]);
    if (code == 0) {
      ended_ = true;
      return;
    }
    if (code >= 128 && !utf8_) code -= 128;
    if (code == 10) {
      if (!after_cr_) End();
      after_cr_ = false;
      continue;
    }
    after_cr_ = false;
    if (code == 13) {
      End();
      after_cr_ = true;
    } else if (code == 9) {
      do Put(' ');
      while (column_ % 8 != 0);
    } else if ((code >= 32 && code <= 126) || code >= 128) {
      Put(static_cast<char>(code));
    }
  }
}

void MealMasterLines::Feed(std::string_view bytes) {
  if (ended_) return;
  if (!utf8_) return Scan(bytes);
  decoded_.clear();
  decode_.Decode(bytes, decoded_);
  Scan(decoded_);
}

void MealMasterLines::Finish() {
  if (!ended_ && utf8_) {
    decoded_.clear();
    decode_.Finish(decoded_);
    Scan(decoded_);
  }
  if (open_) End();
}

// ---- Recipes ------------------------------------------------------------------

MealMasterReader::MealMasterReader(std::function<void(MealMasterRecipe&&)> recipe, ImportCharset charset)
    : recipe_(std::move(recipe)), lines_([this](std::string_view line) { Line(line); }, charset) {}

std::size_t MealMasterReader::Built() const {
  return yield_.size() + ingredients_.size() + column_bytes_ + directions_.size();
}

void MealMasterReader::ColumnEntry(std::string_view part, Column column) {
  std::vector<std::string>& entries = column == Column::kLeft ? left_ : right_;
  const std::string_view t = Trim(part);
  if (Marked(t)) {
    std::string name = SectionName(t);
    column_bytes_ += name.size() + 2;
    if (!name.empty()) entries.push_back(std::move(name));
    return;
  }
  std::string_view rest;
  if (Continuation(part, &rest)) {
    column_bytes_ += rest.size() + 1;
    if (column == Column::kRight && right_.empty()) {
      // The top of the right column: the left column's last ingredient
      // goes on here (it is known once the list ends).
      JoinTo(right_head_, rest);
      return;
    }
    if (!entries.empty()) {
      JoinTo(entries.back(), rest);
      return;
    }
  }
  std::string text = IngredientText(part);
  column_bytes_ += text.size() + 2;
  entries.push_back(std::move(text));
}

void MealMasterReader::FlushColumns() {
  if (!right_head_.empty()) {
    if (!left_.empty()) JoinTo(left_.back(), right_head_);
    else right_.insert(right_.begin(), right_head_);
    right_head_.clear();
  }
  for (std::vector<std::string>* column : {&left_, &right_}) {
    for (const std::string& s : *column) {
      if (!ingredients_.empty()) ingredients_ += kCrLf;
      ingredients_ += s;
    }
    column->clear();
  }
  column_bytes_ = 0;
  two_columns_ = false;
}

void MealMasterReader::IngredientLine(std::string_view line) {
  const std::size_t at = RightColumnAt(line);
  if (at != std::string_view::npos) {
    two_columns_ = true;
    const std::string_view left = line.substr(0, at);
    if (!Trim(left).empty()) ColumnEntry(left, Column::kLeft);
    ColumnEntry(line.substr(at), Column::kRight);
    return;
  }
  if (Marked(Trim(line))) {
    const std::string_view t = line.substr(0, line.find_last_not_of(' ') + 1);
    if (two_columns_ && t.size() <= 41) {  // the foot of the left column
      ColumnEntry(line, Column::kLeft);
      return;
    }
    FlushColumns();
    const std::string name = SectionName(Trim(line));
    if (!name.empty()) {
      if (!ingredients_.empty()) ingredients_ += kCrLf;
      ingredients_ += name;
    }
    return;
  }
  if (IsIngredient(line)) {
    ColumnEntry(line, Column::kLeft);
    return;
  }
  FlushColumns();
  state_ = State::kDirections;
  DirectionsLine(line);
}

// One line's text into the directions: a new paragraph after an empty
// line, else joined to the one before by a blank or (`own_line`) a line
// end.
void MealMasterReader::Direction(std::string_view text, bool own_line) {
  if (!in_paragraph_) {
    if (!directions_.empty()) directions_ += "\r\n\r\n";
    in_paragraph_ = true;
  } else {
    directions_ += own_line || new_line_next_ ? kCrLf : " ";
  }
  directions_ += text;
  new_line_next_ = false;
}

void MealMasterReader::DirectionsLine(std::string_view line) {
  std::string_view t = Trim(line);
  if (t.empty()) {
    in_paragraph_ = false;
    new_line_next_ = false;
    sentence_ended_ = false;
    return;
  }
  const bool sentence_before = sentence_ended_ || !in_paragraph_;
  sentence_ended_ = EndsASentence(t);
  if (Marked(t)) {
    const std::string name = SectionName(t);
    if (name.empty()) return;
    Direction(name, true);
    new_line_next_ = true;
    sentence_ended_ = true;
    return;
  }
  bool own_line = false;
  if (t.front() == ':') {
    t = Trim(t.substr(1));
    own_line = true;
    if (t.empty()) {
      new_line_next_ = in_paragraph_;
      return;
    }
  } else {
    own_line = sentence_before && StartsAStep(t);
  }
  Direction(t, own_line);
}

void MealMasterReader::Close() {
  FlushColumns();
  std::string& txt = current_.txt;
  txt.clear();
  txt.reserve(Built() + 8);
  for (const std::string* part : {&yield_, &ingredients_, &directions_}) {
    if (part->empty()) continue;
    if (!txt.empty()) txt += "\r\n\r\n";
    txt += *part;
  }
  if (txt.size() > xbase::MemoFile::kMaxMemoLength) {
    txt.resize(xbase::MemoFile::kMaxMemoLength);
    current_.cut = true;
  }
  // A start line with nothing after it (a collection cut short) is no
  // recipe.
  if (!current_.title.empty() || !txt.empty()) recipe_(std::move(current_));
  current_ = MealMasterRecipe{};
  yield_.clear();
  ingredients_.clear();
  directions_.clear();
  in_paragraph_ = new_line_next_ = sentence_ended_ = false;
  state_ = State::kOutside;
}

void MealMasterReader::Line(std::string_view line) {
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
  if (Built() > xbase::MemoFile::kMaxMemoLength) {  // the memo could not hold more
    current_.cut = true;
    return;
  }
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
    state_ = State::kIngredients;
  }
  if (state_ == State::kIngredients) {
    if (!blank) IngredientLine(line);
    return;
  }
  DirectionsLine(line);
}

void MealMasterReader::Finish() {
  lines_.Finish();
  if (state_ != State::kOutside) Close();
}

}  // namespace pantrix
