// The files a first run installs (the system tables and the default recipe
// file), read back by independent readers: Python's dbfread for the tables,
// Perl's XBase::Index for the keys of every index in order, and the tests'
// own NTX checker for the trees' invariants.  The outside readers' tests are
// skipped when a reader is not installed.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/categories.h"
#include "data/file_ck.h"
#include "ntx_check.h"
#include "run_command.h"
#include "temp_dir.h"

namespace pantrix {
namespace {

// The output of an outside program, or a failure naming what it printed.
::testing::AssertionResult Runs(const std::vector<std::string>& argv, std::string* out) {
  const interop::CommandResult r = interop::RunCommand(argv);
  *out = r.out;
  if (r.exit_code == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << argv[0] << " exited " << r.exit_code << ": " << r.err;
}

class FirstRunReaders : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::TestSession t(xbase::HostFileSystem(), dir_.path());
    t.s.g.SYS_DRV = "C:" + dir_.path();
    for (char& c : t.s.g.SYS_DRV) if (c == '/') c = '\\';
    t.s.g.DAT_DRV = t.s.g.SYS_DRV;  // the default recipe file goes here too
    FILL_NAMES(t.s, 0);
    ASSERT_TRUE(FILE_CK(t.s, 0));
  }
  std::string File(const char* name) const { return dir_.File(name); }
  xbase::ScopedTempDir dir_;
};

TEST_F(FirstRunReaders, DbfreadReadsTheStartingRows) {
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  // One line per table: the header's record count and the fields; then one
  // line per record with its values as dbfread gives them (blank numbers
  // and logicals are None).
  const std::string script =
      "import sys\n"
      "from dbfread import DBF\n"
      "for path in sys.argv[1:]:\n"
      "    t = DBF(path, encoding='cp437')\n"
      "    print(t.header.numrecords, ' '.join('%s %s %d.%d' % (f.name, f.type, f.length, "
      "f.decimal_count) for f in t.fields), len(t.deleted))\n"
      "    for r in t:\n"
      "        print('|'.join(repr(v) for v in r.values()))\n";
  std::string expected =
      "43 AISLE N 3.0 CATEGORY N 3.0 TITLE C 25.0 0\n";
  for (int c = 1; c <= kCategoryCount; ++c) {
    expected += "None|" + std::to_string(c) + "|'" + std::string(CategoryName(c)) + "'\n";
  }
  expected +=
      "43 ITEMNO N 4.0 UNITSIZE C 15.0 DESCRIP C 40.0 MULT L 1.0 UNPRICE N 5.2 USR1 N 2.0 "
      "USR2 L 1.0 0\n";
  for (int c = 1; c <= kCategoryCount; ++c) {
    expected += std::to_string(c * 100) + "|'---------------'|'     " + std::string(CategoryName(c)) +
                "'|None|None|None|None\n";
  }
  expected += "43 ITEMNO N 4.0 QUANTITY N 5.2 0\n";
  for (int c = 1; c <= kCategoryCount; ++c) expected += std::to_string(c * 100) + "|None\n";
  expected += "0 DATE D 8.0 ORDER N 2.0 RFILE C 12.0 RNUM N 4.0 WORDS C 40.0 0\n";
  expected += "0 RNUM N 4.0 NAME C 40.0 KING C 30.0 SOURCE C 40.0 TXT M 10.0 TAG L 1.0 0\n";

  const std::string script_path = dir_.File("read.py");
  FILE* f = std::fopen(script_path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fputs(script.c_str(), f);
  std::fclose(f);
  std::string out;
  ASSERT_TRUE(Runs({"/usr/bin/python3", script_path, File("AISLE.DBF"), File("MASSHOP.DBF"),
                   File("USRSHOP.DBF"), File("MENU.DBF"), File("RECIPES.DBF")},
                  &out));
  EXPECT_EQ(out, expected);
}

TEST_F(FirstRunReaders, PerlXbaseReadsEveryIndexInKeyOrder) {
  if (!interop::HavePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl missing";
  struct Case {
    const char* index;
    const char* type;
    int step;  // key of record r is r * step
  };
  const Case cases[] = {{"CATEG.NTX", "N", 1}, {"ITEMNO.NTX", "N", 100}, {"UITEM.NTX", "N", 100}};
  for (const Case& c : cases) {
    std::string expected;
    for (int r = 1; r <= kCategoryCount; ++r) {
      expected += std::to_string(r * c.step) + "\t" + std::to_string(r) + "\n";
    }
    std::string out;
    ASSERT_TRUE(Runs({"perl", "-e", interop::kPerlNtxKeys, File(c.index), c.type}, &out)) << c.index;
    EXPECT_EQ(out, expected) << c.index;
  }
  // Every aisle is 0: 43 equal keys, each record once.
  std::string out;
  ASSERT_TRUE(Runs({"perl", "-e", interop::kPerlNtxKeys, File("ASLE.NTX"), "N"}, &out));
  std::vector<bool> seen(kCategoryCount + 1, false);
  int lines = 0;
  for (std::size_t pos = 0; pos < out.size();) {
    const std::size_t end = out.find('\n', pos);
    const std::string line = out.substr(pos, end - pos);
    pos = end + 1;
    ++lines;
    ASSERT_TRUE(line.starts_with("0\t")) << line;
    const int recno = std::stoi(line.substr(2));
    ASSERT_TRUE(recno >= 1 && recno <= kCategoryCount) << line;
    EXPECT_FALSE(seen[static_cast<std::size_t>(recno)]) << line;
    seen[static_cast<std::size_t>(recno)] = true;
  }
  EXPECT_EQ(lines, kCategoryCount);
  // The menu index of the empty menu plan: no keys.
  ASSERT_TRUE(Runs({"perl", "-e", interop::kPerlNtxKeys, File("MDATE.NTX"), "C"}, &out));
  EXPECT_EQ(out, "");
}

TEST_F(FirstRunReaders, NtxCheckerFindsEveryTreeSoundWithItsKeyExpression) {
  struct Case {
    const char* index;
    const char* key;
    int keys;
  };
  const Case cases[] = {{"ASLE.NTX", "aisle", 43},
                        {"CATEG.NTX", "category", 43},
                        {"ITEMNO.NTX", "itemno", 43},
                        {"UITEM.NTX", "itemno", 43},
                        {"MDATE.NTX", "(dtos(date)+alltrim(str(order)))", 0},
                        {"RECIPES.NTX", "rnum", 0}};
  for (const Case& c : cases) {
    // Each table's every record once: the system tables hold a row per
    // category, the menu plan and the recipe file none.
    const ntx_check::Report r =
        ntx_check::CheckFile(File(c.index), {.records = static_cast<std::uint32_t>(c.keys)});
    EXPECT_TRUE(r.ok()) << c.index << ": " << r.error;
    EXPECT_EQ(r.header.key_expr, c.key) << c.index;
    EXPECT_EQ(r.entries.size(), static_cast<std::size_t>(c.keys)) << c.index;
  }
}

}  // namespace
}  // namespace pantrix
