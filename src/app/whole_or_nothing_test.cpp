// Every operation that rewrites tables, indexes or the saved defaults,
// stopped after each of its changing file operations in turn (the program
// killed there, or the machine losing what was never synced), then the
// program started again: the data directory holds the files from before or
// those of a whole run, byte for byte, and no scratch file.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <set>

#include "console/keys.h"
#include "data/crash_loop_testing.h"
#include "data/data_dir_testing.h"
#include "data/gdflt.h"
#include "data/make_ntx.h"
#include "data/sysparm.h"
#include "grocery/ed_mshop.h"
#include "menus/mk_menu.h"
#include "shopping/new_ulist.h"
#include "shopping/usrlst.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

using testing::CrashCount;
using testing::FoodSession;
namespace key = console::key;

// The old program's data directory, with defaults saved (recipes on
// floppies) and CATEG.NTX erased, so that every operation below changes it.
std::map<std::string, std::string> Start() {
  testing::DataDir d;
  d.LoadLegacy();
  d.s().g.HARD_DRV = false;
  SaveDefaults(d.s(), "TEST");
  (void)d.mem().Remove("/FOOD/CATEG.NTX");
  return testing::RawFiles(d.mem());
}

struct Operation {
  const char* name;
  testing::ArmedOperation run;
};

// Answers to the Retry questions that follow a stop.
void ThenNo(FoodSession& t) { t.keys().Type("NNNNNNNN"); }

const Operation kOperations[] = {
    {"Grocery, Edit: two items deleted (one on the shopping list), Esc packs",
     [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().Type("g103\rdy\rg102\rdy\r");
       // The marks are made in place as the items are deleted; the pack at
       // Esc is what is tried.
       t.keys().Checkpoint([&](const console::Screen&) { arm(); });
       t.keys().PushCode(key::kEsc);
       ThenNo(t);
       ED_MSHOP(t.s);
     }},
    {"Shopping, Edit: a row deleted, Esc packs",
     [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kDown);
       t.keys().Type("d");
       t.keys().Checkpoint([&](const console::Screen&) { arm(); });
       t.keys().PushCode(key::kEsc);
       ThenNo(t);
       USRLST(t.s);
     }},
    {"Menus, Edit: an entry deleted (packed at once)",
     [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kDown);
       t.keys().Type("d");
       t.keys().PushCode(key::kEsc);
       ThenNo(t);
       arm();
       MK_MENU(t.s);
     }},
    {"Shopping, New list", [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kEnter);
       ThenNo(t);
       arm();
       NEW_ULIST(t.s);
     }},
    {"Menus, New menu plan", [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kEnter);
       ThenNo(t);
       arm();
       NEW_MENU(t.s);
     }},
    {"Utility, Rebuild Indexes", [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kEnter);
       t.keys().Type(" ");
       ThenNo(t);
       arm();
       MAKE_NTX(t.s);
     }},
    {"Utility, Defaults, S", [](FoodSession& t, const std::function<void()>& arm) {
       t.keys().PushCode(key::kEnter);  // recipes: keep (hard disk)
       t.keys().PushCode(key::kEnter);  // recipe path kept
       t.keys().PushCode(key::kEnter);  // system path kept
       t.keys().PushCode(key::kEnter);  // colours kept
       t.keys().Type("s");
       ThenNo(t);
       arm();
       GDFLT(t.s);
     }},
};

TEST(WholeOrNothing, EveryStopLeavesTheFilesFromBeforeOrAfter) {
  const auto start = Start();
  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    const CrashCount count = testing::ExpectWholeOrNothing(start, op.run);
    // Stops before the commit and after it were both met.
    EXPECT_GT(count.before, 0);
    EXPECT_GT(count.after, 1);
    if (::testing::Test::HasFailure()) return;
  }
}

// Every name under which an older version wrote scratch files (and took
// what it found there as work to finish) holds a link out of the data
// directory, to a file there or to none; MASSHOP.DBF.new is a whole table
// of its own.  Every operation runs: nothing outside the directory is
// written or created, every link is still the link it was, every table is
// still a file of its own, and MASSHOP.DBF.new is neither used nor touched.
TEST(WholeOrNothing, NamesOfOldScratchFilesAreNeverFollowedOrTaken) {
  xbase::ScopedTempDir data, outside;
  for (const auto& [name, bytes] : Start()) {
    ASSERT_TRUE(xbase::WriteNewFile(xbase::HostFileSystem(), data.File(name), bytes).ok());
  }
  const std::vector<std::string> tables = {"AISLE.DBF", "MASSHOP.DBF", "USRSHOP.DBF", "MENU.DBF",
                                           "RECIPES.DBF"};
  const std::vector<std::string> others = {"RECIPES.DBT", "ASLE.NTX",  "CATEG.NTX",  "ITEMNO.NTX",
                                           "UITEM.NTX",   "MDATE.NTX", "RECIPES.NTX", "SYSPARM.MEM"};
  std::vector<std::string> planted;
  for (const std::string& t : tables) {
    planted.push_back(t + ".tmp");
    planted.push_back(t + ".new");
  }
  for (const std::string& f : others) {
    planted.push_back(f + ".tmp");
    planted.push_back(f + ".new");
    planted.push_back(f + ".new.tmp");
  }
  std::set<std::string> links;
  int k = 0;
  for (const std::string& name : planted) {
    if (name == "MASSHOP.DBF.new") continue;
    // Every other link points at nothing; the rest at a file outside.
    const std::string target = outside.File("target" + std::to_string(k));
    if (k++ % 2 == 0) {
      ASSERT_TRUE(xbase::WriteNewFile(xbase::HostFileSystem(), target, "outside").ok());
    }
    ASSERT_EQ(::symlink(target.c_str(), data.File(name).c_str()), 0) << name;
    links.insert(name);
  }
  const std::string foreign = *xbase::ReadWholeFile(xbase::HostFileSystem(), data.File("AISLE.DBF"));
  ASSERT_TRUE(xbase::WriteNewFile(xbase::HostFileSystem(), data.File("MASSHOP.DBF.new"), foreign).ok());
  auto read = [](const std::string& path) {
    auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), path);
    return bytes.ok() ? *bytes : std::string("<unreadable>");
  };
  auto listing = [&](const std::string& dir) {
    std::map<std::string, std::string> all;
    auto names = xbase::HostFileSystem().List(dir);
    for (const std::string& name : *names) {
      all[name] = read(dir + "/" + name);
    }
    return all;
  };
  const auto outside_before = listing(outside.path());

  for (const Operation& op : kOperations) {
    SCOPED_TRACE(op.name);
    FoodSession t(xbase::HostFileSystem(), data.path());
    try {
      op.run(t, [] {});
    } catch (...) {
      ADD_FAILURE() << "the operation stopped";
    }
    EXPECT_EQ(listing(outside.path()), outside_before);
    for (const std::string& name : links) {
      struct stat st;
      ASSERT_EQ(::lstat(data.File(name).c_str(), &st), 0) << name;
      EXPECT_TRUE(S_ISLNK(st.st_mode)) << name;
    }
    for (const std::string& table : tables) {
      struct stat st;
      ASSERT_EQ(::lstat(data.File(table).c_str(), &st), 0) << table;
      EXPECT_TRUE(S_ISREG(st.st_mode)) << table;
    }
    EXPECT_EQ(read(data.File("MASSHOP.DBF.new")), foreign);
    // The master list is still the master list.
    ASSERT_TRUE(t.db.Use(t.s.g.FN[2]).ok());
    EXPECT_GT(t.db.LastRec(), 43u);
    t.db.CloseArea();
  }
}

}  // namespace
}  // namespace pantrix
