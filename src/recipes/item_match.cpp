#include "recipes/item_match.h"

#include <algorithm>
#include <array>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <utility>

namespace pantrix {
namespace {

constexpr float kFull = 1.0F;
constexpr float kPartial = 0.6F;
constexpr float kNaming = 1.0F;  // weight of a word that names the thing
constexpr float kDescribing = 0.25F;
// A describing word left over on both sides ("cooked turkey" and GROUND
// TURKEY, "dry mustard" and MUSTARD, PREPARED) is most often another form of
// the thing: the score is taken down by this much.
constexpr double kOtherForm = 0.9;
constexpr std::size_t kPartialMin = 3;    // the shorter word of a partial match
constexpr std::size_t kMaxWordsBare = 4;  // words of a line without an amount
constexpr std::size_t kMaxWords = 8;      // words of a line with one

constexpr unsigned char kHalf = 171;     // CP437 one half
constexpr unsigned char kQuarter = 172;  // CP437 one quarter

// CP437 letters 128-165 as plain lower-case ASCII (0: not a letter).
constexpr std::array<char, 38> kAccented = {
    'c', 'u', 'e', 'a', 'a', 'a', 'a', 'c', 'e', 'e', 'e', 'i', 'i', 'i', 'a', 'a', 'e', 'a', 'a',
    'o', 'o', 'o', 'u', 'u', 'y', 'o', 'u', 0,   0,   0,   0,   0,   'a', 'i', 'o', 'u', 'n', 'n'};

// A character as the matcher reads it: a lower-case letter or digit, or 0
// for anything else.
char Folded(unsigned char c) {
  if (c >= 'a' && c <= 'z') return static_cast<char>(c);
  if (c >= 'A' && c <= 'Z') return static_cast<char>(c - 'A' + 'a');
  if (c >= '0' && c <= '9') return static_cast<char>(c);
  if (c >= 128 && c < 128 + kAccented.size()) return kAccented[c - 128];
  return 0;
}

bool AllDigits(std::string_view w) {
  return !w.empty() && std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; });
}

bool EndsWith(std::string_view w, std::string_view end) {
  return w.size() >= end.size() && w.substr(w.size() - end.size()) == end;
}

// One form for the singular and the plural of a word (lower case): a final
// "s" goes (not of "ss" or "us"), then a final "e", then a final "y" reads
// as "i" and a final "f" as "v": eggs/egg -> egg, tomatoes/tomato ->
// tomato, berries/berry -> berri, leaves/leaf -> leav, peaches/peach ->
// peach, olives/olive -> oliv.  Not a word of any language, only a key.
std::string Stem(std::string w) {
  if (w.size() > 3 && w.back() == 's' && !EndsWith(w, "ss") && !EndsWith(w, "us")) w.pop_back();
  if (w.size() > 3 && w.back() == 'e') w.pop_back();
  if (w.size() > 2 && w.back() == 'y') w.back() = 'i';
  if (w.size() > 2 && w.back() == 'f') w.back() = 'v';
  return w;
}

// Words read past wherever they stand: measures (Meal-Master's units and
// the words for them) and the small words of a phrase.
const std::unordered_set<std::string>& Ignored() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    for (const char* w :
         {"c", "t", "ts", "tb", "tbs", "tbsp", "tsp", "tblsp", "cup", "teaspoon", "tablespoon", "fl", "oz",
          "ounce", "lb", "lbs", "pound", "pt", "pint", "qt", "quart", "ga", "gal", "gallon", "ml", "cl", "dl",
          "l", "liter", "litre", "g", "gram", "kg", "dg", "cg", "cb", "doz", "dozen", "ct", "count", "cn",
          "can", "pk", "pkg", "pkt", "env", "ea", "sq", "bn", "sl", "dr", "ds", "pn", "x", "a", "an", "the",
          "of", "and", "or", "with", "in", "into", "on", "to", "at", "per", "each", "about", "approx",
          "approximately", "some", "your", "any", "very", "well", "all", "inch", "inche"}) {
      set.insert(Stem(w));
    }
    return set;
  }();
  return words;
}

// Words that may stand as the unit right after an amount ("3 cloves
// garlic", "1 head lettuce") but elsewhere are describing words.
const std::unordered_set<std::string>& UnitWords() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    for (const char* w : {"clove", "head", "bunch", "stalk", "rib", "slice", "stick", "sprig", "piece", "pc",
                          "pinch", "dash", "drop", "square", "bag", "box", "jar", "bottle", "carton",
                          "container", "package", "packet", "envelope", "loaf", "cube", "strip", "chunk",
                          "wedge", "handful", "scoop", "sm", "md", "lg", "small", "medium", "large",
                          "jumbo", "block", "bar", "tin", "pouch", "tub"}) {
      set.insert(Stem(w));
    }
    for (const std::string& w : Ignored()) set.insert(w);
    return set;
  }();
  return words;
}

// Words that only describe: how the thing is cut, cooked, packed or sized,
// its colour, its fat or salt.
const std::unordered_set<std::string>& Describing() {
  static const std::unordered_set<std::string> words = [] {
    std::unordered_set<std::string> set;
    for (const char* w :
         {"fresh", "freshly", "frozen", "canned", "dried", "dry", "large", "small", "medium", "lg", "md",
          "sm", "jumbo", "extra", "whole", "chopped", "diced", "minced", "sliced", "grated", "shredded",
          "crushed", "cubed", "peeled", "seeded", "cored", "pitted", "halved", "quartered", "mashed",
          "melted", "softened", "beaten", "cooked", "uncooked", "raw", "cold", "warm", "hot", "thawed",
          "drained", "undrained", "rinsed", "packed", "firmly", "lightly", "finely", "coarsely", "thinly",
          "thick", "thin", "boneless", "skinless", "lean", "unsalted", "plain", "regular", "lite", "light",
          "low", "fat", "free", "reduced", "sodium", "organic", "ripe", "fine", "coarse", "heaping",
          "level", "good", "quality", "prepared", "condensed", "instant", "granulated", "creamy",
          "chunky", "sharp", "mild", "pure", "bulk", "cooking", "stiffly", "purpose", "baking",
          "extract", "unsweetened", "sweetened", "seedless", "unflavored", "white", "black", "red",
          "green", "yellow", "brown", "golden", "yolk", "zest", "floret", "half", "leav", "clove", "head",
          "bunch", "stalk", "rib", "slice", "stick", "sprig", "piece", "cube", "strip", "chunk", "wedge",
          "bag", "box", "jar", "bottle", "package", "packet", "envelope", "loaf", "pinch", "dash",
          "square", "style", "kernel", "long", "grain", "ground", "hard", "boiled", "puree", "pureed",
          "flaked", "kosher", "fully"}) {
      set.insert(Stem(w));
    }
    return set;
  }();
  return words;
}

// A word of a line that ends what names the ingredient: what follows is
// what it is for or how much of it.
bool EndsTheName(std::string_view chunk, std::string_view next) {
  if (chunk == "for" || chunk == "if" || chunk == "optional" || chunk == "divided" || chunk == "plus") {
    return true;
  }
  if (chunk == "to" && (next == "taste" || next == "serve")) return true;
  return chunk == "as" && (next == "needed" || next == "desired" || next == "required");
}

// Cooks' words for what master lists call otherwise, as stems.
struct Synonym {
  std::string_view word;
  std::vector<std::string_view> as;
  bool whole_name_only;  // only when it is the line's one word
};
const std::vector<Synonym>& Synonyms() {
  static const std::vector<Synonym> list = {
      {"stock", {"broth"}, false},
      {"scallion", {"green", "onion"}, false},
      {"confectioner", {"powdered"}, false},
      {"catsup", {"ketchup"}, false},
      {"chickpea", {"garbanzo", "bean"}, false},
      {"hamburger", {"ground", "beef"}, true},
  };
  return list;
}

struct Token {
  std::string stem;
  float weight = 0;
  std::string word;  // as written, lower case: joins are made of these
};

float WeightOf(const std::string& stem) {
  return Describing().count(stem) != 0 ? kDescribing : kNaming;
}

// The words of a piece of text as tokens: letters and digits, apostrophes
// dropped inside a word ("devil's"), anything else a break; numbers,
// single letters and ignored words left out.  A word written as "semi-
// sweet" is also recorded as its two halves joined, for the joins.
void AppendWords(std::string_view text, std::vector<Token>& out) {
  std::string word;
  auto flush = [&] {
    if (word.size() > 1 && !AllDigits(word)) {
      std::string stem = Stem(word);
      if (Ignored().count(stem) == 0) out.push_back({stem, WeightOf(stem), word});
    }
    word.clear();
  };
  for (char ch : text) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if (c == '\'') continue;
    const char f = Folded(c);
    if (f != 0) {
      word += f;
    } else {
      flush();
    }
  }
  flush();
}

bool IsAmountChunk(std::string_view chunk) {
  bool number = false;
  for (char ch : chunk) {
    const unsigned char c = static_cast<unsigned char>(ch);
    if ((c >= '0' && c <= '9') || c == kHalf || c == kQuarter) {
      number = true;
    } else if (c != '/' && c != '.' && c != '-' && c != ',') {
      return false;
    }
  }
  return number;
}

// "2." or "3)" at the start of a line: a step of the directions.
bool IsStepNumber(std::string_view chunk) {
  if (chunk.size() < 2) return false;
  const char end = chunk.back();
  return (end == '.' || end == ')') && AllDigits(chunk.substr(0, chunk.size() - 1));
}

std::string Lowered(std::string_view chunk) {
  std::string out;
  for (char ch : chunk) {
    const char f = Folded(static_cast<unsigned char>(ch));
    out += f != 0 ? f : ch;
  }
  return out;
}

// A chunk as a unit: its letters only ("Tbsp." is tbsp, "cans" can).
std::string UnitStem(std::string_view chunk) {
  std::string letters;
  for (char ch : chunk) {
    const char f = Folded(static_cast<unsigned char>(ch));
    if (f == 0 && ch != '.') return "";
    if (f != 0) letters += f;
  }
  return letters.empty() ? "" : Stem(letters);
}

// The phrases to match for `line`: the whole name, then each alternative
// when "and", "or" or "&" join several; none when the line is no
// ingredient line.
std::vector<std::vector<Token>> Phrases(std::string_view line) {
  // Parenthesised parts go (sizes, remarks); an unclosed one runs to the end.
  std::string text;
  text.reserve(line.size());
  int depth = 0;
  for (char ch : line) {
    if (ch == '(') {
      ++depth;
      text += ' ';
    } else if (ch == ')') {
      depth = std::max(0, depth - 1);
      text += ' ';
    } else if (depth == 0) {
      text += ch == '\t' ? ' ' : ch;
    }
  }
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  const std::string_view trimmed = std::string_view(text).substr(first, last - first + 1);
  if (trimmed.find("---") != std::string_view::npos) return {};

  std::vector<std::string_view> chunks;
  for (std::size_t at = 0; at < trimmed.size();) {
    const std::size_t end = std::min(trimmed.find(' ', at), trimmed.size());
    if (end > at) chunks.push_back(trimmed.substr(at, end - at));
    at = end + 1;
  }
  std::size_t at = 0;
  if (IsStepNumber(chunks[0])) return {};
  bool amount = false;
  while (at < chunks.size()) {
    if (IsAmountChunk(chunks[at])) {
      amount = true;
      ++at;
    } else if (amount && at + 1 < chunks.size() && (chunks[at] == "to" || chunks[at] == "-") &&
               IsAmountChunk(chunks[at + 1])) {
      at += 2;
    } else {
      break;
    }
  }
  // "a pinch of salt": an article before a unit is an amount.
  if (!amount && at + 1 < chunks.size() && (Lowered(chunks[0]) == "a" || Lowered(chunks[0]) == "an") &&
      UnitWords().count(UnitStem(chunks[1])) != 0) {
    amount = true;
    at = 1;
  }
  if (!amount) {
    const char end = trimmed.back();
    if (end == '.' || end == '!' || end == '?' || trimmed.find(':') != std::string_view::npos) return {};
  }
  // One unit (two for "fl oz"), when words follow it.
  for (int units = 0; amount && units < 2 && at + 1 < chunks.size(); ++units) {
    if (UnitWords().count(UnitStem(chunks[at])) == 0) break;
    ++at;
  }

  // The name: up to the notes, the alternatives apart.
  std::vector<std::vector<Token>> parts(1);
  bool ended = false;
  for (std::size_t i = at; i < chunks.size() && !ended; ++i) {
    std::string_view chunk = chunks[i];
    const std::size_t note = chunk.find_first_of(",;:");
    if (note != std::string_view::npos) {
      chunk = chunk.substr(0, note);
      ended = true;
    }
    const std::string lowered = Lowered(chunk);
    const std::string next = i + 1 < chunks.size() ? Lowered(chunks[i + 1]) : "";
    if (EndsTheName(lowered, next)) break;
    if (lowered == "and" || lowered == "or" || lowered == "&" || lowered == "and/or") {
      if (!parts.back().empty()) parts.emplace_back();
      continue;
    }
    AppendWords(chunk, parts.back());
  }
  if (parts.back().empty()) parts.pop_back();
  if (parts.empty()) return {};

  // Synonyms, then the whole name first.
  for (std::vector<Token>& part : parts) {
    std::vector<Token> read;
    for (const Token& t : part) {
      const Synonym* syn = nullptr;
      for (const Synonym& s : Synonyms()) {
        if (t.stem == Stem(std::string(s.word)) && (!s.whole_name_only || (parts.size() == 1 && part.size() == 1))) {
          syn = &s;
        }
      }
      if (syn == nullptr) {
        read.push_back(t);
        continue;
      }
      for (std::string_view w : syn->as) {
        std::string stem = Stem(std::string(w));
        read.push_back({stem, WeightOf(stem), std::string(w)});
      }
    }
    part = std::move(read);
  }
  std::size_t words = 0;
  for (const std::vector<Token>& part : parts) words += part.size();
  if (words > (amount ? kMaxWords : kMaxWordsBare)) return {};

  std::vector<std::vector<Token>> phrases;
  if (parts.size() > 1) {
    std::vector<Token> whole;
    for (const std::vector<Token>& part : parts) whole.insert(whole.end(), part.begin(), part.end());
    phrases.push_back(std::move(whole));
  }
  for (std::vector<Token>& part : parts) phrases.push_back(std::move(part));
  return phrases;
}

}  // namespace

bool HoldsItemCode(std::string_view line) {
  for (std::size_t at = line.find('@'); at != std::string_view::npos; at = line.find('@', at + 1)) {
    if (at + 1 < line.size() && line[at + 1] >= '0' && line[at + 1] <= '9') return true;
  }
  return false;
}

struct ItemMatcher::Impl {
  struct Word {
    int id;
    float weight;
  };
  struct Join {  // two neighbouring words written as one
    int id;
    std::size_t first;
  };
  struct Item {
    int itemno;
    std::vector<Word> words;
    std::vector<Join> joins;
    float weight = 0;
    const std::vector<int>* category = nullptr;  // ids of its category title's words
  };

  std::unordered_map<std::string, int> ids;
  std::vector<std::string> stems;           // by id
  std::vector<std::vector<int>> postings;   // by id: the items holding it
  std::vector<std::pair<std::string_view, int>> sorted;  // stems in order, for prefixes
  std::vector<Item> items;
  std::unordered_map<int, std::vector<int>> categories;  // category number -> word ids

  int Intern(const std::string& stem) {
    auto [it, added] = ids.emplace(stem, static_cast<int>(stems.size()));
    if (added) {
      stems.push_back(stem);
      postings.emplace_back();
    }
    return it->second;
  }
  int Find(const std::string& stem) const {
    auto it = ids.find(stem);
    return it == ids.end() ? -1 : it->second;
  }

  explicit Impl(std::span<const MasterRow> rows) {
    for (const MasterRow& row : rows) {
      if (row.itemno % 100 != 0) continue;
      std::vector<Token> words;
      AppendWords(row.descrip, words);
      std::vector<int>& cat = categories[row.itemno / 100];
      for (const Token& t : words) cat.push_back(Intern(t.stem));
    }
    for (const MasterRow& row : rows) {
      if (row.itemno <= 0 || row.itemno % 100 == 0) continue;
      Item item;
      item.itemno = row.itemno;
      std::vector<Token> words;
      AppendWords(row.descrip, words);
      if (words.empty()) continue;
      for (const Token& t : words) {
        item.words.push_back({Intern(t.stem), t.weight});
        item.weight += t.weight;
      }
      for (std::size_t j = 0; j + 1 < words.size(); ++j) {
        item.joins.push_back({Intern(Stem(words[j].word + words[j + 1].word)), j});
      }
      auto cat = categories.find(row.itemno / 100);
      if (cat != categories.end()) item.category = &cat->second;
      const int index = static_cast<int>(items.size());
      for (const Word& w : item.words) Post(w.id, index);
      for (const Join& j : item.joins) Post(j.id, index);
      items.push_back(std::move(item));
    }
    sorted.reserve(stems.size());
    for (std::size_t id = 0; id < stems.size(); ++id) sorted.emplace_back(stems[id], static_cast<int>(id));
    std::sort(sorted.begin(), sorted.end());
  }

  void Post(int id, int index) {
    std::vector<int>& list = postings[static_cast<std::size_t>(id)];
    if (list.empty() || list.back() != index) list.push_back(index);
  }

  // A line's token with the ids it matches in full and in part.
  struct LineWord {
    float weight;
    int id;                    // -1: no description holds it
    std::vector<int> partial;  // ids one of which starts the other
  };

  std::vector<LineWord> Resolve(const std::vector<Token>& tokens) const {
    std::vector<LineWord> out;
    out.reserve(tokens.size());
    for (const Token& t : tokens) {
      LineWord w{t.weight, Find(t.stem), {}};
      if (t.stem.size() >= kPartialMin) {
        auto it = std::lower_bound(sorted.begin(), sorted.end(), std::pair<std::string_view, int>(t.stem, -1));
        for (; it != sorted.end() && it->first.starts_with(t.stem); ++it) {
          if (it->first.size() > t.stem.size()) w.partial.push_back(it->second);
        }
        for (std::size_t n = kPartialMin; n < t.stem.size(); ++n) {
          const int id = Find(t.stem.substr(0, n));
          if (id >= 0) w.partial.push_back(id);
        }
      }
      out.push_back(std::move(w));
    }
    return out;
  }

  double Score(const Item& item, const std::vector<LineWord>& line, const std::vector<int>& line_joins) const {
    std::array<float, 16> dq{};
    std::array<float, 16> lq{};
    const std::size_t nd = std::min(item.words.size(), dq.size());
    const std::size_t nl = std::min(line.size(), lq.size());
    for (std::size_t j = 0; j < nd; ++j) {
      const int id = item.words[j].id;
      for (std::size_t i = 0; i < nl; ++i) {
        float q = 0;
        if (line[i].id == id) {
          q = kFull;
        } else if (std::find(line[i].partial.begin(), line[i].partial.end(), id) != line[i].partial.end()) {
          q = kPartial;
        }
        dq[j] = std::max(dq[j], q);
        lq[i] = std::max(lq[i], q);
      }
    }
    for (const Join& join : item.joins) {
      if (join.first + 1 >= nd) continue;
      for (std::size_t i = 0; i < nl; ++i) {
        if (line[i].id == join.id) dq[join.first] = dq[join.first + 1] = lq[i] = kFull;
      }
    }
    for (std::size_t i = 0; i + 1 < nl; ++i) {
      const int id = line_joins[i];
      if (id < 0) continue;
      for (std::size_t j = 0; j < nd; ++j) {
        if (item.words[j].id == id) dq[j] = lq[i] = lq[i + 1] = kFull;
      }
    }
    if (item.category != nullptr) {
      for (std::size_t i = 0; i < nl; ++i) {
        if (line[i].id >= 0 &&
            std::find(item.category->begin(), item.category->end(), line[i].id) != item.category->end()) {
          lq[i] = kFull;
        }
      }
    }
    float covered = 0;
    bool desc_left = false;
    for (std::size_t j = 0; j < nd; ++j) {
      covered += item.words[j].weight * dq[j];
      desc_left = desc_left || (dq[j] == 0 && item.words[j].weight < kNaming);
    }
    float named = 0;
    float line_weight = 0;
    bool line_left = false;
    for (std::size_t i = 0; i < nl; ++i) {
      named += line[i].weight * lq[i];
      line_weight += line[i].weight;
      line_left = line_left || (lq[i] == 0 && line[i].weight < kNaming);
    }
    if (item.weight <= 0 || line_weight <= 0) return 0;
    const double score = static_cast<double>(covered / item.weight) * static_cast<double>(named / line_weight);
    return desc_left && line_left ? score * kOtherForm : score;
  }

  ItemMatch Best(const std::vector<Token>& tokens) const {
    const std::vector<LineWord> line = Resolve(tokens);
    std::vector<int> line_joins;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      line_joins.push_back(Find(Stem(tokens[i].word + tokens[i + 1].word)));
    }
    std::vector<int> candidates;
    auto add = [&](int id) {
      if (id < 0) return;
      const std::vector<int>& list = postings[static_cast<std::size_t>(id)];
      candidates.insert(candidates.end(), list.begin(), list.end());
    };
    for (const LineWord& w : line) {
      add(w.id);
      for (int id : w.partial) add(id);
    }
    for (int id : line_joins) add(id);
    std::sort(candidates.begin(), candidates.end());
    candidates.erase(std::unique(candidates.begin(), candidates.end()), candidates.end());
    ItemMatch best;
    for (int index : candidates) {
      const Item& item = items[static_cast<std::size_t>(index)];
      const double score = Score(item, line, line_joins);
      if (score > best.score) best = {item.itemno, score};
    }
    return best;
  }
};

ItemMatcher::ItemMatcher(std::span<const MasterRow> rows) : impl_(std::make_unique<Impl>(rows)) {}
ItemMatcher::~ItemMatcher() = default;
ItemMatcher::ItemMatcher(ItemMatcher&&) noexcept = default;
ItemMatcher& ItemMatcher::operator=(ItemMatcher&&) noexcept = default;

std::size_t ItemMatcher::size() const { return impl_->items.size(); }

ItemMatch ItemMatcher::Match(std::string_view line, double min_score) const {
  if (HoldsItemCode(line)) return {};
  // The whole name first, then the alternatives in their order: the first
  // that names an item well enough ("butter or margarine" is butter when
  // the list has it).
  for (const std::vector<Token>& phrase : Phrases(line)) {
    const ItemMatch m = impl_->Best(phrase);
    if (m && m.score + 1e-9 >= min_score) return m;
  }
  return {};
}

}  // namespace pantrix
