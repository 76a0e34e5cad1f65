/*
 * Checks the text helpers behind the message row on plain strings, without a session or screen.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/messages.h"

namespace pantrix {
namespace {

TEST(MessCent, PadsBothSidesWithTheExtraBlankAfter) {
  struct Case {
    std::string text;
    int width;
    std::string expected;
  };
  // Covers an odd and an even remainder, empty text, and text as wide as or wider than the row,
  // which must come back uncut.
  const Case cases[] = {
      {"abc", 10, "   abc    "},
      {"abcd", 10, "   abcd   "},
      {"", 4, "    "},
      {" ", 80, std::string(80, ' ')},
      {std::string(80, 'x'), 80, std::string(80, 'x')},
      {std::string(90, 'y'), 80, std::string(90, 'y')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(MESS_CENT(c.text, c.width), c.expected) << "[" << c.text << "] width " << c.width;
  }
}

TEST(CountChar, CountsNonOverlappingOccurrences) {
  EXPECT_EQ(COUNT_CHAR("a*b*c", "*"), 2);
  EXPECT_EQ(COUNT_CHAR("abc", "*"), 0);
  EXPECT_EQ(COUNT_CHAR("", "*"), 0);
  // A separator at the very end counts too, so two ended lines give 2.
  EXPECT_EQ(COUNT_CHAR("line1\rline2\r", "\r"), 2);
  EXPECT_EQ(COUNT_CHAR("aaaa", "aa"), 2);   // not 3: occurrences do not overlap
  EXPECT_EQ(COUNT_CHAR("abc", ""), 0);
}

}  // namespace
}  // namespace pantrix
