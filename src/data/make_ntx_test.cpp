// Utility, Rebuild Indexes: the warning and its keys, the five indexes made
// again from their tables (records marked deleted too) and read back by the
// tests' NTX checker and Perl XBase::Index, an old directory's menu index
// rebuilt with the widest key, and a missing table reported.
#include "data/make_ntx.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "ntx_check.h"
#include "run_command.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;

const char* const kIndexes[] = {"ASLE.NTX", "CATEG.NTX", "ITEMNO.NTX", "UITEM.NTX", "MDATE.NTX"};

std::map<std::string, std::string> AllFiles(testing::DataDir& d) {
  std::map<std::string, std::string> all;
  for (const char* name : testing::kLegacyFiles) {
    if (auto bytes = d.FileBytes(name)) all[name] = *bytes;
  }
  return all;
}

TEST(MakeNtx, WarningScreenThenEscLeavesEveryFileAsItWas) {
  testing::DataDir d;
  d.LoadLegacy();
  const auto before = AllFiles(d);
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 2),
              "  If your files are behaving erratically or you have inadvertently erased");
    EXPECT_EQ(console::ScreenRow(sc, 3),
              "  your index files or if you have modified your .DBF files outside of the");
    EXPECT_EQ(console::ScreenRow(sc, 4),
              "  PANTRIX program environment you will need to re-index your system files.");
    EXPECT_EQ(console::ScreenRow(sc, 5), "");
    EXPECT_EQ(console::ScreenRow(sc, 6),
              "  If you choose to continue, all of the system index files will be");
    EXPECT_EQ(console::ScreenRow(sc, 7),
              "  rebuilt on the default system drive/path. (C:\\FOOD)");
    EXPECT_EQ(console::ScreenRow(sc, 9), "            ◄─┘ = CONTINUE");
    EXPECT_EQ(console::ScreenRow(sc, 10), "          [ESC] = ABORT");
  });
  d.keys().Type("xq ");  // ignored
  d.keys().PushCode(kEsc);
  MAKE_NTX(d.s());
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(AllFiles(d), before);
}

// All five index files erased, two records marked deleted: Enter, the four
// progress rows, the closing lines, a key; every index is there again, sound,
// with every record of its table, and walks in key order in Perl.
TEST(MakeNtx, RebuildsAllFiveFromTheirTablesWithDeletedRecords) {
  testing::DataDir d(testing::DataDir::Disk::kHost);
  d.InstallFresh();
  Session& s = d.s();
  for (const auto& [table, recno] : std::vector<std::pair<std::string, int>>{
           {"AISLE.DBF", 5}, {"MASSHOP.DBF", 43}}) {
    ASSERT_TRUE(s.db.Use(d.dir_value() + "\\" + table).ok());
    ASSERT_TRUE(s.db.Goto(static_cast<std::uint32_t>(recno)).ok());
    ASSERT_TRUE(s.db.Delete().ok());
  }
  s.db.CloseAll();
  for (const char* ix : kIndexes) ASSERT_TRUE(s.fs.Remove(d.dir_value() + "\\" + ix).ok()) << ix;
  const auto tables_before = AllFiles(d);

  d.keys().PushCode(kEnter);
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 2), "  Rebuilding index for AISLE.DBF");
    EXPECT_EQ(console::ScreenRow(sc, 3), "  Rebuilding index for MASSHOP.DBF");
    EXPECT_EQ(console::ScreenRow(sc, 4), "  Rebuilding index for USRSHOP.DBF");
    EXPECT_EQ(console::ScreenRow(sc, 5), "  Rebuilding index for MENU.DBF");
    EXPECT_EQ(console::ScreenRow(sc, 6), "");
    EXPECT_EQ(console::ScreenRow(sc, 7), "          Re-indexing of system files completed.");
    EXPECT_EQ(console::ScreenRow(sc, 8), "          Press any key to return to the Main Menu.");
    EXPECT_EQ(console::ScreenRow(sc, 9), "");  // the warning's rows are cleared
  });
  d.keys().Type(" ");
  MAKE_NTX(d.s());
  EXPECT_TRUE(d.keys().Finish());

  // The tables are as they were (nothing packed), and no scratch file is left.
  for (const auto& [name, bytes] : tables_before) {
    if (name.ends_with(".DBF") || name.ends_with(".DBT")) {
      EXPECT_EQ(d.FileBytes(name), bytes) << name;
    }
  }
  auto names = s.fs.List(d.dir_value());
  for (const std::string& n : *names) EXPECT_FALSE(n.starts_with("PX")) << n;

  struct Case {
    const char* index;
    const char* key;
    std::uint32_t records;
    char type;
  };
  const Case cases[] = {{"ASLE.NTX", "aisle", 43, 'N'},
                        {"CATEG.NTX", "category", 43, 'N'},
                        {"ITEMNO.NTX", "itemno", 43, 'N'},
                        {"UITEM.NTX", "itemno", 43, 'N'},
                        {"MDATE.NTX", "(dtos(date)+alltrim(str(order)))", 0, 'C'}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    // Every record once, the deleted ones (AISLE 5, MASSHOP 43) too.
    const ntx_check::Report r = ntx_check::CheckFile(d.HostPath(c.index), {.records = c.records});
    EXPECT_TRUE(r.ok()) << r.error;
    EXPECT_EQ(r.header.key_expr, c.key);
    if (!interop::HavePerlXBase()) continue;
    const interop::CommandResult walk =
        interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, d.HostPath(c.index), std::string(1, c.type)});
    ASSERT_EQ(walk.exit_code, 0) << walk.err;
    std::istringstream lines(walk.out);
    std::string line;
    std::vector<double> keys;
    std::vector<int> recnos;
    while (std::getline(lines, line)) {
      keys.push_back(std::stod(line.substr(0, line.find('\t'))));
      recnos.push_back(std::stoi(line.substr(line.find('\t') + 1)));
    }
    EXPECT_EQ(keys.size(), c.records);
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << walk.out;
    if (std::string(c.index) == "CATEG.NTX") {
      EXPECT_EQ(recnos[4], 5);  // the deleted category
    }
  }
}

// An old directory's MDATE.NTX keeps 9-character keys, so orders 1 and 10 of
// one day share a key; rebuilt, it takes the widest key of its expression
// and orders them apart.
TEST(MakeNtx, OldMenuIndexIsRebuiltWithTheWidestKey) {
  testing::DataDir d(testing::DataDir::Disk::kHost);
  d.LoadLegacy();
  ASSERT_EQ(ntx_check::CheckFile(d.HostPath("MDATE.NTX")).header.key_size, 9u);
  d.keys().PushCode(kEnter);
  d.keys().Type(" ");
  MAKE_NTX(d.s());
  const ntx_check::Report r = ntx_check::CheckFile(d.HostPath("MDATE.NTX"), {.records = 6});
  ASSERT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.header.key_size, 10u);
  std::vector<std::pair<std::string, std::uint32_t>> walk;
  for (const ntx_check::Entry& e : r.entries) {
    std::string key = e.key;
    key.erase(key.find_last_not_of(' ') + 1);
    walk.emplace_back(key, e.recno);
  }
  const std::vector<std::pair<std::string, std::uint32_t>> want = {
      {"        0", 1}, {"199212211", 2}, {"1992122110", 4}, {"199212212", 3}, {"199212221", 5},
      {"199212241", 6}};
  EXPECT_EQ(walk, want);
}

// A table that is not there: the error report names it and asks Retry?; N
// ends the program.
TEST(MakeNtx, MissingTableGoesToTheErrorReport) {
  testing::DataDir d;
  d.InstallFresh();
  ASSERT_TRUE(d.s().fs.Remove("C:\\FOOD\\MASSHOP.DBF").ok());
  d.keys().PushCode(kEnter);
  d.keys().Checkpoint([&](const console::Screen& sc) {
    const std::string row0 = console::ScreenRow(sc, 0);
    EXPECT_TRUE(row0.starts_with("Proc MAKE_NTX line ")) << row0;
    EXPECT_NE(row0.find("open error C:\\FOOD\\MASSHOP.DBF (2)"), std::string::npos) << row0;
    EXPECT_EQ(console::ScreenText(sc, 0, 65, 12), "Retry? (Y/N)");
  });
  d.keys().Type("n");
  try {
    MAKE_NTX(d.s());
    ADD_FAILURE() << "the program went on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

}  // namespace
}  // namespace pantrix
