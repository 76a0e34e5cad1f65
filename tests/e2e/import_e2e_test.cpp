// Recipes, Import on the real program under a pseudo-terminal: a text file
// of three recipes put in the recipe directory is imported into RECIPES
// and its recipes are viewed; a Meal-Master collection of three recipes is
// imported into the old data directory's RECIPES, viewed, searched by a
// category word, given an item code with F2 and sent to the shopping list.
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "ntx_check.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"
#include "temp_dir.h"

namespace {

namespace xterm = e2e::xterm;
using namespace e2e::shell;

void Put(const EmptyDir& dir, const std::string& name, const std::string& bytes) {
  std::ofstream(dir.File(name), std::ios::binary) << bytes;
}

// From the main menu: Recipes, Import, the only text file into the only or
// the first recipe file; waits for the closing line and returns to the menu.
void ImportFirstFiles(e2e::PtyProgram& p, const std::string& finished) {
  p.Send("r");
  p.Send("i");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(8, "First you must choose the SOURCE file.")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("TEXT FILES")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(8, "You must choose the DESTINATION file.")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("RECIPE FILES")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(15, finished)) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(21, "DESTINATION: RECIPES")) << p.ScreenText();
  p.Send(" ");
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
}


TEST(ImportE2e, ATextFileOfThreeRecipesIsImportedAndViewed) {
  EmptyDir dir;
  Put(dir, "SOUPS.TXT",
      "NAME: Pea soup\r\nKEY: split peas\r\nSOURCE: Grandma\r\nSoak the peas overnight.\r\n&&&\r\n"
      "NAME: Tomato soup\r\nKEY: tomatoes\r\nSimmer the tomatoes.\r\n&&&\r\n"
      "Just stir it.\r\n");
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, {"SOUPS.TXT", "SYSPARM.MEM"});  // the saved defaults come first
  if (::testing::Test::HasFatalFailure()) return;

  ImportFirstFiles(p, "FINISHED. 3 recipes imported to file.");
  if (::testing::Test::HasFatalFailure()) return;

  OpenRecipeViewer(p);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(p.WaitForText(7, "PEA SOUP")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(8, "split peas")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(9, "Grandma")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(11, "Soak the peas overnight.")) << p.ScreenText();
  p.Send("+");
  ASSERT_TRUE(p.WaitForText(7, "TOMATO SOUP")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(9, "Imported from ASCII file")) << p.ScreenText();
  p.Send("+");
  ASSERT_TRUE(p.WaitForText(7, "SOUPS.TXT")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(8, "none")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(11, "Just stir it.")) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(interop::HaveDbfread());
  const interop::CommandResult read =
      interop::RunCommand({"/usr/bin/python3", "-c", interop::kDbfreadDump, dir.File("RECIPES.DBF")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_NE(read.out.find("COUNT 3\n"), std::string::npos) << read.out;
  EXPECT_NE(read.out.find("REC [1, \"PEA SOUP\", \"split peas\", \"Grandma\", \"Soak the peas overnight.\\r\\n\", false]"),
            std::string::npos)
      << read.out;
  EXPECT_EQ(ntx_check::NtxProblems(dir.File("RECIPES.NTX"), {.records = 3}), "");
}

TEST(ImportE2e, AMealMasterCollectionIsImportedSearchedAndSentToTheShoppingList) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  std::set<std::string> files = kLegacyFiles;
  Put(dir, "DINNERS.MMF",
      "From the list archive\r\n"
      "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n"
      "      Title: Beef Stew\r\n Categories: Beef, Winter\r\n      Yield: 6 servings\r\n\r\n"
      "      2 lb beef cubes\r\n\r\n  Brown the beef and stew it.\r\n\r\nMMMMM\r\n\r\n"
      "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n"
      "      Title: Peach Cobbler\r\n Categories: Desserts, Fruit\r\n      Yield: 8 servings\r\n\r\n"
      "      1 c  flour\r\n\r\n  Bake until golden.\r\n\r\nMMMMM\r\n\r\n"
      "---------- Recipe via Meal-Master (tm) v8.02\r\n\r\n"
      "      Title: Green Salad\r\n Categories: Salads\r\n   Servings: 4\r\n\r\n"
      "      1    lettuce\r\n\r\n  Toss.\r\n\r\n-----\r\n");
  files.insert("DINNERS.MMF");
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, files);
  if (::testing::Test::HasFatalFailure()) return;

  ImportFirstFiles(p, "FINISHED. 3 recipes imported to file.");
  if (::testing::Test::HasFatalFailure()) return;

  // The old file's three recipes come first; search for "fruit" among the
  // main ingredients (the categories): the cobbler, recipe 5.
  OpenRecipeViewer(p);
  if (::testing::Test::HasFatalFailure()) return;
  ASSERT_TRUE(p.WaitForText(7, "CHILI CON CARNE")) << p.ScreenText();
  p.Send("f");
  ASSERT_TRUE(p.WaitForScreenText("MAIN INGREDIENT")) << p.ScreenText();
  p.Send(xterm::kEnter);
  p.Send("fruit");
  p.Send(xterm::kEnter);
  p.Send(xterm::kEnter);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("PEACH COBBLER")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(7, "PEACH COBBLER")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(8, "Desserts, Fruit")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(9, "Meal-Master: DINNERS.MMF")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(11, "Yield: 8 servings")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForScreenText("1 c flour")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForScreenText("Bake until golden.")) << p.ScreenText();

  // The instructions: F2 types the peaches' code at the end of the first
  // line, 3 as the quantity, Ctrl-W keeps it; S sends it.
  ASSERT_NO_FATAL_FAILURE(F2ToCannedFruit(p));
  p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(11, "Yield: 8 servings @1203")) << p.ScreenText();
  p.Send("3");
  ASSERT_TRUE(p.WaitForText(11, "Yield: 8 servings @1203 3")) << p.ScreenText();
  p.Send("\x17");
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();
  p.Send("s");
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_TRUE(interop::HavePerlXBase());
  const interop::CommandResult shop = interop::RunCommand({"perl", "-e", interop::kPerlDump, dir.File("USRSHOP.DBF")});
  ASSERT_EQ(shop.exit_code, 0) << shop.err;
  EXPECT_NE(shop.out.find("\n0|1203|3\n"), std::string::npos) << shop.out;
  const interop::CommandResult recipes =
      interop::RunCommand({"perl", "-e", interop::kPerlDump, dir.File("RECIPES.DBF")});
  ASSERT_EQ(recipes.exit_code, 0) << recipes.err;
  EXPECT_NE(recipes.out.find("COUNT 6\n"), std::string::npos) << recipes.out;
  EXPECT_NE(recipes.out.find("|PEACH COBBLER"), std::string::npos) << recipes.out;
  EXPECT_NE(recipes.out.find("|Meal-Master: DINNERS.MMF"), std::string::npos) << recipes.out;
  EXPECT_NE(recipes.out.find("|Yield: 8 servings @1203 3\\r\\n\\r\\n1 c flour\\r\\n\\r\\nBake until golden.|"),
            std::string::npos)
      << recipes.out;
  EXPECT_EQ(ntx_check::NtxProblems(dir.File("RECIPES.NTX"), {.records = 6}), "");
}

}  // namespace
