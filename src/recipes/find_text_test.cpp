// The recipe search from the viewer: the form, what matches, the list of
// matches and the keys F and L.
#include "recipes/find_text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "recipes/viewer_testing.h"

namespace pantrix {
namespace {

using testing::RecipeRow;
using testing::TrimRight;
namespace key = console::key;

class FindText : public testing::ViewerTest {
 protected:
  void SetUp() override {
    AddRecipes({
        {0, "CHICKEN SOUP", "Chicken, carrots", "Mom", "Boil gently.", false},
        {0, "HUMMUS", "chickpeas, tahini", "Cookbook", "Blend.", false},
        {0, "BEEF STEW", "beef", "Chicken Little", "Simmer SLOWLY for hours.", false},
        {0, "MOM'S PIE", "apples", "", "Bake.", false},
    });
  }
  // The form filled in: name, main ingredients, source, instructions.
  void Form(const std::string& name, const std::string& king, const std::string& source,
            const std::string& txt) {
    keys().Type(name + "\r" + king + "\r" + source + "\r" + txt + "\r");
  }
  // The texts of the match list (rows 2-22, columns 2-48), trimmed.
  static std::vector<std::string> ListOf(const console::Screen& sc) {
    std::vector<std::string> items;
    for (int row = 2; row <= 22; ++row) {
      const std::string t = TrimRight(console::ScreenText(sc, row, 2, 47));
      if (!t.empty()) items.push_back(t);
    }
    return items;
  }
  void ExpectShown(const console::Screen& sc, int number) {
    EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   " + std::to_string(number));
  }
};

// Slot i holds the i-th recipe when it matched; the record is kept.
TEST_F(FindText, WhatMatches) {
  struct Case {
    const char* what;
    SearchTexts texts;
    std::vector<std::string> slots;
  };
  const Case cases[] = {
      {"part of a word in any case", {"", "CHICK", "", ""}, {"1 CHICKEN SOUP", "2 HUMMUS", "", ""}},
      {"name or source", {"STEW", "", "MOM", ""}, {"1 CHICKEN SOUP", "", "3 BEEF STEW", ""}},
      {"the instructions", {"", "", "", "SLOW"}, {"", "", "3 BEEF STEW", ""}},
      {"nothing", {"PIZZA", "", "", ""}, {"", "", "", ""}},
      {"each field only its own", {"", "LITTLE", "", ""}, {"", "", "", ""}},
  };
  Session& ss = s();
  ss.g.RFILE = "RECIPES";
  FILL_NAMES(ss, 1);
  recipe_file::OpenRecipeFile(ss, "TEST");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> slots(4);
    EXPECT_EQ(SearchRecipes(ss, c.texts, slots), c.slots != std::vector<std::string>(4));
    std::vector<std::string> trimmed;
    for (const std::string& slot : slots) trimmed.push_back(TrimRight(slot));
    EXPECT_EQ(trimmed, c.slots);
  }
}

TEST_F(FindText, TheFormTheListAndTheChoice) {
  console::Attr highlighted{};
  RunViewer([&] {
    keys().Type("f");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(RowOf(sc, 1), " Searches are NOT case specific. You do NOT have to fill in all");
      EXPECT_EQ(RowOf(sc, 6), " file, the longer it will take to complete ANY search.");
      EXPECT_EQ(RowOf(sc, 8), " If you want to abort this function, simply press [RETURN] at");
      EXPECT_EQ(RowOf(sc, 9), " each of the prompts.");
      EXPECT_EQ(console::ScreenText(sc, 11, 1, 18), "     RECIPE NAME: ");
      EXPECT_EQ(console::ScreenText(sc, 12, 1, 18), "MAIN INGREDIENTS: ");
      EXPECT_EQ(console::ScreenText(sc, 13, 1, 18), "          SOURCE: ");
      EXPECT_EQ(console::ScreenText(sc, 14, 1, 18), "    INSTRUCTIONS: ");
      EXPECT_EQ(sc.cursor_row(), 11);
      EXPECT_EQ(sc.cursor_col(), 19);
      EXPECT_TRUE(sc.cursor_visible());
    });
    keys().Type("\rchick");
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 12, 19, 6), "CHICK "); });
    keys().Type("\r\r\r");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 1, 0, 3), "╔══");
      EXPECT_EQ(console::ScreenText(sc, 23, 48, 3), "══╝");
      EXPECT_EQ(console::ScreenText(sc, 1, 52, 19), "There are 2 recipes");
      EXPECT_EQ(console::ScreenText(sc, 8, 52, 14), "file you want.");
      EXPECT_EQ(console::ScreenText(sc, 10, 52, 23), std::string(23, ' '));  // no hints for 2
      EXPECT_EQ(console::ScreenText(sc, 21, 52, 25), "viewing recipes normally.");
      EXPECT_EQ(ListOf(sc), (std::vector<std::string>{"1 CHICKEN SOUP", "2 HUMMUS"}));
      highlighted = s().con.colors().enhanced;
      EXPECT_EQ(sc.At(2, 2).attr, highlighted);  // the first one
      EXPECT_NE(sc.At(3, 2).attr, highlighted);
    });
    Named(key::kDown);
    keys().Type("\r");
    Check([&](const console::Screen& sc) {
      ExpectShown(sc, 2);
      EXPECT_EQ(console::ScreenText(sc, 0, 6, 3), "TAB");  // the viewer's screen is back
    });
    keys().Type("-l");  // the list again, on the entry chosen last
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(ListOf(sc), (std::vector<std::string>{"1 CHICKEN SOUP", "2 HUMMUS"}));
      EXPECT_EQ(sc.At(3, 2).attr, highlighted);
      EXPECT_NE(sc.At(2, 2).attr, highlighted);
    });
    keys().Type("\x1B");  // Esc: the recipe stays
    Check([&](const console::Screen& sc) { ExpectShown(sc, 1); });
  });
}

TEST_F(FindText, TwentyMatchesShowTheScrollingHints) {
  std::vector<RecipeRow> more;
  for (int i = 0; i < 17; ++i) more.push_back({0, "CHICKEN " + std::to_string(i), "chicken", "", "", false});
  AddRecipes(more);
  RunViewer([&] {
    keys().Type("F");
    Form("", "chicken", "", "");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 1, 52, 20), "There are 18 recipes");
      EXPECT_EQ(console::ScreenText(sc, 10, 52, 23), std::string(23, ' '));
    });
    keys().Type("\x1B");
  });
  // Two more: 20.
  AddRecipes({{0, "CHICKEN A", "chicken", "", "", false}, {0, "CHICKEN B", "chicken", "", "", false}});
  RunViewer([&] {
    keys().Type("F");
    Form("", "chicken", "", "");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 1, 52, 20), "There are 20 recipes");
      EXPECT_EQ(console::ScreenText(sc, 10, 52, 23), "As you move through the");
      EXPECT_EQ(console::ScreenText(sc, 16, 52, 14), "a full window.");
      EXPECT_EQ(console::ScreenText(sc, 18, 52, 25), "Press [ENTER] to select a");
      EXPECT_EQ(ListOf(sc).size(), 20u);
    });
    keys().Type("\x1B");
  });
}

TEST_F(FindText, LookAtBeforeAnySearchOpensTheForm) {
  RunViewer([&] {
    keys().Type("L");
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 11, 1, 17), "     RECIPE NAME:"); });
    keys().Type("\r\r\r\r");  // nothing filled in: no search, alert 30
    Check([&](const console::Screen& sc) {
      EXPECT_TRUE(Shows(sc, "There are no recipes that match"));
      EXPECT_TRUE(Shows(sc, "the information you searched for."));
    });
    keys().Type(" ");
  });
}

TEST_F(FindText, AFailedSearchAfterAGoodOneLeavesLShowingAlertThirtyOnce) {
  RunViewer([&] {
    keys().Type("F");
    Form("SOUP", "", "", "");
    keys().Type("\r");  // recipe 1 chosen
    keys().Type("F");
    Form("PIZZA", "", "", "");
    Check([&](const console::Screen& sc) { EXPECT_TRUE(Shows(sc, "There are no recipes that match")); });
    keys().Type(" L");
    Check([&](const console::Screen& sc) { EXPECT_TRUE(Shows(sc, "There are no recipes that match")); });
    keys().Type(" L");  // the result is forgotten now: the form
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 11, 1, 17), "     RECIPE NAME:"); });
    keys().Type("\x1B ");
  });
}

TEST_F(FindText, AddAndDeleteForgetTheResult) {
  for (const char* forget : {"A", "DN\r", "DY\r"}) {
    SCOPED_TRACE(forget);
    RunViewer([&] {
      keys().Type("F");
      Form("", "", "", "BLEND");
      keys().Type("\r");  // recipe 2
      keys().Type(forget);
      keys().Type("L");
      Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 11, 1, 17), "     RECIPE NAME:"); });
      keys().Type("\x1B ");
    });
  }
}

// The remembered position lies beyond a shorter new list: the list starts
// on its last entry.
TEST_F(FindText, ARememberedPositionBeyondANewListStartsOnItsLastEntry) {
  RunViewer([&] {
    keys().Type("F");
    Form("", "", "", "e");  // every recipe
    Named(key::kDown, 3);
    keys().Type("\r");
    Check([&](const console::Screen& sc) { ExpectShown(sc, 4); });
    keys().Type("F");
    Form("", "CHICK", "", "");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(TrimRight(console::ScreenText(sc, 3, 2, 47)), "2 HUMMUS");
      EXPECT_EQ(sc.At(3, 2).attr, s().con.colors().enhanced);
      EXPECT_NE(sc.At(2, 2).attr, s().con.colors().enhanced);
    });
    keys().Type("\r");
    Check([&](const console::Screen& sc) { ExpectShown(sc, 2); });
  });
}

// The header fields alone are searched a block of records at a time; with
// an instructions text every record is read in turn.  Both give what the
// rule gives (the field with a-z as A-Z holds the text), over a file of
// three read blocks with texts at the ends of fields, across fields and
// records, at the block boundaries, CP437 letters, lower case in the file,
// empty fields, deleted records (searched as any other) and a number that
// is not the record's.
class SearchPaths : public testing::ViewerTest {
 protected:
  static constexpr int kRecipes = 1200;  // 126-byte records: 520 to a block
  void SetUp() override {
    std::vector<RecipeRow> rows;
    for (int k = 1; k <= kRecipes; ++k) {
      rows.push_back({0, "RECIPE " + std::to_string(k), "beef", k % 3 == 0 ? "" : "page " + std::to_string(k),
                      k % 50 == 0 ? "Add the chicken stock." : "", false});
    }
    auto set = [&](int k, std::string name, std::string king, std::string source) {
      RecipeRow& r = rows[static_cast<std::size_t>(k - 1)];
      if (!name.empty()) r.name = name;
      if (!king.empty()) r.king = king;
      if (!source.empty()) r.source = source;
    };
    set(1, "CHICKEN SOUP", "", "");                        // at the start
    set(2, std::string(33, 'X') + "CHICKEN", "", "");      // at the very end
    set(3, std::string(36, 'Y') + "CHIC", "KEN STOCK", "");  // across two fields
    set(4, "", "chicken, rice", "");                       // lower case; deleted below
    set(5, "", "", "Grandma's Chicken");
    set(6, "PI\xA4" "A COLADA", "", "");                   // CP437 n-tilde
    set(7, "pi\xA5" "a colada", "", "");                   // CP437 capital N-tilde
    set(8, "", std::string(23, 'Z') + "CHICKEN", "");      // number 88 below
    set(519, "", "", std::string(36, 'W') + "CHIC");
    set(520, std::string(33, '.') + "CHICKEN", "", "");    // the first block's last record
    set(521, "", "chicken", "");                           // the second block's first; deleted
    set(1040, "", "", std::string(33, 'V') + "CHICKEN");
    set(1041, "CHICKEN", "", "");
    set(1100, "", "Chicken", "");
    AddRecipes(rows);
    Session& ss = s();
    ss.g.RFILE = "RECIPES";
    FILL_NAMES(ss, 1);
    recipe_file::OpenRecipeFile(ss, "TEST");
    for (std::uint32_t r : {4u, 521u}) {
      ASSERT_TRUE(ss.db.Goto(r).ok());
      ASSERT_TRUE(ss.db.Delete().ok());
    }
    ASSERT_TRUE(ss.db.Goto(8).ok());
    ASSERT_TRUE(ss.db.ReplaceNum(recipe_file::RNUM, 88).ok());
  }
  // The rule, record by record through the fields' values.
  std::vector<std::string> Rule(const SearchTexts& t, std::size_t slots) {
    Session& ss = s();
    auto holds = [](std::string field, const std::string& text) {
      for (char& c : field) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
      return !text.empty() && field.find(text) != std::string::npos;
    };
    std::vector<std::string> out(slots);
    for (std::uint32_t r = 1; r <= std::min<std::size_t>(ss.db.LastRec(), slots); ++r) {
      EXPECT_TRUE(ss.db.Goto(r).ok());
      if (holds(*ss.db.GetStr(recipe_file::NAME), t.name) || holds(*ss.db.GetStr(recipe_file::KING), t.king) ||
          holds(*ss.db.GetStr(recipe_file::SOURCE), t.source) || holds(*ss.db.GetMemo(recipe_file::TXT), t.txt)) {
        out[r - 1] = std::to_string(static_cast<int>(*ss.db.GetNum(recipe_file::RNUM))) + " " +
                     *ss.db.GetStr(recipe_file::NAME);
      }
    }
    return out;
  }
  static std::vector<int> Matched(const std::vector<std::string>& slots) {
    std::vector<int> records;
    for (std::size_t i = 0; i < slots.size(); ++i) {
      if (!slots[i].empty()) records.push_back(static_cast<int>(i + 1));
    }
    return records;
  }
};

TEST_F(SearchPaths, BlockSearchAndRecordByRecordSearchGiveTheRulesMatches) {
  Session& ss = s();
  // The bytes from the last four of record 519's SOURCE through the start
  // of record 520's NAME: found only across two records.
  ASSERT_TRUE(ss.db.Goto(519).ok());
  std::string across(ss.db.RecordBytes().substr(111));
  ASSERT_TRUE(ss.db.Goto(520).ok());
  across += ss.db.RecordBytes().substr(0, 12);
  ASSERT_EQ(across.substr(0, 4), "CHIC");
  struct Case {
    const char* what;
    SearchTexts texts;
    std::optional<std::vector<int>> records;  // the records matching, where known
  };
  const Case cases[] = {
      {"name", {"CHICKEN", "", "", ""}, std::vector<int>{1, 2, 520, 1041}},
      {"main ingredients", {"", "CHICKEN", "", ""}, std::vector<int>{4, 8, 521, 1100}},
      {"source", {"", "", "CHICKEN", ""}, std::vector<int>{5, 1040}},
      {"all three", {"CHICKEN", "CHICKEN", "CHICKEN", ""}, std::vector<int>{1, 2, 4, 5, 8, 520, 521, 1040, 1041, 1100}},
      {"CP437 n-tilde", {"PI\xA4" "A", "", "", ""}, std::vector<int>{6}},
      {"CP437 capital N-tilde", {"PI\xA5" "A", "", "", ""}, std::vector<int>{7}},
      {"the start of a field", {"", "KEN", "", ""}, std::vector<int>{3, 4, 8, 521, 1100}},
      {"across two records", {"", "", across, ""}, std::vector<int>{}},
      {"many in every block", {"RECIPE 52", "", "", ""}, std::nullopt},
      {"one letter everywhere", {"E", "E", "E", ""}, std::nullopt},
      {"as long as the field", {std::string(33, 'X') + "CHICKEN", "", "", ""}, std::vector<int>{2}},
      {"longer than the field", {std::string(34, 'X') + "CHICKEN", "", "", ""}, std::vector<int>{}},
      {"the blanks of empty fields", {"", "", "    ", ""}, std::nullopt},
  };
  for (const Case& c : cases) {
    for (const std::size_t slots : {std::size_t{kRecipes}, std::size_t{1000}}) {
      SCOPED_TRACE(std::string(c.what) + " in " + std::to_string(slots) + " slots");
      std::vector<std::string> by_block(slots), by_record(slots);
      SearchTexts with_txt = c.texts;
      with_txt.txt = "\x01";  // in no instructions: the record-by-record search, same matches
      const std::vector<std::string> want = Rule(c.texts, slots);
      EXPECT_EQ(SearchRecipes(ss, c.texts, by_block), !Matched(want).empty());
      EXPECT_EQ(SearchRecipes(ss, with_txt, by_record), !Matched(want).empty());
      EXPECT_EQ(by_block, want);
      EXPECT_EQ(by_record, want);
      if (c.records) {
        std::vector<int> records;
        for (int r : *c.records) {
          if (r <= static_cast<int>(slots)) records.push_back(r);
        }
        EXPECT_EQ(Matched(want), records);
      }
    }
  }
  // The number comes from the record, the name as stored.
  std::vector<std::string> slots(kRecipes);
  ASSERT_TRUE(SearchRecipes(ss, {"", "CHICKEN", "", ""}, slots));
  EXPECT_EQ(slots[7], "88 RECIPE 8" + std::string(32, ' '));
  // With the instructions: a header match or a memo match.
  std::vector<std::string> with_memo(kRecipes);
  ASSERT_TRUE(SearchRecipes(ss, {"SOUP", "", "", "CHICKEN STOCK"}, with_memo));
  std::vector<int> want = {1};
  for (int k = 50; k <= kRecipes; k += 50) want.push_back(k);
  EXPECT_EQ(Matched(with_memo), want);
  EXPECT_EQ(with_memo, Rule({"SOUP", "", "", "CHICKEN STOCK"}, kRecipes));
}

}  // namespace
}  // namespace pantrix
