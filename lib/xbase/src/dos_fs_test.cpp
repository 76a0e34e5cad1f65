/*
 * Checks how DOS paths become host paths, and that the file functions and whole tables work
 * through that mapping. Most tests run on a small in-memory tree of mixed-case names that is
 * rebuilt for each test, so they can add or erase files freely. A wrapper around that tree counts
 * the questions put to the host and answers free-space calls with a value derived from the path,
 * which shows both the cost of a lookup and its target. The last test repeats the main steps on a
 * real temporary directory.
 */
#include "xbase/dos_fs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "fixture_files.h"
#include "forwarding_file_system.h"
#include "mem_file_system.h"
#include "temp_dir.h"
#include "xbase/dbf.h"

namespace xbase {
namespace {

// The tree mixes upper and lower case on purpose, so a DOS name in capitals often fails as spelled
// and has to be looked up. mem_ is declared before dos_ because dos_ keeps a reference to it.
class DosFsTest : public ::testing::Test {
 protected:
  DosFsTest() : dos_(mem_, "/home/Ann/Food") {}
  void SetUp() override {
    ASSERT_TRUE(mem_.MakeDir("/home/Ann/Food/sub").ok());
    ASSERT_TRUE(mem_.MakeDir("/UTIL/Food").ok());
    // A directory whose name looks like a file's, for the listing test that must leave it out.
    ASSERT_TRUE(mem_.MakeDir("/data/Recipes.Dir").ok());
    mem_.SetFile("/UTIL/Food/aisle.dbf", "a");
    mem_.SetFile("/home/Ann/Food/SYSPARM.MEM", "s");
    mem_.SetFile("/data/Soups.DBT", "");
    mem_.SetFile("/data/recipes.dbt", "");
    mem_.SetFile("/data/NOTES.TXT", "");
    mem_.SetFile("/data/readme", "");
  }
  MemFileSystem mem_;
  DosFileSystem dos_;
};

// Each pair is a DOS path and the host path expected for it. Names that are not found keep the
// caller's spelling, ".." at the root stays at the root, and a path without a leading separator
// starts at the current directory.
TEST_F(DosFsTest, PathsMapOntoTheHostTreeWithoutRegardToCase) {
  const std::pair<const char*, const char*> cases[] = {
      {"C:\\UTIL\\FOOD\\AISLE.DBF", "/UTIL/Food/aisle.dbf"},
      {"c:\\util\\food", "/UTIL/Food"},
      {"C:\\", "/"},
      {"C:", "/home/Ann/Food"},
      {"\\UTIL", "/UTIL"},
      {"sysparm.mem", "/home/Ann/Food/SYSPARM.MEM"},
      {"C:sysparm.mem", "/home/Ann/Food/SYSPARM.MEM"},
      {"sub\\..\\SYSPARM.MEM", "/home/Ann/Food/SYSPARM.MEM"},
      {"..\\..\\x", "/home/x"},
      {"C:\\..\\..\\UTIL", "/UTIL"},
      {"AISLE.DBF", "/home/Ann/Food/AISLE.DBF"},  // new: the system's spelling
      {"C:\\NEW\\DIR\\F.DBF", "/NEW/DIR/F.DBF"},
      {"C:\\util\\NEW.DBF", "/UTIL/NEW.DBF"},
      {"/home/ann/food/sub", "/home/Ann/Food/sub"},
      {"C:\\UTIL\\\\FOOD\\", "/UTIL/Food"},
      {"C:\\UTIL\\FOOD\\..\\Food", "/UTIL/Food"},
      {"C:\\NOPE\\..\\UTIL", "/UTIL"},
      {"C:\\NOPE\\..\\util", "/util"},  // a missing directory stops the lookup
      {"C:\\util\\..\\UTIL\\Food", "/UTIL/Food"},
      {"SUB\\..\\SYSPARM.MEM", "/home/Ann/Food/SYSPARM.MEM"},
      {"C:\\UTIL\\Food\\aisle.dbf", "/UTIL/Food/aisle.dbf"},
  };
  for (const auto& [dos, host] : cases) {
    auto h = dos_.HostPath(dos);
    ASSERT_TRUE(h.ok()) << dos;
    EXPECT_EQ(*h, host) << dos;
  }
  // Drives other than C: do not exist, and the drive letter itself may be in either case.
  EXPECT_TRUE(dos_.HostPath("D:\\UTIL").status().IsNotFound());
  EXPECT_TRUE(dos_.HostPath("a:x").status().IsNotFound());
}

// With two files that differ only in case, the spelling asked for is tried before any listing.
// Only a spelling that matches neither file falls back to the sorted names, where capitals come
// first.
TEST_F(DosFsTest, AnExactSpellingWinsOverOtherCases) {
  mem_.SetFile("/UTIL/Food/AISLE.DBF", "b");
  EXPECT_EQ(*dos_.HostPath("C:\\UTIL\\FOOD\\AISLE.DBF"), "/UTIL/Food/AISLE.DBF");
  EXPECT_EQ(*dos_.HostPath("C:\\UTIL\\FOOD\\aisle.dbf"), "/UTIL/Food/aisle.dbf");
  EXPECT_EQ(*dos_.HostPath("C:\\UTIL\\FOOD\\Aisle.Dbf"), "/UTIL/Food/AISLE.DBF");  // the first in byte order
}

// The trailing backslash decides some cases: "C:\" is the root and passes, while the same mark
// after FOOD makes the answer false although the directory exists.
TEST_F(DosFsTest, IsdirAnswersWhetherThePathCouldBeMadeCurrent) {
  const std::pair<const char*, bool> cases[] = {
      {"C:", true},
      {"c:", true},
      {"C:\\", true},
      {"\\", true},
      {"C:\\UTIL\\FOOD", true},
      {"c:\\util\\food", true},
      {"C:\\UTIL\\FOOD\\", false},  // a backslash after a directory name
      {"C:\\UTIL\\FOOD\\AISLE.DBF", false},
      {"C:\\UTIL\\NOPE", false},
      {"sub", true},
      {"C:sub", true},
      {"..", true},
      {"SUB\\..\\..", true},
      {"", false},
      {"A:", false},
      {"A:\\", false},
      {"D:\\UTIL", false},
  };
  for (const auto& [path, result] : cases) EXPECT_EQ(dos_.ISDIR(path), result) << path;
  EXPECT_EQ(dos_.host_cwd(), "/home/Ann/Food");  // nothing changed
}

TEST_F(DosFsTest, CurrentDriveAndDirectory) {
  // 67 is the character code of "C"; the check below casts it back to build a path.
  EXPECT_EQ(dos_.CURDRV(), 67);
  EXPECT_EQ(dos_.CURDIR(), "home\\Ann\\Food");
  DosFileSystem root(mem_, "/");
  // The root has no name after its slash, so the result is empty, not a lone backslash.
  EXPECT_EQ(root.CURDIR(), "");
  // The constructor strips the trailing slash, so it must not come back as a trailing backslash.
  DosFileSystem trailing(mem_, "/UTIL/Food/");
  EXPECT_EQ(trailing.CURDIR(), "UTIL\\Food");
  // The start-up's form of the current directory is a valid directory value.
  EXPECT_TRUE(dos_.ISDIR(std::string(1, static_cast<char>(dos_.CURDRV())) + ":\\" + dos_.CURDIR()));
  EXPECT_TRUE(root.ISDIR("C:"));
}

TEST_F(DosFsTest, WildcardListingsIgnoreCaseAndSkipDirectories) {
  auto dbt = dos_.ListMatching("C:\\DATA", "*.dbt");
  ASSERT_TRUE(dbt.ok());
  // Plain byte order would put the capital S of Soups.DBT first; the listing sorts without regard
  // to case.
  EXPECT_EQ(*dbt, (std::vector<std::string>{"recipes.dbt", "Soups.DBT"}));
  auto txt = dos_.ListMatching("c:\\data", "*.TXT");
  ASSERT_TRUE(txt.ok());
  EXPECT_EQ(*txt, std::vector<std::string>{"NOTES.TXT"});
  auto dirs = dos_.ListMatching("C:\\DATA", "*.dir");
  ASSERT_TRUE(dirs.ok());
  // Recipes.Dir fits the mask but is a directory, so the list is empty and the call still
  // succeeds.
  EXPECT_TRUE(dirs->empty());
  // A missing directory is an error, unlike a directory in which nothing matches.
  EXPECT_FALSE(dos_.ListMatching("C:\\NOPE", "*.dbt").ok());
}

// FILE takes two routes: a plain name is resolved and must not be a directory, while a name with a
// wildcard is true when the listing of its directory has at least one match.
TEST_F(DosFsTest, FileAndErase) {
  EXPECT_TRUE(dos_.FILE("C:\\UTIL\\FOOD\\AISLE.DBF"));
  EXPECT_TRUE(dos_.FILE("Sysparm.Mem"));
  EXPECT_FALSE(dos_.FILE("C:\\UTIL\\FOOD"));
  EXPECT_FALSE(dos_.FILE("C:\\UTIL\\FOOD\\MENU.DBF"));
  EXPECT_FALSE(dos_.FILE("B:\\AISLE.DBF"));
  EXPECT_TRUE(dos_.FILE("C:\\DATA\\*.DBT"));
  EXPECT_TRUE(dos_.FILE("\\data\\s*.dbt"));
  EXPECT_FALSE(dos_.FILE("C:\\DATA\\*.NTX"));
  ASSERT_TRUE(dos_.ERASE("c:\\util\\food\\AISLE.DBF").ok());
  EXPECT_FALSE(mem_.Exists("/UTIL/Food/aisle.dbf"));
  // The first ERASE removed aisle.dbf through another spelling, so the second finds nothing under
  // any case.
  EXPECT_TRUE(dos_.ERASE("C:\\UTIL\\FOOD\\AISLE.DBF").IsNotFound());
}

TEST_F(DosFsTest, DiskSpaceOfTheDirectoryInQuestion) {
  mem_.SetFreeSpace(123456);
  EXPECT_EQ(*dos_.DiskSpace("C:\\UTIL\\FOOD"), 123456u);
  EXPECT_EQ(*dos_.DiskSpace("C:"), 123456u);
  EXPECT_FALSE(dos_.DiskSpace("A:").ok());
  // The lookup yields the same path as the spelling here, so the first failure is returned without
  // asking again.
  EXPECT_FALSE(dos_.DiskSpace("C:\\NOPE").ok());
}

// Answers FreeSpace with a number of its own for every path it is asked
// about, so that an answer shows which host path it was asked for; counts
// the lookups made on the way.
class SpaceByPath final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  bool Exists(const std::string& p) override {
    ++lookups;
    return ForwardingFileSystem::Exists(p);
  }
  Result<std::vector<std::string>> List(const std::string& d) override {
    ++lookups;
    return ForwardingFileSystem::List(d);
  }
  Result<std::uint64_t> FreeSpace(const std::string& p) override {
    ++space_calls;
    // Asks the wrapped system directly, so this check does not add to lookups.
    if (!base().Exists(p)) return Status::NotFound(p);
    return std::hash<std::string>{}(p);
  }
  int lookups = 0;
  int space_calls = 0;
};

// A path that exists as spelled costs one question; any other is looked up
// component by component.
TEST_F(DosFsTest, ASpelledPathThatExistsIsFoundAtOnce) {
  SpaceByPath host(mem_);
  DosFileSystem dos(host, "/home/Ann/Food");
  EXPECT_EQ(*dos.HostPath("C:\\UTIL\\Food\\aisle.dbf"), "/UTIL/Food/aisle.dbf");
  // The one question is whether the whole path exists as spelled.
  EXPECT_EQ(host.lookups, 1);
  host.lookups = 0;
  EXPECT_EQ(*dos.HostPath("C:\\UTIL\\FOOD\\AISLE.DBF"), "/UTIL/Food/aisle.dbf");
  // Six in fact: the whole path, then UTIL, FOOD and AISLE.DBF in turn, plus a listing for each of
  // the last two.
  EXPECT_GT(host.lookups, 1);
}

// DiskSpace and FreeSpace have a shortcut that skips HostPath. The answer must still be the one
// for the path HostPath gives, so each case works out that path first and compares.
TEST_F(DosFsTest, FreeSpaceAsksTheHostAboutTheFileTheLookupFinds) {
  SpaceByPath host(mem_);
  DosFileSystem dos(host, "/home/Ann/Food");
  struct Case {
    const char* path;
    bool spelled_exists;  // answered by one question, without a lookup
  };
  const Case cases[] = {
      {"C:\\UTIL\\Food", true},
      {"C:\\UTIL\\Food\\aisle.dbf", true},
      {"C:\\UTIL\\FOOD", false},  // a directory of another case
      {"c:\\util\\food\\AISLE.DBF", false},
      {"C:\\UTIL\\FOOD\\..\\Food", true},  // ".." takes the looked-up name off
      {"C:\\UTIL\\Food\\..\\Food\\.\\aisle.dbf", true},
      {"C:\\NOPE\\..\\UTIL", true},     // ".." off a missing directory
      {"C:\\util\\..\\UTIL\\Food", true},
      {"C:\\NOPE\\..\\util", false},    // a missing directory stops the lookup
      {"C:\\NOPE", false},
      {"C:\\UTIL\\NOPE\\X.TXT", false},
      {"sub", true},
      {"SUB\\..\\SYSPARM.MEM", true},
      {"..\\..\\..\\..\\UTIL", true},
      {"C:", true},
      {"C:\\", true},
      {"", true},
      {"D:\\UTIL", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    auto resolved = dos.HostPath(c.path);
    // The expected value is the hash of the resolved path, or a failure when the path does not
    // resolve or does not exist.
    Result<std::uint64_t> expected =
        resolved.ok() ? mem_.Exists(*resolved) ? Result<std::uint64_t>(std::hash<std::string>{}(*resolved))
                                               : Result<std::uint64_t>(Status::NotFound(*resolved))
                      : Result<std::uint64_t>(resolved.status());
    // HostPath above has already raised the counters, so they start again from zero.
    host.lookups = host.space_calls = 0;
    Result<std::uint64_t> free = dos.FreeSpace(c.path);
    ASSERT_EQ(free.ok(), expected.ok());
    if (free.ok()) {
      EXPECT_EQ(*free, *expected);
    }
    if (c.spelled_exists) {
      EXPECT_EQ(host.lookups, 0);
      EXPECT_EQ(host.space_calls, 1);
    }
    host.lookups = host.space_calls = 0;
    Result<std::uint64_t> disk = dos.DiskSpace(c.path);
    ASSERT_EQ(disk.ok(), expected.ok());
    if (disk.ok()) {
      EXPECT_EQ(*disk, *expected);
    }
  }
}

TEST_F(DosFsTest, TablesOpenedByTheirDosNamesKeepTheUsersFileNames) {
  // Clears the fixture's empty memo file, leaving Recipes.Dbt as the one name that matches in any
  // case.
  ASSERT_TRUE(mem_.Remove("/data/recipes.dbt").ok());
  mem_.SetFile("/data/recipes.dbf", FixtureBytes("legacy/RECIPES.DBF"));
  mem_.SetFile("/data/Recipes.Dbt", FixtureBytes("legacy/RECIPES.DBT"));
  auto t = Table::Open(dos_, "C:\\DATA\\RECIPES.DBF");
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  std::string text;
  ASSERT_TRUE((*t)->Goto(3).ok());
  ASSERT_TRUE((*t)->ReadMemo(4, &text).ok());
  EXPECT_EQ(text, "Open the cans @1203 3 and chill.");
  ASSERT_TRUE((*t)->Goto(2).ok());
  ASSERT_TRUE((*t)->SetDeleted(true).ok());
  // Record 2 was marked as deleted, so packing the three records leaves two.
  ASSERT_TRUE((*t)->Pack().ok());
  EXPECT_EQ((*t)->record_count(), 2u);
  auto names = mem_.List("/data");
  ASSERT_TRUE(names.ok());
  std::sort(names->begin(), names->end());
  // The files keep their names after Pack, and no extra file stays behind. Here the sort is by
  // bytes, so capitals precede "readme".
  EXPECT_EQ(*names, (std::vector<std::string>{"NOTES.TXT", "Recipes.Dbt", "Recipes.Dir", "Soups.DBT",
                                              "readme", "recipes.dbf"}));
  // A new table gets the system's spelling.
  auto n = Table::Create(dos_, "C:\\DATA\\MENU.DBF", {{"DATE", 'D', 8, 0}});
  ASSERT_TRUE(n.ok());
  EXPECT_TRUE(mem_.Exists("/data/MENU.DBF"));
}

TEST(DosFsHost, MapsTheRealTreeAndReportsItsFreeSpace) {
  ScopedTempDir dir;
  std::filesystem::create_directories(dir.File("Food"));
  DosFileSystem dos(HostFileSystem(), dir.path());
  EXPECT_TRUE(dos.ISDIR("food"));
  EXPECT_TRUE(dos.ISDIR("C:\\"));
  // CURDIR gives neither drive nor leading backslash, so both are added to make a full path.
  std::string dos_dir = "C:\\" + dos.CURDIR() + "\\FOOD";
  EXPECT_TRUE(dos.ISDIR(dos_dir));
  auto t = Table::Create(dos, dos_dir + "\\AISLE.DBF", {{"AISLE", 'N', 3, 0}});
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  // The table must land in the existing Food, not in a new FOOD beside it.
  EXPECT_TRUE(std::filesystem::exists(dir.File("Food/AISLE.DBF")));
  auto free = dos.DiskSpace(dos_dir);
  ASSERT_TRUE(free.ok());
  const auto space = std::filesystem::space(dir.path());
  const double diff = static_cast<double>(*free) - static_cast<double>(space.available);
  EXPECT_LT(std::abs(diff), 64.0 * 1024 * 1024);  // other programs write meanwhile
  EXPECT_GT(*free, 0u);
  EXPECT_FALSE(DosFileSystem::HostCurrentDirectory().empty());
  EXPECT_EQ(DosFileSystem::HostCurrentDirectory()[0], '/');
}

}  // namespace
}  // namespace xbase
