/*
 * Drives the colour dialog with scripted keys and checks the setting it returns, the setting left
 * in force and the cells it draws. Keys are queued before DO_COL is called, and a checkpoint runs
 * at its place among them, so it sees the screen as the keys before it left it. Each call starts
 * the dialog from the same colours, which lets one test run many cases in a row.
 */
#include <gtest/gtest.h>

#include "console/keys.h"
#include "ui/colors.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using console::MakeAttr;
using testing::UiTest;

class DoCol : public UiTest {
 protected:
  std::string InForce() { return s().con.SETCOLOR(); }
  // Parses a setting and writes it out again, giving the console's own spelling, so that it can be
  // compared with InForce().
  static std::string Full(const char* setting) {
    return console::ColorSettingText(console::ParseColorSetting(setting));
  }
};

TEST_F(DoCol, EnterAtOnceGivesTheDialogsStartNotTheOldSetting) {
  s().con.SETCOLOR("GR+/B,W+/R,,,BG/B");
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1).substr(0, 40), " This box contains the NORMAL color set.");
    EXPECT_EQ(console::ScreenRow(sc, 14).substr(0, 39), "       HIGHLIGHTED TEXT = BLACK        ");
    EXPECT_EQ(Text(sc, 13, 26, 13), "WHITE        ");
    EXPECT_EQ(Text(sc, 5, 26, 13), "BLACK        ");
    EXPECT_EQ(Text(sc, 6, 26, 13), "WHITE        ");
    EXPECT_EQ(Text(sc, 1, 46, 1), "╔");
    EXPECT_EQ(Text(sc, 22, 67, 1), "╝");
    std::string rule;
    for (int i = 0; i < 80; ++i) rule += "─";
    EXPECT_EQ(Text(sc, 23, 0, 80), rule);
    // The line is 61 cells wide with its trailing blank, so centring starts it at (80 - 61) / 2 =
    // 9, rounded down.
    EXPECT_EQ(console::ScreenRow(sc, 24),
              std::string(9, ' ') +
                  "ESC = QUIT-USE OLD COLORS          ◄─┘ = QUIT-USE NEW COLORS");
    // Samples: normal W/N, highlighted N/W, alternate W/N; labels W+/N.
    EXPECT_EQ(Text(sc, 3, 47, 20), " abcdefghijklmnopqr ");
    EXPECT_EQ(Text(sc, 4, 47, 20), " stuvwxyz0123456789 ");
    EXPECT_EQ(sc.At(3, 47).attr, MakeAttr(7, 0));
    // Row 11 is the third row of the box that starts at 9; its sample is drawn in the enhanced
    // part of the setting, N/W.
    EXPECT_EQ(sc.At(11, 50).attr, MakeAttr(0, 7));
    EXPECT_EQ(sc.At(19, 50).attr, MakeAttr(7, 0));
    EXPECT_EQ(sc.At(1, 1).attr, MakeAttr(15, 0));
  });
  keys().PushCode(console::key::kEnter);
  EXPECT_EQ(DO_COL(s()), "W/N,N/W,,,W/N");
  EXPECT_EQ(InForce(), Full("W/N,N/W,,,W/N"));
}

TEST_F(DoCol, EscKeepsTheOldSettingWhateverChanged) {
  s().con.SETCOLOR("GR+/B,W+/R,,,BG/B");
  const std::string old = InForce();
  // The dialog puts each changed setting in force as it goes, so Esc has to set the old one again,
  // not just return it.
  for (int code : {console::key::kF3, console::key::kF6, console::key::kF8, console::key::kF7}) {
    keys().PushCode(code);
  }
  keys().PushCode(console::key::kEsc);
  EXPECT_EQ(DO_COL(s()), old);
  EXPECT_EQ(InForce(), old);
}

TEST_F(DoCol, KeysStepTheirColourAndWrap) {
  struct Case {
    int key;
    int presses;
    const char* expected;
  };
  // Text steps by 1 through 16 colours, background by 2 through 8. Text starts at 15 (W) for
  // normal, so F3 gives 16 (W+), then wraps to 1 (N); F8 twice takes the alternate background from
  // 1 to 3 to 5 (G).
  const Case cases[] = {
      {console::key::kF4, 1, "W/B,N/W,,,W/N"},
      {console::key::kF4, 7, "W/W,N/W,,,W/N"},
      {console::key::kF4, 8, "W/N,N/W,,,W/N"},   // background back to black
      {console::key::kF3, 1, "W+/N,N/W,,,W/N"},
      {console::key::kF3, 2, "N/N,N/W,,,W/N"},
      {console::key::kF3, 16, "W/N,N/W,,,W/N"},  // text back to white
      {console::key::kF5, 1, "W/N,N+/W,,,W/N"},
      {console::key::kF6, 1, "W/N,N/N,,,W/N"},
      {console::key::kF7, 3, "W/N,N/W,,,N+/N"},
      {console::key::kF8, 2, "W/N,N/W,,,W/G"},
      {'x', 3, "W/N,N/W,,,W/N"},
  };
  for (const Case& c : cases) {
    for (int i = 0; i < c.presses; ++i) keys().PushCode(c.key);
    keys().PushCode(console::key::kEnter);
    EXPECT_EQ(DO_COL(s()), c.expected) << "key " << c.key << " x" << c.presses;
  }
}

TEST_F(DoCol, SamplesAndNamesFollowTheChoice) {
  keys().PushCode(console::key::kF4);  // normal background blue
  keys().PushCode(console::key::kF5);  // highlighted text gray
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 5, 26, 13), "BLUE         ");
    EXPECT_EQ(Text(sc, 14, 26, 13), "GRAY         ");
    EXPECT_EQ(sc.At(2, 50).attr, MakeAttr(7, 1));
    EXPECT_EQ(sc.At(12, 50).attr, MakeAttr(8, 7));
    // The colour names keep the fixed label colour, W+/N, whatever is chosen.
    EXPECT_EQ(sc.At(5, 26).attr, MakeAttr(15, 0));
  });
  keys().PushCode(console::key::kEnter);
  EXPECT_EQ(DO_COL(s()), "W/B,N+/W,,,W/N");
}

}  // namespace
}  // namespace pantrix
