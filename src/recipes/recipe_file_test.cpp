// Choosing and opening a recipe file, the free-space rules of the recipe
// drive, and the default recipe file of the start-up check.
#include "recipes/recipe_file.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "core/fill_names.h"
#include "console/keys.h"
#include "data/recipe_create.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "ui/message_spy_testing.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using recipe_file::ChooseRecipeFile;
using recipe_file::OpenRecipeFile;
using recipe_file::SetRecipeFile;

using console::key::kDown;
using console::key::kEnter;
using console::key::kEsc;

bool Shows(const console::Screen& screen, std::string_view text) {
  for (int r = 0; r < console::Screen::kRows; ++r) {
    if (console::ScreenRow(screen, r).find(text) != std::string::npos) return true;
  }
  return false;
}

class RecipeFileTest : public testing::UiTest {
 protected:
  std::set<std::string> Files() {
    auto names = disk_.List("/FOOD");
    return std::set<std::string>(names->begin(), names->end());
  }
  // A whole recipe file made by the creation steps.
  void MakeRecipeFile(const std::string& name) {
    s().g.RFILE = name;
    FILL_NAMES(s(), 1);
    CreateRecipeFile(s(), "TEST");
  }
  // Runs `run`, which must show one alert holding `text` (closed with
  // Enter) when `expected`, and no alert otherwise: an alert nobody expects
  // waits on an empty key script, which throws and fails the test.
  template <typename Run>
  void ExpectAlert(bool expected, const std::string& text, Run run) {
    if (expected) {
      keys().Checkpoint([text](const console::Screen& sc) { EXPECT_TRUE(Shows(sc, text)); });
      keys().PushCode(kEnter);
    }
    run();
    EXPECT_TRUE(keys().Finish());
  }
};

// The table or memo file missing: alert 1 names the first; an index
// missing alone is built again.
TEST_F(RecipeFileTest, OpeningCheckNamesTheFirstMissingFile) {
  MakeRecipeFile("SOUPS");
  struct Case {
    std::vector<std::string> removed;
    std::string named;  // "" when nothing is missing
  };
  const std::vector<Case> cases = {
      {{}, ""},
      {{"SOUPS.NTX"}, ""},  // built again (below)
      {{"SOUPS.DBT"}, "SOUPS.DBT"},
      {{"SOUPS.DBF"}, "SOUPS.DBF"},
      {{"SOUPS.DBT", "SOUPS.NTX"}, "SOUPS.DBT"},
      {{"SOUPS.DBF", "SOUPS.NTX"}, "SOUPS.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::vector<std::pair<std::string, std::string>> saved;
    for (const std::string& f : c.removed) {
      saved.emplace_back(f, *disk_.FileContents("/FOOD/" + f));
      ASSERT_TRUE(disk_.Remove("/FOOD/" + f).ok());
    }
    if (c.named.empty()) {
      EXPECT_TRUE(SetRecipeFile(s(), "SOUPS"));
      EXPECT_TRUE(keys().Finish()) << "no alert";
      EXPECT_EQ(s().g.RFILE, "SOUPS");
      EXPECT_EQ(s().g.FN[5], "C:\\FOOD\\SOUPS.DBF");
      EXPECT_EQ(s().g.NX[6], "C:\\FOOD\\SOUPS.NTX");
      EXPECT_TRUE(disk_.Exists("/FOOD/SOUPS.NTX"));
    } else {
      keys().Checkpoint([&](const console::Screen& sc) {
        EXPECT_TRUE(Shows(sc, "Unable to locate " + c.named + " on C:\\FOOD."));
      });
      keys().PushCode(kEnter);
      EXPECT_FALSE(SetRecipeFile(s(), "SOUPS"));
      EXPECT_TRUE(keys().Finish());
      EXPECT_EQ(s().g.RFILE, "NONE");
      EXPECT_EQ(s().g.FN[5], "");
      // Nothing is repaired.
      for (const std::string& f : c.removed) EXPECT_FALSE(disk_.Exists("/FOOD/" + f)) << f;
    }
    for (const auto& [f, bytes] : saved) disk_.SetFile("/FOOD/" + f, bytes);
  }
}

// A recipe file whose index is missing (the old RECIPES, three recipes):
// the opening check builds it again from the table, under "Creating index
// file." as the system-file check does, and the file opens as before; the
// table and memo file are not touched, no scratch file is left, area 6 is
// closed and the caller's area current again.
TEST(RecipeFileIndex, TheOpeningCheckBuildsAMissingIndexAgain) {
  xbase::MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/FOOD").ok());
  for (const char* name : {"RECIPES.DBF", "RECIPES.DBT"})
    mem.SetFile(std::string("/FOOD/") + name, xbase::FixtureBytes(std::string("legacy/") + name));
  const std::string table = *mem.FileContents("/FOOD/RECIPES.DBF");
  const std::string memo = *mem.FileContents("/FOOD/RECIPES.DBT");
  console::HeadlessConsole hc;
  testing::MessageSpy spy(mem);
  spy.screen = &hc.console.screen();
  xbase::DosFileSystem dos(spy, "/FOOD");
  xbase::Workspace db(dos);
  Session s{hc.console, dos, db, {}};
  s.g.DAT_DRV = s.g.SYS_DRV = "C:\\FOOD";
  ASSERT_TRUE(s.db.Select(3).ok());

  EXPECT_TRUE(SetRecipeFile(s, "RECIPES"));  // no alert: an empty key script would throw
  EXPECT_EQ(spy.message_at.at("RECIPES.NTX"), "Creating index file.");
  EXPECT_EQ(console::ScreenRow(hc.console.screen(), 24), "");
  EXPECT_EQ(s.db.selected(), 3);
  ASSERT_TRUE(s.db.Select(6).ok());
  EXPECT_FALSE(s.db.Used());
  auto names = mem.List("/FOOD");
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(std::set<std::string>(names->begin(), names->end()),
            (std::set<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"}));
  EXPECT_EQ(*mem.FileContents("/FOOD/RECIPES.DBF"), table);
  EXPECT_EQ(*mem.FileContents("/FOOD/RECIPES.DBT"), memo);

  // Opened with it: recipe k found by its number, the index in RNUM order.
  OpenRecipeFile(s, "TEST");
  ASSERT_TRUE(*s.db.Seek(xbase::Value::Number(2)));
  EXPECT_EQ(s.db.GetStr(recipe_file::NAME)->substr(0, 8), "PANCAKES");
  std::vector<double> order;
  ASSERT_TRUE(s.db.GoTop().ok());
  for (; !s.db.Eof(); (void)s.db.Skip()) order.push_back(*s.db.GetNum(recipe_file::RNUM));
  EXPECT_EQ(order, (std::vector<double>{1, 2, 3}));
  s.db.CloseAll();
  EXPECT_TRUE(hc.backend.Finish());
}

// A host file may have '?' or '*' in its name (SOUP?.DBT is offered by the
// picker as SOUP?); in the opening check they are characters of the name,
// not a pattern that another recipe file (SOUPS) would answer.
TEST_F(RecipeFileTest, WildcardCharactersInANameAreNotAPattern) {
  MakeRecipeFile("SOUPS");
  disk_.SetFile("/FOOD/SOUP?.DBT", "x");
  for (const char* name : {"SOUP?", "SOUP*"}) {
    SCOPED_TRACE(name);
    keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_TRUE(Shows(sc, std::string("Unable to locate ") + name + ".DBF on C:\\FOOD."));
    });
    keys().PushCode(kEnter);
    EXPECT_FALSE(SetRecipeFile(s(), name));
    EXPECT_TRUE(keys().Finish());
    EXPECT_EQ(s().g.RFILE, "NONE");
  }
}

TEST_F(RecipeFileTest, NoFileNamesGiveFalseWithoutAnAlert) {
  for (const char* name : {"", "NONE", "NONESUCH"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(SetRecipeFile(s(), name));
    EXPECT_TRUE(keys().Finish());
    EXPECT_EQ(s().g.RFILE, "NONE");
  }
}

TEST_F(RecipeFileTest, ChoosingListsTheMemoFilesOfTheRecipeDirectory) {
  MakeRecipeFile("SOUPS");
  MakeRecipeFile("BREADS");
  disk_.SetFile("/FOOD/NOTES.TXT", "x");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_TRUE(Shows(sc, "RECIPE FILES"));
    EXPECT_TRUE(Shows(sc, "There are 2 recipe files."));
  });
  keys().PushCode(kDown);
  keys().PushCode(kEnter);
  EXPECT_EQ(ChooseRecipeFile(s()), "SOUPS");
  keys().PushCode(kEsc);
  EXPECT_EQ(ChooseRecipeFile(s()), "NONE");
  EXPECT_TRUE(keys().Finish());
}

TEST_F(RecipeFileTest, OpenedInItsAreaWithTheIndex) {
  MakeRecipeFile("SOUPS");
  ASSERT_TRUE(SetRecipeFile(s(), "SOUPS"));
  for (int area : {recipe_file::kArea, recipe_file::kSecondArea}) {
    SCOPED_TRACE(area);
    OpenRecipeFile(s(), "TEST", area);
    EXPECT_EQ(s().db.selected(), area);
    EXPECT_EQ(s().db.Alias(), "SOUPS");
    // The index is open: a new record is found by its number.
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceNum(recipe_file::RNUM, s().db.LastRec()).ok());
    EXPECT_TRUE(s().db.Seek(xbase::Value::Number(s().db.LastRec(), 4, 0)).value());
    s().db.CloseArea();
  }
}

// The thresholds of the two free-space rules, at the byte.
TEST_F(RecipeFileTest, FreeSpaceRules) {
  struct Case {
    std::uint64_t free;
    bool room_to_add;   // no alert 3
    bool warned;        // alert 17
  };
  const std::uint64_t add = recipe_file::kRecordSize + 50;  // 126 + 50
  const std::vector<Case> cases = {
      {0, false, true},         {add - 1, false, true}, {add, true, true},
      {599, true, true},        {600, true, false},     {1u << 20, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.free);
    disk_.SetFreeSpace(c.free);
    bool room = false, warned = false;
    ExpectAlert(!c.room_to_add, "There is not enough room on the disk to add another record.",
                [&] { room = recipe_file::RoomToAddRecipe(s()); });
    EXPECT_EQ(room, c.room_to_add);
    ExpectAlert(c.warned, "Your recipe disk is getting DANGEROUSLY full!",
                [&] { warned = recipe_file::WarnRecipeDiskFull(s()); });
    EXPECT_EQ(warned, c.warned);
  }
  EXPECT_EQ(recipe_file::kRecordSize, 126);
}

// The recipe directory cannot be asked (it has gone): treated as full.
TEST_F(RecipeFileTest, UnknownFreeSpaceCountsAsFull) {
  s().g.DAT_DRV = "C:\\GONE";
  bool room = true;
  ExpectAlert(true, "not enough room", [&] { room = recipe_file::RoomToAddRecipe(s()); });
  EXPECT_FALSE(room);
}

TEST_F(RecipeFileTest, StartUpCreatesTheDefaultRecipeFileWhenItsTableIsMissing) {
  EXPECT_TRUE(CheckDefaultRecipeFile(s()));
  EXPECT_EQ(Files(), (std::set<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"}));
  EXPECT_EQ(s().g.RFILE, "NONE");
  EXPECT_EQ(s().g.FN[5], "");
  EXPECT_EQ(s().g.NX[6], "");
  EXPECT_EQ(Row(24), "");
  EXPECT_FALSE(s().db.Used());
  EXPECT_TRUE(SetRecipeFile(s(), "RECIPES"));
}

// An existing RECIPES.DBF is never touched, whatever else is missing; the
// check then leaves RECIPES current.
TEST_F(RecipeFileTest, StartUpLeavesAnExistingRecipeTableAlone) {
  MakeRecipeFile("RECIPES");
  ASSERT_TRUE(disk_.Remove("/FOOD/RECIPES.NTX").ok());
  const std::string table = *disk_.FileContents("/FOOD/RECIPES.DBF");
  const std::string memo = *disk_.FileContents("/FOOD/RECIPES.DBT");
  for (bool with_memo : {true, false}) {
    SCOPED_TRACE(with_memo);
    if (!with_memo) {
      ASSERT_TRUE(disk_.Remove("/FOOD/RECIPES.DBT").ok());
    }
    EXPECT_TRUE(CheckDefaultRecipeFile(s()));
    EXPECT_EQ(*disk_.FileContents("/FOOD/RECIPES.DBF"), table);
    EXPECT_EQ(disk_.Exists("/FOOD/RECIPES.DBT"), with_memo);
    if (with_memo) {
      EXPECT_EQ(*disk_.FileContents("/FOOD/RECIPES.DBT"), memo);
    }
    EXPECT_FALSE(disk_.Exists("/FOOD/RECIPES.NTX"));
    EXPECT_EQ(s().g.RFILE, "RECIPES");
    EXPECT_EQ(s().g.FN[5], "C:\\FOOD\\RECIPES.DBF");
    EXPECT_EQ(Row(24), "");
  }
}

}  // namespace
}  // namespace pantrix
