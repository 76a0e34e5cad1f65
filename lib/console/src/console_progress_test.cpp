// Output while the program works: the screen watcher reports every drawing
// call's rows, and the console sends message-row writes at once and other
// drawing at least every kProgressInterval, never a half-drawn screen right
// after a key, and keeps what the backend throws for the next wait.
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"
#include "console_testing.h"

namespace console {
namespace {

// A backend whose clock the test moves, remembering every screen it is shown.
class RecordingBackend final : public Backend {
 public:
  double now = 10;
  std::vector<Screen> shown;
  bool fail = false;  // Show throws (the terminal went away)

  void Show(const Screen& screen) override {
    if (fail) throw std::runtime_error("terminal closed");
    shown.push_back(screen);
  }
  std::optional<KeyEvent> ReadKey(double seconds) override {
    now += seconds > 0 ? seconds : 1;
    return CharKey('k');
  }
  void Sleep(double seconds) override { now += seconds; }
  void Beep() override {}
  double Now() const override { return now; }

  std::string LastRow(int row) const { return shown.empty() ? "" : ScreenRow(shown.back(), row); }
};

TEST(ScreenWatch, EveryDrawingCallReportsTheRowsItCovered) {
  struct Rows final : ScreenWatcher {
    std::vector<std::pair<int, int>> seen;
    void Written(int top, int bottom) override { seen.emplace_back(top, bottom); }
  } rows;
  Screen s;
  s.Watch(&rows);
  const SavedRegion saved = s.Save(Rect{3, 0, 5, 79});
  s.Put(24, 10, "message", kDefaultAttr);
  s.Put(30, 0, "off the screen", kDefaultAttr);       // nothing drawn: not reported
  s.Fill(Rect{20, 0, 40, 79}, ' ', kDefaultAttr);      // clipped to rows 20..24
  s.Box(Rect{2, 2, 8, 20}, std::string(kSingleFrame) + " ", kDefaultAttr);  // reported once
  s.Scroll(Rect{10, 0, 14, 79}, 1, kDefaultAttr);
  s.VScroll(Rect{24, 0, 24, 79}, 2, kDefaultAttr);
  s.Restore(saved);
  EXPECT_EQ(rows.seen, (std::vector<std::pair<int, int>>{{24, 24}, {20, 24}, {2, 8}, {10, 14}, {24, 24}, {3, 5}}));

  // A copy is not watched; assigning to the watched screen keeps its watcher.
  rows.seen.clear();
  Screen copy = s;
  copy.Put(1, 0, "x", kDefaultAttr);
  EXPECT_TRUE(rows.seen.empty());
  s = copy;
  EXPECT_TRUE(s == copy);
  s.Put(2, 0, "y", kDefaultAttr);
  EXPECT_EQ(rows.seen, (std::vector<std::pair<int, int>>{{2, 2}}));
}

TEST(ConsoleProgress, EveryMessageOnTheMessageRowReachesTheTerminalWhenWritten) {
  RecordingBackend b;
  Console con(b);
  // Steps of a long task, with no time passing and no wait between them.
  const char* const steps[] = {"Creating temporary file.", "Copying records.", "Deleting temporary file."};
  for (const std::string step : steps) {
    con.Say(24, 0, step + std::string(80 - step.size(), ' '));  // each replaces the whole row
    ASSERT_FALSE(b.shown.empty()) << step;
    EXPECT_EQ(b.LastRow(24), step);
  }
  EXPECT_EQ(b.shown.size(), 3u);
  con.ClearEol(24, 0);  // blanking the message row is shown too
  EXPECT_EQ(b.shown.size(), 4u);
  EXPECT_EQ(b.LastRow(24), "");
  // The light-bar menu's message row follows message_row.
  con.message_row = 23;
  con.Say(23, 0, "Prompt");
  EXPECT_EQ(b.LastRow(23), "Prompt");
  const std::size_t before = b.shown.size();
  con.Say(24, 0, "row 24 is no longer the message row");
  EXPECT_EQ(b.shown.size(), before);
}

TEST(ConsoleProgress, OtherDrawingIsSentAtLeastEveryInterval) {
  RecordingBackend b;
  Console con(b);
  b.now += 1;  // the terminal has been up to date for a second
  con.Say(16, 41, "1");
  ASSERT_EQ(b.shown.size(), 1u);  // the first drawing after a quiet time goes out at once
  EXPECT_EQ(b.LastRow(16).substr(41), "1");
  // A counter drawn every 12 ms: sent each time 50 ms have passed since the
  // first drawing the terminal has not seen.
  std::vector<std::string> sent;
  for (int n = 2; n <= 21; ++n) {
    b.now += 0.012;
    con.Say(16, 41, std::to_string(n));
    if (b.shown.size() > sent.size() + 1) sent.push_back(b.LastRow(16).substr(41));
  }
  EXPECT_EQ(sent, (std::vector<std::string>{"7", "13", "19"}));
  // The last value reaches the terminal at the next wait.
  con.INKEY(0);
  EXPECT_EQ(b.LastRow(16).substr(41), "21");
}

TEST(ConsoleProgress, ARedrawRightAfterAKeyIsSentWhole) {
  RecordingBackend b;
  Console con(b);
  con.Say(5, 0, "old screen");
  b.now += 5;                 // the user thinks
  con.INKEY(0);               // shows the old screen, reads a key
  const std::size_t shows = b.shown.size();
  con.Clear();                // the redraw starts at once after the key
  con.Box(Rect{0, 0, 23, 79}, kDoubleFrame);
  con.Say(5, 2, "new screen");
  EXPECT_EQ(b.shown.size(), shows);  // no blank or half-drawn screen went out
  con.INKEY(0);
  EXPECT_EQ(ScreenText(b.shown.back(), 5, 2, 10), "new screen");
}

TEST(ConsoleProgress, WhatShowingThrowsDuringWorkIsThrownByTheNextWait) {
  RecordingBackend b;
  Console con(b);
  b.fail = true;
  EXPECT_NO_THROW(con.Say(24, 0, "Copying records."));  // the work goes on
  b.now += 1;
  EXPECT_NO_THROW(con.Say(10, 0, "more"));
  b.fail = false;
  EXPECT_THROW(con.INKEY(0), std::runtime_error);
  // Thrown once; the console works on.
  EXPECT_NO_THROW(con.INKEY(0));
  EXPECT_EQ(b.LastRow(10), "more");
}

TEST(ConsoleProgress, HeadlessTestsSeeMessagesAsShownWithoutWaits) {
  HeadlessConsole hc;
  hc.console.Say(24, 0, "Creating temporary file.");
  EXPECT_EQ(ScreenRow(hc.backend.shown(), 24), "Creating temporary file.");
}

}  // namespace
}  // namespace console
