// Item codes on the real program under a pseudo-terminal, on a copy of the
// old data directory: in the recipe viewer the instructions editor's F2
// picks an item and types its code at the cursor, Ctrl-W keeps it, and S
// sends the recipe's codes to the shopping list; after Quit the files hold
// the new text and the quantities the rules give, with the shopping list's
// index sound.
#include <gtest/gtest.h>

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

TEST(ItemCodesE2e, F2TypesAnItemCodeAndSSendsTheCodesToTheShoppingList) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, kLegacyFiles);
  if (::testing::Test::HasFatalFailure()) return;

  // Recipes, Edit, the recipe file RECIPES: recipe 1, CHILI CON CARNE.
  ASSERT_NO_FATAL_FAILURE(OpenRecipeViewer(p));
  ASSERT_TRUE(p.WaitForText(7, "CHILI CON CARNE")) << p.ScreenText();

  // The instructions, E: the cursor at the end of the first line; F2,
  // category 12 in the category list, then the peaches after its row.
  ASSERT_NO_FATAL_FAILURE(F2ToCannedFruit(p));
  EXPECT_NE(p.ScreenText().find("1200      FRUIT - CANNED"), std::string::npos) << p.ScreenText();
  p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(11, "@2201 2 @1203")) << p.ScreenText();
  EXPECT_TRUE(p.WaitUntil([&] { return p.ScreenText().find("PEACHES") == std::string::npos; }))
      << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(24, "F2 = Item Number")) << p.ScreenText();
  p.Send("3");
  ASSERT_TRUE(p.WaitForText(11, "@2201 2 @1203 3")) << p.ScreenText();
  p.Send("\x17");  // Ctrl-W keeps the text
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();

  // S: the codes to the shopping list.
  p.Send("s");
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  if (!interop::HavePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl missing";
  const interop::CommandResult shop =
      interop::RunCommand({"perl", "-e", interop::kPerlDump, dir.File("USRSHOP.DBF")});
  ASSERT_EQ(shop.exit_code, 0) << shop.err;
  // The old list (102 x 2, 1401 x 1.5, 3601 x 1, 4301 x 0.5) after the 43
  // category rows, then the new rows in item-number order: kidney beans
  // 1.5 + 2, chili powder (no quantity, not MULT) 1, tomatoes 1, beef 2,
  // peaches 3.
  std::vector<std::string> items;
  std::size_t at = 0;
  for (std::size_t end; (end = shop.out.find('\n', at)) != std::string::npos; at = end + 1) {
    const std::string line = shop.out.substr(at, end - at);
    if (line.rfind("0|", 0) == 0 && std::stoi(line.substr(2)) % 100 != 0) items.push_back(line);
  }
  EXPECT_EQ(items, (std::vector<std::string>{"0|102|2", "0|1401|3.5", "0|3601|1", "0|4301|0.5",
                                             "0|1101|1", "0|1203|3", "0|1402|1", "0|2201|2"}))
      << shop.out;
  EXPECT_EQ(ntx_check::NtxProblems(dir.File("UITEM.NTX"), {.records = 43 + 8}), "");

  const interop::CommandResult recipes =
      interop::RunCommand({"perl", "-e", interop::kPerlDump, dir.File("RECIPES.DBF")});
  ASSERT_EQ(recipes.exit_code, 0) << recipes.err;
  EXPECT_NE(recipes.out.find("|@2201 2 @1203 3\\r\\n@1401 2\\r\\n"), std::string::npos) << recipes.out;
}

}  // namespace
