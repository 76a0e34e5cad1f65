// The whole-file recipe operations when the machine stops in the middle:
// the program is killed after each changing file operation in turn (nothing
// after it happens), or the power goes there (and what was never synced is
// lost too).  The next start (the system-file check, which finishes or
// clears what a stopped commit left) must leave every directory exactly as
// it was before the operation or exactly as a run that was never stopped
// leaves it -- never half of it, never a scratch file.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "data/file_ck.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/dir_contents_testing.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "recipes/del_rcp.h"
#include "recipes/imp_rec.h"
#include "recipes/merg_rcp.h"
#include "recipes/recipe_testing.h"
#include "data/menu_table.h"
#include "recipes/viewer.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

using testing::Recipe;

// The system files in /SYS (C:\SYS) and the recipe files in /FOOD
// (C:\FOOD), or both in /FOOD.
struct Dirs {
  bool apart = false;
  std::string sys() const { return apart ? "/SYS" : "/FOOD"; }
};

void SetDirs(Session& s, const Dirs& dirs) {
  s.g.SYS_DRV = dirs.apart ? "C:\\SYS" : "C:\\FOOD";
  s.g.DAT_DRV = "C:\\FOOD";
  s.g.HARD_DRV = true;
  FILL_NAMES(s, 0);
}

// The start-up's system-file check on `fs`.
void Start(xbase::FileSystem& fs, const Dirs& dirs) {
  testing::TestSession t(fs, "/FOOD");
  SetDirs(t.s, dirs);
  EXPECT_TRUE(FILE_CK(t.s, 0));
}

using State = std::map<std::string, std::string>;

// Both directories, each file named with its directory.
State Contents(xbase::MemFileSystem& mem, const Dirs& dirs) {
  State all;
  for (const std::string& dir : {std::string("/FOOD"), dirs.sys()}) {
    for (auto& [name, bytes] : testing::DirContents(mem, dir)) all[dir + "/" + name] = bytes;
  }
  return all;
}

std::string Names(const State& state) {
  std::string out;
  for (const auto& [name, bytes] : state) out += name + "(" + std::to_string(bytes.size()) + ") ";
  return out;
}

// The files of `a` that `b` lacks or holds other bytes of.
std::string Differing(const State& a, const State& b) {
  std::string out;
  for (const auto& [name, bytes] : a) {
    const auto it = b.find(name);
    if (it == b.end()) {
      out += name + " ";
    } else if (it->second != bytes) {
      std::size_t at = 0;
      while (at < bytes.size() && at < it->second.size() && bytes[at] == it->second[at]) ++at;
      out += name + " (from byte " + std::to_string(at) + ": " + bytes.substr(at, 3) + " / " + it->second.substr(at, 3) + ") ";
    }
  }
  return out;
}

struct CrashCase {
  const char* what;
  Dirs dirs;
  // Makes the files the operation works on (after the installation).
  std::function<void(Session&, xbase::MemFileSystem&)> prepare;
  // Runs the operation with its keys; Retry questions are answered N.
  std::function<void(Session&, console::HeadlessBackend&)> run;
};

// A fresh installation with the case's files, then a start.
void Prepare(xbase::MemFileSystem& mem, const CrashCase& c) {
  (void)mem.MakeDir("/FOOD");
  (void)mem.MakeDir(c.dirs.sys());
  Start(mem, c.dirs);
  testing::TestSession t(mem, "/FOOD");
  SetDirs(t.s, c.dirs);
  c.prepare(t.s, mem);
  t.db.CloseAll();
}

void RunCase(const CrashCase& c, xbase::FileSystem& fs) {
  testing::TestSession t(fs, "/FOOD");
  SetDirs(t.s, c.dirs);
  try {
    c.run(t.s, t.keys());
  } catch (const ProgramEnd&) {
  }
  t.db.CloseAll();
}

void CrashLoop(const CrashCase& c) {
  SCOPED_TRACE(c.what);
  const State before = [&] {
    xbase::MemFileSystem mem;
    Prepare(mem, c);
    Start(mem, c.dirs);
    return Contents(mem, c.dirs);
  }();
  const State after = [&] {
    xbase::MemFileSystem mem;
    Prepare(mem, c);
    RunCase(c, mem);
    Start(mem, c.dirs);
    return Contents(mem, c.dirs);
  }();
  ASSERT_NE(before, after) << "the operation changed nothing";

  for (const bool power_cut : {false, true}) {
    SCOPED_TRACE(power_cut ? "power cut" : "killed");
    int n = 0, finished = 0;
    for (;; ++n) {
      xbase::MemFileSystem mem;
      Prepare(mem, c);
      xbase::FaultyFileSystem faulty(mem);
      faulty.CrashAfter(n);
      RunCase(c, faulty);
      const bool crashed = faulty.fault_hit();
      if (power_cut) {
        ASSERT_TRUE(faulty.DropUnsyncedData().ok()) << n;
      }
      faulty.ClearFaults();
      Start(faulty, c.dirs);
      const State now = Contents(mem, c.dirs);
      if (now == after) ++finished;
      ASSERT_TRUE(now == before || now == after)
          << "stopped after operation " << n << ": " << Names(now) << "\nnot as before: " << Differing(now, before)
          << "\nnot as after: " << Differing(now, after);
      if (!crashed) break;
    }
    EXPECT_GT(n, 10);
    // Stopped among the renames, the start finished them.
    EXPECT_GT(finished, 1);
  }
}

std::vector<Recipe> Some(const std::string& prefix, int n, std::size_t text_bytes) {
  std::vector<Recipe> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({prefix + " " + std::to_string(i), "king", "source",
                   std::string(text_bytes + static_cast<std::size_t>(i) * 53, static_cast<char>('a' + i)), i % 2 == 0});
  return out;
}

constexpr const char* kRetryNo = "NNNNNNNN";

TEST(RecipeCommitCrash, Import) {
  CrashLoop({.what = "import of three recipes into a file of two",
             .dirs = {},
             .prepare =
                 [](Session& s, xbase::MemFileSystem& mem) {
                   testing::MakeRecipeFile(s, "RECIPES", Some("old", 2, 300));
                   mem.SetFile("/FOOD/SOUPS.TXT", "NAME: one\r\nfirst&&&NAME: two\r\n" +
                                                      std::string(70000, 'b') + "&&&third");
                 },
             .run =
                 [](Session& s, console::HeadlessBackend& keys) {
                   keys.Type(std::string("\r\r\r\rx") + kRetryNo);
                   (void)IMP_REC(s);
                 }});
}

// A collection of about 2.5 MiB: its recipes are appended in several
// batches, each written while the next is read.
TEST(RecipeCommitCrash, ImportOfSeveralBatches) {
  CrashLoop({.what = "import of a collection of 2.5 MiB into a file of two",
             .dirs = {},
             .prepare =
                 [](Session& s, xbase::MemFileSystem& mem) {
                   testing::MakeRecipeFile(s, "RECIPES", Some("old", 2, 300));
                   std::string text;
                   for (int i = 1; text.size() < 2'500'000; ++i)
                     text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n      Title: Soup " + std::to_string(i) +
                             "\r\n\r\n      1 c  water\r\n\r\n  " + std::string(20000, 's') + "\r\nMMMMM\r\n";
                   mem.SetFile("/FOOD/SOUPS.MMF", text);
                 },
             .run =
                 [](Session& s, console::HeadlessBackend& keys) {
                   keys.Type(std::string("\r\r\r\rx") + kRetryNo);
                   (void)IMP_REC(s);
                 }});
}

TEST(RecipeCommitCrash, Merge) {
  CrashLoop({.what = "merge of four recipes into a file of three",
             .dirs = {},
             .prepare =
                 [](Session& s, xbase::MemFileSystem&) {
                   testing::MakeRecipeFile(s, "SOUPS", Some("soup", 4, 2000));
                   testing::MakeRecipeFile(s, "TEN", Some("dest", 3, 200));
                 },
             .run =
                 [](Session& s, console::HeadlessBackend& keys) {
                   // SOUPS (after RECIPES) into TEN (third), all recipes.
                   keys.Type(std::string("\r\x18\ra\r\x18\x18\r\r") + kRetryNo);
                   (void)MERG_RCP(s);
                 }});
}

// Menu entries naming recipes 1, 2 and 3 of RECIPES and one of SOUPS.
void PutMenu(Session& s) {
  ASSERT_TRUE(s.db.Select(menu_table::kArea).ok());
  ASSERT_TRUE(s.db.Use(s.g.FN[menu_table::kSlot]).ok());
  ASSERT_TRUE(s.db.SetIndex({s.g.NX[menu_table::kMdateSlot]}).ok());
  const std::pair<const char*, int> entries[] = {{"RECIPES.DBF", 1}, {"RECIPES.DBF", 2}, {"RECIPES.DBF", 3}, {"SOUPS.DBF", 2}};
  for (const auto& [rfile, rnum] : entries) {
    ASSERT_TRUE(s.db.AppendBlank().ok());
    ASSERT_TRUE(s.db.ReplaceStr(menu_table::RFILE, rfile).ok());
    ASSERT_TRUE(s.db.ReplaceNum(menu_table::RNUM, rnum).ok());
    ASSERT_TRUE(s.db.ReplaceStr(menu_table::WORDS, std::string(rfile) + " " + std::to_string(rnum)).ok());
  }
  s.db.CloseAll();
}

void PrepareRecipesAndMenu(Session& s, bool menu) {
  testing::MakeRecipeFile(s, "RECIPES", Some("dish", 4, 900));
  testing::MakeRecipeFile(s, "SOUPS", Some("soup", 2, 100));
  if (menu) PutMenu(s);
}

// Recipe 2 of RECIPES deleted in the viewer.
void DeleteSecondRecipe(Session& s, console::HeadlessBackend& keys) {
  keys.Type(std::string("\r+DY\r~\x1B") + kRetryNo);
  (void)VIEW_REC(s);
}

// Recipes, Delete of RECIPES.
void DeleteRecipes(Session& s, console::HeadlessBackend& keys) {
  keys.Type(std::string("\r\rx") + kRetryNo);
  (void)DEL_RCP(s);
}

TEST(RecipeCommitCrash, RecipeDeleteInTheViewer) {
  for (const bool apart : {false, true}) {
    CrashLoop({.what = apart ? "recipe 2 of 4 deleted, the menu in another directory" : "recipe 2 of 4 deleted, with the menu",
               .dirs = {.apart = apart},
               .prepare = [](Session& s, xbase::MemFileSystem&) { PrepareRecipesAndMenu(s, true); },
               .run = DeleteSecondRecipe});
  }
  CrashLoop({.what = "recipe 2 of 4 deleted, no menu entry names it",
             .dirs = {},
             .prepare = [](Session& s, xbase::MemFileSystem&) { PrepareRecipesAndMenu(s, false); },
             .run = DeleteSecondRecipe});
}

TEST(RecipeCommitCrash, RecipeFileDelete) {
  for (const bool apart : {false, true}) {
    CrashLoop({.what = apart ? "RECIPES deleted, the menu in another directory" : "RECIPES deleted, with the menu",
               .dirs = {.apart = apart},
               .prepare = [](Session& s, xbase::MemFileSystem&) { PrepareRecipesAndMenu(s, true); },
               .run = DeleteRecipes});
  }
}

// A write that fails during a recipe delete (once, after half its bytes as
// on a full disk, or from then on): the error report, and every file as it
// was -- the recipe not even marked deleted, the menu unchanged, no
// scratch file.
TEST(RecipeCommitCrash, RecipeDeleteOnAFullDisk) {
  struct Mode {
    const char* name;
    bool short_write, sticky;
  };
  for (const Mode& mode : {Mode{"one write fails", false, false}, Mode{"half a write", true, false},
                           Mode{"every write from then on fails", true, true}}) {
    SCOPED_TRACE(mode.name);
    const CrashCase c{.what = "", .dirs = {.apart = true},
                      .prepare = [](Session& s, xbase::MemFileSystem&) { PrepareRecipesAndMenu(s, true); },
                      .run = DeleteSecondRecipe};
    int failures = 0;
    for (int k = 1;; ++k) {
      SCOPED_TRACE(k);
      xbase::MemFileSystem mem;
      Prepare(mem, c);
      const State before = Contents(mem, c.dirs);
      xbase::FaultyFileSystem faulty(mem);
      faulty.FailWrite(k, mode.short_write, mode.sticky);
      std::string report;
      {
        testing::TestSession t(faulty, "/FOOD");
        SetDirs(t.s, c.dirs);
        try {
          c.run(t.s, t.keys());
        } catch (const ProgramEnd& end) {
          report = end.message;
        }
      }
      if (!faulty.fault_hit()) {
        EXPECT_EQ(report, "");
        EXPECT_NE(Contents(mem, c.dirs), before);
        break;
      }
      ++failures;
      EXPECT_TRUE(report.starts_with("Proc REC_DEL line ")) << report;
      ASSERT_TRUE(Contents(mem, c.dirs) == before) << Names(Contents(mem, c.dirs));
    }
    EXPECT_GT(failures, 4);
  }
}

}  // namespace
}  // namespace pantrix
