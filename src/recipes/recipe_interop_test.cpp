// A recipe file made from the menu, read back by independent readers on a
// real directory: python3 dbfread for the table and its memo file, the
// tests' own NTX checker for the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/session_testing.h"
#include "ntx_check.h"
#include "recipes/mk_recip.h"
#include "run_command.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

// The table as dbfread sees it: the record count, then one line per field.
constexpr const char* kDbfRead =
    "import sys, dbfread\n"
    "t = dbfread.DBF(sys.argv[1], load=True)\n"
    "print(len(t.records))\n"
    "for f in t.fields: print(f.name, f.type, f.length, f.decimal_count)\n";

TEST(RecipeInterop, NewRecipeFileOpensInTheIndependentReaders) {
  xbase::ScopedTempDir dir;
  testing::TestSession t(xbase::HostFileSystem(), dir.path());
  Session& s = t.s;
  // The temporary directory as a directory value: C:\tmp\...
  s.g.DAT_DRV = "C:" + dir.path();
  std::replace(s.g.DAT_DRV.begin(), s.g.DAT_DRV.end(), '/', '\\');
  s.g.SYS_DRV = s.g.DAT_DRV;
  s.g.HARD_DRV = true;
  t.keys().Type("SOUPS\r\r");
  ASSERT_EQ(MK_RECIP(s), 1);

  auto names = xbase::HostFileSystem().List(dir.path());
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(std::set<std::string>(names->begin(), names->end()),
            (std::set<std::string>{"SOUPS.DBF", "SOUPS.DBT", "SOUPS.NTX"}));

  const interop::CommandResult dbf =
      interop::RunCommand({"/usr/bin/python3", "-c", kDbfRead, dir.File("SOUPS.DBF")});
  ASSERT_EQ(dbf.exit_code, 0) << dbf.err;
  EXPECT_EQ(dbf.out,
            "0\n"
            "RNUM N 4 0\n"
            "NAME C 40 0\n"
            "KING C 30 0\n"
            "SOURCE C 40 0\n"
            "TXT M 10 0\n"
            "TAG L 1 0\n");

  const ntx_check::Report ntx = ntx_check::CheckFile(dir.File("SOUPS.NTX"), {.records = 0});
  ASSERT_TRUE(ntx.ok()) << ntx.error;
  EXPECT_EQ(ntx.header.key_expr, "rnum");
  EXPECT_TRUE(ntx.entries.empty()) << ntx_check::Listing(ntx);
}

}  // namespace
}  // namespace pantrix
