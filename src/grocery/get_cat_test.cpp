#include "grocery/get_cat.h"

#include <gtest/gtest.h>

#include "console/keys.h"
#include "data/data_dir_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;

// The box on rows 9-16, columns 42-71; the titles in category order in rows
// 10-15; the legend on row 24; the region restored afterwards; area 1
// closed and area 2 current.
TEST(GetCat, ListsTheCategoriesAndReturnsTheCategoryRowNumber) {
  DataDir d;
  d.LoadLegacy();
  const console::Screen before = d.screen();
  d.keys().Checkpoint([&](const console::Screen& sc) {
    std::string top = "╔";
    for (int i = 0; i < 28; ++i) top += "═";
    EXPECT_EQ(console::ScreenText(sc, 9, 42, 30), top + "╗");
    EXPECT_EQ(console::ScreenText(sc, 10, 42, 30), "║VEGETABLES - FRESH          ║");
    EXPECT_EQ(console::ScreenText(sc, 11, 43, 11), "FRUIT-FRESH");
    EXPECT_EQ(console::ScreenText(sc, 16, 42, 1), "╚");
    // 39 characters centred: 20 blanks before them.
    EXPECT_EQ(console::ScreenRow(sc, 24),
              std::string(20, ' ') + "↑/↓ = MOVE   ESC = ABORT   ◄─┘ = SELECT");
  });
  d.keys().PushCode(console::key::kDown);
  d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r");
  EXPECT_EQ(GET_CAT(d.s(), 0), 300);
  const console::Rect box{9, 42, 16, 71};
  EXPECT_EQ(d.screen().Save(box).cells, before.Save(box).cells);
  EXPECT_EQ(d.s().db.selected(), 2);
  ASSERT_TRUE(d.s().db.Select(1).ok());
  EXPECT_FALSE(d.s().db.Used());
}

TEST(GetCat, EscReturnsZeroAndTheExcludedCategoryIsSkipped) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("\x1B");
  EXPECT_EQ(GET_CAT(d.s(), 0), 0);
  // Category 1 cannot be chosen: the highlight starts on 2.
  d.keys().Type("\r");
  EXPECT_EQ(GET_CAT(d.s(), 1), 200);
}

}  // namespace
}  // namespace pantrix
