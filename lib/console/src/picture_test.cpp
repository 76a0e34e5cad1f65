/*
 * Checks the exact text that numbers, strings, dates and logicals take under picture templates.
 * Some tests walk a table of inputs with literal expected strings; others sweep edge values, runs
 * of integers and random doubles to compare a direct path with its general counterpart,
 * WholeDigits with WholeDigitsPrintf and FormatWholeNumber with FormatNumberByParts. The random
 * generators have fixed seeds, so a failure repeats on the next run. The tests share no state and
 * can run in any order.
 */
#include "console/picture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "picture_digits.h"

namespace console {
namespace {

// Serves both the template table and the STR table; the latter leaves `picture` empty and does not
// read it.
struct NumberCase {
  double value;
  const char* picture;
  int width;
  int decimals;
  const char* expected;
};

TEST(Picture, NumbersUnderTemplates) {
  // Width and decimals affect just the rows whose picture has no mask. The row for 99.996
  // overflows because of rounding: it becomes 100.00, three integer digits for two slots.
  const NumberCase cases[] = {
      {501, "@Z 9999", 4, 0, " 501"},
      {0, "@Z 9999", 4, 0, "    "},
      {0, "9999", 4, 0, "   0"},
      {12, "9999", 4, 0, "  12"},
      {12345, "9999", 5, 0, "****"},
      {5, "999", 3, 0, "  5"},
      {-5, "999", 3, 0, " -5"},
      {-123, "999", 4, 0, "***"},
      {12.5, "999", 5, 1, " 13"},
      {-2.5, "999", 5, 1, " -3"},
      {7, "99", 2, 0, " 7"},
      {1.5, "99.99", 5, 2, " 1.50"},
      {0.5, "99.99", 5, 2, " 0.50"},
      {2.675, "99.99", 5, 2, " 2.68"},
      {1.005, "99.99", 5, 2, " 1.01"},
      {-0.5, "99.99", 5, 2, "-0.50"},
      {-10.5, "99.99", 5, 2, "**.**"},
      {123.4, "99.99", 6, 2, "**.**"},
      {99.996, "99.99", 6, 3, "**.**"},
      {0, "@Z 99.99", 5, 2, "     "},
      {0.004, "@Z 99.99", 5, 3, "     "},
      {0.005, "@Z 99.99", 5, 3, " 0.01"},
      {3.25, "@Z 99.99", 5, 2, " 3.25"},
      {0.25, ".99", 3, 2, ".25"},
      {1234567, "9,999,999", 7, 0, "1,234,567"},
      {1234, "9,999,999", 7, 0, "    1,234"},
      {-1234, "9,999,999", 7, 0, "   -1,234"},
      {-123, "9,999", 5, 0, " -123"},
      {12345, "9,999", 5, 0, "*****"},
      {42, "$999", 3, 0, "$ 42"},
      // No template: STR with the number's own width and decimals.
      {4.5, "", 5, 2, " 4.50"},
      {0, "@Z", 4, 0, "    "},
      {12, "", 10, 0, "        12"},
      {123456, "", 4, 0, "****"},
  };
  for (const NumberCase& c : cases) {
    // EXPECT lets the loop go on after a mismatch, so one run reports all the failing rows.
    EXPECT_EQ(FormatNumber(c.value, c.picture, c.width, c.decimals), c.expected)
        << c.value << " under \"" << c.picture << "\"";
  }
}

// The digit text is written without printf wherever the value is exactly
// an integer; it must be printf's text to the byte, and the powers of ten
// from the table std::pow's.
TEST(Picture, DigitTextIsPrintfsTextForEveryValue) {
  // Runs past 22, the last table entry, so the handover to std::pow is covered too; the comparison
  // is exact, without a tolerance.
  for (int n = 0; n <= 30; ++n) EXPECT_EQ(picture::PowerOfTen(n), std::pow(10.0, n)) << n;

  const double two53 = 9007199254740992.0;
  // Covers both sides of each condition in WholeDigits: two53 - 1 is the last value written
  // directly and two53 the first left to printf, while -0.0, the fractions, infinity and NaN must
  // be turned away.
  const double cases[] = {0.0,
                          -0.0,
                          1,
                          9,
                          10,
                          99,
                          9999,
                          10000,
                          123456789012345.0,
                          999999999999999.0,
                          1e15,
                          1e16,
                          two53 - 1,
                          two53,
                          two53 + 2,
                          1e17,
                          1e20,
                          1e22,
                          1.7e308,
                          0.5,
                          2.5,
                          1e15 + 0.5,
                          std::numeric_limits<double>::infinity(),
                          std::numeric_limits<double>::quiet_NaN()};
  for (const double v : cases) {
    EXPECT_EQ(picture::WholeDigits(v), picture::WholeDigitsPrintf(v)) << v;
  }
  // ASSERT stops at the first mismatch, which keeps a broken conversion from reporting up to
  // 100001 failures.
  for (int k = 0; k <= 100000; ++k) {
    ASSERT_EQ(picture::WholeDigits(k), picture::WholeDigitsPrintf(k)) << k;
  }
  // Whole values of every size up to 2^60, on both sides of 2^53.
  std::mt19937_64 rng(7);
  for (int k = 0; k < 200000; ++k) {
    // The shift leaves 53 bits, which a double holds exactly. Scaling them by 2^-53 to 2^60
    // spreads the values from below 1 to just under 2^113, and std::round makes the small ones
    // whole.
    const double v = std::round(std::ldexp(static_cast<double>(rng() >> 11), -53 + static_cast<int>(rng() % 114)));
    ASSERT_EQ(picture::WholeDigits(v), picture::WholeDigitsPrintf(v)) << v;
  }
}

// Templates of digit positions only take a short way; its text must be the
// general way's for every picture and number.
TEST(Picture, WholeNumberTemplatesGiveTheGeneralText) {
  // The masks with a point, a comma or a dollar sign and the empty one are refused by
  // FormatWholeNumber, so they exercise the fall back to the general way. The 19 slots hold the
  // longest number the short way accepts, 16 digits, with its sign.
  const char* const pictures[] = {"9999", "@Z 9999", "9", "@Z 9", "99", "#9#", "@S2 9999",
                                  "@Z @S3 99999", "9999999999999999999", "99.99", "9,999", "$999", ""};
  // 0.49999999999999994 is the largest double below 0.5, and 4503599627370495.5 the largest one
  // with a fraction; both sit where adding 0.5 may itself be rounded.
  std::vector<double> values = {0.0, -0.0, 0.4, 0.5, -0.4, -0.5, 0.49999999999999994, 1, -1, 9, 10, 99,
                                -99, 100, 999, -999, 1000, 9999, -9999, 10000, 12.5, -12.5, 2.675,
                                1e15, 4503599627370495.5, 9007199254740991.0, 9007199254740992.0, -9007199254740993.0,
                                1e300, std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN()};
  // Crosses the limits of the one, two and four slot masks, with and without a sign, so fitting
  // and overflowing numbers both occur.
  for (int k = -2000; k <= 12000; ++k) values.push_back(k);
  std::mt19937_64 rng(11);
  for (int k = 0; k < 20000; ++k) {
    // Magnitudes run from fractions to just under 2^69, so some exceed 2^53 and are refused by the
    // short way.
    const double magnitude = std::ldexp(static_cast<double>(rng() >> 11), -53 + static_cast<int>(rng() % 70));
    values.push_back(rng() % 2 ? magnitude : -magnitude);
  }
  int short_way = 0;
  for (const char* text : pictures) {
    const Picture p = ParsePicture(text);
    for (const double v : values) {
      std::string fast;
      // The direct comparison applies where the short way accepts the pair; the check on
      // FormatNumber below runs for refused pairs as well.
      if (picture::FormatWholeNumber(v, p, &fast)) {
        ++short_way;
        ASSERT_EQ(fast, picture::FormatNumberByParts(v, p, 10, 0)) << v << " under \"" << text << "\"";
      }
      ASSERT_EQ(FormatNumber(v, p, 10, 0), picture::FormatNumberByParts(v, p, 10, 0))
          << v << " under \"" << text << "\"";
    }
  }
  // Without this count the test would still pass if FormatWholeNumber refused everything.
  EXPECT_GT(short_way, 0);
}

TEST(Picture, StrRightAlignsRoundsAndOverflows) {
  // "100" fills its width exactly, while 1000 is one digit too long. -1.5 and -12.25 show halves
  // moving away from zero on the negative side.
  const NumberCase cases[] = {
      {12, "", 10, 0, "        12"},
      {3.14159, "", 6, 2, "  3.14"},
      {0.5, "", 4, 2, "0.50"},
      {100, "", 3, 0, "100"},
      {1000, "", 3, 0, "***"},
      {-1.5, "", 4, 0, "  -2"},
      {-0.001, "", 5, 2, " 0.00"},  // no "-0.00"
      {2.5, "", 3, 0, "  3"},
      {-12.25, "", 6, 1, " -12.3"},
  };
  for (const NumberCase& c : cases)
    EXPECT_EQ(STR(c.value, c.width, c.decimals), c.expected) << c.value;
}

struct TextCase {
  const char* text;
  const char* picture;
  const char* expected;
};

TEST(Picture, TextUnderTemplates) {
  // "soups" shows the order of the steps: it is filled to "SOUPS " under six positions and then
  // cut to "SOU" by the window. "a1b" under "ANA" shows that the mask letters do not filter
  // characters.
  const TextCase cases[] = {
      {"abc", "@!", "ABC"},
      {"pantrix", "", "pantrix"},
      {"abc def", "@! XXXXXXXXXX", "ABC DEF   "},
      {"hello world", "XXXXX", "hello"},
      {"ab", "!X", "Ab"},
      {"abcdef", "XX-XX", "ab-de"},
      {"abcdef", "@S3", "abc"},
      {"soups", "@S3! XXXXXX", "SOU"},
      {"y", "Y", "Y"},
      {"a1b", "ANA", "a1b"},
  };
  for (const TextCase& c : cases)
    EXPECT_EQ(FormatText(c.text, c.picture), c.expected) << c.text << " under \"" << c.picture << "\"";
}

TEST(Picture, DatesShowAsMonthDayYear) {
  const auto d = calendar::Date::FromYmd(2026, 3, 5);
  // Stops the test before an empty result is dereferenced below.
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(FormatDate(*d, "99/99/99"), "03/05/26");
  EXPECT_EQ(FormatDate(*d, ""), "03/05/26");
  // A default-constructed date keeps the separators and shows blanks for the numbers.
  EXPECT_EQ(FormatDate(calendar::Date(), "99/99/99"), "  /  /  ");
  const auto old = calendar::Date::FromYmd(1999, 12, 31);
  ASSERT_TRUE(old.has_value());
  EXPECT_EQ(FormatDate(*old, ""), "12/31/99");
}

TEST(Picture, LogicalsShowAsYesNoOrTrueFalse) {
  EXPECT_EQ(FormatLogical(true, "Y"), "Y");
  EXPECT_EQ(FormatLogical(false, "Y"), "N");
  EXPECT_EQ(FormatLogical(true, ""), "T");
  // A mask that does not begin with Y falls back to T or F.
  EXPECT_EQ(FormatLogical(false, "L"), "F");
}

TEST(Picture, ParsesFunctionsAndTemplate) {
  // Reading the window stops at "!", which must still be taken as a function of its own.
  Picture p = ParsePicture("@S50! XXX");
  EXPECT_TRUE(p.upper);
  EXPECT_EQ(p.window, 50);
  EXPECT_FALSE(p.blank_zero);
  EXPECT_EQ(p.mask, "XXX");

  p = ParsePicture("@Z 9999");
  EXPECT_TRUE(p.blank_zero);
  // The new Picture replaces the old one whole, so the window of 50 from the previous parse must
  // not remain.
  EXPECT_EQ(p.window, 0);
  EXPECT_EQ(p.mask, "9999");

  p = ParsePicture("99/99/99");
  EXPECT_FALSE(p.upper || p.blank_zero || p.letters_only);
  EXPECT_EQ(p.mask, "99/99/99");

  p = ParsePicture("@A");
  EXPECT_TRUE(p.letters_only);
  // With no space after the functions, nothing is left for the mask.
  EXPECT_EQ(p.mask, "");

  // An unknown function is skipped, the rest still counts.
  p = ParsePicture("@QZ 99");
  EXPECT_TRUE(p.blank_zero);
  EXPECT_EQ(p.mask, "99");
}

TEST(Picture, NumberMaskFollowsWidthAndDecimals) {
  EXPECT_EQ(NumberMask(5, 2), "99.99");
  EXPECT_EQ(NumberMask(4, 0), "9999");
  // 3 - 2 - 1 leaves no integer slot, so the mask begins with the point.
  EXPECT_EQ(NumberMask(3, 2), ".99");
  EXPECT_EQ(NumberMask(10, 0), "9999999999");
}

}  // namespace
}  // namespace console
