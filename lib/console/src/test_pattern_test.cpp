/*
 * Draws the check screen on a headless console and reads it back at the positions the header
 * gives, then runs the key loop from a scripted list of keys. Checkpoints between the keys record
 * the key row as it stood at that moment.
 */
#include "console/test_pattern.h"

#include <gtest/gtest.h>

#include "console_testing.h"

namespace console {
namespace {

namespace tp = test_pattern;

TEST(TestPattern, GlyphsAndColoursSitWhereTheHeaderSays) {
  HeadlessConsole hc;
  tp::Draw(hc.console);
  const Screen& s = hc.console.screen();
  for (int code = 0; code < 256; ++code) {
    EXPECT_EQ(s.At(tp::GlyphRow(code), tp::GlyphCol(code)).ch, code);
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      // The sample is blank, digit, blank; + 1 picks the digit.
      EXPECT_EQ(s.At(tp::ColorRow(bg), tp::ColorCol(fg) + 1).attr, MakeAttr(fg, bg));
    }
  }
  EXPECT_FALSE(s.cursor_visible());
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(ScreenRow(s, tp::kHelpRow).rfind("Press keys to see their numbers; Q quits.", 0), 0u);
  EXPECT_EQ(s.At(24, 79), (Cell{tp::kCornerMark, tp::kCornerAttr}));
}

TEST(TestPattern, EchoesEachKeyUntilQ) {
  HeadlessConsole hc;
  std::vector<std::string> rows;
  auto record = [&](const Screen& s) { rows.push_back(ScreenRow(s, tp::kKeyRow)); };
  hc.backend.Push(CharKey(key::kF2));
  hc.backend.Checkpoint(record);
  hc.backend.Push(NamedKey(key::kCtrlEnd));
  hc.backend.Checkpoint(record);
  hc.backend.Push(CtrlKey('w'));
  hc.backend.Checkpoint(record);
  // No checkpoint follows Q, so its row is read from shown() after Run returns.
  hc.backend.Type("Q");
  EXPECT_EQ(tp::Run(hc.console), 0);
  EXPECT_TRUE(hc.backend.ScriptEmpty());
  EXPECT_EQ(rows, (std::vector<std::string>{"Key: -1 char #1", "Key: 23 named #2", "Key: 23 ctrl #3"}));
  EXPECT_EQ(ScreenRow(hc.backend.shown(), tp::kKeyRow), "Key: 81 char #4");
}

}  // namespace
}  // namespace console
