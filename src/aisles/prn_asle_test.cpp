/*
 * Runs the aisle list from its menu entry over a scripted keyboard and compares the resulting file
 * or screen pages with rows built here. Keys and checkpoints are queued first, because the call
 * under test consumes them in order before it returns. Two data sets are used: a fresh
 * installation with every aisle 0, and an older directory with mixed aisles.
 */
#include "aisles/prn_asle.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/categories.h"
#include "data/data_dir_testing.h"
#include "ui/printout_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::HeadingLine;
using testing::Padded;
using testing::SplitText;

// The aisle list as a file: row 0 blank, the heading on row 1, row 2 blank,
// then one row per category in aisle order from row 3.
std::vector<std::string> ExpectedFile(const std::vector<std::pair<int, int>>& aisle_and_category) {
  std::vector<std::string> rows = {"", HeadingLine("ORDER OF AISLES LIST", 1), ""};
  for (const auto& [aisle, c] : aisle_and_category) {
    std::string number = aisle == 0 ? "___" : std::to_string(aisle);
    // Right-aligns in three columns: aisle 8 gets two blanks in front, "___" gets none. The text
    // must not exceed three characters, since the count is unsigned.
    number.insert(0, 3 - number.size(), ' ');
    rows.push_back(number + "  " + Padded(std::string(CategoryName(c)), 25));
  }
  return rows;
}

TEST(PrnAsle, FileOfAFreshInstallationShowsUnderscoresForEveryAisle) {
  DataDir d;
  d.InstallFresh();
  std::vector<std::pair<int, int>> order;
  for (int c = 1; c <= kCategoryCount; ++c) order.push_back({0, c});
  d.keys().Type("f");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\AISLE.TXT"), std::string::npos);
  });
  d.keys().Type("\r");
  EXPECT_EQ(PrintAislesFromMenu(d.s()), 0);
  const std::optional<std::string> file = d.FileBytes("AISLE.TXT");
  ASSERT_TRUE(file);
  EXPECT_EQ(SplitText(*file, "\r\n"), ExpectedFile(order));
  // No form feed: the file is one run of rows without page breaks.
  EXPECT_EQ(file->find('\f'), std::string::npos);
  ASSERT_TRUE(d.s().db.Select(1).ok());
  EXPECT_FALSE(d.s().db.Used());
}

TEST(PrnAsle, FileOfTheOldDataDirectoryFollowsTheAisles) {
  DataDir d;
  d.LoadLegacy();
  std::vector<std::pair<int, int>> order;
  // Category 1 gets 7 % 15 + 1 = 8, category 2 gets 15 and category 15 gets 1; those above 40 get
  // 0.
  for (int c = 1; c <= kCategoryCount; ++c) order.push_back({c <= 40 ? (c * 7) % 15 + 1 : 0, c});
  // The sort must be stable: categories 15 and 30 both have aisle 1 and have to stay in category
  // order, as the second index puts them.
  std::stable_sort(order.begin(), order.end(), [](auto& a, auto& b) { return a.first < b.first; });
  d.keys().Type("F\r");
  EXPECT_EQ(PrintAislesFromMenu(d.s()), 0);
  EXPECT_EQ(SplitText(*d.FileBytes("AISLE.TXT"), "\r\n"), ExpectedFile(order));
}

TEST(PrnAsle, ScreenPagesOfNineteenRowsAtMarginTwo) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("s");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), HeadingLine("ORDER OF AISLES LIST", 1));
    EXPECT_EQ(console::ScreenRow(sc, 3), "  ___  VEGETABLES - FRESH");
    // Rows 3 to 21 hold 19 categories, so category 20 opens the second page.
    EXPECT_EQ(console::ScreenRow(sc, 21), "  ___  ETHNIC");  // category 19 ends the page
    EXPECT_EQ(console::ScreenRow(sc, 22), "");
    EXPECT_EQ(console::ScreenRow(sc, 24), "                Press [ESC] to abort, any other key to continue.");
  });
  d.keys().Type(" ");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), HeadingLine("ORDER OF AISLES LIST", 2));
    EXPECT_EQ(console::ScreenRow(sc, 3), "  ___  BREAKFAST");
  });
  d.keys().PushCode(console::key::kEsc);
  // Giving up at the second page still yields 0, because the menu entry drops the result of the
  // printing; -1 is kept for a cancelled device choice.
  EXPECT_EQ(PrintAislesFromMenu(d.s()), 0);
  EXPECT_TRUE(d.keys().ScriptEmpty());
}

TEST(PrnAsle, CancelledDeviceChoicePrintsNothing) {
  DataDir d;
  d.InstallFresh();
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(PrintAislesFromMenu(d.s()), -1);
  EXPECT_FALSE(d.FileBytes("AISLE.TXT"));
}

}  // namespace
}  // namespace pantrix
