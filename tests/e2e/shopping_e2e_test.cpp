// The shopping list in the real program on a user's old data directory:
// Shopping, Edit; an item added through the pick list and raised, another
// deleted, Esc (the pack); then the list printed to a file from the editor.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include "fixture_files.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace {

using namespace e2e::shell;
namespace xterm = e2e::xterm;

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Opens Shopping, Edit from the main menu and waits for the editor's rows.
void OpenEditor(e2e::PtyProgram& p) {
  p.Send("s");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(4).find("│Delete All     │") != std::string::npos; }))
      << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(0).find("+ = INCREASE AMOUNT") == 5u && p.RowText(21).find("╚") == 4u;
  })) << p.ScreenText();
}

TEST(ShoppingE2e, EditThePickListDeleteAndPrintToAFile) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, kLegacyFiles);
  if (::testing::Test::HasFatalFailure()) return;

  OpenEditor(p);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(p.RowText(8), "    ║ 102  2.00 ONIONS                                   3 LB BAG          ║");

  // A: the pick list opens on category 1; four rows down is 105 CELERY.
  p.Send("a");
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(13).find("║ITEM      DESCRIPTION") != std::string::npos &&
           p.RowText(15).find("VEGETABLES - FRESH") != std::string::npos;
  })) << p.ScreenText();
  for (int i = 0; i < 4; ++i) p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText(" 105  1.00 CELERY")) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("ESC = ABORT"), std::string::npos);  // the pick list is gone
  p.Send("+");
  ASSERT_TRUE(p.WaitForScreenText(" 105  2.00 CELERY")) << p.ScreenText();

  // Up to the onions and D: the row disappears at once.
  p.Send(xterm::kUp);
  p.Send("d");
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.ScreenText().find("ONIONS") == std::string::npos &&
           p.ScreenText().find(" 105  2.00 CELERY") != std::string::npos;
  })) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar, kAtOnce)) << p.ScreenText();
  // The pack's message went to the terminal before the menu came back.
  const std::size_t pack = p.output().find("Stand by ... Deleting old records.");
  EXPECT_NE(pack, std::string::npos);
  EXPECT_NE(p.output().find("Shopping", pack), std::string::npos);

  // Edit again, P, F, the proposed name: the list in aisle order in the file.
  OpenEditor(p);
  if (::testing::Test::HasFatalFailure()) return;
  EXPECT_EQ(p.ScreenText().find("ONIONS"), std::string::npos);
  p.Send("p");
  ASSERT_TRUE(p.WaitForScreenText("Print the recipe to:")) << p.ScreenText();
  p.Send("f");
  ASSERT_TRUE(p.WaitForScreenText("PATH\\FILENAME:")) << p.ScreenText();
  EXPECT_NE(p.RowText(9).find("USHOP.TXT"), std::string::npos) << p.RowText(9);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "USHOP.TXT to file.")) << p.ScreenText();
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(24).empty(); }, 10)) << p.ScreenText();
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar, kAtOnce)) << p.ScreenText();
  QuitYes(p);

  const std::string printed = Slurp(dir.File("USHOP.TXT"));
  EXPECT_NE(printed.find("\r\n2   CELERY                                    BUNCH             _____\r\n"),
            std::string::npos)
      << printed;
  EXPECT_EQ(printed.find("ONIONS"), std::string::npos) << printed;
  // 0.545 + 0.885 + 2.19: the celery has no price.
  EXPECT_TRUE(printed.ends_with("\r\n     Total estimated cost: $ 3.62")) << printed;

  // The pack at the end of the first run of the editor removed the onions.
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  const interop::CommandResult table =
      interop::RunCommand({"/usr/bin/python3", "-c", interop::kDbfreadDump, dir.File("USRSHOP.DBF")});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  EXPECT_NE(table.out.find("COUNT 47\n"), std::string::npos) << table.out;
  EXPECT_EQ(table.out.find("[102,"), std::string::npos) << table.out;
  EXPECT_NE(table.out.find("REC [105, 2.0]"), std::string::npos) << table.out;
  EXPECT_EQ(table.out.find("DEL "), std::string::npos) << table.out;
}

}  // namespace
