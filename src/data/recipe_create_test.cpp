// A new recipe file when the machine stops in the middle of making it: the
// next start leaves the recipe file whole or not there at all, never a memo
// file or an index without its table.
#include "data/recipe_create.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/dir_contents_testing.h"
#include "data/file_ck.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

void Dirs(Session& s) {
  s.g.SYS_DRV = "C:\\FOOD";
  s.g.DAT_DRV = "C:\\FOOD";
  FILL_NAMES(s, 0);
}

void Start(xbase::FileSystem& fs) {
  testing::TestSession t(fs, "/FOOD");
  Dirs(t.s);
  EXPECT_TRUE(FILE_CK(t.s, 0));
}

// The recipe file SOUPS made, with N to any Retry question.
void MakeSoups(xbase::FileSystem& fs) {
  testing::TestSession t(fs, "/FOOD");
  Dirs(t.s);
  t.s.g.RFILE = "SOUPS";
  FILL_NAMES(t.s, 1);
  for (int i = 0; i < 8; ++i) t.keys().Type("N");
  try {
    CreateRecipeFile(t.s, "MK_RECIP");
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

// The program is killed after each changing file operation of the creation
// in turn (nothing after it happens), or the machine stops there (and what
// was never synced is lost too); the next start leaves exactly the
// installed files, or those and the whole of SOUPS.
TEST(RecipeCreateCrash, TheNextStartLeavesTheRecipeFileWholeOrNotAtAll) {
  xbase::MemFileSystem installed;
  (void)installed.MakeDir("/FOOD");
  Start(installed);
  const std::map<std::string, std::string> without = testing::DirContents(installed, "/FOOD");
  const std::map<std::string, std::string> with = [&] {
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    Start(mem);
    MakeSoups(mem);
    return testing::DirContents(mem, "/FOOD");
  }();
  ASSERT_EQ(with.size(), without.size() + 3);

  for (const bool power_cut : {false, true}) {
    SCOPED_TRACE(power_cut ? "power cut" : "killed");
    int n = 0;
    int made = 0;
    for (;; ++n) {
      xbase::MemFileSystem mem;
      (void)mem.MakeDir("/FOOD");
      Start(mem);
      xbase::FaultyFileSystem faulty(mem);
      faulty.CrashAfter(n);
      MakeSoups(faulty);
      const bool crashed = faulty.fault_hit();
      if (power_cut) {
        ASSERT_TRUE(faulty.DropUnsyncedData().ok()) << n;
      }
      faulty.ClearFaults();
      Start(faulty);
      const auto after = testing::DirContents(mem, "/FOOD");
      if (after == with) ++made;
      ASSERT_TRUE(after == with || after == without) << "crash after operation " << n;
      if (!crashed) break;
    }
    EXPECT_GT(n, 20);
    // Stopped among the renames, the start finished them.
    EXPECT_GT(made, 1);
  }
}

}  // namespace
}  // namespace pantrix
