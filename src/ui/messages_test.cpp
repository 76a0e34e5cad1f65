#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "ui/alerts.h"
#include "ui/messages.h"
#include "ui/ui_testing.h"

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

// A timed notice asks for no key: the key that ends it early is read again
// by the next wait, before any key queued after it; without a key the
// notice stays its full time.  An alert box that says "-<PRESS ANY KEY>-"
// keeps taking the key that closes it.
class Notices : public testing::UiTest {};

TEST_F(Notices, AKeyThatEndsATimedNoticeIsUsedAfterIt) {
  struct Case {
    const char* what;
    double key_at;        // seconds into the notice; < 0: no key
    const char* queued;   // KEYBOARD before the notice
    std::string next;     // the keys read after it, in order
    double lasted;
  };
  const Case cases[] = {
      {"a key after one second", 1, "", "P", 1},
      {"no key: the full three seconds", -1, "", "", 3},
      {"queued keys end it at once and stay in order", 0, "ab", "abP", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s().con.KEYBOARD(c.queued);
    if (c.key_at >= 0) keys().PushCode('P', c.key_at);
    const double start = keys().now();
    FlashMessage(s(), "Bottom of file.", 3);
    EXPECT_NEAR(keys().now() - start, c.lasted, 0.01);
    EXPECT_EQ(Row(24), "");
    std::string next;
    for (int k; (k = s().con.INKEY(-1)) != 0;) next.push_back(static_cast<char>(k));
    EXPECT_EQ(next, c.next);
  }
}

TEST_F(Notices, APressAnyKeyAlertKeepsItsKey) {
  keys().PushCode('P', 1);
  keys().PushCode('Q');
  EXPECT_EQ(ALERT_BOX(s(), "Printer is unavailable."), 0);
  EXPECT_EQ(s().con.LASTKEY(), 'P');
  EXPECT_EQ(s().con.INKEY(-1), 'Q');
}

}  // namespace
}  // namespace pantrix
