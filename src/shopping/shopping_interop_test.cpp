// The shopping list after the editor and after Delete All, on a real
// directory, read back by independent readers: python3 dbfread for the
// table, Perl's XBase::Index walking UITEM.NTX, and the tests' own NTX
// checker for the tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ntx_check.h"
#include "run_command.h"
#include "shopping/new_ulist.h"
#include "shopping/shopping_testing.h"
#include "shopping/usrlst.h"

namespace pantrix {
namespace {

using namespace testing;
namespace key = console::key;

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t nl = text.find('\n'); nl != std::string::npos; nl = text.find('\n', start)) {
    lines.push_back(text.substr(start, nl - start));
    start = nl + 1;
  }
  return lines;
}

// dbfread's records ("REC [itemno, quantity]"), and the index walk against
// `records` (record order): every record once, in item-number order.
void ExpectReadersAgree(DataDir& d, const std::vector<std::pair<int, std::string>>& records) {
  const interop::CommandResult dbf =
      interop::RunCommand({"/usr/bin/python3", "-c", interop::kDbfreadDump, d.HostPath("USRSHOP.DBF")});
  ASSERT_EQ(dbf.exit_code, 0) << dbf.err;
  std::vector<std::string> expected = {"COUNT " + std::to_string(records.size()), "FIELD ITEMNO N 4 0",
                                       "FIELD QUANTITY N 5 2"};
  for (const auto& [itemno, qty] : records) expected.push_back("REC [" + std::to_string(itemno) + ", " + qty + "]");
  EXPECT_EQ(Lines(dbf.out), expected);

  const interop::CommandResult walk =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, d.HostPath("UITEM.NTX"), "N"});
  ASSERT_EQ(walk.exit_code, 0) << walk.err;
  std::vector<std::pair<int, std::size_t>> order;  // (itemno, recno)
  for (std::size_t r = 0; r < records.size(); ++r) order.push_back({records[r].first, r + 1});
  std::stable_sort(order.begin(), order.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<std::string> keys;
  for (const auto& [itemno, recno] : order) keys.push_back(std::to_string(itemno) + "\t" + std::to_string(recno));
  EXPECT_EQ(Lines(walk.out), keys);

  const ntx_check::Report ntx =
      ntx_check::CheckFile(d.HostPath("UITEM.NTX"), {.records = static_cast<std::uint32_t>(records.size())});
  EXPECT_TRUE(ntx.ok()) << ntx.error;
  EXPECT_EQ(ntx.header.key_expr, "itemno");
}

std::vector<std::pair<int, std::string>> CategoryRecords() {
  std::vector<std::pair<int, std::string>> r;
  // The old program left the category rows' quantity blank.
  for (int c = 1; c <= 43; ++c) r.push_back({c * 100, "null"});
  return r;
}

// Raise the onions, delete the cola, add the cola back from the pick list:
// the pack at the end removes the old cola, the new one is the last record.
TEST(ShoppingInterop, TheEditedListReadsBackInTheIndependentReaders) {
  if (!interop::HaveDbfread() || !interop::HavePerlXBase()) GTEST_SKIP() << "a reader is missing";
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  Press(d, key::kDown);
  Press(d, '+');
  Press(d, key::kCtrlPgDn);
  Press(d, 'D');
  Press(d, 'A');  // on 4300: the pick list opens there
  Press(d, key::kDown);
  Press(d, key::kEnter);
  Press(d, key::kEsc);
  EXPECT_EQ(USRLST(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  std::vector<std::pair<int, std::string>> records = CategoryRecords();
  records.insert(records.end(), {{102, "3.0"}, {1401, "1.5"}, {3601, "1.0"}, {4301, "1.0"}});
  ExpectReadersAgree(d, records);
}

TEST(ShoppingInterop, DeleteAllReadsBackInTheIndependentReaders) {
  if (!interop::HaveDbfread() || !interop::HavePerlXBase()) GTEST_SKIP() << "a reader is missing";
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  d.keys().PushCode(key::kEnter);
  EXPECT_EQ(NEW_ULIST(d.s()), 1);
  ExpectReadersAgree(d, CategoryRecords());
}

}  // namespace
}  // namespace pantrix
