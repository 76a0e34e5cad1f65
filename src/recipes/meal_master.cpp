#include "recipes/meal_master.h"

#include <bit>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "recipes/import_bytes.h"
#include "xbase/dbt.h"

namespace pantrix {
namespace {

constexpr std::string_view kCrLf = "\r\n";
constexpr std::string_view kPartBreak = "\r\n\r\n";  // between the yield line, the ingredients and each paragraph

std::string_view Trim(std::string_view s) {
  std::size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  return s.substr(b, e - b);
}

bool StartsWith(std::string_view s, std::string_view prefix) {
  return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// An ASCII letter in lower case, anything else as it is (the "C" locale's
// tolower).
char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// `word` (in lower case) in `s`, letters of any case.
bool ContainsNoCase(std::string_view s, std::string_view word) {
  const char first = word.front();
  for (std::size_t i = 0; i + word.size() <= s.size(); ++i) {
    if (Lower(s[i]) != first) continue;
    std::size_t k = 1;
    while (k < word.size() && Lower(s[i + k]) == word[k]) ++k;
    if (k == word.size()) return true;
  }
  return false;
}

// "MMMMM" or "-----" at the start.
bool Marked(std::string_view line) {
  if (line.size() < 5 || (line[0] != 'M' && line[0] != '-')) return false;
  for (std::size_t i = 1; i < 5; ++i)
    if (line[i] != line[0]) return false;
  return true;
}

bool IsEnd(std::string_view line) {
  std::size_t e = line.size();
  while (e > 0 && line[e - 1] == ' ') --e;
  return e == 5 && Marked(line);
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

// A header line ("      Title: Chili"): the value after `word` (given in
// lower case, found in any case), when the line is one.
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
  for (std::size_t i = 0; i < part.size() && i < 7; ++i) {
    const char c = part[i];
    if (!(c == ' ' || c == '/' || c == '.' || c == '-' || (c >= '0' && c <= '9'))) return false;
  }
  if (part.size() > 7 && part[7] != ' ') return false;
  for (std::size_t i = 8; i < part.size() && i < 10; ++i)
    if (!(part[i] == ' ' || (Lower(part[i]) >= 'a' && Lower(part[i]) <= 'z'))) return false;
  if (part.size() > 10 && part[10] != ' ') return false;
  return true;
}

// An ingredient line laid out as Meal-Master writes one, with an amount
// and a text: the amount's last digit in column 6 (amounts stand
// right-aligned), so that a wrapped line of prose that begins with a
// number ("  1998. An heirloom") is not one.  The columns that tell are
// tested together, without a branch each, before the rest: every
// directions line is asked, and nearly all fail there.
bool IsListedIngredient(std::string_view line) {
  if (line.size() <= 11) return false;
  const bool shape = (static_cast<unsigned char>(line[6] - '0') <= 9) & (line[7] == ' ') & (line[10] == ' ');
  return shape && IsIngredient(line);
}

// "1 lb ground beef" from the columns, appended to `out`.
void AppendIngredientText(std::string& out, std::string_view part) {
  bool first = true;
  for (std::string_view piece : {Trim(part.substr(0, 7)), Trim(part.substr(std::min<std::size_t>(8, part.size()), 2)),
                                 Trim(part.substr(std::min<std::size_t>(11, part.size())))}) {
    if (piece.empty()) continue;
    if (!first) out.push_back(' ');
    first = false;
    out.append(piece);
  }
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

// A byte the line reader must look at: a code below 32, 127, and (read
// the seven-bit way) 128 and up.
bool NeedsCare(unsigned char b, bool utf8) { return b < 0x20 || b == 0x7F || (b >= 0x80 && !utf8); }

// The first byte from `at` (below n) that NeedsCare, or n.  Read the
// seven-bit way one signed comparison finds them all: b + 1 is below 33 as
// a signed byte exactly for 0-31, 127 and 128-255.
std::size_t NextCareBytes(const char* p, std::size_t at, std::size_t n, bool utf8) {
  using namespace import_bytes;
  const auto byte = [utf8](unsigned char b) { return NeedsCare(b, utf8); };
#if defined(__SSE2__)
  if (utf8) return FindFirst(p, at, n, [](__m128i v) { return Or(ControlBytes(v), Eq(v, 0x7F)); }, byte);
  return FindFirst(p, at, n, [](__m128i v) { return _mm_cmplt_epi8(_mm_add_epi8(v, Bytes(1)), Bytes(0x21)); }, byte);
#else
  return FindFirst(p, at, n, 0, byte);
#endif
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 32 bytes at a time, on a processor with AVX2.
__attribute__((target("avx2"))) std::size_t NextCareAvx2(const char* p, std::size_t at, std::size_t n, bool utf8) {
  if (utf8) {
    for (; at + 32 <= n; at += 32) {
      const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
      // Below 32 as unsigned bytes: the minimum with 31 is the byte itself.
      const __m256i low = _mm256_cmpeq_epi8(_mm256_min_epu8(v, _mm256_set1_epi8(0x1F)), v);
      const __m256i del = _mm256_cmpeq_epi8(v, _mm256_set1_epi8(0x7F));
      const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(low, del)));
      if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
    }
  } else {
    for (; at + 32 <= n; at += 32) {
      const __m256i v = _mm256_add_epi8(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at)),
                                        _mm256_set1_epi8(1));
      const unsigned mask = static_cast<unsigned>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(_mm256_set1_epi8(0x21), v)));
      if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
    }
  }
  return NextCareBytes(p, at, n, utf8);
}
#endif

std::size_t NextCare(const char* p, std::size_t at, std::size_t n, bool utf8) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return NextCareAvx2(p, at, n, utf8);
#endif
  return NextCareBytes(p, at, n, utf8);
}

}  // namespace

bool IsMealMasterStart(std::string_view line) { return Marked(line) && ContainsNoCase(line, "meal-master"); }

// ---- Lines --------------------------------------------------------------------

void MealMasterLines::Put(char c) {
  open_ = true;
  // Characters past the limit are dropped while column_ goes on counting, so tab stops stay right.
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
  const bool utf8 = utf8_;
  // Line by line: the first byte from `i` that needs care is found many
  // bytes at a time (NextCare).  Most lines hold none but their line end,
  // and such a line, whole in the block, is handed on where it stands.
  std::size_t i = 0;  // the start of the run not yet taken
  while (i < n) {
    const std::size_t k = NextCare(p, i, n, utf8);
    if (k == n) break;
    int code = static_cast<unsigned char>(p[k]);
    if (code >= 128 && !utf8) code -= 128;
    if (k > i) {
      after_cr_ = false;
      if ((code == 10 || code == 13) && !open_ && k - i <= kMealMasterLineLimit) {
        line_(std::string_view(p + i, k - i));
        i = k + 1;
        if (code == 13) {
          if (i < n && p[i] == '\n') ++i;  // the LF of a CR LF ends nothing more
          else after_cr_ = true;
        }
        continue;
      }
      Append(p + i, k - i);
    }
    i = k + 1;
    if (p[k] == '\0') {
      ended_ = true;
      return;
    }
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
  if (i < n) {
    after_cr_ = false;
    Append(p + i, n - i);
  }
}

void MealMasterLines::ReadAs(ImportCharset charset) {
  utf8_ = charset == ImportCharset::kUtf8;
  decode_ = Utf8ToCp437(!fed_);
}

void MealMasterLines::Feed(std::string_view bytes) {
  if (ended_) return;
  if (!bytes.empty()) fed_ = true;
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

std::size_t MealMasterReader::Built() const { return current_.txt.size() + column_bytes_; }

// The left column's entries go straight into the text: they come before
// the right column's, which wait in right_ for the list to end.
void MealMasterReader::ColumnEntry(std::string_view part, Column column) {
  const bool left = column == Column::kLeft;
  std::string& txt = current_.txt;
  const std::string_view t = Trim(part);
  if (Marked(t)) {
    std::string name = SectionName(t);
    if (name.empty()) return;
    if (left) {
      AddIngredient(name, true);
      ++left_entries_;
    } else {
      column_bytes_ += name.size() + 2;
      right_.push_back(std::move(name));
    }
    return;
  }
  std::string_view rest;
  if (Continuation(part, &rest)) {
    if (!left && right_.empty()) {
      // The top of the right column: the left column's last ingredient
      // goes on here (it is known once the list ends).
      column_bytes_ += rest.size() + 1;
      JoinTo(right_head_, rest);
      return;
    }
    if (left && left_entries_ > 0) {
      JoinTo(txt, rest);  // the left column's last entry ends the text
      section_run_ = std::string::npos;
      return;
    }
    if (!left) {
      column_bytes_ += rest.size() + 1;
      JoinTo(right_.back(), rest);
      return;
    }
  }
  if (left) {
    AddIngredient({}, false);
    AppendIngredientText(txt, part);
    ++left_entries_;
    return;
  }
  std::string text;
  AppendIngredientText(text, part);
  column_bytes_ += text.size() + 2;
  right_.push_back(std::move(text));
}

// An ingredient line at the end of the text: the yield line's part (or
// the paragraph before a list among the directions) ends before the first
// one.  A run of sections at the end is marked: if directions follow, they
// head them.
void MealMasterReader::AddIngredient(std::string_view s, bool section) {
  std::string& txt = current_.txt;
  if (!section) section_run_ = std::string::npos;
  else if (section_run_ == std::string::npos) section_run_ = txt.size();
  if (!txt.empty()) txt += ingredients_ ? kCrLf : kPartBreak;
  ingredients_ = true;
  txt += s;
}

void MealMasterReader::FlushColumns() {
  if (!right_head_.empty()) {
    if (left_entries_ > 0) JoinTo(current_.txt, right_head_);
    else AddIngredient(right_head_, false);  // no left column: it heads the right one
    section_run_ = std::string::npos;
    right_head_.clear();
  }
  for (const std::string& s : right_) AddIngredient(s, false);
  right_.clear();
  left_entries_ = 0;
  column_bytes_ = 0;
  two_columns_ = false;
}

// The list ends at a line that is not in it; directions go on from there.
// Sections that end the recipe's list head the directions ("MERINGUE",
// then its text on the next line), not the list.  After a list among the
// directions the text goes on on a new line, or in a new paragraph when an
// empty line came before it.
void MealMasterReader::EndList(bool blank_before) {
  FlushColumns();
  state_ = State::kDirections;
  std::string& txt = current_.txt;
  if (list_in_directions_) {
    in_paragraph_ = !blank_before;
    new_line_next_ = true;
  } else if (section_run_ != std::string::npos) {
    // "...\r\nMERINGUE": the part break goes before the sections instead.
    if (txt.compare(section_run_, kCrLf.size(), kCrLf) == 0 &&
        txt.compare(section_run_, kPartBreak.size(), kPartBreak) != 0)
      txt.insert(section_run_, kCrLf);
    in_paragraph_ = true;
    new_line_next_ = true;
  }
  list_in_directions_ = false;
  section_run_ = std::string::npos;
}

void MealMasterReader::IngredientLine(std::string_view line) {
  const bool blank_before = blank_in_list_;
  blank_in_list_ = false;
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
    if (!name.empty()) AddIngredient(name, true);
    return;
  }
  if (IsIngredient(line)) {
    ColumnEntry(line, Column::kLeft);
    return;
  }
  EndList(blank_before);
  DirectionsLine(line);
}

// One line's text into the directions: a new paragraph after an empty
// line, else joined to the one before by a blank or (`own_line`) a line
// end.
void MealMasterReader::Direction(std::string_view text, bool own_line) {
  std::string& txt = current_.txt;
  if (!in_paragraph_) {
    if (!txt.empty()) txt += kPartBreak;
    in_paragraph_ = true;
  } else {
    txt += own_line || new_line_next_ ? kCrLf : " ";
  }
  txt += text;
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
  if ((sentence_ended_ || !in_paragraph_) && IsListedIngredient(line)) {
    // Ingredients among the directions ("Topping:", then its lines), after
    // a finished sentence or an empty line: a list of their own, each on
    // its line, read as the recipe's list is.
    state_ = State::kIngredients;
    list_in_directions_ = true;
    ingredients_ = in_paragraph_;  // right under the text, or after an empty line
    IngredientLine(line);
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
  if (state_ == State::kHeader) current_.txt = yield_;
  FlushColumns();
  std::string& txt = current_.txt;
  if (txt.size() > xbase::MemoFile::kMaxMemoLength) {
    txt.resize(xbase::MemoFile::kMaxMemoLength);
    current_.cut = true;
  }
  // A start line with nothing after it (a collection cut short) is no
  // recipe.
  if (!current_.title.empty() || !txt.empty()) recipe_(std::move(current_));
  current_.title.clear();
  current_.categories.clear();
  current_.txt.clear();  // its room kept for the next, when the receiver gave it back
  current_.cut = false;
  yield_.clear();
  ingredients_ = in_paragraph_ = new_line_next_ = sentence_ended_ = false;
  list_in_directions_ = blank_in_list_ = false;
  section_run_ = std::string::npos;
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
    if (Header(line, "title:", &value)) {
      current_.title = value;
      return;
    }
    if (Header(line, "categories:", &value)) {
      current_.categories = value;
      return;
    }
    if (Header(line, "yield:", &value) || Header(line, "servings:", &value)) {
      // Both a "Servings:" and a "Yield:" line: each is kept, on its line
      // (the cut at the memo's length bounds a header of nothing else).
      if (yield_.size() > xbase::MemoFile::kMaxMemoLength) return;
      if (!yield_.empty()) yield_ += kCrLf;
      yield_ += Trim(line);
      return;
    }
    state_ = State::kIngredients;
    current_.txt = yield_;  // the text begins with it
  }
  if (state_ == State::kIngredients) {
    if (!blank) IngredientLine(line);
    else blank_in_list_ = true;
    return;
  }
  DirectionsLine(line);
}

void MealMasterReader::Finish() {
  // The pending line must be delivered first, since it may still belong to the open recipe or be
  // its end line.
  lines_.Finish();
  if (state_ != State::kOutside) Close();
}

}  // namespace pantrix
