// Start-up as the program runs it, on real directories: the first run in an
// empty directory, a user's old data directory (in its own upper-case names
// and in lower case), saved directories that exist or not, a damaged
// sysparm.mem, and the root directory.
#include "app/pantrix.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "core/session_testing.h"
#include "console/attr.h"
#include "console/keys.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "temp_dir.h"
#include "ui/error_report.h"
#include "xbase/mem_file.h"

namespace pantrix {
namespace {

namespace fs = std::filesystem;

const char* const kLegacyFiles[] = {"AISLE.DBF",   "ASLE.NTX",    "CATEG.NTX",   "ITEMNO.NTX",
                                    "MASSHOP.DBF", "MDATE.NTX",   "MENU.DBF",    "RECIPES.DBF",
                                    "RECIPES.DBT", "RECIPES.NTX", "SYSPARM.MEM", "UITEM.NTX",
                                    "USRSHOP.DBF"};

std::map<std::string, std::string> DirContents(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) {
    std::ifstream in(e.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    out[e.path().filename().string()] = bytes.str();
  }
  return out;
}

// The directory value of a host directory: C: + the path in backslashes.
std::string DosValue(const std::string& host_dir) {
  std::string v = "C:" + host_dir;
  std::replace(v.begin(), v.end(), '/', '\\');
  return v;
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string CharRecord(const std::string& name, const std::string& text) {
  std::string r(32, '\0');
  r.replace(0, name.size(), name);
  r[11] = '\xC3';
  r[16] = static_cast<char>(text.size() + 1);
  return r + text + std::string(1, '\0');
}

std::vector<std::string> Names(const std::map<std::string, std::string>& files) {
  std::vector<std::string> names;
  for (const auto& [name, bytes] : files) names.push_back(name);
  return names;
}

class StartUpTest : public ::testing::Test {
 protected:
  // Runs the program in `dir` until Quit, Yes: a key ends the opening
  // screen at its first step (what that step showed at the lettering's
  // entry column, and the files of `dir` then, are kept in opening_step_
  // and files_at_opening_), then Q, Y, Enter are typed after `before_quit`
  // has been queued.  Returns the exit status.
  int RunProgram(const std::string& dir, const std::function<void(testing::TestSession&)>& before_quit = {}) {
    testing::TestSession t(xbase::HostFileSystem(), dir);
    t.s.con.SETCOLOR("W/N,N/W,,,W/N");  // the terminal's colours before start-up
    opening_step_.clear();
    files_at_opening_.clear();
    t.keys().Checkpoint([&](const console::Screen& sc) {
      for (int row = 2; row <= 9; ++row) opening_step_ += console::ScreenText(sc, row, 77, 1);
      files_at_opening_ = Names(DirContents(dir));
    });
    t.keys().PushCode('x');
    if (before_quit) before_quit(t);
    t.keys().Type("QY\r");
    try {
      PANTRIX(t.s);
    } catch (const ProgramEnd& end) {
      last_message_ = end.message;
      return end.status;
    } catch (const console::ScriptExhausted&) {
      return -1;
    }
  }
  void CopyLegacy(const std::string& dir, bool lower_case) {
    for (const char* name : kLegacyFiles) {
      const std::string to = dir + "/" + (lower_case ? Lower(name) : std::string(name));
      ASSERT_TRUE(xbase::CopyHostFile(xbase::FixturePath(std::string("legacy/") + name), to));
      fs::permissions(to, fs::perms::owner_read | fs::perms::owner_write);
    }
  }
  xbase::ScopedTempDir dir_;
  std::string last_message_;
  std::string opening_step_;                   // rows 2-9, column 77 at the opening's first step
  std::vector<std::string> files_at_opening_;  // the directory then
};

TEST_F(StartUpTest, FirstRunInAnEmptyDirectory) {
  Globals seen;
  EXPECT_EQ(RunProgram(dir_.path(), [&](testing::TestSession& t) {
              t.keys().Checkpoint([&](const console::Screen& sc) {
                seen = t.s.g;
                EXPECT_FALSE(sc.cursor_visible());
                EXPECT_TRUE(t.s.con.confirm);
                EXPECT_TRUE(t.s.con.insert);
                EXPECT_EQ(t.s.con.message_row, 24);
                EXPECT_EQ(console::ScreenRow(sc, 1).substr(0, 14), "      Utility ");
              });
            }),
            0);
  const std::string here = DosValue(dir_.path());
  EXPECT_EQ(seen.DAT_DRV, here);
  EXPECT_EQ(seen.SYS_DRV, here);
  EXPECT_TRUE(seen.HARD_DRV);  // recipes on the hard disk: no recipe disk to ask for
  EXPECT_EQ(seen.MENUCOLOR, "W+/N,N/W,,,W/N");
  EXPECT_EQ(seen.SYS_COLOR, "W/N,N/W,N/N,N/N,W/N");
  EXPECT_EQ(seen.FN[1], here + "\\AISLE.DBF");
  EXPECT_EQ(seen.NX[5], here + "\\MDATE.NTX");
  EXPECT_EQ(seen.RFILE, "NONE");

  // The opening screen comes before the system-file check.
  EXPECT_EQ(opening_step_, " \u263B\u263B\u263B\u263B\u263B\u263B ");  // the P's first column
  EXPECT_EQ(files_at_opening_, std::vector<std::string>{"SYSPARM.MEM"});

  // The four tables, their five indexes and the default recipe file, and
  // no scratch table (neither PX*.DBF nor TEMP.DBF).
  const auto files = DirContents(dir_.path());
  EXPECT_EQ(Names(files), (std::vector<std::string>{"AISLE.DBF", "ASLE.NTX", "CATEG.NTX", "ITEMNO.NTX",
                                                    "MASSHOP.DBF", "MDATE.NTX", "MENU.DBF",
                                                    "RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX",
                                                    "SYSPARM.MEM", "UITEM.NTX", "USRSHOP.DBF"}));
  std::string logical(32, '\0');
  logical.replace(0, 6, "QWERT4");
  logical[11] = '\xCC';
  logical[16] = 1;
  EXPECT_EQ(files.at("SYSPARM.MEM"), CharRecord("QWERT1", "W+/N,N/W,,,W/N") +
                                         CharRecord("QWERT2", here) + CharRecord("QWERT3", here) +
                                         logical + std::string(1, '\1') + "\x1A");
}

TEST_F(StartUpTest, LegacyDirectoryIsUsedAsItIsInEitherCase) {
  for (bool lower_case : {false, true}) {
    xbase::ScopedTempDir dir;
    CopyLegacy(dir.path(), lower_case);
    const auto before = DirContents(dir.path());
    Globals seen;
    console::Attr bar_attr = 0, highlight_attr = 0;
    EXPECT_EQ(RunProgram(dir.path(),
                         [&](testing::TestSession& t) {
                           t.keys().Checkpoint([&](const console::Screen& sc) {
                             seen = t.s.g;
                             bar_attr = sc.At(1, 15).attr;
                             highlight_attr = sc.At(1, 5).attr;
                           });
                         }),
              0)
        << lower_case;
    // The saved colours, and both saved directories (which do not exist
    // here) replaced by the current directory for this run.
    EXPECT_EQ(seen.MENUCOLOR, "W+/B,N/W,,,W/B");
    EXPECT_EQ(bar_attr, console::MakeAttr(15, 1));
    EXPECT_EQ(highlight_attr, console::MakeAttr(0, 7));
    EXPECT_TRUE(seen.HARD_DRV);
    EXPECT_EQ(seen.QWERT3, "C:\\PANTRIX");
    EXPECT_EQ(seen.SYS_DRV, DosValue(dir.path()));
    EXPECT_EQ(seen.DAT_DRV, DosValue(dir.path()));
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(seen.TFILE[static_cast<std::size_t>(k)]) << k;
    // Nothing installed, rebuilt or rewritten; no file added.
    EXPECT_EQ(DirContents(dir.path()), before) << (lower_case ? "lower case" : "upper case");
  }
}

TEST_F(StartUpTest, SavedDirectoriesThatExistAreKept) {
  const std::string sys = dir_.File("SYS");
  fs::create_directory(sys);
  xbase::DosFileSystem dos(xbase::HostFileSystem(), dir_.path());
  const std::vector<xbase::MemVar> vars = {
      xbase::MemVar::Character("QWERT1", "W+/N,N/W,,,W/N"),
      xbase::MemVar::Character("QWERT2", DosValue(dir_.File("GONE"))),
      xbase::MemVar::Character("QWERT3", DosValue(sys)),
      xbase::MemVar::Logical("QWERT4", false)};
  ASSERT_TRUE(xbase::SaveMem(dos, "SYSPARM.MEM", vars).ok());
  const std::string saved = DirContents(dir_.path()).at("SYSPARM.MEM");
  Globals seen;
  EXPECT_EQ(RunProgram(dir_.path(),
                       [&](testing::TestSession& t) {
                         t.keys().Checkpoint([&](const console::Screen&) { seen = t.s.g; });
                       }),
            0);
  EXPECT_EQ(seen.SYS_DRV, DosValue(sys));
  EXPECT_EQ(seen.DAT_DRV, DosValue(dir_.path()));
  EXPECT_FALSE(seen.HARD_DRV);  // floppies, as saved
  EXPECT_EQ(DirContents(dir_.path()).at("SYSPARM.MEM"), saved);  // not rewritten
  // The system tables went to the saved system directory, the default
  // recipe file to the recipe directory.
  EXPECT_EQ(Names(DirContents(sys)),
            (std::vector<std::string>{"AISLE.DBF", "ASLE.NTX", "CATEG.NTX", "ITEMNO.NTX",
                                      "MASSHOP.DBF", "MDATE.NTX", "MENU.DBF", "UITEM.NTX",
                                      "USRSHOP.DBF"}));
  EXPECT_EQ(Names(DirContents(dir_.path())),
            (std::vector<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX", "SYS",
                                      "SYSPARM.MEM"}));
}

// A second start after files went missing: a system index is built again
// (and comes out as the first run made it), while the recipe file, once
// its table exists, is left as it is, even without its index or memo file.
// No other file changes by a byte.
TEST_F(StartUpTest, SecondStartRebuildsOnlyAMissingSystemIndex) {
  struct Case {
    std::vector<std::string> removed;
    bool rebuilt;
  };
  const Case cases[] = {
      {{"CATEG.NTX"}, true},
      {{"RECIPES.NTX"}, false},
      {{"RECIPES.DBT", "RECIPES.NTX"}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.removed.front());
    xbase::ScopedTempDir dir;
    ASSERT_EQ(RunProgram(dir.path()), 0);
    const auto first = DirContents(dir.path());
    ASSERT_EQ(first.size(), 13u);
    auto expected = first;
    for (const std::string& name : c.removed) {
      ASSERT_TRUE(fs::remove(dir.File(name)));
      if (!c.rebuilt) expected.erase(name);
    }
    Globals seen;
    EXPECT_EQ(RunProgram(dir.path(),
                         [&](testing::TestSession& t) {
                           t.keys().Checkpoint([&](const console::Screen&) { seen = t.s.g; });
                         }),
              0);
    EXPECT_EQ(DirContents(dir.path()), expected);
    for (int k = 1; k <= 4; ++k) EXPECT_FALSE(seen.TFILE[static_cast<std::size_t>(k)]) << k;
  }
}

TEST_F(StartUpTest, SysparmWithoutAVariableEndsBeforeAnythingIsInstalled) {
  xbase::DosFileSystem dos(xbase::HostFileSystem(), dir_.path());
  ASSERT_TRUE(xbase::SaveMem(dos, "SYSPARM.MEM",
                             {xbase::MemVar::Character("QWERT1", "W+/N,N/W,,,W/N"),
                              xbase::MemVar::Character("QWERT2", "C:"),
                              xbase::MemVar::Logical("QWERT4", true)})
                  .ok());
  EXPECT_EQ(RunProgram(dir_.path()), 1);
  EXPECT_TRUE(last_message_.starts_with("Proc PANTRIX line ")) << last_message_;
  EXPECT_TRUE(last_message_.ends_with(", undefined variable QWERT3")) << last_message_;
  EXPECT_EQ(DirContents(dir_.path()).size(), 1u);
}

TEST(StartUpDefaults, FirstRunAtTheRootIsTheDriveAlone) {
  xbase::MemFileSystem mem;
  testing::TestSession t(mem, "/");
  StartUpDefaults(t.s);
  EXPECT_EQ(t.s.g.DAT_DRV, "C:");
  EXPECT_EQ(t.s.g.SYS_DRV, "C:");
  EXPECT_EQ(t.s.g.FN[1], "C:\\AISLE.DBF");
  EXPECT_TRUE(mem.FileContents("/SYSPARM.MEM").has_value());
}

}  // namespace
}  // namespace pantrix
