// Tables and memo files we write, read back by python3-dbfread and Perl
// XBase; tables and memos Perl XBase writes, read here.
#include <gtest/gtest.h>

#include "fixture_files.h"
#include "run_command.h"
#include "temp_dir.h"
#include "xbase/dbf.h"

namespace xbase {
namespace {

using interop::RunCommand;

// Each test gets a table into a temporary directory, by BuildOurs, by Perl or by copying a
// fixture, and compares what the outside readers print, or what Table returns, with literal
// expectations. Dbfread and PerlDump run a reader as a separate process and hand back its printed
// dump. A Table that changes the file is destroyed first, by scope end or by reset, so the readers
// work on the finished files. The two dumps differ in layout, so each has its own expected text.
std::string Dbfread(const std::string& path) {
  auto r = RunCommand({"/usr/bin/python3", "-c", interop::kDbfreadDump, path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

// The check is EXPECT_EQ because a fatal assertion can't be used in a function that returns a
// value. A failed run is recorded with its error output, and whatever was printed still goes to
// the caller's comparison.
std::string PerlDump(const std::string& path) {
  auto r = RunCommand({"perl", "-e", interop::kPerlDump, path});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

class DbfInterop : public ::testing::Test {
 protected:
  // GTEST_SKIP in SetUp also keeps the test body from running. Both readers are required for every
  // test, even one that uses only one of them.
  void SetUp() override {
    if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread is not installed";
    if (!interop::HavePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl is not installed";
  }

  // NAME C 12, QTY N 5.1, OK L, DAY D, NOTE M: a rewritten memo, a blank
  // record, a deleted record, a 100 KB memo, a CP437 letter.
  std::string BuildOurs() {
    const std::string path = dir_.File("OURS.DBF");
    auto t = Table::Create(HostFileSystem(), path,
                           {{"NAME", 'C', 12, 0}, {"QTY", 'N', 5, 1}, {"OK", 'L', 1, 0},
                            {"DAY", 'D', 8, 0}, {"NOTE", 'M', 10, 0}});
    EXPECT_TRUE(t.ok()) << t.status().ToString();
    // x refers into t, which is destroyed on return, so callers get a path that this Table no
    // longer holds.
    Table& x = **t;
    EXPECT_TRUE(x.AppendBlank().ok());
    EXPECT_TRUE(x.SetString(0, "Caf\x82").ok());
    EXPECT_TRUE(x.SetNumber(1, 12.5).ok());
    EXPECT_TRUE(x.SetLogical(2, true).ok());
    EXPECT_TRUE(x.SetDate(3, *calendar::Date::FromYmd(1992, 12, 21)).ok());
    EXPECT_TRUE(x.SetMemo(4, "first\r\nsecond line").ok());
    // Replaces the memo set just above; the dumps must show only this text.
    EXPECT_TRUE(x.SetMemo(4, "rewritten\r\ntext").ok());
    EXPECT_TRUE(x.AppendBlank().ok());
    // The record appended just before is left untouched and serves as the blank one; the setters
    // below act on this new record.
    EXPECT_TRUE(x.AppendBlank().ok());
    EXPECT_TRUE(x.SetString(0, "Gone").ok());
    EXPECT_TRUE(x.SetNumber(1, -3).ok());
    EXPECT_TRUE(x.SetLogical(2, false).ok());
    EXPECT_TRUE(x.SetMemo(4, "bye").ok());
    EXPECT_TRUE(x.SetDeleted(true).ok());
    EXPECT_TRUE(x.AppendBlank().ok());
    EXPECT_TRUE(x.SetString(0, "Big").ok());
    // A stored zero must stay distinct from a number never set: the dumps show 0.0 and 0 here, but
    // null and <undef> for the blank record.
    EXPECT_TRUE(x.SetNumber(1, 0).ok());
    EXPECT_TRUE(x.SetMemo(4, std::string(100000, 'm')).ok());
    return path;
  }

  ScopedTempDir dir_;
};

// Must match the field list in BuildOurs, in order. Pack and Zap keep the structure, so the same
// text serves after both.
const char kOursFields[] =
    "FIELD NAME C 12 0\nFIELD QTY N 5 1\nFIELD OK L 1 0\nFIELD DAY D 8 0\nFIELD NOTE M 10 0\n";

TEST_F(DbfInterop, DbfreadReadsOurTablesAndMemos) {
  const std::string path = BuildOurs();
  // COUNT includes the deleted record, 3 live + 1 deleted = 4. This dump puts the DEL line last,
  // although "Gone" is the third record in the file.
  EXPECT_EQ(Dbfread(path), std::string("COUNT 4\n") + kOursFields +
                               "REC [\"Caf\\u00e9\", 12.5, true, \"1992-12-21\", \"rewritten\\r\\ntext\"]\n"
                               "REC [\"\", null, null, null, null]\n"
                               "REC [\"Big\", 0.0, null, null, \"" + std::string(100000, 'm') + "\"]\n"
                               "DEL [\"Gone\", -3.0, false, null, \"bye\"]\n");
}

TEST_F(DbfInterop, PerlXBaseReadsOurTablesAndMemos) {
  const std::string path = BuildOurs();
  // Here records keep their file order, and the leading 0 or 1 is the deleted flag. Line breaks
  // inside a memo come out as the visible characters \r\n.
  EXPECT_EQ(PerlDump(path), "COUNT 4\n"
                            "0|Caf\x82|12.5|1|19921221|rewritten\\r\\ntext\n"
                            "0||<undef>|<undef>|<undef>|<undef>\n"
                            "1|Gone|-3|0|<undef>|bye\n"
                            "0|Big|0|<undef>|<undef>|" + std::string(100000, 'm') + "\n");
}

TEST_F(DbfInterop, PackedAndZappedTablesReadBack) {
  const std::string path = BuildOurs();
  {
    auto t = Table::Open(HostFileSystem(), path);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->Pack().ok());
  }
  // Pack drops "Gone", so 4 - 1 = 3 records and no DEL line; the remaining memos must still be
  // found from their records.
  const std::string packed = std::string("COUNT 3\n") + kOursFields +
                             "REC [\"Caf\\u00e9\", 12.5, true, \"1992-12-21\", \"rewritten\\r\\ntext\"]\n"
                             "REC [\"\", null, null, null, null]\n"
                             "REC [\"Big\", 0.0, null, null, \"" + std::string(100000, 'm') + "\"]\n";
  EXPECT_EQ(Dbfread(path), packed);
  // "COUNT 3\n" is 8 characters long, so only the count line is compared.
  EXPECT_EQ(PerlDump(path).substr(0, 8), "COUNT 3\n");
  {
    auto t = Table::Open(HostFileSystem(), path);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->Zap().ok());
  }
  EXPECT_EQ(Dbfread(path), std::string("COUNT 0\n") + kOursFields);
  EXPECT_EQ(PerlDump(path), "COUNT 0\n");
}

TEST_F(DbfInterop, TablesAndMemosWrittenByPerlXBaseReadHere) {
  const std::string path = dir_.File("perl.dbf");
  // In the raw string, escapes such as \x82 and \r\n reach Perl as typed, and Perl interprets
  // them. The path arrives as $ARGV[0].
  auto made = RunCommand({"perl", "-MXBase", "-e", R"PL(
my $t = XBase->create(name => $ARGV[0],
  field_names => ["NAME", "QTY", "PRICE", "OK", "DAY", "NOTE"],
  field_types => ["C", "N", "N", "L", "D", "M"],
  field_lengths => [12, 4, 6, 1, 8, 10], field_decimals => [0, 0, 2, 0, 0, 0]) or die XBase->errstr;
$t->set_record(0, "Caf\x82", 12, 3.5, 1, "19921221", "memo one\r\nline two") or die $t->errstr;
$t->set_record(1, "Second", -7, undef, 0, undef, "x" x 1500) or die $t->errstr;
$t->set_record(2, "Gone", 1, 1.25, undef, "20000229", "") or die $t->errstr;
$t->delete_record(2);
$t->close;
)PL", path});
  ASSERT_EQ(made.exit_code, 0) << made.err;

  auto t = Table::Open(HostFileSystem(), path);
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  Table& x = **t;
  ASSERT_EQ(x.record_count(), 3u);
  ASSERT_TRUE(x.has_memo());
  std::string memo;
  // Open leaves the table on its first record, so no Goto is needed. GetString keeps the padding:
  // 4 characters + 8 spaces fill the width of 12.
  EXPECT_EQ(x.GetString(0), "Caf\x82        ");
  EXPECT_EQ(x.GetNumber(1), 12);
  EXPECT_EQ(x.GetNumber(2), 3.5);
  EXPECT_TRUE(x.GetLogical(3));
  EXPECT_EQ(x.GetDate(4), *calendar::Date::FromYmd(1992, 12, 21));
  ASSERT_TRUE(x.ReadMemo(5, &memo).ok());
  EXPECT_EQ(memo, "memo one\r\nline two");
  // Goto counts from 1 while Perl's set_record counts from 0, so this is Perl's record 1.
  ASSERT_TRUE(x.Goto(2).ok());
  EXPECT_EQ(x.GetNumber(1), -7);
  // GetNumber gives 0 for a blank number; the field itself stays blank, as the <undef> in the
  // later Perl dump shows.
  EXPECT_EQ(x.GetNumber(2), 0);
  EXPECT_FALSE(x.GetLogical(3));
  EXPECT_TRUE(x.GetDate(4).blank());
  ASSERT_TRUE(x.ReadMemo(5, &memo).ok());
  EXPECT_EQ(memo, std::string(1500, 'x'));
  ASSERT_TRUE(x.Goto(3).ok());
  EXPECT_TRUE(x.deleted());
  EXPECT_EQ(x.GetDate(4), *calendar::Date::FromYmd(2000, 2, 29));
  ASSERT_TRUE(x.ReadMemo(5, &memo).ok());
  // memo still held 1500 characters from the previous read, so this also shows that reading an
  // empty memo clears the string.
  EXPECT_EQ(memo, "");

  // Changed here, read there again.
  ASSERT_TRUE(x.Goto(1).ok());
  ASSERT_TRUE(x.SetMemo(5, "changed here").ok());
  ASSERT_TRUE(x.AppendBlank().ok());
  ASSERT_TRUE(x.SetString(0, "Appended").ok());
  ASSERT_TRUE(x.SetNumber(2, 99.99).ok());
  // 3 records + 1 appended - 1 deleted by Perl leaves 3.
  ASSERT_TRUE(x.Pack().ok());
  // Destroys the Table before the readers run; x dangles from here on.
  t->reset();
  EXPECT_EQ(PerlDump(path), "COUNT 3\n"
                            "0|Caf\x82|12|3.5|1|19921221|changed here\n"
                            "0|Second|-7|<undef>|0|<undef>|" + std::string(1500, 'x') + "\n"
                            "0|Appended|<undef>|99.99|<undef>|<undef>|<undef>\n");
  const std::string dbfread = Dbfread(path);
  EXPECT_NE(dbfread.find("COUNT 3\n"), std::string::npos) << dbfread;
  EXPECT_NE(dbfread.find("REC [\"Appended\", null, 99.99, null, null, null]"), std::string::npos) << dbfread;
}

TEST_F(DbfInterop, TheOldProgramsFilesStayReadableAfterWeChangeThem) {
  const std::string path = dir_.File("MASSHOP.DBF");
  // Works on a copy, so the fixture stays unchanged.
  ASSERT_TRUE(CopyHostFile(FixturePath("legacy/MASSHOP.DBF"), path));
  {
    auto t = Table::Open(HostFileSystem(), path);
    ASSERT_TRUE(t.ok()) << t.status().ToString();
    Table& x = **t;
    // Goto takes the record's position, 44, not the 101 stored in its first field.
    ASSERT_TRUE(x.Goto(44).ok());  // 101 CARROTS
    ASSERT_TRUE(x.SetNumber(x.FieldIndex("UNPRICE"), 0.95).ok());
    ASSERT_TRUE(x.Goto(45).ok());  // 102 ONIONS
    ASSERT_TRUE(x.SetDeleted(true).ok());
    ASSERT_TRUE(x.AppendBlank().ok());
    ASSERT_TRUE(x.SetNumber(0, 104).ok());
    ASSERT_TRUE(x.SetString(2, "RADISHES").ok());
    ASSERT_TRUE(x.SetLogical(3, true).ok());
    // Removes the record marked deleted above, which is why neither ONIONS nor a DEL line may
    // appear in the dump.
    ASSERT_TRUE(x.Pack().ok());
  }
  const std::string out = Dbfread(path);
  EXPECT_NE(out.find("COUNT 59\n"), std::string::npos);
  EXPECT_NE(out.find("REC [101, \"1 LB BAG\", \"CARROTS\", true, 0.95, null, null]"), std::string::npos) << out;
  EXPECT_EQ(out.find("ONIONS"), std::string::npos);
  EXPECT_NE(out.find("REC [104, \"\", \"RADISHES\", true, null, null, null]"), std::string::npos) << out;
  // The leading newline ties the match to the start of a line, so "DEL " inside a field's text
  // doesn't count.
  EXPECT_EQ(out.find("\nDEL "), std::string::npos) << out;
  const std::string perl = PerlDump(path);
  EXPECT_NE(perl.find("0|101|1 LB BAG|CARROTS|1|0.95|<undef>|<undef>\n"), std::string::npos) << perl;
}

}  // namespace
}  // namespace xbase
