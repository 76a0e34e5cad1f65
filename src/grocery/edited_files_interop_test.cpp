// The old data directory after a session in the aisle and master list
// editors (an aisle number changed, an item added, an item deleted and the
// table packed), read back by independent readers: dbfread for the tables,
// Perl XBase::Index for the keys of each index in order, and the tests' own
// NTX checker for the trees.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "aisles/ed_asle.h"
#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "grocery/ed_mshop.h"
#include "ntx_check.h"
#include "run_command.h"

namespace pantrix {
namespace {

using testing::DataDir;

// Each record of a table as "recno|field|field..." in record order (no
// deleted record may be left).
const char* const kRows = R"PY(
import sys
from dbfread import DBF
t = DBF(sys.argv[1], encoding='cp437', char_decode_errors='strict')
assert len(t.deleted) == 0, 'deleted records left'
for n, r in enumerate(t, 1):
    print('|'.join([str(n)] + ['%g' % v if isinstance(v, float) else str(v) for v in r.values()]))
)PY";

std::vector<std::vector<std::string>> Rows(const std::string& table) {
  const interop::CommandResult r = interop::RunCommand({"/usr/bin/python3", "-c", kRows, table});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  std::vector<std::vector<std::string>> rows;
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::vector<std::string> fields;
    std::istringstream cells(line);
    for (std::string cell; std::getline(cells, cell, '|');) fields.push_back(cell);
    rows.push_back(fields);
  }
  return rows;
}

// The index as Perl walks it must be the table's (key, recno) pairs in key
// order, and sound for the checker.
void ExpectIndexOf(const std::string& index, const std::vector<std::vector<std::string>>& rows,
                   std::size_t key_field) {
  std::vector<std::pair<int, int>> want;
  for (const auto& row : rows) want.emplace_back(std::stoi(row[key_field]), std::stoi(row[0]));
  const interop::CommandResult walked = interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, index, "N"});
  ASSERT_EQ(walked.exit_code, 0) << walked.err;
  std::vector<std::pair<int, int>> got;
  std::istringstream in(walked.out);
  for (std::string key, recno; in >> key >> recno;) got.emplace_back(std::stoi(key), std::stoi(recno));
  EXPECT_TRUE(std::is_sorted(got.begin(), got.end(), [](auto& a, auto& b) { return a.first < b.first; }))
      << index;
  std::sort(got.begin(), got.end());
  std::sort(want.begin(), want.end());
  EXPECT_EQ(got, want) << index;
  const ntx_check::Report checked =
      ntx_check::CheckFile(index, {.records = static_cast<std::uint32_t>(rows.size())});
  EXPECT_TRUE(checked.ok()) << index << ": " << checked.error;
}

TEST(EditedFilesInterop, OldDataAfterTheEditorsReadsInDbfreadAndPerl) {
  if (!interop::HaveDbfread() || !interop::HavePerlXBase()) GTEST_SKIP() << "dbfread or XBase missing";
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  // DELI (aisle 0, first in aisle order) to aisle 12.
  d.keys().Type("e12\r");
  d.keys().PushCode(console::key::kEsc);
  ASSERT_EQ(ED_ASLE(d.s()), 1);
  // SUGAR added to BAKING (503), LETTUCE (103) deleted.
  d.keys().Type("a");
  for (int i = 1; i < 5; ++i) d.keys().PushCode(console::key::kDown);
  d.keys().Type("\rSUGAR\r4 LB\r2.15\r");
  d.keys().Type("g103\rdy\r");
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  ASSERT_TRUE(d.keys().ScriptEmpty());

  const auto aisles = Rows(d.HostPath("AISLE.DBF"));
  ASSERT_EQ(aisles.size(), 43u);
  EXPECT_EQ(aisles[40], (std::vector<std::string>{"41", "12", "41", "DELI"}));
  ExpectIndexOf(d.HostPath("ASLE.NTX"), aisles, 1);
  ExpectIndexOf(d.HostPath("CATEG.NTX"), aisles, 2);

  const auto items = Rows(d.HostPath("MASSHOP.DBF"));
  ASSERT_EQ(items.size(), 59u);  // 59 + SUGAR - LETTUCE
  int sugar = 0, lettuce = 0;
  for (const auto& row : items) {
    if (row[1] == "503") {
      ++sugar;
      EXPECT_EQ(row, (std::vector<std::string>{row[0], "503", "4 LB", "SUGAR", "True", "2.15", "None", "None"}));
    }
    if (row[1] == "103") ++lettuce;
  }
  EXPECT_EQ(sugar, 1);
  EXPECT_EQ(lettuce, 0);
  ExpectIndexOf(d.HostPath("ITEMNO.NTX"), items, 1);
}

// Items deleted from the master list take their shopping-list rows with
// them in the pack at Esc: USRSHOP.DBF as dbfread reads it has every other
// row as before and none of theirs, UITEM.NTX matches it, and an item given
// a freed number afterwards starts with no quantity.
TEST(EditedFilesInterop, DeletedItemsLeaveTheShoppingListInTheSamePack) {
  if (!interop::HaveDbfread() || !interop::HavePerlXBase()) GTEST_SKIP() << "dbfread or XBase missing";
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const auto shop_before = Rows(d.HostPath("USRSHOP.DBF"));
  // The old list holds ONIONS (102, 2 units) and COLA (4301, the last item
  // of category 43, half a unit).
  auto quantity_of = [](const std::vector<std::vector<std::string>>& rows, const std::string& n) {
    for (const auto& row : rows) {
      if (row[1] == n) return row[2];
    }
    return std::string("none");
  };
  ASSERT_EQ(quantity_of(shop_before, "102"), "2");
  ASSERT_EQ(quantity_of(shop_before, "4301"), "0.5");
  d.keys().Type("g102\rdy\rg4301\rdy\r");
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  ASSERT_TRUE(d.keys().ScriptEmpty());

  const auto shop = Rows(d.HostPath("USRSHOP.DBF"));
  ASSERT_EQ(shop.size(), shop_before.size() - 2);
  std::vector<std::vector<std::string>> kept;
  for (auto row : shop_before) {
    if (row[1] == "102" || row[1] == "4301") continue;
    row[0] = std::to_string(kept.size() + 1);  // renumbered by the pack
    kept.push_back(row);
  }
  EXPECT_EQ(shop, kept);
  ExpectIndexOf(d.HostPath("UITEM.NTX"), shop, 1);
  ExpectIndexOf(d.HostPath("ITEMNO.NTX"), Rows(d.HostPath("MASSHOP.DBF")), 1);

  // A new item of category 43 is given 4301 again: nothing to buy of it.
  d.keys().Type("a");
  for (int i = 1; i < 43; ++i) d.keys().PushCode(console::key::kDown);
  d.keys().Type("\rPEARS\r\r\r");
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  int pears = 0;
  for (const auto& row : Rows(d.HostPath("MASSHOP.DBF"))) {
    if (row[3] == "PEARS") {
      ++pears;
      EXPECT_EQ(row[1], "4301");
    }
  }
  EXPECT_EQ(pears, 1);
  EXPECT_EQ(quantity_of(Rows(d.HostPath("USRSHOP.DBF")), "4301"), "none");
}

}  // namespace
}  // namespace pantrix
