// A recipe file made from the menu, read back by independent readers on a
// real directory: python3 dbfread for the table and its memo file, the
// checker tools/ntxdump.py for the index.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>

#include "core/session_testing.h"
#include "recipes/mk_recip.h"
#include "run_command.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

const std::string kTools = std::string(PANTRIX_FIXTURES) + "/../../../shared/tools";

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

  const interop::CommandResult ntx = interop::RunCommand(
      {"/usr/bin/python3", kTools + "/ntxdump.py", dir.File("SOUPS.NTX"), "--keys", "--check"});
  ASSERT_EQ(ntx.exit_code, 0) << ntx.out << ntx.err;
  EXPECT_NE(ntx.out.find("key_expr   'rnum'"), std::string::npos) << ntx.out;
  EXPECT_NE(ntx.out.find("check: 0 keys"), std::string::npos) << ntx.out;
}

}  // namespace
}  // namespace pantrix
