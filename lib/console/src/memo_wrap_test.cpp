// The wrap rule as MEMOLINE and MLCOUNT give it, case by case.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "console/memo_edit.h"
#include "memo_wrap.h"

namespace console {
namespace {

// Checks the wrap rule in two ways: against a table of texts with their expected lines, and by
// walking generated texts line by line. The table goes through MLCOUNT, MEMOLINE and MemoLines,
// which must agree with one another. The walks call the wrap functions directly, start at offset 0
// and follow each line's `next` until a line ends with kLast. Their seeds are fixed, so a failing
// text comes up again on the next run.
struct WrapCase {
  const char* name;
  std::string text;
  int width;
  std::vector<std::string> lines;  // unpadded; MEMOLINE pads them to width
};

// Taking the larger size keeps resize from cutting a string that is already longer than the width.
std::string Pad(std::string s, int width) {
  s.resize(std::max<std::size_t>(s.size(), static_cast<std::size_t>(width)), ' ');
  return s;
}

TEST(MemoWrap, LinesFollowTheRule) {
  // In "aa bb cc" at width 6 the "c" at offset 6 does not fit, so the line breaks at the blank at
  // offset 5. In " abcdefgh" at width 4 the only blank is the line's first character. Breaking
  // there would give an empty line, so the word is cut after " abc".
  const std::vector<WrapCase> cases = {
      {"empty text has no lines", "", 10, {}},
      {"short text is one line", "abc", 10, {"abc"}},
      {"exact fit stays on one line", "abcde", 5, {"abcde"}},
      {"blank just past the width is used up", "aaaaa bbb", 5, {"aaaaa", "bbb"}},
      {"breaks after the last blank", "aa bb cc", 6, {"aa bb", "cc"}},
      {"long word is cut at the width", "abcdefghij", 4, {"abcd", "efgh", "ij"}},
      {"word after a cut wraps normally", "abcdefg hi", 4, {"abcd", "efg", "hi"}},
      {"CR LF ends a paragraph", "ab\r\ncd", 10, {"ab", "cd"}},
      {"final CR LF adds no counted line", "ab\r\n", 10, {"ab"}},
      {"empty paragraph between two", "ab\r\n\r\ncd", 10, {"ab", "", "cd"}},
      {"lone LF and lone CR end lines", "ab\ncd\ref", 10, {"ab", "cd", "ef"}},
      {"soft break 141 LF is no line end", "aaa \x8D\nbbb", 10, {"aaa bbb"}},
      {"soft break mid-word joins the word", "abc\x8D\ndef gh", 6, {"abcdef", "gh"}},
      {"141 without LF is a character", "a\x8D" "b", 10, {"a\x8D" "b"}},
      {"line end right at the width", "abcde\r\nf", 5, {"abcde", "f"}},
      {"tab expands to the next stop", "a\tb", 10, {"a   b"}},
      {"tab counts its columns in the width", "a\tbcdefg", 6, {"a", "bcdefg"}},
      {"a run of blanks goes on into the next line", "aa   bb", 3, {"aa ", " bb"}},
      {"leading blank before a long word", " abcdefgh", 4, {" abc", "defg", "h"}},
      {"paragraph wraps at 70", std::string(60, 'x') + " " + std::string(20, 'y'), 70,
       {std::string(60, 'x'), std::string(20, 'y')}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MLCOUNT(c.text, c.width), static_cast<int>(c.lines.size()));
    for (std::size_t i = 0; i < c.lines.size(); ++i) {
      EXPECT_EQ(MEMOLINE(c.text, c.width, static_cast<int>(i) + 1), Pad(c.lines[i], c.width))
          << "line " << i + 1;
    }
    std::vector<std::string> padded;
    for (const std::string& l : c.lines) padded.push_back(Pad(l, c.width));
    // Comparing the whole list also catches a surplus or missing line, which the loop over the
    // expected lines would not see.
    EXPECT_EQ(MemoLines(c.text, c.width), padded);
  }
}

TEST(MemoWrap, LineBeyondTheEndIsBlank) {
  EXPECT_EQ(MEMOLINE("abc", 5, 2), "     ");
  // Lines count from 1, so 0 gives a blank line just as a number past the end does. With width 0
  // there is nothing to pad and the result is empty.
  EXPECT_EQ(MEMOLINE("abc", 5, 0), "     ");
  EXPECT_EQ(MEMOLINE("abc", 0, 1), "");
  EXPECT_EQ(MLCOUNT("abc", 0), 0);
}

// Every character of the text lies in exactly one line, the lines follow one
// another without gaps, and none is wider than the width: checked over
// texts of many shapes.
TEST(MemoWrap, LinesTileTheText) {
  // The 12-letter word is longer than the widest width, 10, and so has to be cut. The tab takes 4
  // columns at a line start, more than widths 1 and 3 hold.
  const std::string words[] = {"a", "bb", "ccc", "dddddddddddd", "\t", "  ", "\r\n", "\n", "ee"};
  unsigned seed = 7;
  for (int round = 0; round < 200; ++round) {
    std::string text;
    for (int w = 0; w < 40; ++w) {
      seed = seed * 1103515245u + 12345u;
      // The choices use the higher bits, because the low bits of such a generator repeat after a
      // few steps.
      text += words[(seed >> 16) % 9];
      text += (seed >> 8) % 3 ? " " : "";
    }
    for (int width : {1, 3, 7, 10}) {
      std::size_t pos = 0;
      while (true) {
        memo::WrappedLine line = memo::WrapLine(text, pos, width, 4);
        ASSERT_EQ(line.start, pos);
        // Each line must move on, or the walk would never end. Only the last line may be empty,
        // with `next` equal to `pos`.
        ASSERT_GT(line.next + (line.end == memo::LineEnd::kLast ? 1 : 0), pos);
        int cols = memo::ColumnAfter(text, line.start, line.start + line.length, 4);
        // A line of one character may be too wide: a tab that does not fit even at the line start
        // is taken alone.
        ASSERT_TRUE(cols <= width || line.length == 1) << text << " width " << width;
        if (line.end == memo::LineEnd::kLast) {
          ASSERT_EQ(line.next, text.size());
          break;
        }
        pos = line.next;
      }
    }
  }
}

// WrapLine finds lines without a tab by block searches; on every kind of
// text it must end each line where the character-by-character rule does.
TEST(MemoWrap, BlockSearchAgreesWithThePlainRule) {
  // The long pieces lie just below, at and above 70 characters. The bytes \x01 and \x0E lie on
  // either side of the limit of 14 in the block search, and those from \x81 up have the high bit
  // set.
  const std::vector<std::string> pieces = {
      "a", "chili", "con", "carne", "supercalifragilisticexpialidocious" + std::string(60, 'x'),
      " ", "  ", "\t", "\t\t", "\r\n", "\r\n\r\n", "\n", "\r", "\x8D", "\x81\x82\xE1\xFB", "\x01\x0E\x7F",
      std::string(70, 'w'), std::string(69, 'v') + " ", std::string(71, 'u'), "1/2 cup,"};
  std::uint32_t seed = 12345;
  auto next = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  for (int round = 0; round < 400; ++round) {
    std::string text;
    const int count = static_cast<int>(next() % 60);
    for (int k = 0; k < count; ++k) text += pieces[next() % pieces.size()];
    // Widths 7 to 9 surround the 8-byte block of the search, and 69 to 71 the usual line length.
    for (int width : {1, 2, 3, 7, 8, 9, 16, 40, 69, 70, 71, 79}) {
      for (int tab_size : {1, 4, 8}) {
        std::size_t pos = 0;
        for (;;) {
          const memo::WrappedLine plain = memo::WrapLinePlain(text, pos, width, tab_size);
          // The comparison covers start, length, next and the kind of end. It stops the test at
          // the first difference, so both functions are always given the same line start.
          ASSERT_EQ(memo::WrapLine(text, pos, width, tab_size), plain)
              << "round " << round << " width " << width << " tab " << tab_size << " at " << pos;
          if (plain.end == memo::LineEnd::kLast) break;
          pos = plain.next;
        }
      }
    }
  }
}

}  // namespace
}  // namespace console
