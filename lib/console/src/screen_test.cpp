/*
 * Checks the screen buffer and the CP437 conversions by comparing their results with expected
 * values written out by hand or built by a slower route. The Screen tests draw on a Screen of
 * their own and read it back as text through ScreenRows and as colour letters through AttrRows
 * with kLegend, so that a wrong glyph and a wrong colour fail separately. The conversion tests
 * decode one byte at a time with Cp437ToUnicode and AppendUtf8 and hold the whole-string functions
 * to that result. No test changes shared state, so their order does not matter.
 */
#include "console/screen.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console_testing.h"
#include "glyphs.h"

namespace console {
namespace {

// A fresh Screen has this attribute in its cells: the clipping test reads untouched cells back as
// '.'.
constexpr Attr kW = MakeAttr(7, 0);
constexpr Attr kY = MakeAttr(14, 1);  // yellow on blue
constexpr Attr kR = MakeAttr(4, 7);   // red on white

// AttrRows gives '?' for an attribute that is not listed here, so an unexpected colour shows up in
// the compared strings.
const std::map<Attr, char> kLegend = {{kW, '.'}, {kY, 'y'}, {kR, 'r'}};

// A screen with a different character and colour in every cell, so that a
// restore that misses or shifts anything shows.
Screen Patterned() {
  Screen s;
  for (int row = 0; row < Screen::kRows; ++row) {
    for (int col = 0; col < Screen::kCols; ++col) {
      // The character wraps at 256: row 3, column 16 gets 256, stored as 0, like row 0, column 0,
      // but their attributes are 25 and 0. No two cells share both values, because equal
      // attributes need a step of three columns left per row down, which moves the character by 77
      // per row, and that is no multiple of 256 within 25 rows.
      s.At(row, col) = Cell{static_cast<std::uint8_t>(row * 80 + col), static_cast<Attr>(row * 3 + col)};
    }
  }
  return s;
}

TEST(Screen, PutClipsAtTheEdges) {
  Screen s;
  // Four columns are left from column 76, so "ef" is cut off.
  s.Put(0, 76, "abcdef", kY);
  // Starting two columns left of the screen drops 'x' and 'y' and puts 'z' in column 0; the text
  // is not shifted right to fit.
  s.Put(1, -2, "xyz", kY);
  s.Put(25, 0, "gone", kY);
  s.Put(-1, 0, "gone", kY);
  EXPECT_EQ(ScreenRows(s, 0, 1), (std::vector<std::string>{std::string(76, ' ') + "abcd", "z"}));
  EXPECT_EQ(AttrRows(s, 0, 0, kLegend, 74, 79), (std::vector<std::string>{"..yyyy"}));
  // A write that ran past the right edge or wrapped a bad row number would leave text in one of
  // these rows.
  EXPECT_EQ(ScreenRows(s, 2, 24), std::vector<std::string>(23, ""));
}

TEST(Screen, SaveAndRestoreOfARectangleIsExact) {
  Screen s = Patterned();
  const Screen original = s;
  const Rect r{3, 10, 12, 40};
  const SavedRegion saved = s.Save(r);
  s.Fill(Rect{}, 'x', kR);
  s.Box(Rect{0, 0, 24, 79}, kDoubleFrame, kY);
  // Taking the damaged screen and patching the original back inside r makes the test fail both for
  // a cell missed inside and for a cell touched outside.
  Screen expected = s;  // damaged outside, the original inside
  // Both corners belong to the rectangle: rows 3 to 12 and columns 10 to 40 make 10 * 31 = 310
  // cells.
  for (int row = r.top; row <= r.bottom; ++row) {
    for (int col = r.left; col <= r.right; ++col) expected.At(row, col) = original.At(row, col);
  }
  s.Restore(saved);
  EXPECT_EQ(s, expected);
}

TEST(Screen, SaveAndRestoreOfTheWholeScreenIsExact) {
  Screen s = Patterned();
  const Screen original = s;
  const SavedRegion saved = s.Save();
  s.Fill(Rect{}, ' ', kW);
  s.Restore(saved);
  EXPECT_EQ(s, original);
}

TEST(Screen, SaveClipsARectangleOffTheScreen) {
  Screen s = Patterned();
  const SavedRegion saved = s.Save(Rect{20, 70, 30, 90});
  // The region carries the clipped rectangle, 5 rows by 10 columns, so its cells still match its
  // width when Restore lays them out.
  EXPECT_EQ(saved.rect, (Rect{20, 70, 24, 79}));
  EXPECT_EQ(saved.cells.size(), 5u * 10u);
  Screen other;
  other.Restore(saved);
  // The last cell comes out right only if the cells are laid out by the clipped width of 10, not
  // the requested 21.
  EXPECT_EQ(other.At(24, 79), s.At(24, 79));
  EXPECT_EQ(other.At(19, 79), Cell{});
}

TEST(Screen, RestoreIgnoresARegionWithTooFewCells) {
  Screen s;
  SavedRegion bad{Rect{0, 0, 1, 79}, std::vector<Cell>(90, Cell{'#', kR})};
  s.Restore(bad);  // 160 cells wanted, 90 given: the first 90 only
  // Cells are taken row by row: 80 fill row 0 and the other ten fill columns 0 to 9 of row 1, so
  // column 10 is the first one left alone.
  EXPECT_EQ(s.At(1, 9).ch, '#');
  EXPECT_EQ(s.At(1, 10), Cell{});
}

struct BoxCase {
  const char* name;
  Rect rect;
  // Eight border characters, clockwise from the top left corner, and optionally a ninth that fills
  // the inside.
  std::string frame;
  std::vector<std::string> rows;  // rows 0..4
};

TEST(Screen, Boxes) {
  // The odd shapes fix the drawing rules. A one-row box shows its top edge, a one-column box keeps
  // the top left and bottom right corners, and reversed corners draw nothing. The clipped box
  // keeps its true edges: of columns 76 to 85 only 76 to 79 show, so no right border appears at
  // column 79.
  const BoxCase cases[] = {
      {"single", {0, 0, 3, 5}, std::string(kSingleFrame),
       {"┌────┐", "│    │", "│    │", "└────┘", ""}},
      {"double", {1, 2, 3, 6}, std::string(kDoubleFrame), {"", "  ╔═══╗", "  ║   ║", "  ╚═══╝", ""}},
      {"blocks", {0, 0, 2, 3}, std::string(8, '\xDB'), {"████", "█  █", "████", "", ""}},
      {"filled", {0, 0, 3, 4}, std::string(kSingleFrame) + "\xB1",
       {"┌───┐", "│▒▒▒│", "│▒▒▒│", "└───┘", ""}},
      {"one row", {2, 0, 2, 3}, std::string(kSingleFrame), {"", "", "┌──┐", "", ""}},
      {"one column", {0, 1, 2, 1}, std::string(kDoubleFrame), {" ╔", " ║", " ╝", "", ""}},
      {"clipped", {3, 76, 6, 85}, std::string(kSingleFrame),
       {"", "", "", std::string(76, ' ') + "┌───", std::string(76, ' ') + "│"}},
      {"corners reversed", {3, 5, 1, 2}, std::string(kSingleFrame), {"", "", "", "", ""}},
      {"short frame", {0, 0, 2, 2}, "+-+", {"+-+", "   ", "   ", "", ""}},
  };
  for (const BoxCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.Fill(Rect{}, ' ', kW);
    s.Box(c.rect, c.frame, kY);
    std::vector<std::string> want = c.rows;
    // ScreenRows trims trailing blanks, while the table spells some of them out to show the shape,
    // so they are trimmed here too.
    for (auto& row : want) {
      while (!row.empty() && row.back() == ' ') row.pop_back();
    }
    EXPECT_EQ(ScreenRows(s, 0, 4), want);
  }
}

TEST(Screen, BoxDrawsInItsColourAndKeepsTheInsideWithoutFill) {
  Screen s;
  s.Put(1, 1, "ab", kR);
  // The frame has no ninth character, so "ab" must keep both its text and its red; column 4 lies
  // just outside the box and stays '.'.
  s.Box(Rect{0, 0, 2, 3}, kSingleFrame, kY);
  EXPECT_EQ(AttrRows(s, 0, 2, kLegend, 0, 4), (std::vector<std::string>{"yyyy.", "yrry.", "yyyy."}));
  EXPECT_EQ(ScreenRow(s, 1), "│ab│");
}

// Rows 0-4, columns 0-3 hold "0000", "1111" ... so scrolled rows show which
// line moved where.
Screen Numbered() {
  Screen s;
  for (int row = 0; row < 5; ++row) s.Put(row, 0, std::string(4, static_cast<char>('0' + row)), kR);
  return s;
}

struct ScrollCase {
  const char* name;
  // Positive moves the lines up, negative down, and 0 blanks the rectangle, as does any distance
  // of its height or more.
  int n;
  std::vector<std::string> rows;   // rows 0..4 (columns 0..3, inner rect is rows 1..3, columns 1..2)
  std::vector<std::string> attrs;
};

TEST(Screen, ScrollMovesOnlyInsideTheRectangle) {
  // For "up 1" the inner rows 11, 22, 33 become 22, 33 and blank. With the fixed 1s on both sides
  // they read 1221, 1331 and "1  1", and just the vacated row turns yellow.
  const ScrollCase cases[] = {
      {"up 1", 1, {"0000", "1221", "1331", "1  1", "4444"}, {"rrrr", "rrrr", "rrrr", "ryyr", "rrrr"}},
      {"up 2", 2, {"0000", "1331", "1  1", "1  1", "4444"}, {"rrrr", "rrrr", "ryyr", "ryyr", "rrrr"}},
      {"down 1", -1, {"0000", "1  1", "1111", "1221", "4444"}, {"rrrr", "ryyr", "rrrr", "rrrr", "rrrr"}},
      {"clear", 0, {"0000", "1  1", "1  1", "1  1", "4444"}, {"rrrr", "ryyr", "ryyr", "ryyr", "rrrr"}},
      {"more than the height", 7, {"0000", "1  1", "1  1", "1  1", "4444"},
       {"rrrr", "ryyr", "ryyr", "ryyr", "rrrr"}},
      {"down the height", -3, {"0000", "1  1", "1  1", "1  1", "4444"},
       {"rrrr", "ryyr", "ryyr", "ryyr", "rrrr"}},
  };
  for (const ScrollCase& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s = Numbered();
    // The inner rectangle holds rows 1-3, columns 1-2; make its rows distinct.
    s.Put(1, 1, "11", kR);
    s.Put(2, 1, "22", kR);
    s.Put(3, 1, "33", kR);
    // The columns beside the rectangle all hold '1', so a scroll that moved whole rows would still
    // be caught by rows 0 and 4 or by the colours.
    s.Put(1, 0, "1", kR), s.Put(2, 0, "1", kR), s.Put(3, 0, "1", kR);
    s.Put(1, 3, "1", kR), s.Put(2, 3, "1", kR), s.Put(3, 3, "1", kR);
    s.Scroll(Rect{1, 1, 3, 2}, c.n, kY);
    EXPECT_EQ(ScreenRows(s, 0, 4), c.rows);
    EXPECT_EQ(AttrRows(s, 0, 4, kLegend, 0, 3), c.attrs);
  }
}

TEST(Screen, VScrollMovesColumns) {
  struct Case {
    const char* name;
    int n;
    std::string row;
    std::string attrs;
  };
  // The literals are split at the rectangle's edges, columns 1 to 6. "left 2" turns bcdefg into
  // defg and two blanks, while 'a' and 'h' stay put.
  const Case cases[] = {
      {"left 2", 2, "a" "defg  " "h", "r" "rrrryy" "r"},
      {"right 1", -1, "a" " bcdef" "h", "r" "yrrrrr" "r"},
      {"clear", 0, "a" "      " "h", "r" "yyyyyy" "r"},
      {"whole width", 6, "a" "      " "h", "r" "yyyyyy" "r"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Screen s;
    s.Put(5, 0, "abcdefgh", kR);
    s.Put(6, 0, "abcdefgh", kR);
    s.VScroll(Rect{5, 1, 6, 6}, c.n, kY);
    std::string want = c.row;
    // The 'h' at the end keeps ScreenRows from trimming the blanks that the scroll brought in.
    EXPECT_EQ(ScreenRows(s, 5, 6), (std::vector<std::string>{want, want}));
    EXPECT_EQ(AttrRows(s, 5, 6, kLegend, 0, 7), (std::vector<std::string>{c.attrs, c.attrs}));
  }
}

TEST(Screen, CursorStaysOnTheScreen) {
  Screen s;
  s.SetCursor(30, 90);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 79);
  s.SetCursor(-1, -5);
  EXPECT_EQ(s.cursor_row(), 0);
  EXPECT_EQ(s.cursor_col(), 0);
}

TEST(Cp437, EveryCodeHasItsOwnCharacterAndComesBack) {
  std::set<char32_t> seen;
  // Code 0 is left out because it decodes to a blank, the same character as code 32.
  for (int code = 1; code < 256; ++code) {
    const char32_t u = Cp437ToUnicode(static_cast<std::uint8_t>(code));
    EXPECT_TRUE(seen.insert(u).second) << "code " << code << " shares its character";
    EXPECT_EQ(UnicodeToCp437(u), code) << code;
  }
}

TEST(Cp437, KnownGlyphs) {
  struct Case {
    int code;
    char32_t ch;
  };
  const Case cases[] = {{0, U' '},        {1, U'☺'},    {2, U'☻'},   {3, U'♥'},   {15, U'☼'},
                        {24, U'↑'},       {31, U'▼'},   {'A', U'A'}, {127, U'⌂'}, {128, U'Ç'},
                        {130, U'é'},      {176, U'░'},  {179, U'│'}, {196, U'─'}, {201, U'╔'},
                        {205, U'═'},      {219, U'█'},  {224, U'α'}, {225, U'ß'}, {227, U'π'},
                        {254, U'■'},      {255, U'\u00A0'}};
  for (const Case& c : cases) {
    EXPECT_EQ(static_cast<std::uint32_t>(Cp437ToUnicode(static_cast<std::uint8_t>(c.code))),
              static_cast<std::uint32_t>(c.ch))
        << c.code;
  }
  EXPECT_EQ(UnicodeToCp437(U'β'), 225);  // the look-alike Greek beta
  // -1 means that the character has no CP437 code.
  EXPECT_EQ(UnicodeToCp437(U'€'), -1);
}

TEST(Cp437, Utf8BothWays) {
  // A hex escape takes in all hex digits that follow, so the space after \xBB is needed to keep
  // the 'c' and 'a' of "caf" out of it.
  EXPECT_EQ(Cp437ToUtf8("\xC9\xCD\xBB caf\x82 \x01"), "╔═╗ café ☺");
  EXPECT_EQ(Utf8ToCp437("╔═╗ café ☺"), "\xC9\xCD\xBB caf\x82 \x01");
  EXPECT_EQ(Utf8ToCp437("5 €, \xFF, \xE2\x94"), "5 ?, ?, ??");  // missing, invalid, cut off
}

// Runs of printable ASCII are copied at once: every byte, alone, in runs and
// between them, must come out as its own glyph.
TEST(Cp437, Utf8OfRunsIsUtf8OfEachByte) {
  std::string text, expected;
  for (int code = 0; code < 256; ++code) {
    // Run lengths go from 0 to 4 with the code: 131 gives one byte, 130 an empty run.
    const std::string run(static_cast<std::size_t>(code % 5), static_cast<char>(code));
    for (const std::string& piece : {run, std::string("ab c"), run}) {
      text += piece;
      for (char c : piece) AppendUtf8(expected, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    }
  }
  EXPECT_EQ(Cp437ToUtf8(text), expected);
  // Text already in the target must be kept, not overwritten.
  std::string appended = "kept ";
  AppendCp437AsUtf8(appended, text);
  EXPECT_EQ(appended, "kept " + expected);
}

// The runs are found many bytes at a time: every byte at every place of a
// text longer than two such blocks, long texts of one byte or of one byte
// and blanks, and texts of every length up to them.
TEST(Cp437, Utf8OfEveryByteAtEveryPlace) {
  auto byte_by_byte = [](std::string_view text) {
    std::string out;
    for (char c : text) AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
    return out;
  };
  for (int code = 0; code < 256; ++code) {
    const std::string same(40, static_cast<char>(code));
    ASSERT_EQ(Cp437ToUtf8(same), byte_by_byte(same)) << "byte " << code;
    std::string with_blanks;
    // The byte stands at places 0, 3, 6 up to 18, so blanks and the tested byte mix closely.
    for (int i = 0; i < 20; ++i) with_blanks += i % 3 == 0 ? static_cast<char>(code) : ' ';
    ASSERT_EQ(Cp437ToUtf8(with_blanks), byte_by_byte(with_blanks)) << "byte " << code;
  }
  const std::string ascii = "The quick brown fox, 12 ~jumps~.";
  for (int code = 0; code < 256; ++code) {
    // Only one byte differs from plain ASCII here, so a failure names the exact place.
    for (std::size_t at = 0; at < 20; ++at) {
      std::string text = ascii.substr(0, 20);
      text[at] = static_cast<char>(code);
      std::string expected;
      for (char c : text) AppendUtf8(expected, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
      ASSERT_EQ(Cp437ToUtf8(text), expected) << "byte " << code << " at " << at;
    }
  }
  for (std::size_t len = 0; len <= ascii.size(); ++len) {
    EXPECT_EQ(Cp437ToUtf8(ascii.substr(0, len)), ascii.substr(0, len));
  }
}

TEST(Cp437, AsciiLookAlikesArePrintable) {
  for (int code = 0; code < 256; ++code) {
    const char c = AsciiLookAlike(static_cast<std::uint8_t>(code));
    // 0x7F is excluded: in CP437 it is a glyph, in ASCII a control character.
    EXPECT_TRUE(c >= 0x20 && c < 0x7F) << code;
  }
  EXPECT_EQ(AsciiLookAlike(0xC4), '-');
  EXPECT_EQ(AsciiLookAlike(0xCD), '=');
  EXPECT_EQ(AsciiLookAlike(0xB3), '|');
  EXPECT_EQ(AsciiLookAlike(0xBA), '|');
  EXPECT_EQ(AsciiLookAlike(0xC9), '+');
  EXPECT_EQ(AsciiLookAlike(0xDB), '#');
  EXPECT_EQ(AsciiLookAlike(0x82), 'e');
  EXPECT_EQ(AsciiLookAlike('x'), 'x');
}

}  // namespace
}  // namespace console
