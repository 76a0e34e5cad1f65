// The real program under a pseudo-terminal on an old user's data directory:
// Menus, Edit; a new entry given a day; S with B over that day; Esc; then
// Shopping, Edit shows the quantities the day's recipes asked for, and the
// files on disk say the same to the independent readers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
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

  // A new entry among the undated ones, given 12/21/92.
  p.Send("a");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(8) == "  ║  /  /    0                                                            ║"; }))
      << p.ScreenText();
  p.Send(e2e::xterm::kDown);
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

}  // namespace
