// The real program under a pseudo-terminal on an old user's data directory:
// Menus, Edit; a new entry given a day; S with B over that day; Esc; then
// Shopping, Edit shows the quantities the day's recipes asked for, and the
// files on disk say the same to the independent readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fixture_files.h"
#include "ntx_check.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"
#include "temp_dir.h"

namespace {

TEST(MenusE2e, DayOfTheMenuToTheShoppingList) {
  e2e::shell::EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(e2e::shell::CopyLegacyFiles(dir));
  const std::set<std::string> legacy = dir.Files();
  e2e::PtyProgram p = e2e::shell::StartIn(dir);
  e2e::shell::PassOpeningScreen(p, dir, legacy);
  if (::testing::Test::HasFatalFailure()) return;

  // Menus, Edit: the old plan, undated entries first.
  p.Send("m");
  ASSERT_TRUE(p.WaitForText(3, "│Edit           │")) << p.ScreenText();
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(7).find("║  /  /    0 LEFTOVERS") == 2u && p.RowText(12).find("SPLIT PEA SOUP") != std::string::npos;
  })) << p.ScreenText();

  // A new entry among the undated ones, highlighted at once, given 12/21/92.
  p.Send("a");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(8) == "  ║  /  /    0                                                            ║"; }))
      << p.ScreenText();
  p.Send("e");
  ASSERT_TRUE(p.WaitForText(24, "Date:")) << p.ScreenText();
  p.Send("122192");
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(8).find("║12/21/92  0") == 2u; })) << p.ScreenText();

  // S, B over that day: CHILI CON CARNE and FRUIT SALAD.
  p.Send("s");
  ASSERT_TRUE(p.WaitForScreenText("B = BETWEEN TWO DATES ONLY")) << p.ScreenText();
  p.Send("b");
  ASSERT_TRUE(p.WaitForText(24, "First day:")) << p.ScreenText();
  p.Send("122192");
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "Last day:")) << p.ScreenText();
  p.Send("122192");
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(24).empty() && p.ScreenText().find("B = BETWEEN") == std::string::npos;
  })) << p.ScreenText();
  EXPECT_NE(p.RowText(8).find("║12/21/92  0"), std::string::npos) << p.ScreenText();
  p.Send(e2e::xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();

  // Shopping, Edit: the new items with their quantities.
  p.Send("s");
  ASSERT_TRUE(p.WaitForText(3, "│Edit           │")) << p.ScreenText();
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(19).find("║1101  1.00 CHILI POWDER") == 4u; })) << p.ScreenText();
  EXPECT_EQ(p.RowText(8).find("║ 102  2.00 ONIONS"), 4u) << p.ScreenText();
  p.Send(e2e::xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();
  e2e::shell::QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  EXPECT_EQ(dir.Files(), legacy);  // no scratch file left
  const ntx_check::Report mdate = ntx_check::CheckFile(dir.File("MDATE.NTX"), {.records = 7, .key_size = 9});
  EXPECT_TRUE(mdate.ok()) << mdate.error;

  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  const interop::CommandResult read = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "for r in dbfread.DBF(sys.argv[1]):\n"
       "  if r['ITEMNO'] % 100: print(r['ITEMNO'], r['QUANTITY'])\n",
       dir.File("USRSHOP.DBF")});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  // The old list (102 x 2, 1401 x 1.5, 3601 x 1, 4301 x 0.5), then CHILI CON
  // CARNE (2201 x 2, 1401 + 2, 1402 x 1, 1101 not MULT: 1) and FRUIT SALAD
  // (1203 x 3) appended in item order.
  EXPECT_EQ(read.out, "102 2.0\n1401 3.5\n3601 1.0\n4301 0.5\n1101 1.0\n1203 3.0\n1402 1.0\n2201 2.0\n");
}

// Menus, S, B with an undated entry that names a recipe (CHILI CON CARNE,
// added from the recipe viewer): Esc at "First day:", Esc at "Last day:"
// after an empty first day (Enter on both would take that entry) and after
// a first day each end the command at once, with nothing sent: the
// shopping list and its index are left as they were, to the byte.
TEST(MenusE2e, EscAtEitherDayLeavesTheShoppingListAlone) {
  e2e::shell::EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(e2e::shell::CopyLegacyFiles(dir));
  const std::set<std::string> legacy = dir.Files();
  const auto bytes = [&](const char* name) {
    std::ifstream in(dir.File(name), std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
  };
  const std::string usrshop = bytes("USRSHOP.DBF"), uitem = bytes("UITEM.NTX");
  e2e::PtyProgram p = e2e::shell::StartIn(dir);
  e2e::shell::PassOpeningScreen(p, dir, legacy);
  if (::testing::Test::HasFatalFailure()) return;

  // Recipe 1 of RECIPES into the menu plan, undated.
  ASSERT_NO_FATAL_FAILURE(e2e::shell::OpenRecipeViewer(p));
  p.Send("m");
  ASSERT_TRUE(p.WaitUntil([&] {
    return static_cast<bool>(e2e::shell::ShownInOrder(p, {"Putting recipe #1 into the menu database."}));
  })) << p.ScreenText();
  p.Send(e2e::xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();

  p.Send("m");
  ASSERT_TRUE(p.WaitForText(3, "│Edit           │")) << p.ScreenText();
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(8).find("║  /  /    0 CHILI CON CARNE                          RECIPES.DBF     1") == 2u;
  })) << p.ScreenText();
  const char* const first_days[] = {nullptr, "", "122192"};  // nullptr: Esc at the first day
  for (const char* first : first_days) {
    SCOPED_TRACE(first == nullptr ? "Esc at the first day" : std::string("first day \"") + first + "\"");
    p.Send("s");
    ASSERT_TRUE(p.WaitForScreenText("B = BETWEEN TWO DATES ONLY")) << p.ScreenText();
    p.Send("b");
    ASSERT_TRUE(p.WaitForText(24, "First day:")) << p.ScreenText();
    if (first != nullptr) {
      p.Send(first);
      p.Send(e2e::xterm::kEnter);
      ASSERT_TRUE(p.WaitForText(24, "Last day:")) << p.ScreenText();
    }
    p.Send(e2e::xterm::kEsc);
    // Back in the browse at once (no question, no message).
    ASSERT_TRUE(p.WaitUntil([&] {
      return p.RowText(24).empty() && p.ScreenText().find("B = BETWEEN") == std::string::npos;
    }, 3)) << p.ScreenText();
  }
  EXPECT_FALSE(e2e::shell::ShownInOrder(p, {"Adding items to User's Shopping List."}));
  EXPECT_FALSE(e2e::shell::ShownInOrder(p, {"Date conflict!"}));
  p.Send(e2e::xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();
  e2e::shell::QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  EXPECT_EQ(bytes("USRSHOP.DBF"), usrshop);
  EXPECT_EQ(bytes("UITEM.NTX"), uitem);
  EXPECT_EQ(dir.Files(), legacy);
}

}  // namespace
