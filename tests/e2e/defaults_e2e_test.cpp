// Utility, Defaults in a real terminal: through the five screens with a new
// recipe directory and S, then a new start that uses the saved directory at
// once (the default recipe file is made there, and so is a new one).
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace {

namespace fs = std::filesystem;
using e2e::shell::EmptyDir;

std::set<std::string> FilesIn(const std::string& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

// Waits until the screen shows `text`.
void See(e2e::PtyProgram& p, const std::string& text) {
  ASSERT_TRUE(p.WaitForScreenText(text)) << text << "\n" << p.ScreenText();
}

TEST(DefaultsE2e, SavedRecipeDirectoryIsUsedByTheNextStart) {
  EmptyDir dir;
  const std::string recipes = dir.File("Recipes");
  fs::create_directory(recipes);
  // The directory as typed on the path screen (the field takes capitals).
  std::string typed = "C:" + recipes;
  for (char& c : typed) c = c == '/' ? '\\' : c;
  ASSERT_LE(typed.size(), 45u);

  {
    e2e::PtyProgram p = e2e::shell::StartIn(dir);
    e2e::shell::PassOpeningScreen(p, dir, {"Recipes", "SYSPARM.MEM"});
    if (::testing::Test::HasFatalFailure()) return;
    p.Send("u");
    See(p, "│Defaults");
    p.Send(e2e::xterm::kEnter);
    See(p, "on your hard disk, press [H].");
    // A first run keeps recipes on the hard disk.
    EXPECT_NE(p.RowText(22).find("HARD DISK = Yes"), std::string::npos) << p.ScreenText();
    p.Send("h");
    See(p, "RECIPE DRIVE/PATH:");
    EXPECT_TRUE(p.WaitUntil([&] { return p.RowText(22).find("HARD DISK = Yes") != std::string::npos; }));
    p.Send("\x19");  // Ctrl-Y: the old value cleared
    p.Send(typed);
    p.Send(e2e::xterm::kEnter);
    See(p, "SYSTEM DRIVE/PATH:");
    std::string upper = typed;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    EXPECT_TRUE(p.WaitUntil([&] { return p.RowText(23).find("DATA DRIVE/PATH = " + upper) != std::string::npos; }))
        << p.ScreenText();
    p.Send(e2e::xterm::kEnter);  // the system directory kept
    See(p, "[C] = CHANGE SCREEN COLORS");
    p.Send(e2e::xterm::kEnter);
    See(p, "[S] = SAVE DEFAULTS");
    p.Send("s");
    ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();
    e2e::shell::QuitYes(p);
  }
  // The first start made the default recipe file beside the system files;
  // nothing is in the new recipe directory yet.
  EXPECT_TRUE(FilesIn(dir.path()).count("RECIPES.DBF"));
  EXPECT_EQ(FilesIn(recipes), std::set<std::string>{});

  {
    e2e::PtyProgram p = e2e::shell::StartIn(dir);
    e2e::shell::PassOpeningScreen(p, dir, FilesIn(dir.path()));
    if (::testing::Test::HasFatalFailure()) return;
    // Recipes on the hard disk now: Create New asks for the name at once.
    p.Send("r");
    See(p, "│Create New");
    p.Send("c");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(24, "Filename:")) << p.ScreenText();
    p.Send("soups");
    p.Send(e2e::xterm::kEnter);
    See(p, "New recipe file ready to use.");
    p.Send("x");
    ASSERT_TRUE(p.WaitForText(1, e2e::shell::kMenuBar)) << p.ScreenText();
    e2e::shell::QuitYes(p);
  }
  // The start made the default recipe file in the saved directory, and
  // Create New made SOUPS there.
  EXPECT_EQ(FilesIn(recipes), (std::set<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX",
                                                      "SOUPS.DBF", "SOUPS.DBT", "SOUPS.NTX"}));
  EXPECT_FALSE(FilesIn(dir.path()).count("SOUPS.DBF"));
}

}  // namespace
