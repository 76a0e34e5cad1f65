#include "recipes/item_match.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <iterator>
#include <random>
#include <cstdio>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "data/categories.h"
#include "data/masshop_table.h"
#include "fixture_files.h"

namespace pantrix {
namespace {

// The category rows as installed, then `items`, in item-number order.
std::vector<MasterRow> MasterList(std::vector<MasterRow> items) {
  for (int c = 1; c <= kCategoryCount; ++c) {
    items.push_back({CategoryRowNumber(c), std::string(masshop_table::kCategoryIndent) + std::string(CategoryName(c))});
  }
  std::sort(items.begin(), items.end(), [](const MasterRow& a, const MasterRow& b) { return a.itemno < b.itemno; });
  return items;
}

// A small list with look-alikes of each other.
const std::vector<MasterRow>& SmallList() {
  static const std::vector<MasterRow> rows = MasterList({
      {102, "ONIONS, YELLOW"},       {107, "PEPPERS, GREEN BELL"},   {108, "PEPPERS, RED BELL"},
      {110, "ONIONS, GREEN"},        {113, "TOMATOES"},              {115, "GARLIC"},
      {206, "STRAWBERRIES"},         {501, "FLOUR, ALL PURPOSE"},    {505, "SUGAR, BROWN"},
      {504, "SUGAR"},                {511, "CHOC CHIPS SEMI-SWEET"}, {514, "CORN STARCH"},
      {529, "SALT"},                 {1102, "PEPPER, BLACK GROUND"}, {1107, "BAY LEAVES"},
      {1116, "CLOVES, GROUND"},      {1113, "GARLIC SALT"},          {1203, "PEACHES"},
      {1401, "KIDNEY BEANS"},        {1403, "TOMATO SAUCE"},         {1404, "TOMATO PASTE"},
      {1405, "TOMATOES, CRUSHED"},   {1414, "WATER CHESTNUTS"},      {1901, "TORTILLAS, FLOUR"},
      {2102, "SALTINE CRACKERS"},    {2201, "GROUND BEEF"},          {2601, "GROUND TURKEY"},
      {3602, "EGGS"},                {3603, "BUTTER"},               {3605, "BUTTERMILK"},
      {3316, "PEANUT BUTTER"},       {3701, "CHEDDAR"},              {106, "JALAPE\xa4O PEPPERS"},
      {3703, "PARMESAN, GRATED"},    {3702, "MOZZ CHEESE, SHREDDED"},    {1503, "CHICKEN BROTH"},
  });
  return rows;
}

TEST(ItemMatch, IngredientLinesFindTheirItemOrNone) {
  const ItemMatcher matcher(SmallList());
  struct Case {
    const char* line;
    int itemno;  // 0: none
  };
  const Case cases[] = {
      // Amount and unit columns read past, as the imports store them.
      {"2 lb Ground beef", 2201},
      {"1 1/2 c  flour", 501},
      {"1 cn kidney beans; drained", 1401},
      {"1 cn (28 oz) crushed tomatoes", 1405},
      {"2 (8 oz) cans tomato sauce", 1403},
      {"1-1/2 ts salt", 529},
      {"1\xab c sugar", 504},  // CP437 one half
      {"3 Tbsp. butter", 3603},
      // Plural and singular, case, accents.
      {"2 lg eggs", 3602},
      {"1 EGG", 3602},
      {"4 tomatoes, chopped", 113},
      {"1 pt strawberry", 206},
      {"2 bay leaf", 1107},
      {"1 cn peach halves", 1203},
      {"1 jalapeno pepper, minced", 106},
      // A description word in full beats a partial one; partial and joined
      // words still count.
      {"1 c butter, softened", 3603},
      {"1 c semisweet chocolate chips", 511},
      {"1 tb cornstarch", 514},
      {"1/2 c grated parmesan", 3703},
      {"1 c shredded mozzarella cheese", 3702},  // MOZZ in part
      // Describing words weigh less: the naming words decide.
      {"1 c packed brown sugar", 505},
      {"1 green bell pepper, diced", 107},
      {"1 red bell pepper", 108},
      {"4 green onions", 110},
      {"2 onions, chopped", 102},
      {"3 cloves garlic, minced", 115},
      {"1/4 ts ground cloves", 1116},
      {"1 ts garlic salt", 1113},
      {"2 c shredded sharp cheddar cheese", 3701},  // CHEESE is its category
      {"8 flour tortillas", 1901},
      {"1 c peanut butter", 3316},
      {"1 c buttermilk", 3605},
      {"1 lb lean ground beef or ground turkey", 2201},  // the first alternative
      {"2 c chicken stock", 1503},
      // No match is better than a wrong one.
      {"salt and pepper to taste", 529},
      {"1 c  water", 0},
      {"1 ts celery salt", 0},
      {"1 c dry white wine", 0},
      {"2 c cooked turkey, cubed", 0},
      {"1 lb asparagus", 0},
      {"1 ts sesame seeds", 0},
      // Lines that are no ingredient, and lines already coded.
      {"", 0},
      {"Yield: 6 servings", 0},
      {"Brown the beef with the onions, drain and add the rest.", 0},
      {"2. Add the flour and stir until smooth.", 0},
      {"-------------------SAUCE-------------------", 0},
      {"2 lb ground beef @2201 2", 0},
      {"@2201 1", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    const ItemMatch m = matcher.Match(c.line);
    EXPECT_EQ(m.itemno, c.itemno) << "score " << m.score;
    if (c.itemno != 0) {
      EXPECT_GE(m.score, ItemMatcher::kMinScore);
      EXPECT_LE(m.score, 1.0);
    }
  }
}

TEST(ItemMatch, SaltAndPepperNeverCodesSaltines) {
  // Without SALT in the list the line may name the pepper, never the
  // crackers; without either, nothing.
  std::vector<MasterRow> rows;
  for (const MasterRow& r : SmallList()) {
    if (r.itemno != 529) rows.push_back(r);
  }
  EXPECT_EQ(ItemMatcher(rows).Match("salt and pepper to taste").itemno, 1102);
  EXPECT_EQ(ItemMatcher(rows).Match("  Salt").itemno, 0);
  rows.erase(std::remove_if(rows.begin(), rows.end(), [](const MasterRow& r) { return r.itemno == 1102; }),
             rows.end());
  EXPECT_EQ(ItemMatcher(rows).Match("salt and pepper to taste").itemno, 0);
}

TEST(ItemMatch, WaterCodesOnlyWhenTheListHasWater) {
  std::vector<MasterRow> rows = SmallList();
  EXPECT_EQ(ItemMatcher(rows).Match("1 c  water").itemno, 0);
  rows.push_back({4306, "WATER"});
  EXPECT_EQ(ItemMatcher(rows).Match("1 c  water").itemno, 4306);
  EXPECT_EQ(ItemMatcher(rows).Match("1 cn water chestnuts").itemno, 1414);
}

TEST(ItemMatch, TheLeastScoreDecidesAndEqualItemsGoByListOrder) {
  const ItemMatcher matcher(SmallList());
  const ItemMatch peppers = matcher.Match("1 bell pepper");  // green and red alike
  EXPECT_EQ(peppers.itemno, 107);
  EXPECT_EQ(matcher.Match("1 bell pepper", peppers.score).itemno, 107);
  EXPECT_EQ(matcher.Match("1 bell pepper", peppers.score + 0.01).itemno, 0);
  EXPECT_EQ(matcher.Match("2 lb ground beef", 1.0).itemno, 2201);
  EXPECT_EQ(ItemMatcher({}).Match("2 lb ground beef").itemno, 0);
}

// ---- Precision and recall on the labelled set -------------------------------

// tests/fixtures/matcher/master.txt: "ITEMNO|UNITSIZE|DESCRIP" lines.
std::vector<MasterRow> FixtureMasterList() {
  std::istringstream in(xbase::FixtureBytes("matcher/master.txt"));
  std::vector<MasterRow> items;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t a = line.find('|');
    const std::size_t b = line.find('|', a + 1);
    items.push_back({std::stoi(line.substr(0, a)), line.substr(b + 1)});
  }
  return MasterList(std::move(items));
}

struct Labelled {
  std::set<int> right;  // empty: the line names no item of the list
  std::string line;
};

// tests/fixtures/matcher/lines.txt (the set the matcher's word lists were
// settled on) and heldout.txt (lines written afterwards): "LABEL<tab>LINE",
// LABEL an item number, several joined by "|", or 0.
std::vector<Labelled> FixtureLines(const std::string& name) {
  std::istringstream in(xbase::FixtureBytes("matcher/" + name));
  std::vector<Labelled> out;
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    const std::size_t tab = line.find('\t');
    Labelled l;
    l.line = line.substr(tab + 1);
    std::istringstream labels(line.substr(0, tab));
    for (std::string n; std::getline(labels, n, '|');) {
      if (std::stoi(n) != 0) l.right.insert(std::stoi(n));
    }
    out.push_back(std::move(l));
  }
  return out;
}

struct Figures {
  int lines = 0, naming = 0, made = 0, right = 0;
  double precision() const { return made == 0 ? 0 : static_cast<double>(right) / made; }
  double recall() const { return naming == 0 ? 0 : static_cast<double>(right) / naming; }
};

// Precision: codes right among codes made; recall: codes right among the
// lines that name an item of the list.  Wrong codes and misses are printed.
Figures Measure(const ItemMatcher& matcher, const std::vector<Labelled>& lines) {
  Figures f;
  for (const Labelled& l : lines) {
    ++f.lines;
    const ItemMatch m = matcher.Match(l.line);
    if (!l.right.empty()) ++f.naming;
    if (m) {
      ++f.made;
      if (l.right.count(m.itemno) != 0) {
        ++f.right;
      } else {
        std::printf("  wrong %d (%.2f): %s\n", m.itemno, m.score, l.line.c_str());
      }
    } else if (!l.right.empty()) {
      std::printf("  missed %d: %s\n", *l.right.begin(), l.line.c_str());
    }
  }
  return f;
}

TEST(ItemMatch, PrecisionAndRecallOnTheLabelledSets) {
  const std::vector<MasterRow> rows = FixtureMasterList();
  ASSERT_GE(rows.size(), 150U + kCategoryCount);
  const ItemMatcher matcher(rows);
  Figures all;
  for (const char* name : {"lines.txt", "heldout.txt"}) {
    const std::vector<Labelled> lines = FixtureLines(name);
    ASSERT_GE(lines.size(), 100U) << name;
    const Figures f = Measure(matcher, lines);
    std::printf("  %s: %d lines, %d naming an item; %d codes made, %d right: precision %.3f, recall %.3f\n", name,
                f.lines, f.naming, f.made, f.right, f.precision(), f.recall());
    all.lines += f.lines;
    all.naming += f.naming;
    all.made += f.made;
    all.right += f.right;
  }
  std::printf("  both: %d lines: precision %.3f, recall %.3f\n", all.lines, all.precision(), all.recall());
  RecordProperty("precision", std::to_string(all.precision()));
  RecordProperty("recall", std::to_string(all.recall()));
  EXPECT_GE(all.lines, 200);
  EXPECT_GE(all.precision(), 0.97);
  EXPECT_GE(all.recall(), 0.9);
}


// ---- The index against the plain scan ---------------------------------------

// Lines made of the list's own words, as a cook may write them: whole
// descriptions and pieces of them, words cut short ("choc"), in the plural,
// two written as one, alternatives, amounts, units and notes, mixed with
// words of other items.
std::vector<std::string> LinesFromWords(const std::vector<MasterRow>& rows, std::size_t count) {
  std::vector<std::vector<std::string>> descriptions;
  std::vector<std::string> vocabulary;
  for (const MasterRow& row : rows) {
    std::vector<std::string> words;
    std::string word;
    for (const char c : row.descrip + " ") {
      if (std::isalnum(static_cast<unsigned char>(c)) != 0 || static_cast<unsigned char>(c) >= 128) {
        word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      } else if (!word.empty()) {
        words.push_back(word);
        vocabulary.push_back(word);
        word.clear();
      }
    }
    if (!words.empty()) descriptions.push_back(words);
  }
  const char* const amounts[] = {"", "", "1", "2", "1 1/2", "1/4", "3-4", "a"};
  const char* const units[] = {"", "", "c ", "ts", "lb", "cn", "oz", "cloves", "pinch of", "large"};
  const char* const others[] = {"fresh", "chopped", "and", "or", "&", "of", "frozen", "stock", "scallions",
                                "hamburger", "to", "taste", "for", "water", "salt", "pepper"};
  const char* const notes[] = {"", "", "", ", chopped", "; drained", " (8 oz)", " to taste", "."};
  std::mt19937 rng(28);
  auto pick = [&](std::size_t n) { return static_cast<std::size_t>(rng() % n); };
  std::vector<std::string> lines;
  while (lines.size() < count) {
    std::string line = amounts[pick(std::size(amounts))];
    line += ' ';
    line += units[pick(std::size(units))];
    const std::vector<std::string>& d = descriptions[pick(descriptions.size())];
    const std::size_t from = pick(d.size());
    const std::size_t n = 1 + pick(std::min<std::size_t>(d.size() - from, 4));
    std::vector<std::string> words(d.begin() + static_cast<std::ptrdiff_t>(from),
                                   d.begin() + static_cast<std::ptrdiff_t>(from + n));
    for (std::string& w : words) {
      switch (pick(8)) {
        case 0: if (w.size() > 3) w.resize(3 + pick(w.size() - 3)); break;  // cut short
        case 1: w += "s"; break;
        case 2: w += "es"; break;
        case 3: w = vocabulary[pick(vocabulary.size())]; break;
        case 4: w = others[pick(std::size(others))]; break;
        default: break;
      }
    }
    if (pick(3) == 0) words.insert(words.begin() + static_cast<std::ptrdiff_t>(pick(words.size() + 1)),
                                   vocabulary[pick(vocabulary.size())]);
    for (std::size_t i = 0; i < words.size(); ++i) {
      line += i == 0 || pick(6) == 0 ? (i == 0 ? " " : "") : " ";  // now and then two written as one
      line += words[i];
    }
    line += notes[pick(std::size(notes))];
    if (pick(4) == 0) {
      for (char& c : line) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
    lines.push_back(line);
  }
  return lines;
}

// Match finds its candidates through the index of words and remembers what
// it found; the plain scan scores every item.  For every line and least
// score both name the same item with the same score, or both none.
TEST(ItemMatch, TheIndexNeverPassesOverTheItemAPlainScanPicks) {
  struct Set {
    const char* name;
    std::vector<MasterRow> rows;
    std::vector<std::string> lines;
  };
  std::vector<Set> sets;
  {
    Set fixture{"fixture list", FixtureMasterList(), {}};
    for (const char* name : {"lines.txt", "heldout.txt"}) {
      for (Labelled& l : FixtureLines(name)) fixture.lines.push_back(std::move(l.line));
    }
    const std::vector<std::string> made = LinesFromWords(fixture.rows, 4000);
    fixture.lines.insert(fixture.lines.end(), made.begin(), made.end());
    sets.push_back(std::move(fixture));
  }
  sets.push_back({"small list", SmallList(), LinesFromWords(SmallList(), 2000)});
  for (const Set& set : sets) {
    for (const double least : {ItemMatcher::kMinScore, 0.3, 0.9}) {
      const ItemMatcher matcher(set.rows);
      int coded = 0;
      std::vector<std::string> differ;
      // Twice over, so that the second pass is answered from memory.
      for (int pass = 0; pass < 2; ++pass) {
        for (const std::string& line : set.lines) {
          const ItemMatch fast = matcher.Match(line, least);
          const ItemMatch all = matcher.MatchScoringAll(line, least);
          if (all) ++coded;
          if (fast.itemno != all.itemno || fast.score != all.score || fast.ingredient != all.ingredient) {
            differ.push_back(line + ": index " + std::to_string(fast.itemno) + " " + std::to_string(fast.score) +
                             ", plain scan " + std::to_string(all.itemno) + " " + std::to_string(all.score));
          }
        }
      }
      for (std::size_t i = 0; i < std::min<std::size_t>(differ.size(), 10); ++i) {
        ADD_FAILURE() << set.name << ", least score " << least << ": " << differ[i];
      }
      EXPECT_TRUE(differ.empty()) << differ.size() << " lines differ";
      // The lines reach the cases that matter: many are coded, many not.
      EXPECT_GT(coded, static_cast<int>(set.lines.size()) / 10) << set.name << " " << least;
      std::printf("  %s, least score %.1f: %d of %zu lines coded\n", set.name, least, coded / 2, set.lines.size());
      EXPECT_LT(coded, static_cast<int>(set.lines.size()) * 2) << set.name << " " << least;
    }
  }
}

}  // namespace
}  // namespace pantrix
