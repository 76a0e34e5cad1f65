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

// The words `stem` is read as (none: it stands for itself).
const std::vector<std::string_view>& SynonymOf(const std::string& stem, bool whole_name) {
  static const std::vector<std::string_view> kNone;
  static const std::vector<std::string> stems = [] {
    std::vector<std::string> out;
    for (const Synonym& syn : Synonyms()) out.push_back(Stem(std::string(syn.word)));
    return out;
  }();
  for (std::size_t i = 0; i < stems.size(); ++i) {
    const Synonym& syn = Synonyms()[i];
    if ((whole_name || !syn.whole_name_only) && stem == stems[i]) return syn.as;
  }
  return kNone;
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
// `line` without its parenthesised parts (sizes, remarks; an unclosed one
// runs to the end), tabs as blanks.
void WithoutParentheses(std::string_view line, std::string& text) {
  if (std::none_of(line.begin(), line.end(), [](char ch) { return ch == '(' || ch == ')' || ch == '\t'; })) {
    text.assign(line);  // most lines: nothing to take out
    return;
  }
  text.clear();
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
}

void Chunks(std::string_view text, std::vector<std::string_view>& chunks) {
  chunks.clear();
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = std::min(text.find(' ', at), text.size());
    if (end > at) chunks.push_back(text.substr(at, end - at));
    at = end + 1;
  }
}

// Reads past the amount and the unit: the position of the name's first
// chunk, and whether an amount was there.
std::size_t NameStart(const std::vector<std::string_view>& chunks, bool* amount) {
  std::size_t at = 0;
  *amount = false;
  while (at < chunks.size()) {
    if (IsAmountChunk(chunks[at])) {
      *amount = true;
      ++at;
    } else if (*amount && at + 1 < chunks.size() && (chunks[at] == "to" || chunks[at] == "-") &&
               IsAmountChunk(chunks[at + 1])) {
      at += 2;
    } else {
      break;
    }
  }
  // "a pinch of salt": an article before a unit is an amount.
  if (!*amount && chunks.size() > 2 && (Lowered(chunks[0]) == "a" || Lowered(chunks[0]) == "an") &&
      UnitWords().count(UnitStem(chunks[1])) != 0) {
    *amount = true;
    at = 1;
  }
  // One unit (two for "fl oz"), when words follow it.
  for (int units = 0; *amount && units < 2 && at + 1 < chunks.size(); ++units) {
    if (UnitWords().count(UnitStem(chunks[at])) == 0) break;
    ++at;
  }
  return at;
}

// Where the notes start in a chunk: its first ",", ";" or ":".
std::size_t NoteAt(std::string_view chunk) {
  for (std::size_t i = 0; i < chunk.size(); ++i) {
    if (chunk[i] == ',' || chunk[i] == ';' || chunk[i] == ':') return i;
  }
  return std::string_view::npos;
}

// The name from chunk `at` on, up to the notes, its alternatives apart;
// none when it has more than `most` words (the synonyms only add words, so
// such a name stays too long: a sentence is not read to its end).
std::vector<std::vector<Token>> NameParts(const std::vector<std::string_view>& chunks, std::size_t at,
                                          std::size_t most) {
  std::vector<std::vector<Token>> parts;
  std::vector<Token> part;
  std::size_t before = 0;  // the words of `parts`
  std::string next;        // chunk i + 1 lowered
  for (std::size_t i = at; i < chunks.size(); ++i) {
    if (before + part.size() > most) return {};
    std::string_view chunk = chunks[i];
    const std::size_t note = NoteAt(chunk);
    if (note != std::string_view::npos) chunk = chunk.substr(0, note);
    // The next chunk lowered is this one's next time round unless this one
    // was cut at its notes.
    const std::string lowered = note == std::string_view::npos && i > at ? std::move(next) : Lowered(chunk);
    next = i + 1 < chunks.size() ? Lowered(chunks[i + 1]) : std::string();
    if (EndsTheName(lowered, next)) break;
    if (lowered == "and" || lowered == "or" || lowered == "&" || lowered == "and/or") {
      before += part.size();
      if (!part.empty()) parts.push_back(std::move(part));
      part.clear();
    } else {
      AppendWords(chunk, part);
    }
    if (note != std::string_view::npos) break;
  }
  if (!part.empty()) parts.push_back(std::move(part));
  return parts;
}

// The part's words with the cooks' synonyms read as the list's words.
std::vector<Token> WithSynonyms(std::vector<Token>&& part, bool whole_name) {
  if (std::all_of(part.begin(), part.end(),
                  [&](const Token& t) { return SynonymOf(t.stem, whole_name).empty(); })) {
    return std::move(part);
  }
  std::vector<Token> read;
  for (const Token& t : part) {
    const std::vector<std::string_view>& as = SynonymOf(t.stem, whole_name);
    if (as.empty()) {
      read.push_back(t);
      continue;
    }
    for (std::string_view w : as) {
      std::string stem = Stem(std::string(w));
      const float weight = WeightOf(stem);
      read.push_back({std::move(stem), weight, std::string(w)});
    }
  }
  return read;
}

// The phrases to match for `line`: the whole name, then each alternative
// when "and", "or" or "&" join several; none when the line is no
// ingredient line.
std::vector<std::vector<Token>> Phrases(std::string_view line) {
  // Buffers of this thread, used again line after line.
  thread_local std::string text;
  thread_local std::vector<std::string_view> chunks;
  WithoutParentheses(line, text);
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const std::size_t last = text.find_last_not_of(' ');
  const std::string_view trimmed = std::string_view(text).substr(first, last - first + 1);
  if (trimmed.find("---") != std::string_view::npos) return {};
  Chunks(trimmed, chunks);
  if (chunks.empty() || IsStepNumber(chunks.front())) return {};
  bool amount = false;
  const std::size_t at = NameStart(chunks, &amount);
  if (!amount) {
    const char end = trimmed.back();
    if (end == '.' || end == '!' || end == '?' || trimmed.find(':') != std::string_view::npos) return {};
  }
  const std::size_t most = amount ? kMaxWords : kMaxWordsBare;
  std::vector<std::vector<Token>> parts = NameParts(chunks, at, most);
  std::size_t words = 0;
  for (std::vector<Token>& part : parts) {
    const bool whole_name = parts.size() == 1 && part.size() == 1;
    part = WithSynonyms(std::move(part), whole_name);
    words += part.size();
  }
  if (parts.empty() || words > most) return {};
  if (parts.size() == 1) return parts;
  std::vector<std::vector<Token>> phrases(1);
  for (const std::vector<Token>& part : parts) phrases[0].insert(phrases[0].end(), part.begin(), part.end());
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
    float describing = 0;  // the weight of its describing words
    const std::vector<int>* category = nullptr;  // ids of its category title's words
  };
  // An item holding a word (or a join), with the weight that word carries.
  struct Posting {
    int item;
    float weight;
  };

  std::unordered_map<std::string, int> ids;
  std::vector<std::string> stems;               // by id
  std::vector<std::vector<Posting>> postings;   // by id: the items holding it

  // Scratch of one match (the matcher is used by one thread at a time):
  // per item the weight of its words the line may cover, and whether it was
  // seen in this match.
  mutable std::vector<float> reach;
  mutable std::vector<std::uint32_t> seen;
  mutable std::uint32_t generation = 0;
  mutable std::vector<int> touched;

  // Lines already matched, with the least score they were matched for:
  // recipe collections repeat their ingredient lines ("1 ts salt") often.
  static constexpr std::size_t kRemembered = 1 << 16;
  mutable std::unordered_map<std::string, ItemMatch> remembered;
  mutable double remembered_min = -1;
  // The best item of each phrase matched before, by its words (a phrase's
  // stems and weights follow from its words): lines that differ only in
  // amount, unit or notes ("2 c flour", "1 1/2 c  flour, sifted") name the
  // same phrase.  Kept and cleared with `remembered`.
  mutable std::unordered_map<std::string, ItemMatch> phrase_best;
  mutable std::string phrase_key;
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
        if (t.weight < kNaming) item.describing += t.weight;
      }
      for (std::size_t j = 0; j + 1 < words.size(); ++j) {
        item.joins.push_back({Intern(Stem(words[j].word + words[j + 1].word)), j});
      }
      auto cat = categories.find(row.itemno / 100);
      if (cat != categories.end()) item.category = &cat->second;
      const int index = static_cast<int>(items.size());
      for (const Word& w : item.words) Post(w.id, index, w.weight);
      for (const Join& j : item.joins) Post(j.id, index, item.words[j.first].weight + item.words[j.first + 1].weight);
      items.push_back(std::move(item));
    }
    reach.assign(items.size(), 0);
    seen.assign(items.size(), 0);
    sorted.reserve(stems.size());
    for (std::size_t id = 0; id < stems.size(); ++id) sorted.emplace_back(stems[id], static_cast<int>(id));
    std::sort(sorted.begin(), sorted.end());
  }

  void Post(int id, int index, float weight) {
    std::vector<Posting>& list = postings[static_cast<std::size_t>(id)];
    if (!list.empty() && list.back().item == index) {
      list.back().weight += weight;
    } else {
      list.push_back({index, weight});
    }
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

  // The line's words by the ids they match, for Score: bit i of full[id]
  // (part[id]) is set when line word i matches word id in full (in part);
  // bit i of joined[id] when words i and i + 1 written as one are word id.
  static constexpr std::size_t kMaxLineWords = 16;
  struct Masks {
    std::uint16_t full = 0, part = 0, joined = 0;
  };
  mutable std::vector<Masks> masks;
  mutable std::vector<std::uint32_t> mask_stamp;
  mutable std::uint32_t mask_generation = 0;

  Masks MasksOf(int id) const {
    const std::size_t i = static_cast<std::size_t>(id);
    return mask_stamp[i] == mask_generation ? masks[i] : Masks{};
  }
  Masks& MarkOf(int id) const {
    const std::size_t i = static_cast<std::size_t>(id);
    if (mask_stamp[i] != mask_generation) {
      mask_stamp[i] = mask_generation;
      masks[i] = Masks{};
    }
    return masks[i];
  }
  void MarkLine(const std::vector<LineWord>& line, const std::vector<int>& line_joins) const {
    if (masks.size() != stems.size()) {
      masks.assign(stems.size(), Masks{});
      mask_stamp.assign(stems.size(), 0);
    }
    if (++mask_generation == 0) {
      std::fill(mask_stamp.begin(), mask_stamp.end(), 0);
      mask_generation = 1;
    }
    const std::size_t nl = std::min(line.size(), kMaxLineWords);
    for (std::size_t i = 0; i < nl; ++i) {
      const auto bit = static_cast<std::uint16_t>(1U << i);
      if (line[i].id >= 0) MarkOf(line[i].id).full |= bit;
      for (int id : line[i].partial) MarkOf(id).part |= bit;
      if (i + 1 < nl && line_joins[i] >= 0) MarkOf(line_joins[i]).joined |= bit;
    }
  }

  // The item's score for the line marked by MarkLine.
  double Score(const Item& item, const std::vector<LineWord>& line) const {
    std::array<float, 16> dq{};
    std::array<float, kMaxLineWords> lq{};
    const std::size_t nd = std::min(item.words.size(), dq.size());
    const std::size_t nl = std::min(line.size(), kMaxLineWords);
    auto cover_line = [&](std::uint16_t bits, float q) {
      for (; bits != 0; bits = static_cast<std::uint16_t>(bits & (bits - 1))) {
        float& at = lq[static_cast<std::size_t>(__builtin_ctz(bits))];
        at = std::max(at, q);
      }
    };
    for (std::size_t j = 0; j < nd; ++j) {
      const Masks m = MasksOf(item.words[j].id);
      if (m.full != 0) {
        dq[j] = kFull;
        cover_line(m.full, kFull);
      } else if (m.part != 0) {
        dq[j] = kPartial;
      }
      cover_line(m.part, kPartial);
      if (m.joined != 0) {
        dq[j] = kFull;
        cover_line(m.joined, kFull);
        cover_line(static_cast<std::uint16_t>(m.joined << 1), kFull);
      }
    }
    for (const Join& join : item.joins) {
      if (join.first + 1 >= nd) continue;
      const Masks m = MasksOf(join.id);
      if (m.full == 0) continue;
      dq[join.first] = dq[join.first + 1] = kFull;
      cover_line(m.full, kFull);
    }
    if (item.category != nullptr) {
      for (int id : *item.category) cover_line(MasksOf(id).full, kFull);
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

  // The best item for the phrase `tokens` of all items, each one scored.
  ItemMatch BestOfAll(const std::vector<Token>& tokens) const {
    const std::vector<LineWord> line = Resolve(tokens);
    std::vector<int> line_joins;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      line_joins.push_back(Find(Stem(tokens[i].word + tokens[i + 1].word)));
    }
    MarkLine(line, line_joins);
    ItemMatch best;
    for (const Item& item : items) {
      const double score = Score(item, line);
      if (score > best.score + 1e-9) best = {item.itemno, score};
    }
    return best;
  }

  // The best item for the phrase `tokens` among those that may reach
  // `cutoff`.  Items are found through the line's naming words (in full, in
  // part, joined); what their other words could add is counted as if all
  // of them were matched, so an item passed over could never have reached
  // the cutoff.  A line of describing words only looks through those.
  ItemMatch Best(const std::vector<Token>& tokens, double cutoff) const {
    const std::vector<LineWord> line = Resolve(tokens);
    std::vector<int> line_joins;
    for (std::size_t i = 0; i + 1 < tokens.size(); ++i) {
      line_joins.push_back(Find(Stem(tokens[i].word + tokens[i + 1].word)));
    }
    const bool any_naming =
        std::any_of(line.begin(), line.end(), [](const LineWord& w) { return w.weight >= kNaming; });
    MarkLine(line, line_joins);
    if (++generation == 0) {
      std::fill(seen.begin(), seen.end(), 0);
      generation = 1;
    }
    touched.clear();
    // Items are found through the naming words; the describing words then
    // add to those found only.
    auto add = [&](int id, bool finds) {
      if (id < 0) return;
      for (const Posting& p : postings[static_cast<std::size_t>(id)]) {
        const std::size_t i = static_cast<std::size_t>(p.item);
        if (seen[i] != generation) {
          if (!finds) continue;
          seen[i] = generation;
          reach[i] = 0;
          touched.push_back(p.item);
        }
        reach[i] += p.weight;
      }
    };
    for (const bool naming : {true, false}) {
      for (const LineWord& w : line) {
        if ((w.weight >= kNaming) != naming) continue;
        const bool finds = naming || !any_naming;
        add(w.id, finds);
        for (int id : w.partial) add(id, finds);
      }
    }
    for (int id : line_joins) add(id, true);
    // An item's score is at most the share of its description the line
    // reaches: items that cannot reach the cutoff, or the best score so
    // far, are not scored.  In list order, so that among equals the first
    // stays.
    std::sort(touched.begin(), touched.end());
    ItemMatch best;
    for (int index : touched) {
      const Item& item = items[static_cast<std::size_t>(index)];
      if (item.weight <= 0) continue;
      const double could = static_cast<double>(reach[static_cast<std::size_t>(index)] / item.weight);
      if (could + 1e-9 < std::max(cutoff, best.score)) continue;
      const double score = Score(item, line);
      if (score > best.score + 1e-9) best = {item.itemno, score};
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
  if (min_score != impl_->remembered_min || impl_->remembered.size() >= Impl::kRemembered) {
    impl_->remembered.clear();
    impl_->phrase_best.clear();
    impl_->remembered_min = min_score;
  }
  const auto [known, added] = impl_->remembered.try_emplace(std::string(line));
  if (added) known->second = MatchAnew(line, min_score);
  return known->second;
}

ItemMatch ItemMatcher::MatchScoringAll(std::string_view line, double min_score) const {
  if (HoldsItemCode(line)) return {};
  const std::vector<std::vector<Token>> phrases = Phrases(line);
  ItemMatch none;
  none.ingredient = !phrases.empty();
  for (const std::vector<Token>& phrase : phrases) {
    ItemMatch m = impl_->BestOfAll(phrase);
    if (m && m.score + 1e-9 >= min_score) {
      m.ingredient = true;
      return m;
    }
  }
  return none;
}

ItemMatch ItemMatcher::MatchAnew(std::string_view line, double min_score) const {
  // The whole name first, then the alternatives in their order: the first
  // that names an item well enough ("butter or margarine" is butter when
  // the list has it).
  const std::vector<std::vector<Token>> phrases = Phrases(line);
  ItemMatch none;
  none.ingredient = !phrases.empty();
  // Only items whose descriptions the line may cover to the least score
  // are scored; the nearest item below it is one of those.
  for (const std::vector<Token>& phrase : phrases) {
    std::string& key = impl_->phrase_key;
    key.clear();
    for (const Token& t : phrase) {
      key += t.word;
      key += ' ';
    }
    auto [known, added] = impl_->phrase_best.try_emplace(key);
    if (added) known->second = impl_->Best(phrase, min_score);
    ItemMatch m = known->second;
    if (m && m.score + 1e-9 >= min_score) {
      m.ingredient = true;
      return m;
    }
    if (m.score > none.nearest_score) {
      none.nearest = m.itemno;
      none.nearest_score = m.score;
    }
  }
  return none;
}

}  // namespace pantrix
