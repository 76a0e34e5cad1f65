// The recipe viewer in the real program under a pseudo-terminal, on a copy
// of a user's old data directory: Recipes, Edit, the recipe file picked, a
// recipe added with a name and instructions holding an item code from the
// F2 picker, Ctrl-W, a search that finds it, the recipe printed to a file,
// Esc back to the menu.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace {

namespace fs = std::filesystem;
namespace xterm = e2e::xterm;
using namespace e2e::shell;

std::string ReadFile(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST(ViewerE2e, AddEditSearchAndPrintARecipe) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, kLegacyFiles);
  if (::testing::Test::HasFatalFailure()) return;

  // Recipes, Edit; the file picker; RECIPES.
  ASSERT_NO_FATAL_FAILURE(OpenRecipeViewer(p));
  ASSERT_TRUE(p.WaitForText(7, "CHILI CON CARNE")) << p.ScreenText();

  // A: recipe 4, blank; E on the name.
  p.Send("a");
  ASSERT_TRUE(p.WaitForText(6, "NUMBER:    4")) << p.ScreenText();
  p.Send("e");
  ASSERT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }));
  p.Send("bean soup");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(7, "RECIPE NAME: BEAN SOUP")) << p.ScreenText();

  // Up to the instructions, E, text with an item code from F2, Ctrl-W.
  p.Send(xterm::kUp);
  p.Send("e");
  ASSERT_TRUE(p.WaitForText(24, "CTRL-W = EXIT(save)")) << p.ScreenText();
  p.Send("Soak ");
  p.Send(xterm::kF2);
  ASSERT_TRUE(p.WaitForScreenText("VEGETABLES - FRESH")) << p.ScreenText();
  p.Send(xterm::kEnter);  // the first category; its row comes first, then 101
  ASSERT_TRUE(p.WaitForScreenText("101 CARROTS")) << p.ScreenText();
  p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(11, "Soak @101")) << p.ScreenText();
  p.Send("overnight.");
  p.Send("\x17");  // Ctrl-W
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();
  EXPECT_NE(p.RowText(11).find("Soak @101 overnight."), std::string::npos) << p.ScreenText();

  // F: the instructions text; the list holds recipe 4; Enter shows it.
  p.Send("-");
  ASSERT_TRUE(p.WaitForText(6, "NUMBER:    3")) << p.ScreenText();
  p.Send("f");
  ASSERT_TRUE(p.WaitForScreenText("    INSTRUCTIONS:")) << p.ScreenText();
  p.Send("\r\r\rovernight\r");
  ASSERT_TRUE(p.WaitForText(1, "There are 1 recipes")) << p.ScreenText();
  EXPECT_TRUE(p.WaitForText(2, "4 BEAN SOUP")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(6, "NUMBER:    4")) << p.ScreenText();

  // P, F(ile), the name offered (R1.TXT in the system directory), Enter
  // (this recipe).
  p.Send("p");
  ASSERT_TRUE(p.WaitForScreenText("ESC = ABORT")) << p.ScreenText();
  p.Send("f");
  ASSERT_TRUE(p.WaitForScreenText("R1.TXT")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("-<CHOOSE OPTION>-")) << p.ScreenText();
  p.Send(xterm::kEnter);
  // "Sending ... to disk." stays up to 3 seconds (a key would end the wait);
  // then the viewer is back.
  ASSERT_TRUE(p.WaitForText(24, "R1.TXT to disk.")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();

  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  const std::string printed = ReadFile(fs::path(dir.path()) / "R1.TXT");
  EXPECT_EQ(printed.rfind("=====< RECIPE EXTRACTED FROM PANTRIX 3.0 >=====\r\n", 0), 0u) << printed;
  EXPECT_NE(printed.find("\r\n    RECIPE NAME: BEAN SOUP"), std::string::npos) << printed;
  EXPECT_NE(printed.find("\r\nSoak @101 overnight."), std::string::npos) << printed;

  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  const interop::CommandResult read = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "r = list(dbfread.DBF(sys.argv[1]))\n"
       "print(len(r), r[3]['RNUM'], r[3]['NAME'], repr(r[3]['TXT']))\n",
       (fs::path(dir.path()) / "RECIPES.DBF").string()});
  ASSERT_EQ(read.exit_code, 0) << read.err;
  EXPECT_EQ(read.out, "4 4 BEAN SOUP 'Soak @101 overnight.'\n");
}

}  // namespace
