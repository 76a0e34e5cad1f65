// Recipes, "Delete": the warning, the dots as each file goes, the three
// files gone and RFILE "NONE"; the ways out that delete nothing; RECIPES
// made again by the start-up check.
#include "recipes/del_rcp.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_dir_testing.h"
#include "console/keys.h"
#include "data/file_ck.h"
#include "recipes/recipe_testing.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;
using testing::DataDir;

bool Has(DataDir& d, const std::string& name) { return d.FileBytes(name).has_value(); }

TEST(DelRcp, TheWarningTheDotsAndTheThreeFilesGone) {
  // The whole key script is queued before DEL_RCP is called, since the call does not return until
  // the picker, the warning and the closing message have each had a key. A checkpoint looks at the
  // screen between two keys.
  DataDir d;
  d.InstallFresh();
  testing::MakeRecipeFile(d.s(), "SOUPS", {{"PEA SOUP", "peas", "me", "Boil.", false}});
  d.keys().PushCode(console::key::kDown);
  d.keys().PushCode(kEnter);  // SOUPS, after RECIPES
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 2), " The recipe file you've chosen to delete is SOUPS.");
    EXPECT_EQ(console::ScreenRow(sc, 3), " If you choose to continue, this file and all of the");
    EXPECT_EQ(console::ScreenRow(sc, 4), " recipes in it will be removed PERMANENTLY from the disk.");
    EXPECT_EQ(console::ScreenRow(sc, 6), "          [ESC] = ABORT");
    EXPECT_EQ(console::ScreenRow(sc, 7), "          ◄─┘ = CONTINUE");
    EXPECT_EQ(console::ScreenRow(sc, 10), "");
  });
  d.keys().Type("x");  // ignored
  d.keys().PushCode(kEnter);
  d.keys().Checkpoint([&](const console::Screen& sc) {
    // Three writes make this row: "DELETING FILES ." fills columns 5 to 20, then single dots go to
    // columns 22 and 24.
    EXPECT_EQ(console::ScreenRow(sc, 10), "     DELETING FILES . . .");
    EXPECT_EQ(console::ScreenRow(sc, 12),
              "     SOUPS has been deleted.  Press any key to return to the MAIN MENU.");
    // The files are already gone while the closing message waits for its key.
    EXPECT_FALSE(Has(d, "SOUPS.DBF") || Has(d, "SOUPS.DBT") || Has(d, "SOUPS.NTX"));
  });
  d.keys().Type("x");
  EXPECT_EQ(DEL_RCP(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(d.s().g.RFILE, "NONE");
  // DEL_RCP clears RFILE and then calls FILL_NAMES, so "NONE" and this empty name are what
  // FILL_NAMES leaves for a cleared file name.
  EXPECT_EQ(d.s().g.FN[5], "");
  EXPECT_TRUE(Has(d, "RECIPES.DBF") && Has(d, "RECIPES.DBT") && Has(d, "RECIPES.NTX"));
}

TEST(DelRcp, WaysOutThatDeleteNothing) {
  {
    SCOPED_TRACE("Esc in the picker");
    DataDir d;
    d.InstallFresh();
    d.keys().PushCode(kEsc);
    EXPECT_EQ(DEL_RCP(d.s()), 0);
    EXPECT_TRUE(Has(d, "RECIPES.DBF"));
    EXPECT_EQ(d.s().g.RFILE, "NONE");
  }
  {
    SCOPED_TRACE("Esc at the warning");
    DataDir d;
    d.InstallFresh();
    d.keys().PushCode(kEnter);
    // Esc answers the warning, and DEL_RCP returns before it opens the table or moves a file.
    d.keys().PushCode(kEsc);
    EXPECT_EQ(DEL_RCP(d.s()), 0);
    EXPECT_TRUE(d.keys().Finish());
    EXPECT_TRUE(Has(d, "RECIPES.DBF") && Has(d, "RECIPES.DBT") && Has(d, "RECIPES.NTX"));
    EXPECT_EQ(d.s().g.RFILE, "NONE");
  }
  {
    SCOPED_TRACE("no recipe file: alert 23");
    DataDir d;
    d.InstallFresh();
    // Losing the .DBT alone is enough for the picker to find no recipe file, though the other two
    // parts remain. In the next case the .DBF is missing instead: the picker still offers RECIPES,
    // and SetRecipeFile reports the missing part.
    ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\RECIPES.DBT").ok());
    const std::string shown = d.RunToMessage(DEL_RCP);
    EXPECT_NE(shown.find("There are no recipe files on"), std::string::npos) << shown;
    EXPECT_NE(shown.find("drive/path: C:\\FOOD"), std::string::npos) << shown;
    EXPECT_TRUE(Has(d, "RECIPES.DBF") && Has(d, "RECIPES.NTX"));
  }
  {
    SCOPED_TRACE("a missing part: alert 1, nothing deleted");
    DataDir d;
    d.InstallFresh();
    ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\RECIPES.DBF").ok());
    d.keys().PushCode(kEnter);
    const std::string shown = d.RunToMessage(DEL_RCP);
    EXPECT_NE(shown.find("Unable to locate RECIPES.DBF on C:\\FOOD."), std::string::npos) << shown;
    EXPECT_TRUE(Has(d, "RECIPES.DBT") && Has(d, "RECIPES.NTX"));
    // DEL_RCP returns at once when SetRecipeFile fails, without calling NoRecipeFile, so "NONE"
    // here does not come from that reset.
    EXPECT_EQ(d.s().g.RFILE, "NONE");
  }
}

// RECIPES may go; the start-up check makes an empty one again.
TEST(DelRcp, RecipesIsMadeAgainAtTheNextStart) {
  DataDir d;
  d.LoadLegacy();
  // Three recipes at the start make the count of 0 at the end meaningful: the file is a new one,
  // not the old one kept.
  ASSERT_EQ(testing::ReadRecipes(d.s(), "RECIPES").size(), 3u);
  // One key for each wait: the picker, the warning, the closing message.
  d.keys().Type("\r\rx");
  EXPECT_EQ(DEL_RCP(d.s()), 1);
  EXPECT_FALSE(Has(d, "RECIPES.DBF") || Has(d, "RECIPES.DBT") || Has(d, "RECIPES.NTX"));
  ASSERT_TRUE(FILE_CK(d.s(), 0));
  EXPECT_TRUE(Has(d, "RECIPES.DBF") && Has(d, "RECIPES.DBT") && Has(d, "RECIPES.NTX"));
  EXPECT_EQ(testing::ReadRecipes(d.s(), "RECIPES").size(), 0u);
  // The other files of the old directory were kept.
  EXPECT_TRUE(Has(d, "MENU.DBF") && Has(d, "MDATE.NTX"));
}

}  // namespace
}  // namespace pantrix
