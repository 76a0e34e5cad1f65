// The recipe search from the viewer: the form, what matches, the list of
// matches and the keys F and L.
#include "recipes/find_text.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace pantrix
