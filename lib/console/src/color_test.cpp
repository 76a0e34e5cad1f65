#include "console/color.h"

#include <gtest/gtest.h>

namespace console {
namespace {

struct ColorCase {
  const char* text;
  const char* want;  // ColorSettingText of the result, over the default setting
};

TEST(ColorSetting, ParsesOverTheDefault) {
  // The default: W/N,N/W,N/N,N/N,W/N.
  const ColorCase cases[] = {
      {"W+/N,N/W,,,W/N", "W+/N,N/W,N/N,N/N,W/N"},
      {"GR+/B,W+/R,,,BG/B", "GR+/B,W+/R,N/N,N/N,BG/B"},
      {"N+/W", "N+/W,N/W,N/N,N/N,W/N"},             // bright black (gray); other slots kept
      {"", "W/N,N/W,N/N,N/N,W/N"},                  // nothing given
      {",,,,RB/G", "W/N,N/W,N/N,N/N,RB/G"},         // only the fifth slot
      {"gb/r,w/n", "BG/R,W/N,N/N,N/N,W/N"},         // lower case, letters in any order
      {" W+ / B ", "W+/B,N/W,N/N,N/N,W/N"},         // blanks around the parts
      {"W*/B", "W/B,N/W,N/N,N/N,W/N"},              // blink ignored
      {"W/B+", "W/B,N/W,N/N,N/N,W/N"},              // no bright backgrounds
      {"R", "R/N,N/W,N/N,N/N,W/N"},                 // foreground only: background kept
      {"/B", "W/B,N/W,N/N,N/N,W/N"},                // background only: foreground kept
      {"RGB/N", "W/N,N/W,N/N,N/N,W/N"},             // R+G+B is white
      // Malformed parts keep the value they had.
      {"X/Y,Q", "W/N,N/W,N/N,N/N,W/N"},
      {"W+/Z,B/", "W+/N,B/W,N/N,N/N,W/N"},
      {"+/G", "W/G,N/W,N/N,N/N,W/N"},               // "+" alone is no colour
      {"R/G/B", "R/N,N/W,N/N,N/N,W/N"},             // two slashes: background malformed
      {"W/N,N/W,B/B,G/G,R/R,GR/GR,W/W", "W/N,N/W,B/B,G/G,R/R"},  // extra slots ignored
      {",,,,,,,,", "W/N,N/W,N/N,N/N,W/N"},
      {"\xff\x01/\x80", "W/N,N/W,N/N,N/N,W/N"},
  };
  for (const ColorCase& c : cases) {
    EXPECT_EQ(ColorSettingText(ParseColorSetting(c.text)), c.want) << '"' << c.text << '"';
  }
}

TEST(ColorSetting, EmptySlotsKeepTheBaseSetting) {
  const ColorSetting base = ParseColorSetting("GR+/B,W+/R,B/B,G/G,BG/B");
  EXPECT_EQ(ColorSettingText(ParseColorSetting(",N/W", base)), "GR+/B,N/W,B/B,G/G,BG/B");
  EXPECT_EQ(ColorSettingText(ParseColorSetting("junk,,,,W/N", base)), "GR+/B,W+/R,B/B,G/G,W/N");
}

TEST(ColorSetting, AttributesMatchTheDosByte) {
  const ColorSetting s = ParseColorSetting("W+/N,N/W,,,GR+/B");
  EXPECT_EQ(s.standard, 0x0F);
  EXPECT_EQ(s.enhanced, 0x70);
  EXPECT_EQ(s.unselected, 0x1E);
}

TEST(ColorSetting, TextOfEveryAttributeReadsBackTheSame) {
  for (int fg = 0; fg < 16; ++fg) {
    for (int bg = 0; bg < 8; ++bg) {
      const Attr a = MakeAttr(fg, bg);
      EXPECT_EQ(ParseColorSetting(AttrText(a)).standard, a) << AttrText(a);
    }
  }
  EXPECT_EQ(AttrText(MakeAttr(14, 1)), "GR+/B");
  EXPECT_EQ(AttrText(MakeAttr(3, 5)), "BG/RB");
}

struct ReverseCase {
  const char* pair;
  bool reversed;
};

TEST(ColorSetting, WithoutColoursDarkTextOnALighterBackgroundIsReversed) {
  const ReverseCase cases[] = {
      {"W+/N", false}, {"W/N", false}, {"N/W", true},   // the default setting
      {"W+/B", false}, {"W/B", false},                  // an old data directory's standard, unselected
      {"GR+/B", false}, {"BG/B", false}, {"W+/R", false},
      {"N/B", true},   {"N+/W", true},  {"B/W", true},  {"R/G", true}, {"B/GR", true},
      {"N/N", false},  {"W/W", false},  {"W+/W", false}, {"N+/N", false},
  };
  for (const ReverseCase& c : cases) {
    EXPECT_EQ(ShowsReversed(ParseColorSetting(c.pair).standard), c.reversed) << c.pair;
  }
}

}  // namespace
}  // namespace console
