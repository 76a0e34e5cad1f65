// Steps of the end-to-end tests of the real program: a scratch working
// directory (empty, or with a copy of the old data directory), the program
// started in it, the opening screen passed with a key, the messages row 24
// showed over time, the recipe viewer opened, Quit with Yes.  Header only;
// included by *_test.cpp files of this directory.
#pragma once
#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "fixture_files.h"
#include "pty_harness.h"
#include "temp_dir.h"

namespace e2e::shell {

// Well under the opening screen's own 20 seconds: a screen that shows within
// this after a key came because of the key.
inline constexpr double kAtOnce = 5;

inline const std::string kMenuBar = "Utility   Aisles    Grocery   Shopping  Recipes   Menus     Quit";

// A new empty directory, removed with everything in it at the end.
class EmptyDir {
 public:
  EmptyDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "pantrix-e2e-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
  }
  ~EmptyDir() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  EmptyDir(const EmptyDir&) = delete;
  EmptyDir& operator=(const EmptyDir&) = delete;
  const std::string& path() const { return path_; }
  std::string File(const std::string& name) const { return (std::filesystem::path(path_) / name).string(); }
  std::set<std::string> Files() const {
    std::set<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(path_)) names.insert(e.path().filename().string());
    return names;
  }

 private:
  std::string path_;
};

// The old program's data directory (tests/fixtures/legacy), README aside.
inline const std::set<std::string> kLegacyFiles = {
    "AISLE.DBF",   "ASLE.NTX",    "CATEG.NTX",   "ITEMNO.NTX", "MASSHOP.DBF", "MDATE.NTX", "MENU.DBF",
    "RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX", "UITEM.NTX",  "USRSHOP.DBF", "SYSPARM.MEM"};

// Copies every file of kLegacyFiles into `dir`; one that cannot be copied
// is a fatal failure (call under ASSERT_NO_FATAL_FAILURE).
inline void CopyLegacyFiles(const EmptyDir& dir) {
  for (const std::string& name : kLegacyFiles)
    ASSERT_TRUE(xbase::CopyHostFile(xbase::FixturePath("legacy/" + name), dir.File(name))) << name;
}

// The program started with `args` under a pseudo-terminal, `dir` its
// working directory.
inline PtyProgram StartIn(const EmptyDir& dir, const std::vector<std::string>& args = {}) {
  PtyOptions options;
  options.cwd = dir.path();
  return PtyProgram(E2E_PANTRIX_PATH, args, options);
}

// Waits for the opening screen's prompt, checks what it shows and that the
// directory still holds only `files_before` (the system-file check comes
// after the opening screen), and presses a key: the main menu must follow
// at once.
inline void PassOpeningScreen(PtyProgram& p, const EmptyDir& dir, const std::set<std::string>& files_before) {
  // The scroll-in and the tune come first (a few seconds).
  // Wait for the bottom of the frame too: rows reach the terminal in turn.
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(22).find("-<PRESS ANY KEY>-") != std::string::npos &&
           p.RowText(23).find("╚") == 1u;
  }, 15)) << p.ScreenText();
  // Centred in columns 3 to 76: from column 31 to 47.
  EXPECT_EQ(p.CellAt(22, 31).ch, U'-');
  EXPECT_EQ(p.CellAt(22, 47).ch, U'-');
  EXPECT_EQ(p.CellAt(22, 30).ch, U' ');
  EXPECT_NE(p.RowText(5).find("version 3.0"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(p.RowText(1).find("╔"), 1u) << p.RowText(1);
  EXPECT_EQ(p.RowText(23).find("╚"), 1u) << p.RowText(23);
  EXPECT_NE(p.RowText(3).find("☻"), std::string::npos) << p.ScreenText();
  EXPECT_EQ(dir.Files(), files_before);
  p.Send(" ");
  ASSERT_TRUE(p.WaitUntil([&] {
    return p.RowText(1).find(kMenuBar) != std::string::npos &&
           p.RowText(24).find("System utilities including defaults and installation.") !=
               std::string::npos;
  }, kAtOnce)) << p.ScreenText();
}

// Whether row 24 showed each of `want` (centred messages, compared without
// their leading blanks) in this order while the program ran, as the
// terminal took in its output; other states may come between them.
inline ::testing::AssertionResult ShownInOrder(const PtyProgram& p, const std::vector<std::string>& want) {
  std::vector<std::string> seen;
  for (std::string row : p.RowHistory(24)) {
    const std::size_t first = row.find_first_not_of(' ');
    row.erase(0, first == std::string::npos ? row.size() : first);
    seen.push_back(row);
  }
  std::size_t at = 0;
  for (const std::string& message : want) {
    while (at < seen.size() && seen[at] != message) ++at;
    if (at == seen.size()) {
      ::testing::AssertionResult fail = ::testing::AssertionFailure();
      fail << "row 24 never showed \"" << message << "\" after the messages before it; it showed:";
      for (const std::string& row : seen) fail << "\n  \"" << row << "\"";
      return fail;
    }
    ++at;
  }
  return ::testing::AssertionSuccess();
}

// From the main menu: Recipes (its submenu shows Edit), Edit, the first
// recipe file in the picker; waits for the viewer's help line.
inline void OpenRecipeViewer(PtyProgram& p) {
  p.Send("r");
  ASSERT_TRUE(p.WaitForScreenText("│Edit           │")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("RECIPE FILES")) << p.ScreenText();
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForText(24, "[F1] or [H] = HELP")) << p.ScreenText();
}

// In the recipe viewer: E on the instructions, the cursor to the end of
// their first line, a blank, F2; in the category list category 12 (FRUIT -
// CANNED), Enter.  Returns with its items listed, its own row highlighted
// and 1203 PEACHES the next.
inline void F2ToCannedFruit(PtyProgram& p) {
  p.Send(std::string(xterm::kTab) + std::string(xterm::kTab) + std::string(xterm::kTab) + "e");
  ASSERT_TRUE(p.WaitForText(24, "F2 = Item Number")) << p.ScreenText();
  p.Send(xterm::kEnd);
  p.Send(" ");
  p.Send(xterm::kF2);
  ASSERT_TRUE(p.WaitForScreenText("VEGETABLES - FRESH")) << p.ScreenText();
  for (int i = 0; i < 11; ++i) p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForScreenText("1203 PEACHES")) << p.ScreenText();
}

// From the main menu: Quit, Yes; the program ends with status 0 and the
// terminal as it was.
inline void QuitYes(PtyProgram& p) {
  p.Send(xterm::kEsc);
  p.Send("q");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(3).find("│Yes            │") != std::string::npos; }))
      << p.ScreenText();
  p.Send("y");
  p.Send(xterm::kEnter);
  ASSERT_TRUE(p.WaitForExit());
  EXPECT_EQ(p.exit_status(), 0);
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }, 5));
}

}  // namespace e2e::shell
