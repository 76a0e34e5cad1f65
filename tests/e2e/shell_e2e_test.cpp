// The real program under a pseudo-terminal, started in an empty directory:
// the opening screen waits for a key and goes at once on one, the first
// run's installation shows each of its steps on row 24 as it makes the
// files, the main menu comes up, a submenu opens with its letter, Right
// moves to the next one, Recipes, Create New makes a new recipe file showing
// each step, and Quit, Yes ends the program with status 0 and the terminal
// as it was.  --help, --version and a wrong argument print and end without
// a terminal or a file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "pty_harness.h"
#include "shell_steps.h"
#include "run_command.h"

namespace {

namespace fs = std::filesystem;
using namespace e2e::shell;

// Runs a command; its standard output (and error), and whether it exited
// with 0.
TEST(ShellE2e, FirstRunOpensSubmenusAndQuits) {
  EmptyDir dir;
  e2e::PtyProgram p = StartIn(dir);

  PassOpeningScreen(p, dir, {"SYSPARM.MEM"});
  if (::testing::Test::HasFatalFailure()) return;
  // Each step of the installation reached the terminal as it was made,
  // not only the menu's message after the last.
  EXPECT_TRUE(ShownInOrder(p, {
      "Creating temporary file.", "Creating file: AISLE.DBF",   "Adding records to AISLE.DBF",
      "Deleting temporary file.", "Creating temporary file.",   "Creating file: MASSHOP.DBF",
      "Adding records to MASSHOP.DBF.", "Creating index file.", "Deleting temporary file.",
      "Creating temporary file.", "Creating file: USRSHOP.DBF", "Adding records to USRSHOP.DBF.",
      "Creating index file.",     "Deleting temporary file.",   "Creating temporary file.",
      "Creating file: MENU.DBF",  "Creating index file.",       "Deleting temporary file.",
      "Creating temporary file.", "Building fields.",           "Creating file RECIPES.DBF.",
      "Creating file RECIPES.DBT.", "Creating file RECIPES.NTX.", "Erasing temporary file.",
      "System utilities including defaults and installation."}));
  EXPECT_NE(p.RowText(24).find("System utilities including defaults and installation."),
            std::string::npos);
  EXPECT_TRUE(p.alt_screen());
  EXPECT_TRUE(p.WaitUntil([&] { return !p.cursor_visible(); }, 5));

  // G opens the Grocery submenu: box columns 23 to 39, items from row 3.
  p.Send("g");
  // The screen reaches the terminal row by row: wait for every row checked.
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(3).find("│Edit           │") != std::string::npos &&
           p.RowText(4).find("│Print          │") != std::string::npos;
  })) << p.ScreenText();
  EXPECT_EQ(p.RowText(3).find("│Edit"), 23u);
  EXPECT_EQ(p.RowText(4).find("│Print"), 23u);

  // Right: the Shopping submenu, columns 33 to 49.
  p.Send(e2e::xterm::kRight);
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(4).find("│Delete All     │") != std::string::npos &&
           p.RowText(3).find("│Edit") == 33u &&
           p.RowText(24).find("Maintain the Shopping List file.") != std::string::npos;
  })) << p.ScreenText();
  EXPECT_EQ(p.RowText(4).find("│Delete All"), 33u);
  EXPECT_EQ(p.RowText(3).find("│Edit"), 33u);
  EXPECT_NE(p.RowText(24).find("Maintain the Shopping List file."), std::string::npos);

  QuitYes(p);

  // The first run left its system files and the default recipe file behind,
  // and no scratch table.
  EXPECT_EQ(dir.Files(),
            (std::set<std::string>{"SYSPARM.MEM", "AISLE.DBF", "ASLE.NTX", "CATEG.NTX", "MASSHOP.DBF",
                                   "ITEMNO.NTX", "USRSHOP.DBF", "UITEM.NTX", "MENU.DBF", "MDATE.NTX",
                                   "RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"}));
}

// A key while the opening screen animates (the lettering on its way in)
// ends it at once: the main menu comes without the screen's final prompt,
// and the key is not taken as a menu choice.
TEST(ShellE2e, AKeyDuringTheOpeningAnimationEndsItAtOnce) {
  EmptyDir dir;
  e2e::PtyProgram p = StartIn(dir);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(3).find("☻") != std::string::npos; })) << p.ScreenText();
  p.Send("q");  // Quit's letter: it must not reach the menu
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(1).find(kMenuBar) != std::string::npos &&
           p.RowText(24).find("System utilities including defaults and installation.") != std::string::npos;
  }, kAtOnce)) << p.ScreenText();
  for (const std::string& row : p.RowHistory(22)) EXPECT_EQ(row.find("-<PRESS ANY KEY>-"), std::string::npos);
  QuitYes(p);
}

// Recipes, Create New on a first run (recipes on the hard disk, so no
// formatted-disk alert): the name, the ready alert; the three files are
// there and open in dbfread as an empty recipe table.
TEST(ShellE2e, NewRecipeFileFromTheMenu) {
  EmptyDir dir;
  e2e::PtyProgram p = StartIn(dir);
  PassOpeningScreen(p, dir, {"SYSPARM.MEM"});
  if (::testing::Test::HasFatalFailure()) return;

  p.Send("r");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(5).find("│Create New     │") != std::string::npos; }))
      << p.ScreenText();
  // C moves to Create New, Enter chooses it.
  p.Send("c");
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "Filename:")) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("FORMATTED"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(p.RowText(24).find("Filename:"), 5u);
  EXPECT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }));
  p.Send("soups");
  ASSERT_TRUE(p.WaitForText(24, "SOUPS")) << p.ScreenText();
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("New recipe file ready to use.")) << p.ScreenText();
  EXPECT_TRUE(ShownInOrder(p, {"Creating temporary file.", "Building fields.", "Creating file SOUPS.DBF.",
                               "Creating file SOUPS.DBT.", "Creating file SOUPS.NTX.",
                               "Erasing temporary file."}));
  const std::set<std::string> soups = {"SOUPS.DBF", "SOUPS.DBT", "SOUPS.NTX"};
  for (const std::string& f : soups) EXPECT_TRUE(dir.Files().count(f)) << f;
  p.Send("x");
  ASSERT_TRUE(p.WaitForText(1, kMenuBar, kAtOnce)) << p.ScreenText();
  EXPECT_EQ(p.ScreenText().find("Unable to make new recipe file."), std::string::npos);
  EXPECT_TRUE(p.WaitUntil([&] { return !p.cursor_visible(); }, 5));

  QuitYes(p);

  std::set<std::string> made;
  for (const std::string& f : dir.Files()) {
    if (f.starts_with("SOUPS.")) made.insert(f);
    EXPECT_FALSE(f.starts_with("PX")) << f;  // no scratch table left
  }
  EXPECT_EQ(made, soups);
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  const interop::CommandResult read = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1], load=True)\n"
       "print(len(t.records), ' '.join(f.name + f.type + str(f.length) for f in t.fields))",
       (fs::path(dir.path()) / "SOUPS.DBF").string()});
  ASSERT_EQ(read.exit_code, 0) << read.out << read.err;
  const std::string& out = read.out;
  EXPECT_EQ(out, "0 RNUMN4 NAMEC40 KINGC30 SOURCEC40 TXTM10 TAGL1\n");
}

// --help, --version and a wrong argument with standard input not a
// terminal: each prints and ends with its status, and nothing is made in
// the current directory.
TEST(ShellE2e, CommandLineOptionsPrintAndEndWithoutATerminalOrAFile) {
  struct Case {
    const char* arg;
    int status;
    std::string out;  // exact, or its start for --help
    std::string err;
  };
  const Case cases[] = {
      {"--version", 0, "pantrix 3.0\n", ""},
      {"--help", 0, "pantrix - meal planning and grocery shopping", ""},
      {"--verbose", 2, "", "usage: pantrix [--help | --version]\n"},
      {"SOUPS.DBF", 2, "", "usage: pantrix [--help | --version]\n"},
  };
  for (const Case& c : cases) {
    EmptyDir dir;
    const interop::CommandResult r = interop::RunCommand(
        {"/bin/sh", "-c", "cd \"$1\" && exec \"$2\" \"$3\"", "sh", dir.path(), E2E_PANTRIX_PATH, c.arg});
    EXPECT_EQ(r.exit_code, c.status) << c.arg;
    if (std::string(c.arg) == "--help") {
      EXPECT_TRUE(r.out.starts_with(c.out)) << r.out;
      EXPECT_NE(r.out.find("PANTRIX_PRINTER"), std::string::npos) << r.out;
    } else {
      EXPECT_EQ(r.out, c.out) << c.arg;
    }
    EXPECT_EQ(r.err, c.err) << c.arg;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << c.arg;  // no terminal control
    EXPECT_TRUE(dir.Files().empty()) << c.arg;
  }
}

// On a terminal, --version is one line and nothing else: no full-screen
// mode, no cursor or colour sequences.
TEST(ShellE2e, VersionOnATerminalLeavesItAlone) {
  EmptyDir dir;
  e2e::PtyProgram p = StartIn(dir, {"--version"});
  ASSERT_TRUE(p.WaitForExit());
  EXPECT_EQ(p.exit_status(), 0);
  EXPECT_EQ(p.output(), "pantrix 3.0\r\n");
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(dir.Files().empty());
}

}  // namespace
