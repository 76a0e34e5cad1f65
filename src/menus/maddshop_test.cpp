// Key S of the menu plan editor on the old data directory: the three
// scopes, the recipe files taken one group at a time (opened once, the disk
// alert on floppies once per pass), a missing file given up alone, and the
// shopping list's quantities as the master list's MULT flags decide.
#include "menus/maddshop.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/keys.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "data/usrshop_table.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "open_counter.h"
#include "menus/mk_menu.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

using console::key::kDown;
using console::key::kEnter;
using console::key::kEsc;

using Quantities = std::map<int, double>;  // item number -> QUANTITY (item rows only)

// The old shopping list: 102 x 2, 1401 x 1.5, 3601 x 1, 4301 x 0.5.
const Quantities kOldList = {{102, 2}, {1401, 1.5}, {3601, 1}, {4301, 0.5}};

// What each recipe of RECIPES adds (MULT items add up; MULT false items
// come with 1 when missing and are left alone when listed):
//   1 CHILI CON CARNE: @2201 2, @1401 2, @1402 1, @1101 (not MULT)
//   2 PANCAKES: @501 .5, @3602 2, @3601 (not MULT, already listed)
//   3 FRUIT SALAD: @1203 3
Quantities With(Quantities list, const std::vector<int>& recipes) {
  for (int r : recipes) {
    if (r == 1) {
      list[2201] += 2;
      list[1401] += 2;
      list[1402] += 1;
      if (!list.count(1101)) list[1101] = 1;
    } else if (r == 2) {
      list[501] += 0.5;
      list[3602] += 2;
      if (!list.count(3601)) list[3601] = 1;
    } else if (r == 3) {
      list[1203] += 3;
    }
  }
  return list;
}

class Transfer : public ::testing::Test {
 protected:
  Transfer() : counter_(mem_), ts_(counter_, "/FOOD") {
    (void)mem_.MakeDir("/FOOD");
    for (const char* name : testing::kLegacyFiles)
      mem_.SetFile(std::string("/FOOD/") + name, xbase::FixtureBytes(std::string("legacy/") + name));
    s().g.SYS_DRV = "C:\\FOOD";
    s().g.DAT_DRV = "C:\\FOOD";
    s().g.HARD_DRV = true;
    FILL_NAMES(s(), 0);
    legacy_files_ = Files();
  }

  Session& s() { return ts_.s; }
  console::HeadlessBackend& keys() { return ts_.keys(); }
  std::string Row(int r) { return console::ScreenRow(ts_.screen(), r); }

  std::set<std::string> Files() {
    auto names = mem_.List("/FOOD");
    return names.ok() ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>{};
  }
  Quantities ShoppingList() {
    Quantities q;
    EXPECT_TRUE(s().db.Select(3).ok());
    EXPECT_TRUE(s().db.Use("C:\\FOOD\\USRSHOP.DBF").ok());
    for (; !s().db.Eof(); (void)s().db.Skip()) {
      const int item = static_cast<int>(s().db.GetNum(usrshop_table::ITEMNO).value());
      if (item % 100 != 0) q[item] = s().db.GetNum(usrshop_table::QUANTITY).value();
    }
    s().db.CloseArea();
    EXPECT_TRUE(s().db.Select(4).ok());
    return q;
  }
  // Area 4 as the editor leaves it for S: MENU.DBF on MDATE.NTX, on the
  // entry whose description starts with `words`.
  void OpenPlanAt(const std::string& words) {
    menu_table::Open(s(), "TEST");
    for (; !s().db.Eof(); (void)s().db.Skip()) {
      if (s().db.GetStr(menu_table::WORDS).value().starts_with(words)) return;
    }
    ADD_FAILURE() << words << " not in the plan";
  }
  // An entry as the recipe viewer adds one: no date, order 0.
  void AddRecipeEntry(const char* rfile, int rnum, const char* words) {
    menu_table::Open(s(), "TEST");
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceStr(menu_table::RFILE, rfile).ok());
    ASSERT_TRUE(s().db.ReplaceNum(menu_table::RNUM, rnum).ok());
    ASSERT_TRUE(s().db.ReplaceStr(menu_table::WORDS, words).ok());
    s().db.CloseArea();
  }
  // MADDSHOP as the editor calls it; then the area, index, record and
  // filter it must leave.
  void Run(int expected_result = 1) {
    const std::uint32_t recno = s().db.Recno();
    EXPECT_EQ(MADDSHOP(s()), expected_result);
    EXPECT_TRUE(keys().Finish());
    EXPECT_EQ(s().db.selected(), 4);
    EXPECT_EQ(s().db.Recno(), recno);
    EXPECT_FALSE(s().db.exact());
    // MDATE.NTX alone and no filter: the whole plan in date order.
    std::vector<std::string> order;
    ASSERT_TRUE(s().db.GoTop().ok());
    for (; !s().db.Eof(); (void)s().db.Skip()) order.push_back(s().db.GetStr(menu_table::WORDS).value().substr(0, 5));
    EXPECT_EQ(order.size(), s().db.LastRec());
    EXPECT_EQ(order.front(), "LEFTO");
    ASSERT_TRUE(s().db.Goto(recno).ok());
    EXPECT_EQ(Files(), legacy_files_) << "a scratch file was left";
  }
  // Expects alert 5 for `file` when the program next waits, then types `key`.
  void DiskAlert(const std::string& file, int key, std::function<void()> meanwhile = {}) {
    keys().Checkpoint([=, this](const console::Screen& sc) {
      ++disk_alerts_;
      EXPECT_NE(console::ScreenRow(sc, 9).find("Please insert the recipe disk"), std::string::npos);
      EXPECT_NE(console::ScreenRow(sc, 10).find("with file: " + file), std::string::npos);
      EXPECT_NE(console::ScreenRow(sc, 11).find("into drive: C:\\FOOD."), std::string::npos);
      if (meanwhile) meanwhile();
    });
    keys().PushCode(key);
  }

  xbase::MemFileSystem mem_;
  xbase::OpenCounter counter_;
  testing::TestSession ts_;
  std::set<std::string> legacy_files_;
  int disk_alerts_ = 0;
};

TEST_F(Transfer, EnterSendsTheHighlightedEntrysRecipe) {
  OpenPlanAt("CHILI");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 10).find("ESC = ABORT"), std::string::npos);
    EXPECT_NE(console::ScreenRow(sc, 13).find("  B = BETWEEN TWO DATES ONLY"), std::string::npos);
  });
  keys().PushCode(kEnter);
  Run();
  EXPECT_EQ(ShoppingList(), With(kOldList, {1}));
  EXPECT_EQ(disk_alerts_, 0);
  EXPECT_EQ(s().g.RFILE, "RECIPES");  // kept until the main menu resets it
}

TEST_F(Transfer, EnterOnAnEntryWithoutRecipeShowsAlert22) {
  OpenPlanAt("GREEN");
  keys().PushCode(kEnter);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("There is no recipe file for this menu entry."), std::string::npos);
  });
  keys().Type(" ");
  Run();
  EXPECT_EQ(ShoppingList(), kOldList);
}

// Enter on an entry whose recipe number names no record of its file (0, or
// beyond the last): the file is read, nothing is added, the entry stays.
TEST_F(Transfer, EnterOnARecipeNumberOutsideTheFileAddsNothing) {
  AddRecipeEntry("RECIPES.DBF", 0, "NUMBER ZERO");
  AddRecipeEntry("RECIPES.DBF", 4, "ONE PAST THE LAST");
  AddRecipeEntry("RECIPES.DBF", 9999, "FAR BEYOND");
  for (const char* words : {"NUMBER ZERO", "ONE PAST THE LAST", "FAR BEYOND"}) {
    OpenPlanAt(words);
    keys().PushCode(kEnter);
    Run();
    EXPECT_EQ(ShoppingList(), kOldList) << words;
    s().db.CloseArea();
  }
}

TEST_F(Transfer, EscAtTheScopeChangesNothingAndOtherKeysAskAgain) {
  OpenPlanAt("CHILI");
  keys().Type("xz9");
  keys().PushCode(kEsc);
  Run(0);
  EXPECT_EQ(ShoppingList(), kOldList);
}

// A: the entries grouped by recipe file, whatever their days: RECIPES.DBF's
// three entries together, the file opened once; SOUPS.DBF's two (one
// undated, so first in date order) together, and as the file is missing
// alert 5 names it once and Esc gives it up alone.
TEST_F(Transfer, AllEntriesFileByFile) {
  AddRecipeEntry("SOUPS.DBF", 2, "SOUP, NOT YET PLANNED");
  OpenPlanAt("PANCAKES");
  keys().Type("A");
  DiskAlert("SOUPS.DBF", kEsc);
  counter_.Reset();
  Run();
  EXPECT_EQ(counter_.Opens("RECIPES.DBF"), 1);
  EXPECT_EQ(counter_.Opens("RECIPES.DBT"), 1);
  EXPECT_EQ(counter_.Opens("SOUPS.DBF"), 0);
  EXPECT_EQ(disk_alerts_, 1);
  EXPECT_EQ(ShoppingList(), With(kOldList, {1, 3, 2}));
  EXPECT_EQ(s().g.RFILE, "NONE");
}

// The same recipe twice adds its items twice; a number beyond the file's
// records adds nothing; entries without a recipe file are never taken.
TEST_F(Transfer, AllEntriesRepeatsAndNumbersBeyondTheFile) {
  AddRecipeEntry("RECIPES.DBF", 3, "FRUIT SALAD AGAIN");
  AddRecipeEntry("RECIPES.DBF", 9, "NO SUCH RECIPE");
  AddRecipeEntry("  RECIPES.DBF", 1, "CHILI, NAME WITH BLANKS");
  OpenPlanAt("LEFTOVERS");
  keys().Type("a");
  DiskAlert("SOUPS.DBF", kEsc);
  Run();
  EXPECT_EQ(ShoppingList(), With(kOldList, {1, 3, 2, 3, 1}));
}

TEST_F(Transfer, DayRanges) {
  struct Case {
    const char* what;
    const char* first;  // typed into "First day: "
    const char* last;
    std::vector<int> recipes;
  };
  const Case cases[] = {
      {"one day: CHILI CON CARNE and FRUIT SALAD, not GREEN SALAD", "122192", "122192", {1, 3}},
      {"both days empty: the undated entries naming a recipe file", "", "", {3}},
      {"after the last entry: nothing", "010193", "123193", {}},
  };
  AddRecipeEntry("RECIPES.DBF", 3, "FRUIT SALAD, NOT YET PLANNED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    mem_.SetFile("/FOOD/USRSHOP.DBF", xbase::FixtureBytes("legacy/USRSHOP.DBF"));
    mem_.SetFile("/FOOD/UITEM.NTX", xbase::FixtureBytes("legacy/UITEM.NTX"));
    OpenPlanAt("GREEN");
    keys().Type("B");
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 24, 0, 16), "     First day: ");
      EXPECT_TRUE(sc.cursor_visible());
    });
    keys().Type(c.first);
    keys().PushCode(kEnter);
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 24, 0, 15), "     Last day: ");
    });
    keys().Type(c.last);
    keys().PushCode(kEnter);
    Run();
    EXPECT_EQ(ShoppingList(), With(kOldList, c.recipes));
    // An empty scope still says so.
    if (c.recipes.empty()) {
      EXPECT_EQ(Row(24), std::string(21, ' ') + "Adding items to User's Shopping List.");
    }
    s().db.CloseArea();
  }
}

// Esc at either day ends B with nothing added (Enter on two empty days
// takes the undated entries, above): no transfer is even begun.
TEST_F(Transfer, EscAtEitherDayAddsNothing) {
  struct Case {
    const char* what;
    std::vector<int> keys;  // after B
  };
  const Case cases[] = {
      {"Esc at the first day", {kEsc}},
      {"Esc after typing part of the first day", {'1', '2', kEsc}},
      {"Esc at the last day", {kEnter, kEsc}},
      {"Esc at the last day after a first day", {'1', '2', '2', '1', '9', '2', kEnter, kEsc}},
  };
  AddRecipeEntry("RECIPES.DBF", 3, "FRUIT SALAD, NOT YET PLANNED");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    OpenPlanAt("GREEN");
    keys().Type("b");
    for (int k : c.keys) keys().PushCode(k);
    counter_.Reset();
    Run();
    EXPECT_EQ(ShoppingList(), kOldList);
    EXPECT_EQ(counter_.Opens("RECIPES.DBF"), 0);
    EXPECT_EQ(counter_.Opens("USRSHOP.DBF"), 1);  // ShoppingList's own
    EXPECT_EQ(Row(24), "");
    EXPECT_FALSE(s().con.CURSOR());
    s().db.CloseArea();
  }
}

TEST_F(Transfer, DateConflictAddsNothing) {
  OpenPlanAt("CHILI");
  keys().Type("b122292");
  keys().PushCode(kEnter);
  keys().Type("122192");
  keys().PushCode(kEnter);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(33, ' ') + "Date conflict!");
  });
  const double before = keys().now();
  Run();
  EXPECT_GE(keys().now() - before, 10.0);  // the message stays 10 seconds
  EXPECT_EQ(ShoppingList(), kOldList);
}

// On floppies alert 5 comes on every pass: once for a file that is there,
// twice for one that is inserted after the first Enter.
TEST_F(Transfer, FloppyDiskAlertOncePerPass) {
  s().g.HARD_DRV = false;
  {
    SCOPED_TRACE("the disk is in the drive");
    OpenPlanAt("CHILI");
    keys().PushCode(kEnter);
    DiskAlert("RECIPES.DBF", kEnter);
    Run();
    EXPECT_EQ(disk_alerts_, 1);
    EXPECT_EQ(ShoppingList(), With(kOldList, {1}));
    s().db.CloseArea();
  }
  {
    SCOPED_TRACE("the disk comes after the first Enter");
    disk_alerts_ = 0;
    std::map<std::string, std::string> recipes;
    for (const char* ext : {"DBF", "DBT", "NTX"}) {
      const std::string path = std::string("/FOOD/RECIPES.") + ext;
      recipes[path] = *mem_.FileContents(path);
      ASSERT_TRUE(mem_.Remove(path).ok());
    }
    OpenPlanAt("FRUIT");
    keys().PushCode(kEnter);
    DiskAlert("RECIPES.DBF", kEnter, [&] {
      for (const auto& [path, bytes] : recipes) mem_.SetFile(path, bytes);
    });
    DiskAlert("RECIPES.DBF", kEnter);
    Run();
    EXPECT_EQ(disk_alerts_, 2);
    EXPECT_EQ(ShoppingList(), With(With(kOldList, {1}), {3}));
  }
}

// On the hard disk a file that lacks one of its parts is asked for too.
TEST_F(Transfer, MissingMemoFileIsAskedFor) {
  ASSERT_TRUE(mem_.Remove("/FOOD/RECIPES.DBT").ok());
  legacy_files_ = Files();
  OpenPlanAt("CHILI");
  keys().Type("A");
  DiskAlert("RECIPES.DBF", ' ');
  DiskAlert("RECIPES.DBF", kEsc);
  DiskAlert("SOUPS.DBF", kEsc);
  Run();
  EXPECT_EQ(ShoppingList(), kOldList);
  EXPECT_EQ(s().g.RFILE, "NONE");
}

// The scratch index has a name of its own: a user's TEMP.NTX is never
// touched, and the scratch files go also when the error report ends the
// program in the middle of the transfer.
TEST_F(Transfer, ScratchIndexNeverLeftNorTakingAUsersFile) {
  mem_.SetFile("/FOOD/TEMP.NTX", "the user's own file");
  legacy_files_ = Files();
  OpenPlanAt("CHILI");
  keys().Type("A");
  DiskAlert("SOUPS.DBF", kEsc);
  Run();
  EXPECT_EQ(mem_.FileContents("/FOOD/TEMP.NTX"), "the user's own file");

  mem_.SetFile("/FOOD/RECIPES.DBF", "not a table");
  keys().Type("A");
  EXPECT_THROW(MADDSHOP(s()), ProgramEnd);
  EXPECT_NE(Row(0).find("Proc RADDALL line "), std::string::npos) << Row(0);
  s().db.CloseAll();
  EXPECT_EQ(Files(), legacy_files_);
}

// Through the editor: S, then the browse is on the same entry.
TEST(TransferFromEditor, BrowseStaysOnTheHighlightedEntry) {
  testing::DataDir dir;
  dir.LoadLegacy();
  for (int i = 0; i < 3; ++i) dir.keys().PushCode(kDown);  // GREEN SALAD, row 10
  dir.keys().Type("sA");
  dir.keys().PushCode(kEsc);  // at alert 5 for SOUPS.DBF
  dir.keys().Push(console::NamedKey(console::key::kF9), 1);
  dir.keys().Checkpoint([&](const console::Screen& sc) {
    for (int c = 3; c <= 73; ++c) {
      const bool lit = sc.At(10, c).attr == dir.s().con.colors().enhanced;
      EXPECT_EQ(lit, c >= 3 && c <= 10) << c;
    }
    EXPECT_EQ(console::ScreenText(sc, 10, 15, 11), "GREEN SALAD");
    EXPECT_EQ(console::ScreenText(sc, 24, 0, 74), std::string(74, ' '));
  });
  dir.keys().PushCode(kEsc);
  EXPECT_EQ(MK_MENU(dir.s()), 1);
  EXPECT_TRUE(dir.keys().Finish());
}

}  // namespace
}  // namespace pantrix
