/*
 * Replays scripted keystrokes against a FieldBuffer and compares the text and cursor they leave,
 * with no screen or keyboard involved. Table rows go through ParsePicture into a new buffer, and
 * Apply turns the script into calls on it. The later tests cover what Type reports, when a buffer
 * counts as changed, and the free functions at either end of an edit, which format a value as
 * starting text and parse edited text back.
 */
#include "field_buffer.h"

#include <gtest/gtest.h>

#include <string>

namespace console {
namespace {

// Keys for a case: characters are typed; {L} {R} {H} {E} {WL} {WR} move,
// {BS} {DEL} {Y} {T} edit, {.} is the decimal point key.
void Apply(FieldBuffer& b, std::string_view keys, bool insert) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    if (keys[i] != '{') {
      b.Type(keys[i], insert);
      continue;
    }
    // For {WL} at index 0, close is 3, op is the two characters from index 1, and setting i to 3
    // lets the loop's ++i step past the brace. Each opening brace in a script needs its closing
    // one.
    const std::size_t close = keys.find('}', i);
    const std::string_view op = keys.substr(i + 1, close - i - 1);
    i = close;
    if (op == "L") b.Left();
    else if (op == "R") b.Right();
    else if (op == "H") b.Home();
    else if (op == "E") b.End();
    else if (op == "WL") b.WordLeft();
    else if (op == "WR") b.WordRight();
    else if (op == "BS") b.Backspace();
    else if (op == "DEL") b.Delete();
    else if (op == "Y") b.ClearToEnd();
    else if (op == "T") b.DeleteWordRight();
    else if (op == ".") b.DecimalPoint();
    else ADD_FAILURE() << "unknown key " << op;
  }
}

// One row: start is the whole field content, blanks included, so its length is also the field
// width and expected has the same length. The cursor counts from 0, and literals count as
// positions.
struct KeyCase {
  const char* what;
  FieldKind kind;
  const char* picture;
  const char* start;
  bool insert;
  const char* keys;
  const char* expected;
  int cursor;
};

TEST(FieldBuffer, EntryKeys) {
  const FieldKind T = FieldKind::kText, N = FieldKind::kNumber, D = FieldKind::kDate,
                  L = FieldKind::kLogical;
  // In the row with 7{.}25, the 7 first clears " 5.00" to a bare point, the point key right-aligns
  // the 7 before it and moves to column 3, and 25 fills the decimals, leaving the cursor on the
  // last column, 4. In the XX-XX row typed with xyz, the cursor skips the dash in column 2, so z
  // replaces c in column 3.
  const KeyCase cases[] = {
      {"overwrite", T, "", "abc       ", false, "xy", "xyc       ", 2},
      {"insert shifts right", T, "", "abc       ", true, "xy", "xyabc     ", 2},
      {"insert into a full field is refused", T, "", "abcdefgh", true, "x", "abcdefgh", 0},
      {"@! upper-cases", T, "@!", "     ", false, "ab", "AB   ", 2},
      {"first letter, then letters or digits", T, "@! ANNNNNNN", "        ", false, "1soup2",
       "SOUP2   ", 5},
      {"@A takes letters only", T, "@A", "     ", false, "a1b", "ab   ", 2},
      {"! upper-cases its position only", T, "!XX", "   ", false, "abc", "Abc", 2},
      {"literal skipped going right", T, "XX-XX", "ab-cd", false, "{R}{R}", "ab-cd", 3},
      {"literal skipped going left", T, "XX-XX", "ab-cd", false, "{R}{R}{L}", "ab-cd", 1},
      {"typing over a literal position", T, "XX-XX", "ab-cd", false, "xyz", "xy-zd", 4},
      {"backspace at the end", T, "", "abcd  ", false, "{E}{BS}", "abc   ", 3},
      {"backspace at the start does nothing", T, "", "abcd", false, "{BS}", "abcd", 0},
      {"delete pulls the run left", T, "", "abcd", false, "{R}{DEL}", "acd ", 1},
      {"delete stops at a literal", T, "XX-XX", "ab-cd", false, "{DEL}", "b -cd", 0},
      {"deleting always shifts the run", T, "@! AXXXXXXX", "C:\\FOOD ", false, "{DEL}{DEL}{DEL}",
       "FOOD    ", 0},
      {"insert never pushes a letter into a digit slot", T, "X9", "a ", true, "b", "a ", 0},
      {"insert moves letters into letter-or-digit slots", T, "@! ANNNNNNN", "ABC     ", true, "x",
       "XABC    ", 1},
      {"Ctrl-Y clears to the end", T, "", "hello world", false, "{R}{R}{Y}", "he         ", 2},
      {"Ctrl-T deletes the word and its blanks", T, "", "one two three", false, "{T}",
       "two three    ", 0},
      {"Ctrl-T from inside a word", T, "", "one two", false, "{R}{T}", "otwo   ", 1},
      {"Ctrl-T on trailing blanks", T, "", "ab   ", false, "{E}{T}", "ab   ", 2},
      {"End after the text", T, "", "ab   ", false, "{E}", "ab   ", 2},
      {"End on a full field", T, "", "abcde", false, "{E}", "abcde", 4},
      {"Home", T, "", "abcde", false, "{E}{H}", "abcde", 0},
      {"word right", T, "", "one two", false, "{WR}", "one two", 4},
      {"word left", T, "", "one two", false, "{WR}{WL}", "one two", 0},
      {"typing past the end stays", T, "", "ab", false, "xyz", "xz", 1},

      {"date digits skip the slashes", D, "99/99/99", "  /  /  ", false, "031526", "03/15/26", 7},
      {"date refuses letters", D, "99/99/99", "  /  /  ", false, "a1", "1 /  /  ", 1},
      {"date delete blanks one digit in place", D, "99/99/99", "03/15/26", false, "{DEL}",
       " 3/15/26", 0},
      {"date overwrites in insert mode", D, "99/99/99", "03/15/26", true, "04", "04/15/26", 3},

      {"number: first key clears", N, "9999", "  12", false, "5", "5   ", 1},
      {"number: a move keeps the value", N, "9999", "  12", false, "{R}5", " 512", 2},
      {"number: @Z zero starts blank", N, "@Z 9999", "    ", false, "42", "42  ", 2},
      {"number: point jumps to the decimals", N, "99.99", " 5.00", false, "7{.}25", " 7.25", 4},
      {"number: digits then point", N, "99.99", " 5.00", false, "12{.}5", "12.5 ", 4},
      {"number: point first", N, "99.99", " 5.00", false, "{.}5", "  .5 ", 4},
      {"number: minus sign", N, "999.99", "  0.00", false, "-3{.}", " -3.  ", 4},
      {"number: insert drops the last digit", N, "99.99", "12.50", true, "{R}3", "13.50", 3},
      {"number: letters refused", N, "9999", "  12", false, "x", "  12", 0},

      {"logical Y/N", L, "Y", "N", false, "y", "Y", 0},
      {"logical Y/N refuses others", L, "Y", "N", false, "t", "N", 0},
      {"logical T/F takes Y", L, "", "F", false, "y", "T", 0},
  };
  for (const KeyCase& c : cases) {
    // Each row needs a new buffer: the first digit clears a number field only if no key, not even
    // a move, came before it.
    FieldBuffer b(c.kind, ParsePicture(c.picture), c.start);
    Apply(b, c.keys, c.insert);
    // EXPECT rather than ASSERT lets the remaining rows run after a failure, and c.what names the
    // row that failed.
    EXPECT_EQ(b.text(), c.expected) << c.what;
    EXPECT_EQ(b.cursor(), c.cursor) << c.what;
  }
}

TEST(FieldBuffer, TypingReportsRefusedStoredAndFilled) {
  FieldBuffer b(FieldKind::kText, ParsePicture("@! ANN"), "   ");
  // The A position takes a letter only, so the digit is refused and the buffer must still count as
  // unchanged.
  EXPECT_EQ(b.Type('1', false), FieldBuffer::Typed::kRejected);
  EXPECT_FALSE(b.changed());
  EXPECT_EQ(b.Type('a', false), FieldBuffer::Typed::kStored);
  EXPECT_EQ(b.Type('b', false), FieldBuffer::Typed::kStored);
  // The third character lands in the last of the three positions, which is reported as kFilled
  // instead of kStored.
  EXPECT_EQ(b.Type('3', false), FieldBuffer::Typed::kFilled);
  EXPECT_EQ(b.text(), "AB3");
  EXPECT_TRUE(b.changed());
}

TEST(FieldBuffer, MovingDoesNotCountAsAChange) {
  FieldBuffer b(FieldKind::kNumber, ParsePicture("9999"), "  12");
  b.Right();
  b.End();
  // Back at column 0, the 3 typed below replaces the leading blank and leaves 12 alone.
  b.Home();
  EXPECT_FALSE(b.changed());
  // After a move the first digit no longer clears the field.
  b.Type('3', false);
  EXPECT_EQ(b.text(), "3 12");
}

TEST(FieldBuffer, StartingBuffers) {
  EXPECT_EQ(NumberBuffer(0, ParsePicture("@Z 9999"), 4, 0), "    ");
  EXPECT_EQ(NumberBuffer(0, ParsePicture("@Z 99.99"), 5, 2), "  .  ");
  EXPECT_EQ(NumberBuffer(5, ParsePicture("99.99"), 5, 2), " 5.00");
  EXPECT_EQ(NumberBuffer(3, ParsePicture(""), 4, 1), " 3.0");
  // The width argument, 40, wins over the 41 positions of the picture: 7 characters of path plus
  // 33 blanks.
  EXPECT_EQ(TextBuffer("c:\\food", ParsePicture("@S50! " + std::string(41, 'X')), 40),
            "C:\\FOOD" + std::string(33, ' '));
  // The dash takes the place of c, which is lost rather than moved along, and f falls beyond the
  // width of 5.
  EXPECT_EQ(TextBuffer("abcdef", ParsePicture("XX-XX"), 5), "ab-de");
  EXPECT_EQ(TextBuffer("toolongvalue", ParsePicture(""), 4), "tool");
  EXPECT_EQ(LogicalBuffer(true, ParsePicture("Y")), "Y");
  EXPECT_EQ(LogicalBuffer(false, ParsePicture("")), "F");
  EXPECT_EQ(DateBuffer(calendar::Date()), "  /  /  ");
}

// Blanks and commas inside a number are skipped, so "1 2" reads as 12; a text without digits is 0,
// and a minus after the digits has no effect.
TEST(FieldBuffer, ParsesTypedNumbers) {
  const struct {
    const char* text;
    double value;
  } cases[] = {
      {"  12", 12}, {"12.5 ", 12.5}, {" -3.25", -3.25}, {"    ", 0}, {"  .  ", 0},
      {"1 2", 12},  {"1,234.5", 1234.5}, {"  .5 ", 0.5}, {"5-", 5},
  };
  for (const auto& c : cases) EXPECT_DOUBLE_EQ(ParseNumberBuffer(c.text), c.value) << c.text;
}

TEST(FieldBuffer, ParsesTypedDatesAndLogicals) {
  EXPECT_FALSE(ParseDateBuffer("02/30/26").has_value());
  EXPECT_FALSE(ParseDateBuffer("13/01/26").has_value());
  EXPECT_FALSE(ParseDateBuffer("1 /  /  ").has_value());
  // An entirely blank date is a valid answer, distinct from nullopt. ASSERT stops the test before
  // the dereference below, which is undefined on an empty optional.
  const auto blank = ParseDateBuffer("  /  /  ");
  ASSERT_TRUE(blank.has_value());
  EXPECT_TRUE(blank->blank());
  const auto d = ParseDateBuffer("02/28/26");
  ASSERT_TRUE(d.has_value());
  EXPECT_EQ(d->month(), 2);
  EXPECT_EQ(d->day(), 28);
  // Two typed digits carry no century, so only the last two digits of the year are compared.
  EXPECT_EQ(d->year() % 100, 26);
  EXPECT_TRUE(ParseLogicalBuffer("Y"));
  EXPECT_TRUE(ParseLogicalBuffer("T"));
  EXPECT_FALSE(ParseLogicalBuffer("N"));
  EXPECT_FALSE(ParseLogicalBuffer(" "));
}

}  // namespace
}  // namespace console
