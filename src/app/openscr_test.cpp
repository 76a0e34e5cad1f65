// The opening screen: every frame of the scroll-in, the screen at rest, and
// the final wait (a key ends it at once, otherwise 20 seconds), and a key
// during the animation ending it at once, on the virtual clock of the
// headless console.
#include "app/openscr.h"

#include <gtest/gtest.h>

#include <vector>

#include "console_testing.h"
#include "mem_file_system.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr int kSteps = 34 + 29;
// The tune: two phrases of 6 notes of 3 ticks and one of 6 ticks.
constexpr double kTuneSeconds = 2 * (6 * 3 + 6) / 18.2;
constexpr double kScrollInSeconds = kSteps * kScrollStepSeconds;

// Keeps every screen the program showed.
class FrameRecorder final : public console::HeadlessBackend {
 public:
  void Show(const console::Screen& screen) override {
    HeadlessBackend::Show(screen);
    frames.push_back(screen);
  }
  std::vector<console::Screen> frames;
};

std::string Text(const console::Screen& sc, int row, int col, int len) {
  std::string cp437;
  for (int c = col; c < col + len; ++c) cp437.push_back(static_cast<char>(sc.At(row, c).ch));
  return console::Cp437ToUtf8(cp437);
}

std::string Repeat(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Rows 2-22, columns 2-77 (inside the frame) with the lettering's columns
// 0 .. `shown` - 1 starting at screen column `left`, and nothing else.
void ExpectLettering(const console::Screen& sc, int left, int shown, int right_col) {
  for (int row = 2; row <= 22; ++row) {
    for (int col = 2; col <= right_col; ++col) {
      const int i = col - left;
      const int r = row - kLetteringTop;
      const bool dot = r >= 0 && r < 6 && i >= 0 && i < shown &&
                       kLettering[static_cast<std::size_t>(r)][static_cast<std::size_t>(i)] == '#';
      ASSERT_EQ(sc.At(row, col).ch, dot ? 2 : ' ') << "row " << row << " col " << col;
    }
  }
}

class OpenscrTest : public ::testing::Test {
 protected:
  xbase::MemFileSystem mem_;
  xbase::DosFileSystem dos_{mem_, "/"};
  xbase::Workspace db_{dos_};
  FrameRecorder keys_;
  console::Console con_{keys_};
  Session s_{con_, dos_, db_, {}};
};

// The lettering enters at column 78 one column per step and moves left one
// column per scroll: after step j its first column is at 78 - j.
TEST_F(OpenscrTest, LetteringScrollsInOneColumnPerStep) {
  keys_.PushCode('x', kScrollInSeconds + kTuneSeconds + 1);  // in the final wait
  OPENSCR(s_);
  ASSERT_GE(keys_.frames.size(), static_cast<std::size_t>(kSteps));
  for (int j = 1; j <= kSteps; ++j) {
    SCOPED_TRACE(j);
    ExpectLettering(keys_.frames[static_cast<std::size_t>(j - 1)], 78 - j,
                    std::min(j, kLetteringWidth), 78);
  }
}

TEST_F(OpenscrTest, RestingScreenAndAKeyEndingTheWait) {
  const auto resting = [](const console::Screen& sc) {
    // The lettering exactly in columns 15 to 48, nothing else inside the
    // frame on rows 2 to 9 but the two texts at column 53.
    for (int row = kLetteringTop; row < kLetteringTop + 6; ++row) {
      std::string want;
      for (char c : kLettering[static_cast<std::size_t>(row - kLetteringTop)])
        want += c == '#' ? "\u263B" : " ";
      EXPECT_EQ(Text(sc, row, 15, 34), want) << row;
      EXPECT_EQ(Text(sc, row, 2, 13), std::string(13, ' ')) << row;
    }
    EXPECT_EQ(sc.At(3, 15).ch, 2);   // the first column holds dots
    EXPECT_EQ(sc.At(3, 48).ch, 2);   // and the last one too (X)
    EXPECT_EQ(sc.At(3, 49).ch, 32);
    EXPECT_EQ(Text(sc, 5, 49, 4), "    ");
    EXPECT_EQ(Text(sc, 5, 53, 11), "version 3.0");
    EXPECT_NE(Text(sc, 7, 53, 25), std::string(25, ' '));  // the credits line

    // The double frame, rows 1-23, columns 1-78.
    EXPECT_EQ(Text(sc, 1, 1, 78), "\u2554" + Repeat("\u2550", 76) + "\u2557");
    EXPECT_EQ(Text(sc, 23, 1, 78), "\u255A" + Repeat("\u2550", 76) + "\u255D");
    for (int row = 2; row <= 22; ++row) {
      EXPECT_EQ(Text(sc, row, 1, 1), "\u2551") << row;
      EXPECT_EQ(Text(sc, row, 78, 1), "\u2551") << row;
    }
    EXPECT_EQ(Text(sc, 0, 0, 80), std::string(80, ' '));
    EXPECT_EQ(Text(sc, 24, 0, 80), std::string(80, ' '));

    // The credits block and the prompt, each centred in columns 3 to 76.
    for (int row : {11, 14, 15, 16, 17, 19, 20, 22}) {
      std::string text = Text(sc, row, 3, 74);
      text.erase(0, text.find_first_not_of(' '));
      text.erase(text.find_last_not_of(' ') + 1);
      EXPECT_FALSE(text.empty()) << row;
      EXPECT_EQ(Text(sc, row, 3, 74), MESS_CENT(text, 74)) << row;
    }
    for (int row : {12, 13, 18, 21}) EXPECT_EQ(Text(sc, row, 2, 76), std::string(76, ' ')) << row;
    EXPECT_EQ(Text(sc, 22, 31, 17), "-<PRESS ANY KEY>-");
    EXPECT_FALSE(sc.cursor_visible());
  };
  keys_.PushCode('x', kScrollInSeconds + kTuneSeconds + 3);  // pressed 3 seconds into the wait

  OPENSCR(s_);
  // The screen shown during the wait: the last one with the prompt, after
  // which only the cleared screen was shown.
  auto last = keys_.frames.end();
  while (last != keys_.frames.begin() && Text(*(last - 1), 22, 31, 17) != "-<PRESS ANY KEY>-") --last;
  ASSERT_NE(last, keys_.frames.begin()) << "the prompt was never shown";
  resting(*(last - 1));
  for (auto after = last; after != keys_.frames.end(); ++after)
    EXPECT_EQ(console::ScreenRows(*after, 0, 24), std::vector<std::string>(25, ""));
  EXPECT_TRUE(keys_.Finish());
  EXPECT_NEAR(keys_.now(), kScrollInSeconds + kTuneSeconds + 3, 1e-9);
  EXPECT_EQ(console::ScreenRows(con_.screen(), 0, 24), std::vector<std::string>(25, ""));
  EXPECT_FALSE(con_.CURSOR());
}

// A key while the screen animates ends it at once, wherever it comes: in
// the scroll-in, in either phrase of the tune or between them.  The key is
// taken (the next key read is the one after it) and the screen cleared.
TEST_F(OpenscrTest, AKeyDuringTheAnimationEndsItAtOnce) {
  struct Case {
    const char* what;
    double at;  // seconds after the start
  };
  const Case cases[] = {
      {"first step of the scroll-in", 0},
      {"half way through the scroll-in", kScrollInSeconds / 2},
      {"first note of TWINK1", kScrollInSeconds + 0.05},
      {"last note of TWINK2", kScrollInSeconds + kTuneSeconds - 0.1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FrameRecorder keys;
    console::Console con(keys);
    Session s{con, dos_, db_, {}};
    keys.PushCode('x', c.at);
    keys.PushCode('z');
    OPENSCR(s);
    EXPECT_NEAR(keys.now(), c.at, 1e-9);
    EXPECT_EQ(console::ScreenRows(con.screen(), 0, 24), std::vector<std::string>(25, ""));
    EXPECT_EQ(con.INKEY(-1), 'z');
    for (const console::Screen& frame : keys.frames)
      EXPECT_NE(Text(frame, 22, 31, 17), "-<PRESS ANY KEY>-");
  }
}

TEST_F(OpenscrTest, TwentySecondsWithoutAKeyEndIt) {
  OPENSCR(s_);
  EXPECT_NEAR(keys_.now(), kScrollInSeconds + kTuneSeconds + 20, 1e-9);
  EXPECT_EQ(Text(keys_.shown(), 22, 31, 17), "-<PRESS ANY KEY>-");  // shown throughout the wait
  EXPECT_EQ(console::ScreenRows(con_.screen(), 0, 24), std::vector<std::string>(25, ""));
}

}  // namespace
}  // namespace pantrix
