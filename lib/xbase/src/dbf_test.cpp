/*
 * Checks DBF tables and their DBT memo files down to the byte, along with the number conversions
 * beneath them. Most tests run on an in-memory file system that is new for each test: a table is
 * created or built there, changed through its setters, then judged by its getters and by the raw
 * bytes of the file. Setters act on the current record, so AppendBlank or Goto has to come before
 * them. An open table also holds a lock on its file, so a test closes the table, by reset or by
 * the end of a scope, before it opens the same path again. Where a reference fixture exists, its
 * update date is first replaced by today's, as a new table carries the current date.
 */
#include "xbase/dbf.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "dbf_format.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "table_builder.h"
#include "xbase/dbt.h"

namespace xbase {
namespace {

// A number field's text reads as the double strtod rounds it to, whether it
// is plain digits (the common case) or anything else the field may hold.
TEST(DbfNumberText, ReadsAsTheCorrectlyRoundedValue) {
  // Each text holds at least one character that is not a blank, which the trimming below relies
  // on: find_first_not_of would otherwise return npos and substr would throw.
  const char* const texts[] = {"    12.50", "-0.5", "  99.99", "1.", ".5", "-.25", "+7",
                               "0.1", "   3.14159265358979", "123456789012345",
                               "1234567890123456", "0.000000000000001", "-0", "1e5",
                               "  42 "};
  for (const char* text : texts) {
    std::string t(text);
    std::string trimmed = t.substr(t.find_first_not_of(' '));
    if (trimmed[0] == '+') trimmed.erase(0, 1);
    EXPECT_EQ(dbf_format::ParseNumber(t), std::strtod(trimmed.c_str(), nullptr)) << '"' << t << '"';
  }
  // Zero and minus zero compare equal, so the loop above can't tell them apart; only the sign bit
  // shows that "-0" keeps its sign.
  EXPECT_TRUE(std::signbit(dbf_format::ParseNumber("-0")));
  // The explicit length of 6 keeps the two NUL bytes in the view: two blanks, "17" and two NULs.
  // Trailing NULs must end the number just as blanks do.
  EXPECT_EQ(dbf_format::ParseNumber(std::string_view("  17\0\0", 6)), 17);
  // Every stored price and quantity of two decimals.
  for (int cents = -99999; cents <= 99999; cents += 7) {
    // The widest text here is "-999.99", 7 characters padded to 8, so 16 bytes leave room for the
    // terminator. Steps of 7 cents still reach each final digit, as 7 and 10 share no factor.
    char buf[16];
    std::snprintf(buf, sizeof buf, "%8.2f", cents / 100.0);
    EXPECT_EQ(dbf_format::ParseNumber(buf), std::strtod(buf, nullptr)) << buf;
  }
  // Text that is no number, or is none any more after a sign or point.
  for (const char* text : {"", "     ", "-", ".", "abc", "*****", "- 5"})
    EXPECT_EQ(dbf_format::ParseNumber(text), 0) << '"' << text << '"';
}

// The six fields of every table under fixtures/xbase.
std::vector<FieldDef> FoodFields() {
  // One record takes 51 (0x33) bytes: the deletion mark and 20 + 7 + 4 + 1 + 8 + 10 bytes of
  // fields. The header takes 0xE2: 32 bytes, six descriptors of 32, and 2 more. The tests below
  // use both numbers as literals, so a change to this list changes them too.
  return {{"NAME", 'C', 20, 0}, {"KCAL", 'N', 7, 1}, {"QTY", 'N', 4, 0},
          {"VEG", 'L', 1, 0},   {"ADDED", 'D', 8, 0}, {"NOTES", 'M', 10, 0}};
}

// Dereferences the result unchecked, so it may be given valid calendar dates only.
calendar::Date Ymd(int y, int m, int d) { return *calendar::Date::FromYmd(y, m, d); }

// A whole number in a field without decimals is written as "%*.0f" writes
// it, right-aligned in the field, or refused when its digits do not fit.
TEST(DbfNumberText, WholeNumbersAreWrittenAsPrintfWritesThem) {
  const double values[] = {0, -0.0, 1, 7, 9, 10, 99, 100, -1, -9, -10, 12345, -12345, 99999, 100000,
                           -99999, 0.4, -0.4, 0.5, -0.5, 2.5, 1e14 - 1, -1e14 + 1,
                           -99999999999999, 123456789012345, 4294967296.0};
  for (const double v : values) {
    for (int len = 1; len <= 19; ++len) {
      // Rounding comes before printf because printf takes an exact tie to the even digit: 2.5
      // would print as 2, while the field must hold 3. The test for zero drops the sign of results
      // such as -0.4, which would print as "-0".
      const double whole = std::round(v) == 0 ? 0.0 : std::round(v);
      char want[64];
      // The width given to printf is a minimum, so n grows past len when the digits don't fit.
      // 12345 with len 4 gives n = 5, and FormatNumber must refuse it; with len 6 it gives n = 6
      // and one leading blank.
      const int n = std::snprintf(want, sizeof want, "%*.0f", len, whole);
      char got[32] = {};
      const bool fits = dbf_format::FormatNumber(v, len, 0, got);
      EXPECT_EQ(fits, n <= len) << v << " in " << len;
      if (fits && n <= len) {
        // Exactly len characters are taken from got, since FormatNumber is asked to fill a field
        // and a field has no terminator.
        EXPECT_EQ(std::string(got, static_cast<std::size_t>(len)), std::string(want, static_cast<std::size_t>(n)))
            << v << " in " << len;
      }
    }
  }
}

// Bytes 1-3 of a header: the date of last update.
std::string WithTodaysDate(std::string bytes) {
  // The year is kept in one byte as years since 1900, so 2024 is stored as 124. Byte 0 and
  // everything from byte 4 on stay as they came; the input must have at least 4 bytes.
  const calendar::Date today = calendar::Date::Today();
  bytes[1] = static_cast<char>(today.year() - 1900);
  bytes[2] = static_cast<char>(today.month());
  bytes[3] = static_cast<char>(today.day());
  return bytes;
}

// Each test gets its own fixture object, and with it an empty file system holding just the
// directory /t. Tables are locals of the tests, so they are closed before fs_ is destroyed.
class DbfTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(fs_.MakeDir("/t").ok()); }
  std::string Bytes(const std::string& path) { return fs_.FileContents(path).value_or("<none>"); }
  // Returns null when creation fails. ASSERT macros can't be used in a function that returns a
  // value, so the failure is recorded here and the caller has to stop the test with
  // ASSERT_TRUE(t).
  std::unique_ptr<Table> CreateFood(const std::string& path = "/t/food.dbf") {
    auto t = Table::Create(fs_, path, FoodFields());
    EXPECT_TRUE(t.ok()) << t.status().ToString();
    return t.ok() ? std::move(*t) : nullptr;
  }
  // /t/a.dbf with one N 6 field holding 1 .. n, written a record at a time.
  std::unique_ptr<Table> Numbered(int n) {
    // With one field 6 wide a record is 7 bytes, mark included, and the field has room for values
    // from -99999 to 999999. The tests below rely on this when they overwrite a number with its
    // negative.
    auto built = TableBuilder(fs_, "/t/a.dbf").Field("N", 'N', 6).BuildOpen();
    EXPECT_TRUE(built.ok());
    if (!built.ok()) return nullptr;
    for (int i = 1; i <= n; ++i) {
      if (!(*built)->AppendBlank().ok() || !(*built)->SetNumber(0, i).ok()) {
        ADD_FAILURE() << "record " << i;
        return nullptr;
      }
    }
    return std::move(*built);
  }
  MemFileSystem fs_;
};

// A table without memo fields must not leave a .dbt beside it. The whole file is compared here, so
// the bytes that close the header count as well.
TEST_F(DbfTest, EmptyTableIsByteForByteTheReferenceFile) {
  auto t = Table::Create(fs_, "/t/empt.dbf", {{"NAME", 'C', 20, 0}});
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  EXPECT_EQ(Bytes("/t/empt.dbf"), WithTodaysDate(FixtureBytes("xbase/empt.dbf")));
  EXPECT_FALSE(fs_.Exists("/t/empt.dbt"));
}

TEST_F(DbfTest, RecordsAreByteForByteThoseOfTheReferenceRuntime) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  const std::string ref = FixtureBytes("xbase/small.dbf");
  // The header, but for the date and the record count.
  std::string header = Bytes("/t/food.dbf").substr(0, 0xE2);
  std::string ref_header = WithTodaysDate(ref.substr(0, 0xE2));
  // The reference already holds records while the new table has none, so the low byte of its
  // record count is cleared before the headers are compared.
  ref_header[4] = 0;
  EXPECT_EQ(header, ref_header);
  EXPECT_EQ(static_cast<unsigned char>(header[0]), 0x83);
  EXPECT_EQ(Bytes("/t/food.dbt").size(), 512u);

  // Records 1 to 3 of small.dbf, field by field as the runtime stored them.
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetString(0, "Apple").ok());
  ASSERT_TRUE(t->SetNumber(1, 52).ok());
  ASSERT_TRUE(t->SetNumber(2, 3).ok());
  ASSERT_TRUE(t->SetLogical(3, true).ok());
  ASSERT_TRUE(t->SetDate(4, Ymd(2024, 1, 15)).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetString(0, "Beef stew").ok());
  ASSERT_TRUE(t->SetNumber(1, -12.5).ok());
  ASSERT_TRUE(t->SetLogical(3, false).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetString(0, "Cafe\x82").ok());
  ASSERT_TRUE(t->SetNumber(2, 12).ok());
  ASSERT_TRUE(t->SetDate(4, Ymd(1999, 12, 31)).ok());
  const std::string ours = Bytes("/t/food.dbf");
  const std::size_t rl = 0x33;
  // NOTES is the last field and 10 wide, so rl - 10 = 41 bytes cover the deletion mark and the
  // other five fields.
  for (std::size_t k = 0; k < 3; ++k) {
    // The memo pointers differ (the reference memos were rewritten).
    EXPECT_EQ(ours.substr(0xE2 + k * rl, rl - 10), ref.substr(0xE2 + k * rl, rl - 10)) << "record " << k + 1;
  }
  // One end-of-file byte, 0x1A, follows the last record: 226 + 3 * 51 + 1 = 380 bytes. Each append
  // has to overwrite the old one and write it anew after the new record.
  EXPECT_EQ(ours.size(), 0xE2 + 3 * rl + 1);
  EXPECT_EQ(ours.back(), '\x1A');
  EXPECT_EQ(ours[4], 3);
}

TEST_F(DbfTest, AppendBlankStoresBlanksThatReadAsZeroFalseAndBlank) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->AppendBlank().ok());
  EXPECT_EQ(t->recno(), 1u);
  EXPECT_EQ(t->record_count(), 1u);
  EXPECT_FALSE(t->at_phantom());
  const std::string bytes = Bytes("/t/food.dbf");
  // All 51 bytes are blanks, the deletion mark included, since a blank there means the record is
  // not deleted.
  EXPECT_EQ(bytes.substr(0xE2), std::string(0x33, ' ') + "\x1A");
  EXPECT_EQ(t->GetNumber(1), 0);
  EXPECT_FALSE(t->GetLogical(3));
  EXPECT_TRUE(t->GetDate(4).blank());
  // The string starts out non-empty to show that ReadMemo clears it for a blank pointer rather
  // than leaving the caller's old text.
  std::string memo = "x";
  ASSERT_TRUE(t->ReadMemo(5, &memo).ok());
  EXPECT_EQ(memo, "");
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x01\x00\x00\x00", 4));
}

TEST_F(DbfTest, HeaderCountAndDateFollowEveryAppend) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  // 300 appends carry the count past one byte: 300 = 0x012C is stored low byte first as 2C 01 00
  // 00.
  for (int i = 1; i <= 300; ++i) ASSERT_TRUE(t->AppendBlank().ok());
  const std::string bytes = Bytes("/t/food.dbf");
  EXPECT_EQ(bytes.substr(4, 4), std::string("\x2C\x01\x00\x00", 4));
  EXPECT_EQ(bytes.size(), 0xE2u + 300 * 0x33 + 1);
  // Patching today's date into the file's own first four bytes changes nothing if the date is
  // already there, so equality proves bytes 1 to 3.
  EXPECT_EQ(bytes.substr(0, 4), WithTodaysDate(bytes.substr(0, 4)));
  // The writer has to be closed first, as its lock would make the Open below fail.
  t.reset();
  auto again = Table::Open(fs_, "/t/food.dbf");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ((*again)->record_count(), 300u);
  EXPECT_EQ((*again)->last_update(), calendar::Date::Today());
}

// A row of the table below: the field's width and decimals, the value to store, and the exact
// field text expected on disk.
struct NumberCase {
  int len, dec;
  double value;
  const char* stored;  // nullptr: does not fit
};

TEST_F(DbfTest, NumbersAreStoredRightAlignedOrRefused) {
  // Ties go away from zero as the decimal reads, not as the double is held: 2.675 lies slightly
  // below its decimal value and printf would give 2.67, yet 2.68 is stored. The width is checked
  // after rounding, so 99.5 in N 2.0 becomes 100 and is refused. A result that rounds to zero
  // loses its minus sign, as -0.001 does. NaN and infinity never fit.
  const NumberCase cases[] = {
      {5, 2, 99.99, "99.99"},  {5, 2, 100.0, nullptr},   {5, 2, 0, " 0.00"},
      {4, 0, 123456, nullptr}, {4, 0, 9999, "9999"},     {4, 0, -999, "-999"},
      {4, 0, -1000, nullptr},  {7, 1, -12.5, "  -12.5"}, {7, 1, 52, "   52.0"},
      {5, 2, 2.675, " 2.68"},  {5, 2, 1.005, " 1.01"},   {3, 0, 2.5, "  3"},
      {3, 0, -2.5, " -3"},     {3, 0, -0.4, "  0"},      {5, 2, -0.001, " 0.00"},
      {19, 0, 1e18, "1000000000000000000"}, {5, 2, 0.125, " 0.13"}, {5, 2, -0.125, "-0.13"}, {4, 0, NAN, nullptr},
      {4, 0, INFINITY, nullptr}, {2, 0, 99.5, nullptr},
  };
  for (const NumberCase& c : cases) {
    auto t = Table::Create(fs_, "/t/n.dbf", {{"N", 'N', c.len, c.dec}});
    ASSERT_TRUE(t.ok()) << t.status().ToString();
    ASSERT_TRUE((*t)->AppendBlank().ok());
    const Status s = (*t)->SetNumber(0, c.value);
    // The field starts one byte after the header, behind the record's deletion mark. A refused
    // value must leave there the blanks that AppendBlank wrote.
    const std::string on_disk = Bytes("/t/n.dbf").substr((*t)->header_length() + 1, c.len);
    if (c.stored == nullptr) {
      EXPECT_TRUE(s.IsInvalidArgument()) << c.value << " in N " << c.len << "." << c.dec;
      EXPECT_NE(s.message().find("N"), std::string::npos);
      EXPECT_EQ(on_disk, std::string(c.len, ' ')) << "nothing written for " << c.value;
    } else {
      ASSERT_TRUE(s.ok()) << s.ToString();
      EXPECT_EQ(on_disk, c.stored) << c.value << " in N " << c.len << "." << c.dec;
    }
  }
}

TEST_F(DbfTest, NumbersReadBackLeniently) {
  auto t = Table::Create(fs_, "/t/n.dbf", {{"N", 'N', 7, 2}});
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->AppendBlank().ok());
  // Each raw text is exactly 7 characters, the width of the field, so replace keeps the file's
  // length. Reading takes the leading number and stops at the first character that doesn't belong
  // to it: "  12abc" gives 12, while text with no number at the front gives 0.
  const std::pair<const char*, double> cases[] = {
      {"   1.50", 1.5}, {"  -0.25", -0.25}, {"       ", 0}, {"*******", 0},
      {"  12abc", 12},  {"  +3.00", 3},     {"   .5  ", 0.5}, {"garbage", 0},
  };
  for (const auto& [raw, value] : cases) {
    std::string bytes = Bytes("/t/n.dbf");
    bytes.replace((*t)->header_length() + 1, 7, raw);
    // The table in fs_ is still open for writing and locked, so the altered copy goes into a file
    // system of its own.
    MemFileSystem other;
    other.SetFile("/n.dbf", bytes);
    auto r = Table::Open(other, "/n.dbf");
    ASSERT_TRUE(r.ok());
    EXPECT_DOUBLE_EQ((*r)->GetNumber(0), value) << raw;
  }
}

TEST_F(DbfTest, TextIsCutOrPaddedAndFieldsKeepTheirNeighbours) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->AppendBlank().ok());
  // KCAL lies directly behind NAME in the record and is set first, so a 30-character name running
  // past its 20 bytes would show up as a changed number.
  ASSERT_TRUE(t->SetNumber(1, 7).ok());
  ASSERT_TRUE(t->SetString(0, "A name much longer than twenty").ok());
  EXPECT_EQ(t->GetString(0), "A name much longer t");
  ASSERT_TRUE(t->SetString(0, "Pea").ok());
  EXPECT_EQ(t->GetString(0), "Pea" + std::string(17, ' '));
  EXPECT_EQ(t->GetNumber(1), 7);
  t.reset();
  auto r = Table::Open(fs_, "/t/food.dbf");
  ASSERT_TRUE(r.ok());
  EXPECT_EQ((*r)->GetString(0), "Pea" + std::string(17, ' '));
  EXPECT_EQ((*r)->GetNumber(1), 7);
}

TEST_F(DbfTest, WrongTypeAndPhantomRecordAreRefused) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  // A table without records has nothing to stand on, so it opens at the phantom record, where
  // setters and SetDeleted are refused until AppendBlank makes a real one.
  EXPECT_TRUE(t->at_phantom());
  EXPECT_TRUE(t->SetString(0, "x").IsInvalidArgument());
  EXPECT_TRUE(t->SetDeleted(true).IsInvalidArgument());
  ASSERT_TRUE(t->AppendBlank().ok());
  EXPECT_TRUE(t->SetString(1, "x").IsInvalidArgument());
  EXPECT_TRUE(t->SetNumber(0, 1).IsInvalidArgument());
  EXPECT_TRUE(t->SetLogical(4, true).IsInvalidArgument());
  EXPECT_TRUE(t->SetMemo(0, "x").IsInvalidArgument());
  std::string text;
  EXPECT_TRUE(t->ReadMemo(0, &text).IsInvalidArgument());
}

TEST_F(DbfTest, GotoOutsideTheTableGivesTheBlankPhantomRecord) {
  ASSERT_TRUE(TableBuilder(fs_, "/t/a.dbf").Field("NAME", 'C', 5).Row({"one"}).Row({"two"}).Build().ok());
  auto t = Table::Open(fs_, "/t/a.dbf");
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)->recno(), 1u);
  EXPECT_EQ((*t)->GetString(0), "one  ");
  // The phantom's number is the record count plus one, here 3, whichever way the table was left:
  // 0, one past the end and far past the end all give the same state, and Goto itself reports no
  // error.
  for (std::uint32_t n : {0u, 3u, 1000u}) {
    ASSERT_TRUE((*t)->Goto(n).ok());
    EXPECT_TRUE((*t)->at_phantom());
    EXPECT_EQ((*t)->recno(), 3u);
    EXPECT_EQ((*t)->GetString(0), "     ");
    EXPECT_FALSE((*t)->deleted());
  }
  ASSERT_TRUE((*t)->Goto(2).ok());
  EXPECT_EQ((*t)->GetString(0), "two  ");
}

TEST_F(DbfTest, ScansAndRandomMovesSeeEveryWrite) {
  auto numbered = Numbered(5000);
  ASSERT_TRUE(numbered);
  Table& t = *numbered;
  // Sequential reads (read ahead), changes in the middle of the window,
  // then random moves.
  for (std::uint32_t r = 1; r <= 5000; ++r) {
    ASSERT_TRUE(t.Goto(r).ok());
    ASSERT_EQ(t.GetNumber(0), r);
    // The read comes before the write, so each record is first seen with its old value. Every
    // seventh is then negated, which changes records the read-ahead may already hold; the second
    // pass would return the old number if that copy were not updated.
    if (r % 7 == 0) {
      ASSERT_TRUE(t.SetNumber(0, -static_cast<double>(r)).ok());
    }
  }
  for (std::uint32_t r = 1; r <= 5000; ++r) {
    ASSERT_TRUE(t.Goto(r).ok());
    ASSERT_EQ(t.GetNumber(0), r % 7 == 0 ? -static_cast<double>(r) : r);
  }
  for (std::uint32_t r : {4999u, 3u, 2500u, 14u, 5000u}) {
    ASSERT_TRUE(t.Goto(r).ok());
    EXPECT_EQ(t.GetNumber(0), r % 7 == 0 ? -static_cast<double>(r) : r);
  }
}

// A walk in index order over a table whose heading records come first
// (1 to 50) and the rest after them in order: jumps back to a heading
// record and on into the read-ahead window again, with writes on both
// sides; every read sees every write.
TEST_F(DbfTest, JumpsOutOfTheWindowAndBackSeeEveryWrite) {
  auto numbered = Numbered(3000);
  ASSERT_TRUE(numbered);
  Table& t = *numbered;
  auto expected = [](std::uint32_t r) { return r % 3 == 0 ? -static_cast<double>(r) : r; };
  for (std::uint32_t h = 1; h <= 50; ++h) {
    ASSERT_TRUE(t.Goto(h).ok());
    ASSERT_EQ(t.GetNumber(0), h);
    if (h % 3 == 0) {
      ASSERT_TRUE(t.SetNumber(0, -static_cast<double>(h)).ok());
    }
    // Each heading record is followed by its own 59 records: heading 1 by 51 to 109, heading 50 by
    // 2942 to 3000. The 50 groups cover 50 * 59 = 2950 records, so together with the headings each
    // of the 3000 is visited.
    for (std::uint32_t r = 51 + (h - 1) * 59; r < 51 + h * 59; ++r) {
      ASSERT_TRUE(t.Goto(r).ok());
      ASSERT_EQ(t.GetNumber(0), r) << r;
      if (r % 3 == 0) {
        ASSERT_TRUE(t.SetNumber(0, -static_cast<double>(r)).ok());
      }
    }
    // Going back to the heading after its group shows whether the write made to it before the jump
    // is still seen.
    ASSERT_TRUE(t.Goto(h).ok());
    ASSERT_EQ(t.GetNumber(0), expected(h)) << h;
  }
  // The index is unsigned, but the loop still ends: after record 1 it becomes 0 and fails the test
  // without wrapping round.
  for (std::uint32_t r = 3000; r >= 1; --r) {
    ASSERT_TRUE(t.Goto(r).ok());
    ASSERT_EQ(t.GetNumber(0), expected(r)) << r;
  }
}

// A jump keeps the few kilobytes around the record it lands on beside the
// read-ahead window; the two can hold the same records.  Writes through
// either, and appends, are seen by every later read.
TEST_F(DbfTest, WindowAndTheBlockAroundAJumpAgreeAfterWrites) {
  auto numbered = Numbered(3000);
  ASSERT_TRUE(numbered);
  Table& t = *numbered;
  // Indexed by record number, so element 0 is unused and the size is one more than the count.
  std::vector<double> expected(3001);
  for (int i = 1; i <= 3000; ++i) expected[static_cast<std::size_t>(i)] = i;
  // To and fro around record 1000: the jumps land in the block around it,
  // the steps on from there in the window.
  const std::uint32_t moves[] = {1000, 1001, 1000, 999, 1001, 999, 998, 1003, 998, 400, 1000, 1700, 1001, 2999, 3000, 1};
  // Each write stores a number not used before, so a stale read can't pass by chance. Record 1000
  // is written on moves 1, 3 and 11 and holds -1, -3 and finally -11.
  double value = -1;
  for (std::uint32_t r : moves) {
    ASSERT_TRUE(t.Goto(r).ok());
    ASSERT_EQ(t.GetNumber(0), expected[r]) << r;
    ASSERT_TRUE(t.SetNumber(0, value).ok());
    expected[r] = value--;
  }
  // The append comes after the moves, when records near the end have just been read, so a copy of
  // the old file end must not hide record 3001.
  ASSERT_TRUE(t.AppendBlank().ok());
  ASSERT_TRUE(t.SetNumber(0, 3001).ok());
  expected.push_back(3001);
  for (std::uint32_t r : {999u, 3001u, 1000u, 1u, 3000u}) {
    ASSERT_TRUE(t.Goto(r).ok());
    EXPECT_EQ(t.GetNumber(0), expected[r]) << r;
  }
  for (std::uint32_t r = 3001; r >= 1; --r) {
    ASSERT_TRUE(t.Goto(r).ok());
    ASSERT_EQ(t.GetNumber(0), expected[r]) << r;
  }
}

// RecordAt reads through the same read-ahead as Goto, in any order, and
// leaves the current record as it was.
TEST_F(DbfTest, RecordAtReadsWithoutMovingTheCurrentRecord) {
  auto numbered = Numbered(2000);
  ASSERT_TRUE(numbered);
  Table& t = *numbered;
  ASSERT_TRUE(t.Goto(7).ok());
  ASSERT_TRUE(t.SetNumber(0, -7).ok());
  for (std::uint32_t r : {1u, 2u, 3u, 1500u, 1501u, 7u, 1999u, 2000u, 600u, 601u}) {
    auto bytes = t.RecordAt(r);
    ASSERT_TRUE(bytes.ok()) << r;
    // A record's bytes start with the deletion mark, followed by the number right-aligned in 6:
    // record 1500 reads as a blank, two more blanks and "1500". Record 7 shows the -7 written just
    // before, not the number it was built with.
    const std::string number = r == 7 ? "-7" : std::to_string(r);
    EXPECT_EQ(*bytes, " " + std::string(6 - number.size(), ' ') + number) << r;
    EXPECT_EQ(t.recno(), 7u);
    EXPECT_EQ(t.GetNumber(0), -7);
  }
  // Unlike Goto, which turns a number outside the table into the phantom record, RecordAt refuses
  // it.
  EXPECT_TRUE(t.RecordAt(0).status().IsInvalidArgument());
  EXPECT_TRUE(t.RecordAt(2001).status().IsInvalidArgument());
}

TEST_F(DbfTest, DeletionMarkIsStoredAndCleared) {
  ASSERT_TRUE(TableBuilder(fs_, "/t/a.dbf").Field("NAME", 'C', 5).Row({"one"}).Row({"two"}).Build().ok());
  auto t = Table::Open(fs_, "/t/a.dbf");
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Goto(2).ok());
  ASSERT_TRUE((*t)->SetDeleted(true).ok());
  EXPECT_TRUE((*t)->deleted());
  const int hl = (*t)->header_length();
  // A record here is 6 bytes, the mark and 5 of text, so the mark of record 2 lies 6 bytes after
  // the header.
  EXPECT_EQ(Bytes("/t/a.dbf")[hl + 6], '*');
  ASSERT_TRUE((*t)->SetDeleted(false).ok());
  EXPECT_EQ(Bytes("/t/a.dbf")[hl + 6], ' ');
  EXPECT_FALSE((*t)->deleted());
}

TEST_F(DbfTest, LogicalsReadTheLettersOfEveryWriter) {
  const std::pair<char, bool> cases[] = {{'T', true}, {'t', true}, {'Y', true}, {'y', true},
                                         {'F', false}, {'N', false}, {'?', false}, {' ', false}};
  auto t = Table::Create(fs_, "/t/l.dbf", {{"L", 'L', 1, 0}});
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->AppendBlank().ok());
  const std::string bytes = Bytes("/t/l.dbf");
  for (const auto& [c, value] : cases) {
    std::string b = bytes;
    // The letter is put straight into the file because SetLogical takes only a bool and so can't
    // produce all of these letters. Anything but T and Y in either case reads as false, "?" and a
    // blank included.
    b[(*t)->header_length() + 1] = c;
    MemFileSystem other;
    other.SetFile("/l.dbf", b);
    auto r = Table::Open(other, "/l.dbf");
    ASSERT_TRUE(r.ok());
    EXPECT_EQ((*r)->GetLogical(0), value) << c;
  }
}

TEST_F(DbfTest, DatesRoundTripAndBlankDatesAreEightBlanks) {
  auto t = Table::Create(fs_, "/t/d.dbf", {{"D", 'D', 8, 0}});
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->AppendBlank().ok());
  ASSERT_TRUE((*t)->SetDate(0, Ymd(1992, 12, 21)).ok());
  // Dates are stored as year, month and day in eight digits. The default Date is the blank one,
  // and setting it clears the field rather than being refused.
  EXPECT_EQ((*t)->Raw(0), "19921221");
  EXPECT_EQ((*t)->GetDate(0), Ymd(1992, 12, 21));
  ASSERT_TRUE((*t)->SetDate(0, calendar::Date()).ok());
  EXPECT_EQ((*t)->Raw(0), "        ");
  EXPECT_TRUE((*t)->GetDate(0).blank());
}

TEST_F(DbfTest, FieldNamesAreFoundInAnyCase) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->FieldIndex("kcal"), 1);
  EXPECT_EQ(t->FieldIndex("Notes"), 5);
  // A name has to match in full: NOTE is only the start of NOTES, so it gives -1.
  EXPECT_EQ(t->FieldIndex("NOTE"), -1);
  EXPECT_EQ(t->field(4).name, "ADDED");
  EXPECT_EQ(t->record_length(), 51);
}

TEST_F(DbfTest, InvalidFieldListsAreRefused) {
  // The limits show best beside lists accepted elsewhere: names have at most ten characters, N
  // fields at most 19 digits, and decimals need two more places for a digit and the point, so N
  // 4.3 fails while N 5.3 passes. L, D and M have the fixed widths 1, 8 and 10. Names that differ
  // only in case count as duplicates.
  const std::vector<std::vector<FieldDef>> bad = {
      {},
      {{"", 'C', 5, 0}},
      {{"1ST", 'C', 5, 0}},
      {{"ELEVENCHARS", 'C', 5, 0}},
      {{"A-B", 'C', 5, 0}},
      {{"A", 'C', 5, 0}, {"a", 'N', 3, 0}},
      {{"A", 'X', 5, 0}},
      {{"A", 'C', 0, 0}},
      {{"A", 'N', 20, 0}},
      {{"A", 'N', 4, 3}},
      {{"A", 'L', 2, 0}},
      {{"A", 'D', 10, 0}},
      {{"A", 'M', 8, 0}},
      {{"A", 'C', 4000, 0}},
  };
  for (const auto& fields : bad) {
    auto t = Table::Create(fs_, "/t/bad.dbf", fields);
    EXPECT_TRUE(t.status().IsInvalidArgument()) << (fields.empty() ? "empty" : fields.back().name);
    // The list has to be checked before any file is made, so a refused Create leaves nothing
    // behind.
    EXPECT_FALSE(fs_.Exists("/t/bad.dbf"));
  }
  // Names and types are accepted in lower case and kept in upper case. The first descriptor starts
  // at byte 32 with its length at offset 16, hence byte 48 below: 300 = 0x012C is stored as 2C 01,
  // and reopening has to join the two bytes again.
  auto ok = Table::Create(fs_, "/t/ok.dbf", {{"a_1", 'c', 300, 0}, {"n", 'n', 5, 3}});
  ASSERT_TRUE(ok.ok()) << ok.status().ToString();
  EXPECT_EQ((*ok)->field(0).name, "A_1");
  EXPECT_EQ((*ok)->field(0).len, 300);
  // A C field wider than 255 keeps its high byte in the decimals byte.
  EXPECT_EQ(Bytes("/t/ok.dbf").substr(48, 2), std::string("\x2C\x01", 2));
  (*ok).reset();
  auto again = Table::Open(fs_, "/t/ok.dbf");
  ASSERT_TRUE(again.ok());
  EXPECT_EQ((*again)->field(0).len, 300);
}

TEST_F(DbfTest, ReadOnlyTablesRefuseEveryChange) {
  ASSERT_TRUE(TableBuilder(fs_, "/t/a.dbf").Field("NAME", 'C', 5).Field("M", 'M', 10).Row({"one", "memo"}).Build().ok());
  // Taken before the table is opened, so the last check shows that neither the open nor the
  // refused calls wrote to the file.
  const std::string before = Bytes("/t/a.dbf");
  auto t = Table::Open(fs_, "/t/a.dbf", {.read_only = true});
  ASSERT_TRUE(t.ok());
  EXPECT_TRUE((*t)->read_only());
  EXPECT_TRUE((*t)->SetString(0, "x").IsInvalidArgument());
  EXPECT_TRUE((*t)->SetMemo(1, "x").IsInvalidArgument());
  EXPECT_TRUE((*t)->AppendBlank().IsInvalidArgument());
  EXPECT_TRUE((*t)->SetDeleted(true).IsInvalidArgument());
  EXPECT_TRUE((*t)->Pack().IsInvalidArgument());
  EXPECT_TRUE((*t)->Zap().IsInvalidArgument());
  std::string memo;
  ASSERT_TRUE((*t)->ReadMemo(1, &memo).ok());
  EXPECT_EQ(memo, "memo");
  EXPECT_EQ(Bytes("/t/a.dbf"), before);
}

TEST_F(DbfTest, AnOpenTableLocksOutOtherWriters) {
  ASSERT_TRUE(TableBuilder(fs_, "/t/a.dbf").Field("NAME", 'C', 5).Build().ok());
  {
    // A writer excludes everyone, read-only opens and Create included, and the message names the
    // path. The braces matter: leaving the scope closes the table and gives up its lock for the
    // next block.
    auto writer = Table::Open(fs_, "/t/a.dbf");
    ASSERT_TRUE(writer.ok());
    auto second = Table::Open(fs_, "/t/a.dbf");
    EXPECT_TRUE(second.status().IsLocked());
    EXPECT_NE(second.status().message().find("/t/a.dbf"), std::string::npos);
    EXPECT_TRUE(Table::Open(fs_, "/t/a.dbf", {.read_only = true}).status().IsLocked());
    EXPECT_TRUE(Table::Create(fs_, "/t/a.dbf", {{"X", 'C', 1, 0}}).status().IsLocked());
  }
  {
    // Readers share the file with each other but keep a writer out until both are closed.
    auto r1 = Table::Open(fs_, "/t/a.dbf", {.read_only = true});
    auto r2 = Table::Open(fs_, "/t/a.dbf", {.read_only = true});
    ASSERT_TRUE(r1.ok());
    ASSERT_TRUE(r2.ok());
    EXPECT_TRUE(Table::Open(fs_, "/t/a.dbf").status().IsLocked());
  }
  EXPECT_TRUE(Table::Open(fs_, "/t/a.dbf").ok());
}

TEST_F(DbfTest, MissingFilesAreNotFoundNamingTheFile) {
  auto t = Table::Open(fs_, "/t/none.dbf");
  EXPECT_TRUE(t.status().IsNotFound());
  ASSERT_TRUE(TableBuilder(fs_, "/t/m.dbf").Field("M", 'M', 10).Build().ok());
  // The table's header still declares a memo field, so opening it needs the .dbt; the error must
  // name that file and not the .dbf that was asked for.
  ASSERT_TRUE(fs_.Remove("/t/m.dbt").ok());
  auto m = Table::Open(fs_, "/t/m.dbf");
  EXPECT_TRUE(m.status().IsNotFound());
  EXPECT_NE(m.status().message().find("/t/m.dbt"), std::string::npos);
}

TEST(MemoPathFor, FollowsTheCaseOfTheExtension) {
  // An upper-case extension, or none at all, gives .DBT. The dot in "/a.b/recipes" belongs to a
  // directory and must not be taken for the start of an extension.
  EXPECT_EQ(MemoPathFor("/a/small.dbf"), "/a/small.dbt");
  EXPECT_EQ(MemoPathFor("C:\\FOOD\\RECIPES.DBF"), "C:\\FOOD\\RECIPES.DBT");
  EXPECT_EQ(MemoPathFor("C:\\FOOD\\RECIPES"), "C:\\FOOD\\RECIPES.DBT");
  EXPECT_EQ(MemoPathFor("/a.b/recipes"), "/a.b/recipes.DBT");
}

// ---- Memo fields --------------------------------------------------------------

TEST_F(DbfTest, AMemoRewriteIsAppendedAndTheOldBlocksStay) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->AppendBlank().ok());
  // Block 0 of the .dbt is its header, so the first memo goes to block 1, at byte 512. The field
  // holds that block number as text, right-aligned in 10.
  ASSERT_TRUE(t->SetMemo(5, "crisp").ok());
  EXPECT_EQ(t->MemoBlock(5), 1u);
  EXPECT_EQ(t->Raw(5), "         1");
  const std::string long_text(700, 'y');
  ASSERT_TRUE(t->SetMemo(5, long_text).ok());
  EXPECT_EQ(t->MemoBlock(5), 2u);
  // The long text needs 702 bytes with its two end marks, so it takes blocks 2 and 3 from byte
  // 1024 and ends at 1724. The file stops right after the marks and is not filled up to the
  // block's end.
  const std::string dbt = Bytes("/t/food.dbt");
  // Header: next free block 4 (2 blocks of 700 + 2 bytes from block 2).
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x04\x00\x00\x00", 4));
  EXPECT_EQ(dbt[16], 0x03);
  EXPECT_EQ(dbt.substr(512, 7), "crisp\x1A\x1A");
  EXPECT_EQ(dbt.substr(1024, 700), long_text);
  EXPECT_EQ(dbt.substr(1724), "\x1A\x1A");
  std::string text;
  ASSERT_TRUE(t->ReadMemo(5, &text).ok());
  EXPECT_EQ(text, long_text);
  // An empty memo only blanks the pointer.
  ASSERT_TRUE(t->SetMemo(5, "").ok());
  EXPECT_EQ(t->Raw(5), std::string(10, ' '));
  EXPECT_EQ(Bytes("/t/food.dbt"), dbt);
}

TEST_F(DbfTest, MemoTextsThatCannotBeStoredAreRefused) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->AppendBlank().ok());
  ASSERT_TRUE(t->SetMemo(5, "kept").ok());
  const std::string dbt = Bytes("/t/food.dbt");
  // 0x1A ends a memo in the file, so a text containing it could not be read back whole. The
  // literal is split because "\x1Ab" would be read as one longer hex escape.
  EXPECT_TRUE(t->SetMemo(5, std::string("a\x1A" "b")).IsInvalidArgument());
  EXPECT_TRUE(t->SetMemo(5, std::string(MemoFile::kMaxMemoLength + 1, 'a')).IsInvalidArgument());
  // A refused text must leave the memo file unchanged and the field pointing at the old memo.
  EXPECT_EQ(Bytes("/t/food.dbt"), dbt);
  std::string text;
  ASSERT_TRUE(t->ReadMemo(5, &text).ok());
  EXPECT_EQ(text, "kept");
}

TEST_F(DbfTest, SixteenMebibyteMemoRoundTrips) {
  auto t = CreateFood();
  ASSERT_TRUE(t);
  ASSERT_TRUE(t->AppendBlank().ok());
  std::string big(MemoFile::kMaxMemoLength, 'a');
  // The steps of 4093 share no factor with the 512-byte block, so the marked bytes fall at
  // shifting places within the blocks, and a block lost or read out of order changes the text.
  for (std::size_t i = 0; i < big.size(); i += 4093) big[i] = static_cast<char>('b' + i % 20);
  ASSERT_TRUE(t->SetMemo(5, big).ok());
  ASSERT_TRUE(t->AppendBlank().ok());
  // A second memo shows that the next free block was moved past the whole of the big one;
  // otherwise this write would damage it.
  ASSERT_TRUE(t->SetMemo(5, "after").ok());
  std::string text;
  ASSERT_TRUE(t->Goto(1).ok());
  ASSERT_TRUE(t->ReadMemo(5, &text).ok());
  // Compared inside EXPECT_TRUE because EXPECT_EQ would print both texts in full on a failure.
  EXPECT_TRUE(text == big);
  ASSERT_TRUE(t->Goto(2).ok());
  ASSERT_TRUE(t->ReadMemo(5, &text).ok());
  EXPECT_EQ(text, "after");
}

// ---- CREATE and CREATE FROM ------------------------------------------------------

// The structure of MASSHOP.DBF as the installation writes it.
TableBuilder MasshopStructure(FileSystem& fs, const std::string& path) {
  // Returns the builder before anything is built; the caller decides when to call Build. Each row
  // describes one field of the table to come: name, type, length and decimals. Rows of three leave
  // the decimals blank, which CreateFrom reads as 0.
  TableBuilder b(fs, path);
  for (const FieldDef& f : StructureExtendedFields()) b.Field(f.name, f.type, f.len, f.dec);
  b.Row({"ITEMNO", "N", "4"})
      .Row({"UNITSIZE", "C", "15"})
      .Row({"DESCRIP", "C", "40"})
      .Row({"MULT", "L", "1"})
      .Row({"UNPRICE", "N", "5", "2"})
      .Row({"USR1", "N", "2"})
      .Row({"USR2", "L", "1"});
  return b;
}

TEST_F(DbfTest, CreateFromAStructureTable) {
  // The empty structure table is closed before the builder writes a filled one to the same path,
  // as its lock would stand in the way.
  auto st = Table::CreateStructure(fs_, "/t/TEMP.DBF");
  ASSERT_TRUE(st.ok());
  EXPECT_EQ((*st)->fields(), StructureExtendedFields());
  (*st).reset();
  ASSERT_TRUE(MasshopStructure(fs_, "/t/TEMP.DBF").Build().ok());
  auto t = Table::CreateFrom(fs_, "/t/MASSHOP.DBF", "/t/TEMP.DBF");
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  const std::vector<FieldDef> expected = {{"ITEMNO", 'N', 4, 0}, {"UNITSIZE", 'C', 15, 0},
                                          {"DESCRIP", 'C', 40, 0}, {"MULT", 'L', 1, 0},
                                          {"UNPRICE", 'N', 5, 2}, {"USR1", 'N', 2, 0},
                                          {"USR2", 'L', 1, 0}};
  EXPECT_EQ((*t)->fields(), expected);
  EXPECT_EQ((*t)->record_count(), 0u);
  EXPECT_FALSE((*t)->has_memo());
  EXPECT_EQ(Bytes("/t/MASSHOP.DBF").substr(0, 1), "\x03");
}

TEST_F(DbfTest, CreateFromSkipsDeletedRowsAndMakesTheMemoFile) {
  TableBuilder b(fs_, "/t/TEMP.DBF");
  for (const FieldDef& f : StructureExtendedFields()) b.Field(f.name, f.type, f.len, f.dec);
  // Lower-case names and types are folded to upper case, and the deleted row GONE adds no field.
  // For a C field the decimals count as the high part of the length: 44 + 1 * 256 = 300.
  b.Row({"rnum", "n", "4"}).Row({"GONE", "C", "3"}, true).Row({"TXT", "M", "10"}).Row({"LONG", "C", "44", "1"});
  ASSERT_TRUE(b.Build().ok());
  auto t = Table::CreateFrom(fs_, "/t/R.DBF", "/t/TEMP.DBF");
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  const std::vector<FieldDef> expected = {{"RNUM", 'N', 4, 0}, {"TXT", 'M', 10, 0}, {"LONG", 'C', 300, 0}};
  EXPECT_EQ((*t)->fields(), expected);
  EXPECT_TRUE((*t)->has_memo());
  EXPECT_EQ(Bytes("/t/R.DBT").size(), 512u);
}

TEST_F(DbfTest, CreateFromAnInvalidStructureIsRefused) {
  TableBuilder b(fs_, "/t/TEMP.DBF");
  for (const FieldDef& f : StructureExtendedFields()) b.Field(f.name, f.type, f.len, f.dec);
  // The good first row must not lead to a table with just that field: one bad row refuses the
  // whole structure, and no file is created.
  b.Row({"GOOD", "C", "3"}).Row({"BAD", "Q", "3"});
  ASSERT_TRUE(b.Build().ok());
  EXPECT_TRUE(Table::CreateFrom(fs_, "/t/X.DBF", "/t/TEMP.DBF").status().IsInvalidArgument());
  EXPECT_FALSE(fs_.Exists("/t/X.DBF"));
  // An ordinary table that lacks the structure fields is refused as well.
  ASSERT_TRUE(TableBuilder(fs_, "/t/plain.dbf").Field("NAME", 'C', 3).Row({"A"}).Build().ok());
  EXPECT_TRUE(Table::CreateFrom(fs_, "/t/X.DBF", "/t/plain.dbf").status().IsInvalidArgument());
}

TEST_F(DbfTest, CreateReplacesAnOldTableAndItsMemoFile) {
  ASSERT_TRUE(TableBuilder(fs_, "/t/food.dbf").Field("NOTES", 'M', 10).Row({"old memo"}).Build().ok());
  auto t = CreateFood();
  ASSERT_TRUE(t);
  EXPECT_EQ(t->record_count(), 0u);
  // 512 bytes are the header block alone, so the old memo text is gone along with the old records.
  // The checks after it make sure that no file under a temporary name is left once Create returns.
  EXPECT_EQ(Bytes("/t/food.dbt").size(), 512u);
  EXPECT_FALSE(fs_.Exists("/t/food.dbf.new"));
  EXPECT_FALSE(fs_.Exists("/t/food.dbt.new"));
  EXPECT_FALSE(fs_.Exists("/t/food.dbf.tmp"));
}

}  // namespace
}  // namespace xbase
