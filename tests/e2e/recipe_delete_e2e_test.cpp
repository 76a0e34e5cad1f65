// The real program on an old user's data directory: a recipe deleted in the
// viewer, and the menu entries that named the recipes after it still bring
// the right recipe's items to the shopping list; Recipes, Delete of a file
// that a second copy of the program has open in its viewer is refused.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace {

namespace xterm = e2e::xterm;
using namespace e2e::shell;

// The old directory's RECIPES holds CHILI CON CARNE (1), PANCAKES (2) and
// FRUIT SALAD (3); its menu names all three.  Recipe 1 goes; the entry
// PANCAKES, after it, is sent to the shopping list alone.
TEST(RecipeDeleteE2e, TheEntryAfterADeletedRecipeBringsItsOwnRecipesItems) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  const std::set<std::string> legacy = dir.Files();
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, legacy);
  if (::testing::Test::HasFatalFailure()) return;

  OpenRecipeViewer(p);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(p.WaitForText(7, "CHILI CON CARNE")) << p.ScreenText();
  p.Send("d");
  ASSERT_TRUE(p.WaitForText(24, "Delete recipe number: 1")) << p.ScreenText();
  p.Send("y");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "3 menu entries changed.")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText(7, "PANCAKES")) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();

  // Menus, Edit: CHILI CON CARNE names no recipe, PANCAKES is recipe 1 and
  // FRUIT SALAD recipe 2.
  p.Send("m");
  ASSERT_TRUE(p.WaitForText(3, "│Edit           │")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(12).find("SPLIT PEA SOUP") != std::string::npos; })) << p.ScreenText();
  EXPECT_NE(p.RowText(8).find("CHILI CON CARNE"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(p.RowText(8).find("RECIPES.DBF"), std::string::npos) << p.RowText(8);
  EXPECT_NE(p.RowText(9).find("FRUIT SALAD"), std::string::npos) << p.ScreenText();
  EXPECT_NE(p.RowText(9).find("RECIPES.DBF     2"), std::string::npos) << p.RowText(9);
  EXPECT_NE(p.RowText(11).find("PANCAKES"), std::string::npos) << p.ScreenText();
  EXPECT_NE(p.RowText(11).find("RECIPES.DBF     1"), std::string::npos) << p.RowText(11);
  for (int i = 0; i < 4; ++i) p.Send(xterm::kDown);
  p.Send("s");
  ASSERT_TRUE(p.WaitForScreenText("THIS RECIPE ONLY")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.ScreenText().find("THIS RECIPE ONLY") == std::string::npos && p.RowText(24).empty(); }))
      << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(dir.Files(), legacy);  // no scratch file left

  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  const interop::CommandResult read = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "print(sorted(r['ITEMNO'] for r in dbfread.DBF(sys.argv[1]) if r['ITEMNO'] % 100))\n"
       "print([(r['RFILE'], r['RNUM'], r['WORDS']) for r in dbfread.DBF(sys.argv[2])])\n",
       dir.File("USRSHOP.DBF"), dir.File("MENU.DBF")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  // The old list (102, 1401, 3601, 4301) and PANCAKES' items 501 and 3602
  // (3601 already there); none of CHILI CON CARNE's (2201, 1402, 1101).
  EXPECT_EQ(read.out,
            "[102, 501, 1401, 3601, 3602, 4301]\n"
            "[('', 0, 'LEFTOVERS'), ('', 0, 'CHILI CON CARNE'), ('', 0, 'GREEN SALAD'), "
            "('RECIPES.DBF', 2, 'FRUIT SALAD'), ('RECIPES.DBF', 1, 'PANCAKES'), ('SOUPS.DBF', 1, 'SPLIT PEA SOUP')]\n");
}

// A second copy has RECIPES open in its viewer: Recipes, Delete in the
// first asks "(in use)" Retry?; N ends it and nothing is deleted, and the
// second copy goes on with its recipes.
TEST(RecipeDeleteE2e, AFileOpenInAnotherCopyIsNotDeleted) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  const std::set<std::string> legacy = dir.Files();
  e2e::PtyProgram viewer = StartIn(dir);
  PassOpeningScreen(viewer, dir, legacy);
  if (::testing::Test::HasFatalFailure()) return;
  OpenRecipeViewer(viewer);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(viewer.WaitForText(7, "CHILI CON CARNE")) << viewer.ScreenText();

  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, legacy);
  if (::testing::Test::HasFatalFailure()) return;
  p.Send("r");
  ASSERT_TRUE(p.WaitForScreenText("│Delete         │")) << p.ScreenText();
  p.Send("d");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("RECIPE FILES")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(2, "The recipe file you've chosen to delete is RECIPES.")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(0, "RECIPES.DBF (in use)")) << p.ScreenText();
  EXPECT_NE(p.RowText(0).find("Retry? (Y/N)"), std::string::npos) << p.RowText(0);
  p.Send("n");
  ASSERT_TRUE(p.WaitForExit());
  EXPECT_EQ(p.exit_status(), 1);
  EXPECT_EQ(dir.Files(), legacy);

  viewer.Send("+");
  ASSERT_TRUE(viewer.WaitForText(7, "PANCAKES")) << viewer.ScreenText();
  viewer.Send(xterm::kEsc);
  ASSERT_TRUE(viewer.WaitForText(1, kMenuBar)) << viewer.ScreenText();
  QuitYes(viewer);
  EXPECT_EQ(dir.Files(), legacy);
}

}  // namespace
