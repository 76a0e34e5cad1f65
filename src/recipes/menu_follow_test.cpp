// Menu entries follow their recipes: deleting recipe k in the viewer moves
// the later recipes' entries down by one and leaves the entries of recipe
// k naming no recipe, keeping their words; deleting the whole file leaves
// all its entries naming no recipe; entries of other files, and the
// index, stay as they were; row 24 says how many entries changed.  Also
// Recipes, Delete of a file that another copy has open.
#include "recipes/menu_follow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "data/menu_table.h"
#include "recipes/del_rcp.h"
#include "ui/error_report.h"
#include "recipes/viewer_testing.h"

namespace pantrix {
namespace {

using testing::RecipeRow;

struct Entry {
  std::string rfile;
  int rnum = 0;
  std::string words;
  bool operator==(const Entry&) const = default;
};

void PrintTo(const Entry& e, std::ostream* os) { *os << "{" << e.rfile << " " << e.rnum << " " << e.words << "}"; }

// Entries before, at and after recipe 3 of RECIPES, one spelled in lower
// case and one without its extension, and entries of another file and of
// none.
const std::vector<Entry> kMenu = {{"RECIPES.DBF", 1, "BEFORE"},  {"RECIPES.DBF", 3, "AT"},
                                  {"RECIPES.DBF", 4, "AFTER"},   {"SOUPS.DBF", 4, "OTHER FILE"},
                                  {"", 0, "NO RECIPE"},          {"recipes.dbf", 5, "LOWER CASE"},
                                  {"RECIPES", 3, "NO EXTENSION"}, {"RECIPES2.DBF", 5, "LONGER NAME"}};

class MenuFollowTest : public testing::ViewerTest {
 protected:
  void PutMenu(const std::vector<Entry>& entries) {
    Session& ss = s();
    ASSERT_TRUE(ss.db.Select(menu_table::kArea).ok());
    ASSERT_TRUE(ss.db.Use(ss.g.FN[menu_table::kSlot]).ok());
    ASSERT_TRUE(ss.db.SetIndex({ss.g.NX[menu_table::kMdateSlot]}).ok());
    int day = 1;
    for (const Entry& e : entries) {
      ASSERT_TRUE(ss.db.AppendBlank().ok());
      ASSERT_TRUE(ss.db.ReplaceDate(menu_table::DATE, *calendar::Date::FromYmd(2027, 1, day++)).ok());
      ASSERT_TRUE(ss.db.ReplaceStr(menu_table::RFILE, e.rfile).ok());
      ASSERT_TRUE(ss.db.ReplaceNum(menu_table::RNUM, e.rnum).ok());
      ASSERT_TRUE(ss.db.ReplaceStr(menu_table::WORDS, e.words).ok());
    }
    ss.db.CloseArea();
  }
  // The entries in record order, text trimmed.
  std::vector<Entry> Menu() {
    Session& ss = s();
    EXPECT_TRUE(ss.db.Select(menu_table::kArea).ok());
    EXPECT_TRUE(ss.db.Use(ss.g.FN[menu_table::kSlot]).ok());
    std::vector<Entry> out;
    for (std::uint32_t r = 1; r <= ss.db.LastRec(); ++r) {
      EXPECT_TRUE(ss.db.Goto(r).ok());
      out.push_back({testing::TrimRight(*ss.db.GetStr(menu_table::RFILE)),
                     static_cast<int>(*ss.db.GetNum(menu_table::RNUM)),
                     testing::TrimRight(*ss.db.GetStr(menu_table::WORDS))});
    }
    ss.db.CloseArea();
    return out;
  }
};

TEST(MenuFollow, WhichEntriesNameARecipeFile) {
  struct Case {
    const char* entry;
    bool names;
  };
  const Case cases[] = {{"RECIPES.DBF", true},  {"recipes.dbf", true},  {"  RECIPES.DBF ", true},
                        {"RECIPES", true},      {"RECIPES.XYZ", true},  {"RECIPE.DBF", false},
                        {"RECIPES2.DBF", false}, {"SOUPS.DBF", false},   {"", false},
                        {".DBF", false},        {"RECIPES.DBF.", false}};
  for (const Case& c : cases) EXPECT_EQ(NamesRecipeFile(c.entry, "RECIPES"), c.names) << c.entry;
}

TEST_F(MenuFollowTest, DeletingARecipeMovesTheLaterEntriesDownAndFreesItsOwn) {
  AddNumbered(5);
  PutMenu(kMenu);
  const auto index = d_.FileBytes("MDATE.NTX");
  RunViewer([&] {
    keys().Type("++DY\r");
    Check([&](const console::Screen& sc) { EXPECT_EQ(RowOf(sc, 24), std::string(28, ' ') + "4 menu entries changed."); });
    keys().Type("~");  // ends the notice
  });
  EXPECT_EQ(Menu(), (std::vector<Entry>{{"RECIPES.DBF", 1, "BEFORE"},
                                        {"", 0, "AT"},
                                        {"RECIPES.DBF", 3, "AFTER"},
                                        {"SOUPS.DBF", 4, "OTHER FILE"},
                                        {"", 0, "NO RECIPE"},
                                        {"recipes.dbf", 4, "LOWER CASE"},
                                        {"", 0, "NO EXTENSION"},
                                        {"RECIPES2.DBF", 5, "LONGER NAME"}}));
  // The entry that was after the deleted recipe still leads to its recipe.
  EXPECT_EQ(Records()[2].name, "RECIPE 4");
  EXPECT_EQ(d_.FileBytes("MDATE.NTX"), index);
}

TEST_F(MenuFollowTest, OneEntryChangedIsSaidSoAndNoEntryNothingIsSaid) {
  AddNumbered(3);
  PutMenu({{"RECIPES.DBF", 2, "ONE"}, {"SOUPS.DBF", 1, "OTHER"}});
  RunViewer([&] {
    // Recipe 3: no entry names it or a later one.
    keys().Type("++DY\r");
    Check([&](const console::Screen& sc) { EXPECT_EQ(RowOf(sc, 24), std::string(31, ' ') + "[F1] or [H] = HELP"); });
    keys().Type("DY\r");
    Check([&](const console::Screen& sc) { EXPECT_EQ(RowOf(sc, 24), std::string(29, ' ') + "1 menu entry changed."); });
    keys().Type("~");
  });
  EXPECT_EQ(Menu(), (std::vector<Entry>{{"", 0, "ONE"}, {"SOUPS.DBF", 1, "OTHER"}}));
  EXPECT_EQ(Records().size(), 1u);
}

TEST_F(MenuFollowTest, WithoutAMenuTableTheRecipeGoesAndNothingElseChanges) {
  AddNumbered(3);
  ASSERT_TRUE(s().fs.ERASE(s().g.FN[menu_table::kSlot]).ok());
  const std::vector<std::string> names = *d_.mem().List("/FOOD");
  RunViewer([&] { keys().Type("+DY\r"); });
  EXPECT_EQ(Records().size(), 2u);
  const std::vector<std::string> after = *d_.mem().List("/FOOD");
  EXPECT_EQ(after, names);
  EXPECT_FALSE(d_.FileBytes("MENU.DBF").has_value());
}

TEST_F(MenuFollowTest, DeletingTheWholeFileFreesAllItsEntries) {
  AddNumbered(5);
  AddRecipes({{0, "PEA SOUP", "peas", "me", "Boil.", false}}, "SOUPS");
  PutMenu(kMenu);
  keys().PushCode(console::key::kEnter);  // RECIPES, the first
  keys().PushCode(console::key::kEnter);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(RowOf(sc, 24), std::string(28, ' ') + "5 menu entries changed.");
    EXPECT_EQ(RowOf(sc, 12), "     RECIPES has been deleted.  Press any key to return to the MAIN MENU.");
  });
  keys().Type("x");
  EXPECT_EQ(DEL_RCP(s()), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(Menu(), (std::vector<Entry>{{"", 0, "BEFORE"},
                                        {"", 0, "AT"},
                                        {"", 0, "AFTER"},
                                        {"SOUPS.DBF", 4, "OTHER FILE"},
                                        {"", 0, "NO RECIPE"},
                                        {"", 0, "LOWER CASE"},
                                        {"", 0, "NO EXTENSION"},
                                        {"RECIPES2.DBF", 5, "LONGER NAME"}}));
  EXPECT_FALSE(d_.FileBytes("RECIPES.DBF") || d_.FileBytes("RECIPES.DBT") || d_.FileBytes("RECIPES.NTX"));
  const std::vector<std::string> left = *d_.mem().List("/FOOD");
  for (const std::string& name : left) EXPECT_FALSE(name.starts_with("PX")) << name;
}

// A second copy has the menu open (its menu editor): a recipe delete asks
// "(in use)" Retry? before anything changes, and N ends the program with
// the recipe file and the menu as they were.
TEST_F(MenuFollowTest, AMenuOpenInAnotherCopyStopsTheDeleteBeforeAnythingChanges) {
  AddNumbered(3);
  PutMenu({{"RECIPES.DBF", 3, "THIRD"}});
  const auto menu = d_.FileBytes("MENU.DBF");
  const auto table = d_.FileBytes("RECIPES.DBF");
  testing::TestSession other(d_.mem(), "/FOOD");
  ASSERT_TRUE(other.db.Select(menu_table::kArea).ok());
  ASSERT_TRUE(other.db.Use("C:\\FOOD\\MENU.DBF").ok());
  keys().Type("\r+DY\r");
  Check([&](const console::Screen& sc) {
    EXPECT_NE(RowOf(sc, 0).find("MENU.DBF (in use)"), std::string::npos) << RowOf(sc, 0);
  });
  keys().Type("N");
  EXPECT_THROW(VIEW_REC(s()), ProgramEnd);
  EXPECT_TRUE(keys().Finish());
  s().db.CloseAll();
  other.db.CloseAll();
  EXPECT_EQ(d_.FileBytes("MENU.DBF"), menu);
  EXPECT_EQ(d_.FileBytes("RECIPES.DBF"), table);
  const std::vector<std::string> left = *d_.mem().List("/FOOD");
  for (const std::string& name : left) EXPECT_FALSE(name.starts_with("PX")) << name;
}

// A second copy of the program has RECIPES open (its viewer): Recipes,
// Delete asks "(in use)" Retry?; N ends the program with nothing deleted,
// Y once the other copy has closed it deletes.
TEST_F(MenuFollowTest, AFileOpenInAnotherCopyIsNotDeleted) {
  AddNumbered(2);
  for (const bool retry : {false, true}) {
    SCOPED_TRACE(retry ? "Y after the other copy closed it" : "N");
    testing::TestSession other(d_.mem(), "/FOOD");
    ASSERT_TRUE(other.db.Select(5).ok());
    ASSERT_TRUE(other.db.Use("C:\\FOOD\\RECIPES.DBF").ok());
    keys().PushCode(console::key::kEnter);
    keys().PushCode(console::key::kEnter);
    Check([&](const console::Screen& sc) {
      EXPECT_NE(RowOf(sc, 0).find("RECIPES.DBF (in use)"), std::string::npos) << RowOf(sc, 0);
      EXPECT_EQ(console::ScreenText(sc, 0, 65, 12), "Retry? (Y/N)");
      if (retry) other.db.CloseAll();
    });
    keys().Type(retry ? "Yx" : "N");
    if (retry) {
      EXPECT_EQ(DEL_RCP(s()), 1);
      EXPECT_FALSE(d_.FileBytes("RECIPES.DBF").has_value());
    } else {
      EXPECT_THROW(DEL_RCP(s()), ProgramEnd);
      other.db.CloseAll();
      EXPECT_TRUE(d_.FileBytes("RECIPES.DBF") && d_.FileBytes("RECIPES.DBT") && d_.FileBytes("RECIPES.NTX"));
      EXPECT_EQ(Records().size(), 2u);
    }
    EXPECT_TRUE(keys().Finish());
  }
}

}  // namespace
}  // namespace pantrix
