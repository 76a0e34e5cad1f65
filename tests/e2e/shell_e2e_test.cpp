// The real program under a pseudo-terminal, started in an empty directory:
// the main menu comes up, a submenu opens with its letter, Right moves to
// the next one, Quit, Yes ends the program with status 0 and the terminal
// as it was.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "pty_harness.h"

namespace {

namespace fs = std::filesystem;

class EmptyDir {
 public:
  EmptyDir() {
    std::string tmpl = (fs::temp_directory_path() / "pantrix-e2e-XXXXXX").string();
    if (::mkdtemp(tmpl.data()) == nullptr) throw std::runtime_error("mkdtemp");
    path_ = tmpl;
  }
  ~EmptyDir() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(ShellE2e, FirstRunOpensSubmenusAndQuits) {
  EmptyDir dir;
  e2e::PtyOptions options;
  options.cwd = dir.path();
  e2e::PtyProgram p(E2E_PANTRIX_PATH, {}, options);

  ASSERT_TRUE(p.WaitForText(1, "Utility   Aisles    Grocery   Shopping  Recipes   Menus     Quit"))
      << p.ScreenText();
  EXPECT_NE(p.RowText(24).find("System utilities including defaults and installation."),
            std::string::npos);
  EXPECT_TRUE(p.alt_screen());
  EXPECT_FALSE(p.cursor_visible());

  // G opens the Grocery submenu: box columns 23 to 39, items from row 3.
  p.Send("g");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(3).find("│Edit           │") != std::string::npos; }))
      << p.ScreenText();
  EXPECT_EQ(p.RowText(3).find("│Edit"), 23u);
  EXPECT_NE(p.RowText(4).find("│Print          │"), std::string::npos);

  // Right: the Shopping submenu, columns 33 to 49.
  p.Send(e2e::xterm::kRight);
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(4).find("│Delete All     │") != std::string::npos; }))
      << p.ScreenText();
  EXPECT_EQ(p.RowText(4).find("│Delete All"), 33u);
  EXPECT_EQ(p.RowText(3).find("│Edit"), 33u);
  EXPECT_NE(p.RowText(24).find("Maintain the Shopping List file."), std::string::npos);

  // Quit, Yes.
  p.Send(e2e::xterm::kEsc);
  p.Send("q");
  ASSERT_TRUE(p.WaitUntil([&] { return p.RowText(3).find("│Yes            │") != std::string::npos; }))
      << p.ScreenText();
  p.Send("y");
  p.Send(e2e::xterm::kEnter);
  ASSERT_TRUE(p.WaitForExit());
  EXPECT_EQ(p.exit_status(), 0);
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(p.cursor_visible());

  // The first run left its system files behind.
  for (const char* name : {"SYSPARM.MEM", "AISLE.DBF", "ASLE.NTX", "CATEG.NTX", "MASSHOP.DBF",
                           "ITEMNO.NTX", "USRSHOP.DBF", "UITEM.NTX", "MENU.DBF", "MDATE.NTX"}) {
    EXPECT_TRUE(fs::exists(fs::path(dir.path()) / name)) << name;
  }
}

}  // namespace
