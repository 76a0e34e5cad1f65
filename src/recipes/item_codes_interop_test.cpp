// The old data directory's shopping list after a transfer of recipe codes,
// read back on a real directory by Perl XBase: the table's records, and
// UITEM.NTX walked by XBase::Index in key order; the index also passes the
// tests' own NTX checker with the old file's key expression and key size.
// Skipped when Perl XBase is not installed.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/data_dir_testing.h"
#include "recipes/item_codes.h"
#include "recipes/recipe_file.h"
#include "ntx_check.h"
#include "run_command.h"

namespace pantrix {
namespace {

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(ItemCodesInterop, ChiliConCarneOnTheOldShoppingListReadsBackInPerlXBase) {
  if (!interop::HavePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl missing";
  testing::DataDir d(testing::DataDir::Disk::kHost);
  d.LoadLegacy();
  d.s().g.RFILE = "RECIPES";
  FILL_NAMES(d.s(), 1);
  recipe_file::OpenRecipeFile(d.s(), "TEST", 5);
  const std::string txt = *d.s().db.GetMemo(recipe_file::TXT);
  d.s().db.CloseAll();
  const ntx_check::Report old_index = ntx_check::CheckFile(d.HostPath("UITEM.NTX"));
  ASSERT_TRUE(old_index.ok()) << old_index.error;
  ASSERT_EQ(ADD2USHOP(d.s(), FILL_ITEM(txt)), 1);

  const ntx_check::Report new_index =
      ntx_check::CheckFile(d.HostPath("UITEM.NTX"), {.records = 50, .key_size = old_index.header.key_size});
  EXPECT_TRUE(new_index.ok()) << new_index.error;
  EXPECT_EQ(new_index.header.key_expr, old_index.header.key_expr);

  // The records: "deleted|ITEMNO|QUANTITY", record 1 first.
  const interop::CommandResult table =
      interop::RunCommand({"perl", "-e", interop::kPerlDump, d.HostPath("USRSHOP.DBF")});
  ASSERT_EQ(table.exit_code, 0) << table.err;
  const std::vector<std::string> rows = Lines(table.out);
  ASSERT_EQ(rows.size(), 1u + 43u + 7u) << table.out;
  EXPECT_EQ(rows[0], "COUNT 50");
  std::map<int, std::string> quantity_of;  // item rows
  std::vector<int> itemno_of(rows.size(), 0);  // by record number
  for (std::size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].substr(0, 2), "0|") << rows[r];
    const std::size_t bar = rows[r].find('|', 2);
    itemno_of[r] = std::stoi(rows[r].substr(2, bar - 2));
    if (itemno_of[r] % 100 != 0) quantity_of[itemno_of[r]] = rows[r].substr(bar + 1);
  }
  // Perl gives the numbers as numbers (3.50 as 3.5).
  EXPECT_EQ(quantity_of, (std::map<int, std::string>{{102, "2"},
                                                       {1101, "1"},
                                                       {1401, "3.5"},
                                                       {1402, "1"},
                                                       {2201, "2"},
                                                       {3601, "1"},
                                                       {4301, "0.5"}}));

  // The index: every record once, in item-number order, each under its key.
  const interop::CommandResult walk =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, d.HostPath("UITEM.NTX"), "N"});
  ASSERT_EQ(walk.exit_code, 0) << walk.err;
  const std::vector<std::string> entries = Lines(walk.out);
  ASSERT_EQ(entries.size(), 50u) << walk.out;
  std::vector<bool> seen(rows.size(), false);
  int last = 0;
  for (const std::string& entry : entries) {
    const std::size_t tab = entry.find('\t');
    ASSERT_NE(tab, std::string::npos) << entry;
    const int key = std::stoi(entry.substr(0, tab));
    const std::size_t recno = std::stoul(entry.substr(tab + 1));
    ASSERT_TRUE(recno >= 1 && recno < rows.size()) << entry;
    EXPECT_FALSE(seen[recno]) << entry;
    seen[recno] = true;
    EXPECT_EQ(key, itemno_of[recno]) << entry;
    EXPECT_GE(key, last) << entry;
    last = key;
  }
}

}  // namespace
}  // namespace pantrix
