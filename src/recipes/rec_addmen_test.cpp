// The viewer's M (a menu entry for the recipe on screen) and A on a full
// recipe file.
#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "recipes/viewer_testing.h"
#include "run_command.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::TrimRight;

// The data directory sits on the host's disk, since MENU.DBF is read back by a separate Python
// process that needs a real path.
class RecAddMen : public testing::ViewerTest {
 protected:
  RecAddMen() : ViewerTest(DataDir::Disk::kHost) {}

  // MENU.DBF as dbfread reads it: one line per entry.
  std::string MenuRows() {
    // An empty table prints nothing, so "" means that no entry was added; a blank date prints as
    // None.
    const interop::CommandResult r = interop::RunCommand(
        {"/usr/bin/python3", "-c",
         "import sys, dbfread\n"
         "for r in dbfread.DBF(sys.argv[1]):\n"
         "  print(r['DATE'], r['ORDER'], repr(r['RFILE']), r['RNUM'], repr(r['WORDS']))\n",
         d_.HostPath("MENU.DBF")});
    // EXPECT rather than ASSERT: gtest's ASSERT macros return without a value and don't compile in
    // a function that returns a string.
    EXPECT_EQ(r.exit_code, 0) << r.err;
    return r.out;
  }
};

TEST_F(RecAddMen, AppendsAnUndatedEntryNamingTheFileAndTheRecipe) {
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  AddNumbered(3);
  RunViewer([&] {
    // Each + steps one recipe on before the M, so recipes 2 and 3 are entered and recipe 1 is not;
    // both cases of the key are tried.
    keys().Type("+m");
    keys().Type("+M");
  });
  EXPECT_EQ(MenuRows(),
            "None 0 'RECIPES.DBF' 2 'RECIPE 2'\n"
            "None 0 'RECIPES.DBF' 3 'RECIPE 3'\n");
}

TEST_F(RecAddMen, ARecipeFileNameTooLongForTheMenuIsRefused) {
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  AddNumbered(1, 1);
  // LONGNAME9.DBF has 13 characters, one more than the 12 of MENU.DBF's RFILE field.
  AddRecipes({{0, "LONG ONE", "", "", "", false}}, "LONGNAME9");  // listed first
  RunViewer([&] {
    keys().Type("M");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "LONG ONE");
      EXPECT_EQ(TrimRight(RowOf(sc, 24)),
                std::string(10, ' ') + "The name of this recipe file is too long for the menu plan.");
    });
    // Ends the message's wait of up to three seconds.
    keys().Type(" ");
  });
  EXPECT_EQ(MenuRows(), "");
}

TEST_F(RecAddMen, AMissingMenuTableOrIndexIsNamed) {
  AddNumbered(1);
  // The order matters: REC_ADDMEN looks for MENU.DBF first, and a removed file stays removed in
  // the next pass. With MENU.DBF gone first, its alert would come up in both passes and the index
  // would never be named.
  for (const char* missing : {"MDATE.NTX", "MENU.DBF"}) {
    SCOPED_TRACE(missing);
    ASSERT_EQ(std::remove(d_.HostPath(missing).c_str()), 0);
    RunViewer([&] {
      keys().Type("M");
      Check([&](const console::Screen& sc) {
        EXPECT_TRUE(Shows(sc, "Unable to locate " + std::string(missing) + " on " + d_.dir_value() + "."));
      });
      keys().Type(" ");
      // Area 5 is still the recipes': the viewer goes on.
      keys().Type("T");
      Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: Y"); });
      // Takes the tag off again, so that the T of the second pass turns it on and shows Y as well.
      keys().Type("T");
    });
  }
}

// 9,999 recipes fill RNUM's four digits: A refuses a 10,000th and leaves
// the files as they were.
class RecipeFileFull : public testing::ViewerTest {};

TEST_F(RecipeFileFull, AddIsRefusedAndTheFilesStayAsTheyWere) {
  Session& ss = s();
  ss.g.RFILE = "RECIPES";
  FILL_NAMES(ss, 1);
  ASSERT_TRUE(ss.db.Select(5).ok());
  ASSERT_TRUE(ss.db.Use(ss.g.FN[5]).ok());
  for (std::uint32_t k = 1; k <= recipe_file::kMaxRecipes; ++k) {
    ASSERT_TRUE(ss.db.AppendBlank().ok());
    ASSERT_TRUE(ss.db.ReplaceNum(recipe_file::RNUM, k).ok());
  }
  // The index is built in one go over the finished records; none is open while they are appended.
  ASSERT_TRUE(ss.db.IndexOn("rnum", ss.g.NX[6]).ok());
  ss.db.CloseArea();
  // Taken after CloseArea and before the viewer starts, so any byte the refused A writes to one of
  // the three files shows up as a difference.
  const auto dbf = d_.FileBytes("RECIPES.DBF");
  const auto dbt = d_.FileBytes("RECIPES.DBT");
  const auto ntx = d_.FileBytes("RECIPES.NTX");
  RunViewer([&] {
    keys().Type("A");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(19, ' ') + "This recipe file is full (9,999 recipes).");
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   1");
    });
    keys().Type(" ");
  });
  EXPECT_EQ(d_.FileBytes("RECIPES.DBF"), dbf);
  EXPECT_EQ(d_.FileBytes("RECIPES.DBT"), dbt);
  EXPECT_EQ(d_.FileBytes("RECIPES.NTX"), ntx);
}

}  // namespace
}  // namespace pantrix
