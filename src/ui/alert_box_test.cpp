#include <gtest/gtest.h>

#include "console/keys.h"
#include "ui/alerts.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using testing::UiTest;
constexpr console::Attr kWN = console::MakeAttr(7, 0);
constexpr console::Attr kNW = console::MakeAttr(0, 7);

class AlertBox : public UiTest {};

TEST_F(AlertBox, WorkedExampleLandsWhereTheGeometrySays) {
  s().con.SETCOLOR("W+/N,N/W,,,W/N");
  Scribble();
  s().con.SetPos(5, 7);
  s().con.SetCursorOn(true);
  const console::Screen before = screen();
  const std::string line(30, 'x');
  keys().Checkpoint([&](const console::Screen& sc) {
    // Frame: full blocks on rows 9 and 14 and columns 23 and 56, in W/N.
    for (int c = 23; c <= 56; ++c) {
      EXPECT_EQ(sc.At(9, c).ch, 0xDB) << c;
      EXPECT_EQ(sc.At(14, c).ch, 0xDB) << c;
      EXPECT_EQ(sc.At(9, c).attr, kWN);
    }
    for (int r = 9; r <= 14; ++r) {
      EXPECT_EQ(sc.At(r, 23).ch, 0xDB) << r;
      EXPECT_EQ(sc.At(r, 56).ch, 0xDB) << r;
    }
    EXPECT_EQ(sc.At(8, 23).ch, 'i');   // outside untouched
    EXPECT_EQ(sc.At(9, 22).ch, 'j');
    EXPECT_EQ(sc.At(9, 57).ch, 'j');
    // Inside cleared in N/W, the text on row 11 from column 25.
    EXPECT_EQ(Text(sc, 10, 24, 32), std::string(32, ' '));
    EXPECT_EQ(Text(sc, 11, 24, 32), " " + line + " ");
    EXPECT_EQ(sc.At(11, 25).attr, kNW);
    EXPECT_EQ(sc.At(10, 24).attr, kNW);
    EXPECT_EQ(Text(sc, 12, 24, 32), std::string(32, ' '));
    EXPECT_EQ(Text(sc, 13, 31, 17), "-<PRESS ANY KEY>-");
    EXPECT_EQ(sc.At(13, 30).ch, ' ');
    EXPECT_FALSE(sc.cursor_visible());
  });
  keys().PushCode('q');
  EXPECT_EQ(ALERT_BOX(s(), line), 0);
  EXPECT_EQ(s().con.LASTKEY(), 'q');
  EXPECT_EQ(screen(), before);  // cells, cursor position and visibility
  EXPECT_EQ(s().con.SETCOLOR(), console::ColorSettingText(console::ParseColorSetting("W+/N,N/W,,,W/N")));
}

TEST_F(AlertBox, TooLargeShowsNothingAndTakesNoKey) {
  Scribble();
  const console::Screen before = screen();
  keys().PushCode('a');
  s().con.INKEY(0);
  keys().PushCode('b');
  EXPECT_EQ(ALERT_BOX(s(), std::string(76, 'x')), -1);
  EXPECT_EQ(ALERT_BOX(s(), "   "), -1);
  EXPECT_EQ(s().con.LASTKEY(), 'a');
  EXPECT_FALSE(keys().ScriptEmpty());
  EXPECT_EQ(keys().shown(), before);
  EXPECT_EQ(screen(), before);
}

TEST_F(AlertBox, GivenPromptAndAssignedKeysDoNotRun) {
  bool ran = false;
  s().con.SetKey(console::key::kF1, [&] { ran = true; });
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 13).find("-<CHOOSE OPTION>-"), std::string::npos);
  });
  keys().PushCode(console::key::kF1);
  EXPECT_EQ(ALERT_BOX(s(), "Pick one", std::string_view("-<CHOOSE OPTION>-")), 0);
  EXPECT_FALSE(ran);  // a plain INKEY(0): F1 closes the box like any key
  EXPECT_EQ(s().con.LASTKEY(), console::key::kF1);
}

TEST_F(AlertBox, Alert14ShowsTheFileAboveAlreadyExists) {
  keys().Checkpoint([&](const console::Screen& sc) {
    // Two lines of at most 17 characters (the prompt): n = 4, w = 18,
    // top 10, left 30.5: lines on rows 11 and 12 from column 31.
    EXPECT_EQ(Text(sc, 11, 31, 17), "FILE: SOUPS.DBF  ");
    EXPECT_EQ(Text(sc, 12, 31, 15), "already exists!");
    EXPECT_EQ(Text(sc, 14, 31, 17), "-<PRESS ANY KEY>-");
  });
  keys().Type("x");
  DO_ALERT(s(), 14, "SOUPS.DBF");
}

}  // namespace
}  // namespace pantrix
