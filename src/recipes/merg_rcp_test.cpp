// Recipes, "Merge": what is copied and how it is numbered, the source left
// as it was, the screens of the dialog, CHANGE PARAMETERS, and the
// refusals (a missing part, a file into itself, the 9,999 limit).
#include "recipes/merg_rcp.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "recipes/recipe_testing.h"
#include "ui/colors.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;
using testing::DataDir;
using testing::Recipe;

std::vector<Recipe> Numbered(const std::string& prefix, int n, int first = 1) {
  std::vector<Recipe> out;
  for (int i = first; i < first + n; ++i) {
    const std::string k = std::to_string(i);
    out.push_back({prefix + " " + k, "king " + k, "source " + k,
                   "Step one of " + k + ".\r\n" + std::string(static_cast<std::size_t>(i * 97 % 1500), 'x'),
                   i % 2 == 0});
  }
  return out;
}

std::vector<Recipe> Untagged(std::vector<Recipe> recipes) {
  for (Recipe& r : recipes) r.tag = false;
  return recipes;
}

// A directory ready for a merge: RECIPES, empty (the first in the picker's
// order), SOUPS with four recipes and TEN with ten; with the keys of the
// dialog.
class MergeDir {
 public:
  MergeDir() {
    d.InstallFresh();
    testing::MakeRecipeFile(s(), "SOUPS", source);
    testing::MakeRecipeFile(s(), "TEN", dest);
  }
  Session& s() { return d.s(); }
  void Check(std::function<void(const console::Screen&)> check) { d.keys().Checkpoint(std::move(check)); }
  // Keys for the picker: the n-th recipe file (RECIPES, SOUPS, TEN).
  void Pick(int n) {
    for (int i = 1; i < n; ++i) d.keys().PushCode(console::key::kDown);
    d.keys().PushCode(kEnter);
  }
  // The dialog up to the last question: Enter, the source, the letter,
  // Enter, the destination.
  void Dialog(int from, char which, int into) {
    d.keys().PushCode(kEnter);
    Pick(from);
    d.keys().PushCode(which);
    d.keys().PushCode(kEnter);
    Pick(into);
  }
  // MERG_RCP run to a refusal that waits for a key (DataDir::RunToMessage).
  std::string Refusal() { return d.RunToMessage(MERG_RCP); }
  std::vector<std::uint32_t> TenIndex() { return testing::IndexRecords(s().fs, "C:\\FOOD\\TEN.NTX"); }

  DataDir d;
  const std::vector<Recipe> source = Numbered("soup", 4);
  const std::vector<Recipe> dest = Numbered("dish", 10);
};

class MergRcpTest : public ::testing::Test, public MergeDir {};

TEST_F(MergRcpTest, AllRecipesFollowTheDestinationsOwnUntagged) {
  const auto table = d.FileBytes("SOUPS.DBF"), memo = d.FileBytes("SOUPS.DBT"), index = d.FileBytes("SOUPS.NTX");
  Dialog(2, 'a', 3);
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  std::vector<Recipe> want = dest;
  for (const Recipe& r : Untagged(source)) want.push_back(r);
  EXPECT_EQ(testing::ReadRecipes(s(), "TEN"), want);
  EXPECT_EQ(TenIndex(), testing::OneTo(14));
  // The source is byte for byte what it was, and is the current file.
  EXPECT_EQ(d.FileBytes("SOUPS.DBF"), table);
  EXPECT_EQ(d.FileBytes("SOUPS.DBT"), memo);
  EXPECT_EQ(d.FileBytes("SOUPS.NTX"), index);
  EXPECT_EQ(s().g.RFILE, "SOUPS");
}

TEST_F(MergRcpTest, TaggedOnlyCopiesTheTaggedOnes) {
  Dialog(3, 'T', 2);
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  std::vector<Recipe> want = source;
  for (const Recipe& r : dest)
    if (r.tag) want.push_back({r.name, r.king, r.source, r.txt, false});
  EXPECT_EQ(testing::ReadRecipes(s(), "SOUPS"), want);
  EXPECT_EQ(want.size(), 9u);
}

// From a file without tagged recipes nothing is appended, and the
// destination's index is still built anew: a stale one (of the empty
// RECIPES) comes back whole.
TEST_F(MergRcpTest, TaggedOnlyWithoutTaggedRecipesStillRebuildsTheIndex) {
  d.PutFile("TEN.NTX", *d.FileBytes("RECIPES.NTX"));
  ASSERT_EQ(TenIndex(), std::vector<std::uint32_t>{});
  Dialog(1, 't', 3);
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  EXPECT_EQ(testing::ReadRecipes(s(), "TEN"), dest);
  EXPECT_EQ(TenIndex(), testing::OneTo(10));
}

TEST_F(MergRcpTest, TheFourScreens) {
  const std::string flip = FlipColor(s().g.MENUCOLOR, 1);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 2), " To merge recipes from one file to another, you must choose");
    EXPECT_EQ(console::ScreenRow(sc, 3), " a SOURCE file and a DESTINATION file.  The SOURCE file is");
    EXPECT_EQ(console::ScreenRow(sc, 4), " the file containing the recipes you want to move.  The");
    EXPECT_EQ(console::ScreenRow(sc, 5), " DESTINATION file is the file where you want them put.");
    EXPECT_EQ(sc.At(3, 1).attr, console::ParseColorSetting(flip).standard);
    EXPECT_EQ(console::ScreenRow(sc, 7), " First you must choose the SOURCE file.");
    EXPECT_EQ(sc.At(7, 1).attr, console::ParseColorSetting(s().g.MENUCOLOR).standard);
    EXPECT_EQ(console::ScreenRow(sc, 9), "          [ESC] = ABORT");
    EXPECT_EQ(console::ScreenRow(sc, 10), "            ◄─┘ = CHOOSE SOURCE FILE");
  });
  d.keys().Type("x");  // ignored
  d.keys().PushCode(kEnter);
  Pick(2);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 7), " You may choose to merge ALL recipes or only the TAGGED");
    EXPECT_EQ(console::ScreenRow(sc, 8), " recipes into the DESTINATION file.");
    EXPECT_EQ(console::ScreenRow(sc, 10), "          [ESC] = ABORT");
    EXPECT_EQ(console::ScreenRow(sc, 11), "            [A] = ALL RECIPES");
    EXPECT_EQ(console::ScreenRow(sc, 12), "            [T] = TAGGED RECIPES ONLY");
    EXPECT_EQ(console::ScreenRow(sc, 20), "      SOURCE: SOUPS");
    EXPECT_EQ(console::ScreenRow(sc, 2), " To merge recipes from one file to another, you must choose");
  });
  d.keys().Type("x\r");  // ignored
  d.keys().PushCode('A');
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 7), " You must choose the DESTINATION file.");
    EXPECT_EQ(console::ScreenRow(sc, 8), "");
    EXPECT_EQ(console::ScreenRow(sc, 9), "          [ESC] = ABORT");
    EXPECT_EQ(console::ScreenRow(sc, 10), "            ◄─┘ = CHOOSE DESTINATION FILE");
    for (int row = 11; row <= 19; ++row) EXPECT_EQ(console::ScreenRow(sc, row), "") << row;
    EXPECT_EQ(console::ScreenRow(sc, 20), "      SOURCE: SOUPS");
    EXPECT_EQ(console::ScreenRow(sc, 22), "       MERGE: ALL RECIPES");
  });
  d.keys().PushCode(kEnter);
  Pick(3);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 7), " PANTRIX will now merge ALL RECIPES from SOUPS");
    EXPECT_EQ(console::ScreenRow(sc, 8), " into TEN if you choose to continue.");
    EXPECT_EQ(console::ScreenRow(sc, 10), "          [ESC] = ABORT");
    EXPECT_EQ(console::ScreenRow(sc, 11), "            [C] = CHANGE PARAMETERS");
    EXPECT_EQ(console::ScreenRow(sc, 12), "            ◄─┘ = CONTINUE");
    EXPECT_EQ(console::ScreenRow(sc, 20), "      SOURCE: SOUPS");
    EXPECT_EQ(console::ScreenRow(sc, 21), " DESTINATION: TEN");
    EXPECT_EQ(console::ScreenRow(sc, 22), "       MERGE: ALL RECIPES");
  });
  d.keys().Type("x");  // ignored
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  const console::Screen& sc = d.screen();
  EXPECT_EQ(console::ScreenRow(sc, 7), "          MERGING FILES");
  for (int row = 8; row <= 19; ++row) EXPECT_EQ(console::ScreenRow(sc, row), "") << row;
  EXPECT_EQ(testing::ReadRecipes(s(), "TEN").size(), 14u);
}

// Esc at every prompt and in both pickers: nothing merged.
TEST_F(MergRcpTest, EscAtEveryStepMergesNothing) {
  const auto table = d.FileBytes("TEN.DBF");
  const std::vector<std::function<void()>> before_esc = {
      [] {},
      [&] { d.keys().PushCode(kEnter); },
      [&] { d.keys().PushCode(kEnter); Pick(2); },
      [&] { d.keys().PushCode(kEnter); Pick(2); d.keys().PushCode('a'); },
      [&] { d.keys().PushCode(kEnter); Pick(2); d.keys().PushCode('a'); d.keys().PushCode(kEnter); },
      [&] { Dialog(2, 'a', 3); },
  };
  for (std::size_t i = 0; i < before_esc.size(); ++i) {
    SCOPED_TRACE(i);
    before_esc[i]();
    d.keys().PushCode(kEsc);
    EXPECT_EQ(MERG_RCP(s()), 0);
    EXPECT_TRUE(d.keys().Finish());
    EXPECT_EQ(d.FileBytes("TEN.DBF"), table);
  }
}

// C runs the dialog again inside; that run merges, and the outer one then
// ends on Enter (or Esc) without a second merge.
TEST_F(MergRcpTest, ChangeParametersMergesOnce) {
  for (const int last : {kEnter, kEsc}) {
    SCOPED_TRACE(last);
    MergeDir m;
    // First run: TEN into SOUPS, all; then C.
    m.Dialog(3, 'a', 2);
    m.d.keys().PushCode('c');
    // The nested run: SOUPS into TEN, all, Enter.
    m.Dialog(2, 'A', 3);
    m.d.keys().PushCode(kEnter);
    // Back in the first run's question.
    m.d.keys().Type("x");  // ignored
    m.d.keys().PushCode(last);
    EXPECT_EQ(MERG_RCP(m.s()), 0);
    EXPECT_TRUE(m.d.keys().Finish());
    std::vector<Recipe> want = m.dest;
    for (const Recipe& r : Untagged(m.source)) want.push_back(r);
    EXPECT_EQ(testing::ReadRecipes(m.s(), "TEN"), want);
    EXPECT_EQ(testing::ReadRecipes(m.s(), "SOUPS"), m.source);
  }
}

TEST_F(MergRcpTest, AFileIntoItselfIsRefused) {
  const auto table = d.FileBytes("TEN.DBF"), memo = d.FileBytes("TEN.DBT");
  Dialog(3, 'a', 3);
  d.keys().PushCode(kEnter);
  const std::string shown = Refusal();
  EXPECT_NE(shown.find("The SOURCE and the DESTINATION are both TEN."), std::string::npos) << shown;
  EXPECT_NE(shown.find("A recipe file cannot be merged into itself."), std::string::npos) << shown;
  EXPECT_EQ(d.FileBytes("TEN.DBF"), table);
  EXPECT_EQ(d.FileBytes("TEN.DBT"), memo);
}

// A missing part of the destination, then of the source: alert 1 names it
// and nothing is merged.
TEST_F(MergRcpTest, AMissingPartIsNamed) {
  struct Case {
    const char* file;
    const char* alert;
  };
  for (const Case& c : {Case{"TEN.DBF", "Unable to locate TEN.DBF on C:\\FOOD."},
                        Case{"SOUPS.DBF", "Unable to locate SOUPS.DBF on C:\\FOOD."}}) {
    SCOPED_TRACE(c.file);
    MergeDir m;
    const auto memo = m.d.FileBytes("TEN.DBT");
    ASSERT_TRUE(m.s().fs.ERASE(std::string("C:\\FOOD\\") + c.file).ok());
    const auto table = m.d.FileBytes("TEN.DBF");
    m.Dialog(2, 'a', 3);  // SOUPS into TEN
    m.d.keys().PushCode(kEnter);
    const std::string shown = m.Refusal();
    EXPECT_NE(shown.find(c.alert), std::string::npos) << shown;
    EXPECT_EQ(m.s().g.RFILE, "NONE");
    EXPECT_EQ(m.d.FileBytes("TEN.DBF"), table);
    EXPECT_EQ(m.d.FileBytes("TEN.DBT"), memo);
  }
}

// An index missing from the destination and from the source: each is
// built again by the opening check (the source's while the destination is
// open in area 5), and the merge goes on as with the indexes there.
TEST_F(MergRcpTest, MissingIndexesAreBuiltAgainAndTheMergeGoesOn) {
  const auto index = d.FileBytes("SOUPS.NTX");
  ASSERT_TRUE(s().fs.ERASE("C:\\FOOD\\TEN.NTX").ok());
  ASSERT_TRUE(s().fs.ERASE("C:\\FOOD\\SOUPS.NTX").ok());
  Dialog(2, 'a', 3);
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  std::vector<Recipe> want = dest;
  for (const Recipe& r : Untagged(source)) want.push_back(r);
  EXPECT_EQ(testing::ReadRecipes(s(), "TEN"), want);
  EXPECT_EQ(TenIndex(), testing::OneTo(14));
  EXPECT_EQ(d.FileBytes("SOUPS.NTX"), index);  // the same index as made with the file
}

// The destination would hold more than 9,999 recipes: both counts, and
// nothing changes.
TEST_F(MergRcpTest, PastNineThousandNineHundredNinetyNineNothingIsMerged) {
  for (const char* part : {"TEN.DBF", "TEN.DBT", "TEN.NTX"})
    ASSERT_TRUE(s().fs.ERASE(std::string("C:\\FOOD\\") + part).ok());
  testing::MakeRecipeFile(s(), "TEN", Numbered("dish", 9996));
  const auto table = d.FileBytes("TEN.DBF"), memo = d.FileBytes("TEN.DBT"), index = d.FileBytes("TEN.NTX");
  Dialog(2, 'a', 3);
  d.keys().PushCode(kEnter);
  const std::string shown = Refusal();
  EXPECT_NE(shown.find("SOUPS holds 4 recipes and TEN holds 9,996."), std::string::npos) << shown;
  EXPECT_NE(shown.find("A recipe file holds at most 9,999 recipes."), std::string::npos) << shown;
  EXPECT_NE(shown.find("Nothing has been merged."), std::string::npos) << shown;
  EXPECT_EQ(d.FileBytes("TEN.DBF"), table);
  EXPECT_EQ(d.FileBytes("TEN.DBT"), memo);
  EXPECT_EQ(d.FileBytes("TEN.NTX"), index);
  // The two tagged ones fit (9,998).
  Dialog(2, 't', 3);
  d.keys().PushCode(kEnter);
  EXPECT_EQ(MERG_RCP(s()), 1);
  EXPECT_EQ(testing::ReadRecipes(s(), "TEN").size(), 9998u);
}

}  // namespace
}  // namespace pantrix
