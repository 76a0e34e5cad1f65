// For the recipe viewer's tests: a C:\FOOD directory with a recipe file of
// chosen recipes, the viewer run over a key script, and the recipe table
// read back.  Header only; included by *_test.cpp files alone.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/recipe_create.h"
#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "ui/error_report.h"

namespace pantrix::testing {

struct RecipeRow {
  int rnum = 0;
  std::string name, king, source, txt;
  bool tag = false;
  bool operator==(const RecipeRow&) const = default;
};

inline void PrintTo(const RecipeRow& r, std::ostream* os) {
  *os << r.rnum << " " << r.name << " | " << r.king << " | " << r.source << " | tag " << r.tag;
}

inline std::string TrimRight(std::string t) {
  while (!t.empty() && t.back() == ' ') t.pop_back();
  return t;
}

class ViewerTest : public ::testing::Test {
 protected:
  explicit ViewerTest(DataDir::Disk disk = DataDir::Disk::kMemory) : d_(disk) {
    d_.InstallFresh();
    s().con.SETCOLOR(s().g.MENUCOLOR);
  }
  Session& s() { return d_.s(); }
  console::HeadlessBackend& keys() { return d_.keys(); }

  // Appends the recipes to the recipe file `file` (RECIPES exists empty
  // after the installation; another name is created first).
  void AddRecipes(const std::vector<RecipeRow>& rows, const std::string& file = "RECIPES") {
    Session& ss = s();
    ss.g.RFILE = file;
    FILL_NAMES(ss, 1);
    if (!ss.fs.Exists(ss.g.FN[recipe_file::kTableSlot])) CreateRecipe(file);
    recipe_file::OpenRecipeFile(ss, "TEST");
    for (const RecipeRow& r : rows) {
      ASSERT_TRUE(ss.db.AppendBlank().ok());
      ASSERT_TRUE(ss.db.ReplaceNum(recipe_file::RNUM, ss.db.LastRec()).ok());
      ASSERT_TRUE(ss.db.ReplaceStr(recipe_file::NAME, r.name).ok());
      ASSERT_TRUE(ss.db.ReplaceStr(recipe_file::KING, r.king).ok());
      ASSERT_TRUE(ss.db.ReplaceStr(recipe_file::SOURCE, r.source).ok());
      if (!r.txt.empty()) {
        ASSERT_TRUE(ss.db.ReplaceStr(recipe_file::TXT, r.txt).ok());
      }
      ASSERT_TRUE(ss.db.ReplaceBool(recipe_file::TAG, r.tag).ok());
    }
    ss.db.CloseArea();
    ss.g.RFILE = "NONE";
    FILL_NAMES(ss, 1);
  }

  // n recipes "RECIPE k" with `lines` instruction lines "LINE j OF k".
  void AddNumbered(int n, int lines = 1) {
    std::vector<RecipeRow> rows;
    for (int k = 1; k <= n; ++k) {
      RecipeRow r;
      r.name = "RECIPE " + std::to_string(k);
      r.king = "king " + std::to_string(k);
      r.source = "source " + std::to_string(k);
      for (int j = 1; j <= lines; ++j) {
        if (j > 1) r.txt += "\r\n";
        r.txt += "LINE " + std::to_string(j) + " OF " + std::to_string(k);
      }
      rows.push_back(r);
    }
    AddRecipes(rows);
  }

  // The recipes of `file` as the engine reads them (text fields trimmed).
  std::vector<RecipeRow> Records(const std::string& file = "RECIPES") {
    Session& ss = s();
    const std::string rfile = ss.g.RFILE;
    ss.g.RFILE = file;
    FILL_NAMES(ss, 1);
    recipe_file::OpenRecipeFile(ss, "TEST");
    std::vector<RecipeRow> rows;
    for (std::uint32_t r = 1; r <= ss.db.LastRec(); ++r) {
      EXPECT_TRUE(ss.db.Goto(r).ok());
      RecipeRow row;
      row.rnum = static_cast<int>(*ss.db.GetNum(recipe_file::RNUM));
      row.name = TrimRight(*ss.db.GetStr(recipe_file::NAME));
      row.king = TrimRight(*ss.db.GetStr(recipe_file::KING));
      row.source = TrimRight(*ss.db.GetStr(recipe_file::SOURCE));
      row.txt = *ss.db.GetMemo(recipe_file::TXT);
      row.tag = *ss.db.GetBool(recipe_file::TAG);
      rows.push_back(row);
    }
    ss.db.CloseArea();
    ss.g.RFILE = rfile;
    FILL_NAMES(ss, 1);
    return rows;
  }

  // Runs the viewer: Enter picks the first recipe file, then `script`
  // (pushed by the caller meanwhile), then Esc leaves.  Every key must be
  // used.
  void RunViewer(const std::function<void()>& script) {
    keys().Type("\r");
    script();
    keys().Type("\x1B");
    EXPECT_EQ(VIEW_REC(s()), 0);
    EXPECT_TRUE(keys().Finish()) << "keys left over";
  }

  void Named(int code, int times = 1) {
    for (int i = 0; i < times; ++i) keys().Push(console::NamedKey(code));
  }
  void Check(std::function<void(const console::Screen&)> f) { keys().Checkpoint(std::move(f)); }

  // The row as UTF-8 with trailing blanks removed.
  static std::string RowOf(const console::Screen& sc, int row) { return console::ScreenRow(sc, row); }
  // True when some row of the screen holds `text`.
  static bool Shows(const console::Screen& sc, const std::string& text) {
    for (int row = 0; row < console::Screen::kRows; ++row) {
      if (console::ScreenRow(sc, row).find(text) != std::string::npos) return true;
    }
    return false;
  }

  DataDir d_;

 private:
  void CreateRecipe(const std::string&) { CreateRecipeFile(s(), "TEST"); }
};

}  // namespace pantrix::testing
