// Printouts to a file in the real program under a pseudo-terminal, on a copy
// of a user's old data directory holding links: Aisles, Print, File with a
// name that is a link to RECIPES.DBF (refused as PANTRIX data), a name in a
// directory that does not exist (the reason on row 24, the name again, Esc),
// and a link that points at nothing outside (an existing file: O replaces
// the link, nothing is made where it points).
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "fixture_files.h"
#include "pty_harness.h"
#include "shell_steps.h"

namespace {

namespace fs = std::filesystem;
namespace xterm = e2e::xterm;
using namespace e2e::shell;

std::string ReadFile(const std::string& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// From the main menu: Aisles, Print, F; waits for the file-name window.
void AislesToFile(e2e::PtyProgram& p) {
  p.Send("a");
  ASSERT_TRUE(p.WaitForScreenText("│Print          │")) << p.ScreenText();
  p.Send("p");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("Print the recipe to:")) << p.ScreenText();
  p.Send("f");
  ASSERT_TRUE(p.WaitForText(9, "PATH\\FILENAME:")) << p.ScreenText();
}

// Ctrl-Y empties the field; `name` and Enter.
void TypeName(e2e::PtyProgram& p, const std::string& name) {
  p.Send("\x19");
  p.Send(name);
  p.Send(xterm::kEnter);
}

TEST(PrintoutE2e, LinksAndUnwritableNamesNeverReachAFile) {
  EmptyDir dir, outside;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  ASSERT_EQ(::symlink("RECIPES.DBF", dir.File("R1.TXT").c_str()), 0);
  ASSERT_EQ(::symlink(outside.File("GONE.TXT").c_str(), dir.File("R2.TXT").c_str()), 0);
  std::set<std::string> files = kLegacyFiles;
  files.insert({"R1.TXT", "R2.TXT"});
  const std::string recipes = ReadFile(dir.File("RECIPES.DBF"));

  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, files);
  if (::testing::Test::HasFatalFailure()) return;

  ASSERT_NO_FATAL_FAILURE(AislesToFile(p));
  TypeName(p, "R1.TXT");
  ASSERT_TRUE(p.WaitForText(24, "That file holds PANTRIX data and may not be replaced. Choose another name."))
      << p.ScreenText();
  ASSERT_TRUE(p.WaitForText(9, "PATH\\FILENAME: R1.TXT")) << p.ScreenText();
  TypeName(p, "C:\\NOSUCHDIR\\X.TXT");
  ASSERT_TRUE(p.WaitForText(24, "Cannot write C:\\NOSUCHDIR\\X.TXT: no such directory.")) << p.ScreenText();
  EXPECT_EQ(p.RowText(0).find("Proc"), std::string::npos) << p.ScreenText();  // no error report
  p.Send(xterm::kEsc);
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();

  ASSERT_NO_FATAL_FAILURE(AislesToFile(p));
  TypeName(p, "R2.TXT");
  ASSERT_TRUE(p.WaitForScreenText("FILE: R2.TXT,")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForScreenText("already exists. Do you want to:")) << p.ScreenText();
  p.Send("o");
  ASSERT_TRUE(p.WaitForText(24, "Sending R2.TXT to disk.")) << p.ScreenText();
  ASSERT_TRUE(p.WaitForText(1, kMenuBar, 10)) << p.ScreenText();
  QuitYes(p);
  if (::testing::Test::HasFatalFailure()) return;

  EXPECT_EQ(ReadFile(dir.File("RECIPES.DBF")), recipes);
  EXPECT_TRUE(fs::is_symlink(dir.File("R1.TXT")));
  EXPECT_FALSE(fs::is_symlink(dir.File("R2.TXT")));
  EXPECT_NE(ReadFile(dir.File("R2.TXT")).find("ORDER OF AISLES LIST"), std::string::npos);
  EXPECT_EQ(outside.Files(), std::set<std::string>{});
  EXPECT_EQ(dir.Files(), files);  // no scratch file left
}

}  // namespace
