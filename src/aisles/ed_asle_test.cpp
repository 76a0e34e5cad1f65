#include "aisles/ed_asle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/categories.h"
#include "data/data_dir_testing.h"
#include "ui/field_checks.h"

namespace pantrix {
namespace {

using testing::DataDir;

struct Category {
  int aisle;
  int number;
};

// A browse row as the window shows it between the box's sides: the aisle
// number (blank for 0) and the category number each in their picture's
// columns, the title in 25.
std::string WindowRow(const Category& c) {
  char cells[64];
  std::snprintf(cells, sizeof cells, "%s    %3d   %-25s  ",
                c.aisle == 0 ? "       " : ("  " + std::to_string(1000 + c.aisle).substr(1) + "  ").c_str(),
                c.number, std::string(CategoryName(c.number)).c_str());
  std::string row = cells;
  // Leading zeros of the aisle are blanks.
  if (c.aisle != 0 && c.aisle < 100) row[2] = ' ';
  if (c.aisle != 0 && c.aisle < 10) row[3] = ' ';
  return "║" + row + "║";
}

// The categories of the old data directory: aisle (c * 7) mod 15 + 1 up to
// category 40, aisle 0 for the last three; in aisle order, equal aisles by
// category.
std::vector<Category> LegacyAisleOrder() {
  std::vector<Category> all;
  for (int c = 1; c <= kCategoryCount; ++c) all.push_back({c <= 40 ? (c * 7) % 15 + 1 : 0, c});
  std::stable_sort(all.begin(), all.end(), [](const Category& a, const Category& b) { return a.aisle < b.aisle; });
  return all;
}

void ExpectWindow(const console::Screen& sc, const std::vector<Category>& rows, std::size_t first) {
  for (int r = 5; r <= 20; ++r) {
    EXPECT_EQ(console::ScreenText(sc, r, 1, 46), WindowRow(rows[first + static_cast<std::size_t>(r - 5)]))
        << "row " << r;
  }
}

// The highlight is the aisle-number cell of screen row `row`.
void ExpectHighlightAt(const console::Screen& sc, int row, console::Attr enhanced) {
  for (int r = 5; r <= 20; ++r) {
    for (int c = 2; c <= 45; ++c) {
      const bool lit = sc.At(r, c).attr == enhanced;
      EXPECT_EQ(lit, r == row && c <= 8) << "row " << r << " column " << c;
    }
  }
}

TEST(EdAsle, FirstScreenOfTheOldDataDirectoryInAisleOrder) {
  DataDir d;
  d.LoadLegacy();
  const std::vector<Category> order = LegacyAisleOrder();
  ASSERT_EQ(order[0].number, 41);  // aisle 0 first
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 2, 1, 46), "╔" + [] { std::string l; for (int i = 0; i < 44; ++i) l += "═"; return l; }() + "╗");
    EXPECT_EQ(console::ScreenText(sc, 3, 1, 46), "║AISLE # CATEGORY DESCRIPTION                ║");
    EXPECT_EQ(console::ScreenText(sc, 4, 2, 3), "═══");
    ExpectWindow(sc, order, 0);
    EXPECT_EQ(console::ScreenText(sc, 21, 1, 2), "╚═");
    // The help text and the legend.
    EXPECT_EQ(console::ScreenText(sc, 2, 48, 21), "The items at the left");
    EXPECT_EQ(console::ScreenText(sc, 6, 48, 24), "press ↑ or ↓ to move the");
    EXPECT_EQ(console::ScreenText(sc, 11, 48, 16), "followed by ◄─┘.");
    EXPECT_EQ(console::ScreenText(sc, 15, 48, 32), "MAIN MENU when you are finished.");
    EXPECT_EQ(console::ScreenText(sc, 17, 50, 27), "↑ or ↓ = MOVE HIGHLIGHT BAR");
    EXPECT_EQ(console::ScreenText(sc, 20, 50, 18), " [ESC] = MAIN MENU");
    EXPECT_EQ(sc.At(2, 48).attr, console::MakeAttr(7, 0));  // FLIP_COLOR(1): W/N
  });
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(ED_ASLE(d.s()), 1);
  EXPECT_TRUE(d.keys().ScriptEmpty());
  ASSERT_TRUE(d.s().db.Select(1).ok());
  EXPECT_FALSE(d.s().db.Used());
}

// A fresh installation: every aisle 0, so category order.  Giving the first
// category aisle 12 moves it behind all the others; the window follows it
// and the highlight is back on the aisle number after a move to the right.
TEST(EdAsle, ChangedAisleMovesTheCategoryAndKeepsTheHighlightOnTheAisle) {
  DataDir d;
  d.InstallFresh();
  std::vector<Category> order;
  for (int c = 1; c <= kCategoryCount; ++c) order.push_back({0, c});
  d.keys().Checkpoint([&](const console::Screen& sc) { ExpectWindow(sc, order, 0); });
  d.keys().PushCode(console::key::kRight);
  d.keys().Push(console::CharKey('x'), 1);  // a key the editor ignores, after a pause
  d.keys().Checkpoint([&](const console::Screen& sc) {
    ExpectHighlightAt(sc, 5, d.s().con.colors().enhanced);
  });
  d.keys().Type("e");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Enter new aisle number:   0");
  });
  d.keys().Type("12\r");
  d.keys().Push(console::CharKey('x'), 1);
  std::vector<Category> moved(order.begin() + 1, order.end());
  moved.push_back({12, 1});
  d.keys().Checkpoint([&](const console::Screen& sc) {
    ExpectWindow(sc, moved, moved.size() - 16);
    ExpectHighlightAt(sc, 20, d.s().con.colors().enhanced);
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(ED_ASLE(d.s()), 1);
  EXPECT_TRUE(d.keys().ScriptEmpty());

  // Stored: category 1 has aisle 12, and ASLE.NTX puts it last.
  aisle_table::Open(d.s(), "TEST", aisle_table::Order::kAisleThenCategory);
  ASSERT_TRUE(d.s().db.GoBottom().ok());
  EXPECT_EQ(*d.s().db.GetNum(aisle_table::CATEGORY), 1);
  EXPECT_EQ(*d.s().db.GetNum(aisle_table::AISLE), 12);
}

// An aisle number below 0 is refused with a message on row 24 for 3
// seconds; then the prompt and the field are back, still open, and a
// number of 0 or more is taken.  A key typed during the message goes to
// the field.
TEST(EdAsle, ANegativeAisleNumberIsRefusedAndTheFieldStaysOpen) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("e-5\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(23, ' ') + "Negative numbers are not allowed.");
  });
  d.keys().Push(console::NamedKey(console::key::kF9), kRefusalSeconds + 0.5);  // a key the field ignores
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Enter new aisle number: -5");  // as typed
  });
  d.keys().Type("\r");  // still below 0: refused again
  d.keys().PushCode(console::key::Ctrl('u'), 1);  // during the message: the field is put back to 0
  d.keys().Type("7\r");
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(ED_ASLE(d.s()), 1);
  EXPECT_TRUE(d.keys().ScriptEmpty());
  aisle_table::Open(d.s(), "TEST", aisle_table::Order::kAisleThenCategory);
  ASSERT_TRUE(d.s().db.GoBottom().ok());
  EXPECT_EQ(*d.s().db.GetNum(aisle_table::CATEGORY), 1);
  EXPECT_EQ(*d.s().db.GetNum(aisle_table::AISLE), 7);
}

// The system-file check fails when the user declines to install the
// missing table once more (Esc at alert 10): nothing is opened, 0.
TEST(EdAsle, ReturnsZeroWhenTheSystemFileCheckFails) {
  DataDir d;
  d.InstallFresh();
  d.s().g.TFILE[1] = true;  // installed earlier in this run
  ASSERT_TRUE(d.mem().Remove("/FOOD/AISLE.DBF").ok());
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("AISLE.DBF"), std::string::npos);
  });
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(ED_ASLE(d.s()), 0);
  EXPECT_TRUE(d.keys().ScriptEmpty());
  EXPECT_FALSE(d.FileBytes("AISLE.DBF"));
  EXPECT_FALSE(d.s().db.Used());
}

TEST(EdAsle, EndsOfTheListSayTopAndBottomOfFile) {
  DataDir d;
  d.InstallFresh();
  d.keys().PushCode(console::key::kUp);
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(34, ' ') + "Top of file.");
  });
  d.keys().Push(console::CharKey('x'), 6);  // the message goes after 5 seconds
  d.keys().Checkpoint([](const console::Screen& sc) { EXPECT_EQ(console::ScreenRow(sc, 24), ""); });
  d.keys().PushCode(console::key::kCtrlPgDn);
  d.keys().PushCode(console::key::kDown);
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(32, ' ') + "Bottom of file.");
    EXPECT_EQ(console::ScreenText(sc, 20, 19, 11), "SOFT DRINKS");
  });
  // Esc ends the message early and, used as if typed after it, closes the
  // editor.
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(ED_ASLE(d.s()), 1);
  EXPECT_TRUE(d.keys().ScriptEmpty());
}

}  // namespace
}  // namespace pantrix
