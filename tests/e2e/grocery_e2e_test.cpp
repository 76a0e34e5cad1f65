// The aisle and master list editors in the real program: Aisles, Edit gives
// a category another aisle number; Grocery, Edit adds an item; Grocery,
// Print sends the list to a file, which holds the new item.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "pty_harness.h"
#include "shell_steps.h"

namespace {

using e2e::shell::kMenuBar;

TEST(GroceryE2e, AisleNumberNewItemAndThePrintedList) {
  e2e::shell::EmptyDir dir;
  {
    e2e::PtyProgram p = e2e::shell::StartIn(dir);
    e2e::shell::PassOpeningScreen(p, dir, {"SYSPARM.MEM"});
    if (::testing::Test::HasFatalFailure()) return;

    // Aisles, Edit: the first category (VEGETABLES - FRESH) to aisle 7; it
    // moves behind the others, all still in aisle 0.
    p.Send("a");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(3, "AISLE # CATEGORY DESCRIPTION")) << p.ScreenText();
    ASSERT_TRUE(p.WaitForText(5, "VEGETABLES - FRESH")) << p.ScreenText();
    p.Send("e");
    ASSERT_TRUE(p.WaitForText(24, "Enter new aisle number:")) << p.ScreenText();
    p.Send("7");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitUntil([&] {
      return p.RowText(20).find("    7        1   VEGETABLES - FRESH") != std::string::npos &&
             p.RowText(19).find("43   SOFT DRINKS") != std::string::npos;
    })) << p.ScreenText();
    p.Send(e2e::xterm::kEsc);
    ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();

    // Grocery, Edit: SUGAR in BAKING, the fifth category: number 501.
    p.Send("g");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(0, "A = ADD NEW ITEM")) << p.ScreenText();
    p.Send("a");
    ASSERT_TRUE(p.WaitForText(10, "VEGETABLES - FRESH")) << p.ScreenText();
    for (int i = 0; i < 4; ++i) p.Send(e2e::xterm::kDown);
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(24, "Description:")) << p.ScreenText();
    p.Send("SUGAR");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(24, "Unit size:")) << p.ScreenText();
    p.Send("4 LB");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForText(24, "Unit price:")) << p.ScreenText();
    p.Send("2.15");
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForScreenText(" 501 4 LB            SUGAR")) << p.ScreenText();
    p.Send(e2e::xterm::kEsc);
    ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();

    // Grocery, Print to the proposed file.
    p.Send("g");
    p.Send(e2e::xterm::kDown);
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForScreenText("Print the recipe to:")) << p.ScreenText();
    p.Send("f");
    ASSERT_TRUE(p.WaitForScreenText("PATH\\FILENAME:")) << p.ScreenText();
    p.Send(e2e::xterm::kEnter);
    ASSERT_TRUE(p.WaitForScreenText("MASSHOP.TXT to file.")) << p.ScreenText();
    p.Send(" ");  // instead of the 3 seconds
    ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();

    e2e::shell::QuitYes(p);
  }
  std::stringstream printed;
  printed << std::ifstream(dir.File("MASSHOP.TXT"), std::ios::binary).rdbuf();
  EXPECT_NE(printed.str().find("\r\n501    SUGAR" + std::string(35, ' ') + "  4 LB" + std::string(11, ' ') +
                               "  2.15   Y"),
            std::string::npos)
      << printed.str();
}

}  // namespace
