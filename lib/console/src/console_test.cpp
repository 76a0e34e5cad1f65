/*
 * Drives the console through a scripted backend with a virtual clock, so waits, key order and
 * timing are checked exactly and without delay. A fixture test scripts keys and checkpoints first,
 * then calls the console and compares the returned codes, the clock and the screen cells. The
 * script has to be filled before the wait that reads it, because an endless wait on an empty
 * script throws. The closing tests check the scripted backend itself: leftover checkpoints, unread
 * keys and polling.
 */
#include "console/console.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_testing.h"

namespace console {
namespace {

class ConsoleTest : public testing::Test {
 protected:
  HeadlessBackend& backend() { return hc_.backend; }
  Console& con() { return hc_.console; }

  // googletest builds a new fixture for each test, so clock, script, colours and key assignments
  // never carry over.
  HeadlessConsole hc_;
};

TEST_F(ConsoleTest, InkeyWaitsOnTheVirtualClock) {
  backend().PushCode('a', 2.5);
  EXPECT_EQ(con().INKEY(1), 0);
  EXPECT_DOUBLE_EQ(backend().now(), 1);
  EXPECT_EQ(con().INKEY(2), 'a');  // arrives 1.5 s into this wait
  EXPECT_DOUBLE_EQ(backend().now(), 2.5);
  EXPECT_EQ(con().INKEY(20), 0);   // nothing scripted: the 20 seconds pass
  EXPECT_DOUBLE_EQ(backend().now(), 22.5);
}

TEST_F(ConsoleTest, InkeyZeroWaitsForEver) {
  backend().PushCode('b', 3600);
  // INKEY turns 0 into -1, which means no time limit, so the key an hour away is still reached.
  EXPECT_EQ(con().INKEY(0), 'b');
  EXPECT_DOUBLE_EQ(backend().now(), 3600);
  EXPECT_THROW(con().INKEY(0), ScriptExhausted);
}

TEST_F(ConsoleTest, PollKeyDoesNotWaitForALaterKey) {
  backend().PushCode('c', 1);
  EXPECT_EQ(con().PollKey(), 0);
  EXPECT_LT(backend().now(), 0.01);
  EXPECT_EQ(con().INKEY(0), 'c');
}

TEST_F(ConsoleTest, LastKeyKeepsTheKeyBeforeATimeout) {
  EXPECT_EQ(con().LASTKEY(), 0);
  backend().Push(NamedKey(key::kCtrlEnd));
  EXPECT_EQ(con().INKEY(0), key::kCtrlEnd);
  // NextKey stores the last key only when one arrived, so this timeout leaves Ctrl-End in place.
  EXPECT_EQ(con().INKEY(0.5), 0);
  EXPECT_EQ(con().LASTKEY(), key::kCtrlEnd);
  EXPECT_TRUE(con().LastKeyEvent().IsNamed());
}

TEST_F(ConsoleTest, KeyboardQueuesBeforeTypedKeysAndEmptyTextEmptiesIt) {
  backend().Type("t");
  // The queue is emptied before the backend is asked, so these keys overtake the "t" scripted
  // earlier.
  con().KEYBOARD("ab");
  con().KEYBOARD("\r");
  EXPECT_EQ(con().INKEY(0), 'a');
  EXPECT_EQ(con().INKEY(0), 'b');
  EXPECT_EQ(con().INKEY(0), key::kEnter);
  EXPECT_EQ(con().INKEY(0), 't');

  backend().Type("u");
  con().KEYBOARD("xyz");
  EXPECT_EQ(con().INKEY(0), 'x');
  // Drops the queued "yz" only; the typed "u" is still in the backend's script.
  con().KEYBOARD("");
  EXPECT_EQ(con().INKEY(0), 'u');
}

TEST_F(ConsoleTest, KeyboardHandsOverUpperHalfCodes) {
  // KEYBOARD widens through unsigned char; where char is signed, 0x82 would otherwise arrive as
  // -126 instead of 130.
  con().KEYBOARD("\x82");
  EXPECT_EQ(con().INKEY(0), 130);
}

TEST_F(ConsoleTest, AssignedKeysRunInWaitKeyButNotInInkey) {
  int runs = 0;
  con().SetKey(key::kF1, [&] {
    ++runs;
    con().Say(0, 0, "HELP");
  });
  backend().Push(CharKey(key::kF1));
  backend().Type("x");
  EXPECT_EQ(con().WaitKey().code, 'x');
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ScreenRow(con().screen(), 0), "HELP");

  // INKEY returns what NextKey delivers and does not look at the assigned procedures; only the
  // WaitKey family does.
  backend().Push(CharKey(key::kF1));
  EXPECT_EQ(con().INKEY(0), key::kF1);
  EXPECT_EQ(runs, 1);
}

TEST_F(ConsoleTest, AnAssignedKeyIsNotReenteredWhileItsProcedureRuns) {
  std::vector<int> inner_keys;
  int runs = 0;
  con().SetKey(key::kF2, [&] {
    ++runs;
    // The outer wait takes the first F2 and marks it running, so this inner wait gets the second
    // F2 back as a plain key. The outer loop then goes on to "a", leaving one run for two presses.
    inner_keys.push_back(con().WaitKey().code);  // F2 here is an ordinary key
  });
  backend().Push(CharKey(key::kF2));
  backend().Push(CharKey(key::kF2));
  backend().Type("a");
  EXPECT_EQ(con().WaitKey().code, 'a');
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(inner_keys, std::vector<int>{key::kF2});
}

TEST_F(ConsoleTest, AProcedureThatThrowsCanRunAgain) {
  int runs = 0;
  con().SetKey(key::kF2, [&] {
    if (++runs == 1) throw std::runtime_error("first run fails");
  });
  backend().Push(CharKey(key::kF2));
  // Unwinding must clear the running mark. If it stayed set, the second F2 would be returned as an
  // ordinary key and the procedure would not run again.
  EXPECT_THROW(con().WaitKey(), std::runtime_error);
  backend().Push(CharKey(key::kF2));
  backend().Type("z");
  EXPECT_EQ(con().WaitKey().code, 'z');
  EXPECT_EQ(runs, 2);
}

TEST_F(ConsoleTest, RemovedAssignmentGivesTheKeyBack) {
  con().SetKey(key::kF2, [] {});
  EXPECT_TRUE(con().HasKey(key::kF2));
  con().SetKey(key::kF2, nullptr);
  EXPECT_FALSE(con().HasKey(key::kF2));
  backend().Push(CharKey(key::kF2));
  EXPECT_EQ(con().WaitKey().code, key::kF2);
}

TEST_F(ConsoleTest, WaitKeyForCountsTimeSpentInProcedures) {
  con().SetKey(key::kF1, [&] { con().TONE(440, 18.2 * 3); });  // 3 seconds
  backend().Push(CharKey(key::kF1), 1);
  // This delay is not used up by the tone's sleep: the procedure ends at 4 s and the key arrives
  // at 4.5 s, half a second into the second wait.
  backend().PushCode('k', 0.5);
  EXPECT_EQ(con().WaitKeyFor(2).code, 0);  // 1 s wait + 3 s procedure > 2 s
  EXPECT_DOUBLE_EQ(backend().now(), 4);
  EXPECT_EQ(con().WaitKeyFor(2).code, 'k');
  EXPECT_DOUBLE_EQ(backend().now(), 4.5);
  EXPECT_EQ(con().WaitKeyFor(1.5).code, 0);
  EXPECT_DOUBLE_EQ(backend().now(), 6);
}

TEST_F(ConsoleTest, ToneKeepsTheTunesTiming) {
  con().TONE(440, 18.2);
  EXPECT_DOUBLE_EQ(backend().now(), 1);
  con().TONE(880, 9.1);
  EXPECT_DOUBLE_EQ(backend().now(), 1.5);
  // Zero ticks skip the sleep, but the screen is still refreshed.
  con().TONE(880, 0);
  EXPECT_DOUBLE_EQ(backend().now(), 1.5);
  EXPECT_EQ(backend().beeps(), 0);
}

TEST_F(ConsoleTest, TheScreenIsShownBeforeEveryWait) {
  std::vector<std::string> seen;
  con().Say(3, 4, "first");
  backend().Checkpoint([&](const Screen& s) { seen.push_back(ScreenRow(s, 3)); });
  backend().Type("a");
  backend().Checkpoint([&](const Screen& s) { seen.push_back(ScreenRow(s, 3)); });
  backend().Type("b");
  con().INKEY(0);
  con().Say(3, 4, "second");
  con().WaitKey();
  // The trailing blank covers the last letter of "second"; without it the row would read "thirdd".
  con().Say(3, 4, "third ");
  con().TONE(1, 1);
  EXPECT_EQ(seen, (std::vector<std::string>{"    first", "    second"}));
  EXPECT_EQ(ScreenRow(backend().shown(), 3), "    third");
}

TEST_F(ConsoleTest, SetcolorReturnsTheOldSettingAndSayUsesStandard) {
  EXPECT_EQ(con().SETCOLOR("GR+/B,W+/R,,,BG/B"), "W/N,N/W,N/N,N/N,W/N");
  EXPECT_EQ(con().SETCOLOR(), "GR+/B,W+/R,N/N,N/N,BG/B");
  // Only "a" and "b" fit in columns 78 and 79. The cursor would land on column 81 but is held at
  // 79.
  con().Say(2, 78, "abc");
  // GR+ is 2 + 4 + 8 = 14 and B is 1.
  EXPECT_EQ(con().screen().At(2, 78), (Cell{'a', MakeAttr(14, 1)}));
  EXPECT_EQ(con().screen().At(2, 79), (Cell{'b', MakeAttr(14, 1)}));
  EXPECT_EQ(con().ROW(), 2);
  EXPECT_EQ(con().COL(), 79);
  con().SayAttr(5, 10, "xy", MakeAttr(0, 7));
  EXPECT_EQ(con().screen().At(5, 11), (Cell{'y', MakeAttr(0, 7)}));
  EXPECT_EQ(con().COL(), 12);
}

TEST_F(ConsoleTest, ClearsUseTheStandardColour) {
  con().SETCOLOR("W/B");
  for (int row = 0; row < 25; ++row) con().SayAttr(row, 0, std::string(80, '#'), MakeAttr(4, 0));
  con().ClearEol(1, 70);
  // Clears a rectangle, not the rest of the text: columns 73 and 74 keep their "#" on rows 23 and
  // 24 too.
  con().ClearEos(22, 75);
  con().ClearRect(Rect{5, 5, 6, 6});
  const std::map<Attr, char> legend = {{MakeAttr(4, 0), '#'}, {MakeAttr(7, 1), 'b'}};
  EXPECT_EQ(AttrRows(con().screen(), 1, 1, legend, 68, 79)[0], "##bbbbbbbbbb");
  EXPECT_EQ(AttrRows(con().screen(), 21, 24, legend, 73, 79),
            (std::vector<std::string>{"#######", "##bbbbb", "##bbbbb", "##bbbbb"}));
  EXPECT_EQ(AttrRows(con().screen(), 4, 7, legend, 4, 7),
            (std::vector<std::string>{"####", "#bb#", "#bb#", "####"}));
  EXPECT_EQ(con().ROW(), 5);
  EXPECT_EQ(con().COL(), 5);
  con().Clear();
  EXPECT_EQ(ScreenRows(con().screen(), 0, 24), std::vector<std::string>(25, ""));
  EXPECT_EQ(con().screen().At(24, 79).attr, MakeAttr(7, 1));
  EXPECT_EQ(con().ROW(), 0);
}

TEST_F(ConsoleTest, ScrollAndBoxUseTheStandardColour) {
  con().SETCOLOR("W/R");
  con().Say(1, 0, "one");
  con().Say(2, 0, "two");
  con().SETCOLOR("G/N");
  // "two" moves up with its own colours, while the freed row 2 is filled in the current G/N,
  // attribute 2, not the W/R it had.
  con().SCROLL(Rect{1, 0, 2, 2}, 1);
  EXPECT_EQ(ScreenRows(con().screen(), 1, 2), (std::vector<std::string>{"two", ""}));
  EXPECT_EQ(con().screen().At(2, 0).attr, MakeAttr(2, 0));
  con().Box(Rect{10, 10, 12, 12}, kSingleFrame);
  EXPECT_EQ(con().screen().At(10, 10), (Cell{0xDA, MakeAttr(2, 0)}));
}

// Keeps position and text of each call in one string, such as "3,7:Total", copying the text
// because a string_view does not own it.
class RecordingDevice : public OutputDevice {
 public:
  void SayAt(int row, int col, std::string_view text) override {
    lines.push_back(std::to_string(row) + "," + std::to_string(col) + ":" + std::string(text));
  }
  std::vector<std::string> lines;
};

TEST_F(ConsoleTest, SayGoesToTheDeviceWhileOneIsSet) {
  RecordingDevice printer;
  con().SetDevice(&printer);
  con().Say(3, 7, "Total");
  con().SetDevice(nullptr);
  con().Say(0, 0, "screen");
  EXPECT_EQ(printer.lines, std::vector<std::string>{"3,7:Total"});
  EXPECT_EQ(ScreenRows(con().screen(), 0, 3), (std::vector<std::string>{"screen", "", "", ""}));
}

TEST(HeadlessBackend, CheckpointsLeftAtTheEndRunOnFinish) {
  HeadlessConsole hc;
  int checks = 0;
  hc.backend.Type("a");
  hc.backend.Checkpoint([&](const Screen&) { ++checks; });
  EXPECT_EQ(hc.console.INKEY(0), 'a');
  EXPECT_EQ(checks, 0);
  // Finish reports whether all scripted keys were read, and runs the checkpoint that no later key
  // wait reached.
  EXPECT_TRUE(hc.backend.Finish());
  EXPECT_EQ(checks, 1);
  hc.backend.Type("left over");
  EXPECT_FALSE(hc.backend.Finish());
}

TEST(HeadlessBackend, AnEndlessPollingLoopOnADryScriptThrows) {
  HeadlessConsole hc;
  EXPECT_THROW(
      {
        while (hc.console.PollKey() == 0) {
        }
      },
      ScriptExhausted);
}

TEST(HeadlessBackend, PollingReachesADelayedKey) {
  HeadlessConsole hc;
  hc.backend.PushCode('p', 0.25);
  int polls = 0;
  while (hc.console.PollKey() == 0) ++polls;
  // Each poll moves the clock a little, which is how a polling loop gets to a delayed key; over
  // 100 polls in 0.25 s keeps that step below 2.5 ms.
  EXPECT_GT(polls, 100);
  EXPECT_NEAR(hc.backend.now(), 0.25, 0.002);
}

}  // namespace
}  // namespace console
