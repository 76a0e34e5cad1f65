// Menus, "Delete All": the warning until Enter or Esc, the emptied table
// and index, and the system-file check first.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "menus/mk_menu.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;

// Runs NEW_MENU against a legacy data directory, with its keys queued before the call because it
// reads them while running. Afterwards the tests look at the return value, the files and the
// record count, which this helper gets by opening the table afresh and closing it again.
std::uint32_t MenuRecords(Session& s) {
  menu_table::Open(s, "TEST");
  const std::uint32_t n = s.db.LastRec();
  s.db.CloseArea();
  return n;
}

TEST(NewMenu, EnterEmptiesThePlanAndItsIndex) {
  testing::DataDir dir;
  dir.LoadLegacy();
  // Queued ahead of Enter, so the screen is examined while the alert still waits for its answer.
  dir.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find(" !!! WARNING !!!"), std::string::npos);
    EXPECT_NE(console::ScreenRow(sc, 10).find("All your old menu records will be deleted."), std::string::npos);
    EXPECT_NE(console::ScreenRow(sc, 15).find("-<CHOOSE OPTION>-"), std::string::npos);
  });
  dir.keys().PushCode(kEnter);
  EXPECT_EQ(NEW_MENU(dir.s()), 1);
  EXPECT_TRUE(dir.keys().Finish());
  EXPECT_EQ(dir.Row(24), std::string(26, ' ') + "Zapping all the old records.");
  // Must precede MenuRecords, whose own closing would hide a work area left open.
  EXPECT_FALSE(dir.s().db.Used());
  EXPECT_EQ(MenuRecords(dir.s()), 0u);

  // The emptied index takes new entries in order.
  menu_table::Open(dir.s(), "TEST");
  // B goes in first with order 2, then A with order 1; A on top therefore proves index order, not
  // record order.
  for (const char* words : {"B", "A"}) {
    ASSERT_TRUE(dir.s().db.AppendBlank().ok());
    ASSERT_TRUE(dir.s().db.ReplaceStr(menu_table::WORDS, words).ok());
    ASSERT_TRUE(dir.s().db.ReplaceNum(menu_table::ORDER, *words == 'A' ? 1 : 2).ok());
  }
  ASSERT_TRUE(dir.s().db.GoTop().ok());
  EXPECT_EQ(dir.s().db.GetStr(menu_table::WORDS).value().substr(0, 1), "A");
}

TEST(NewMenu, OtherKeysAskAgainAndEscKeepsEverything) {
  testing::DataDir dir;
  dir.LoadLegacy();
  const std::optional<std::string> table = dir.FileBytes("MENU.DBF");
  // Neither "Y" nor a space counts as consent; only Esc ends the question here.
  dir.keys().Type("xY ");
  dir.keys().PushCode(kEsc);
  EXPECT_EQ(NEW_MENU(dir.s()), 0);
  EXPECT_TRUE(dir.keys().Finish());
  EXPECT_EQ(dir.FileBytes("MENU.DBF"), table);
}

// The system-file check runs first: a missing index is built again.
TEST(NewMenu, MissingIndexIsRebuiltBeforeTheWarning) {
  testing::DataDir dir;
  dir.LoadLegacy();
  ASSERT_TRUE(dir.mem().Remove("/FOOD/MDATE.NTX").ok());
  // The index must exist while the alert is still up; Esc follows, so the rebuild cannot come from
  // the zap.
  dir.keys().Checkpoint([&](const console::Screen&) { EXPECT_TRUE(dir.FileBytes("MDATE.NTX")); });
  dir.keys().PushCode(kEsc);
  EXPECT_EQ(NEW_MENU(dir.s()), 0);
  EXPECT_TRUE(dir.keys().Finish());
  EXPECT_EQ(MenuRecords(dir.s()), 6u);
}

}  // namespace
}  // namespace pantrix
