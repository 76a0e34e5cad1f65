// The host file system: OFD locks, directory listing and syncing, free space.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

#include "temp_dir.h"
#include "xbase/file_system.h"

namespace xbase {
namespace {

// Exercises the file system of the host in scratch directories, along with the path and wildcard
// helpers. The file tests share the one HostFileSystem object, but each works in its own
// ScopedTempDir. Steps within those tests build on one another: here the result of each Lock call
// depends on which handles still hold a lock, so their order matters.
TEST(HostFileSystem, LocksConflictBetweenTwoOpensOfOneFile) {
  ScopedTempDir dir;
  FileSystem& fs = HostFileSystem();
  const std::string p = dir.File("t.dbf");
  {
    auto f = fs.Open(p, OpenMode::kCreateExclusive);
    ASSERT_TRUE(f.ok());
    // The existing file makes O_EXCL fail with EEXIST, which PosixError maps to IOError rather
    // than NotFound.
    EXPECT_TRUE(fs.Open(p, OpenMode::kCreateExclusive).status().IsIOError());
  }
  auto a = fs.Open(p, OpenMode::kReadWrite);
  auto b = fs.Open(p, OpenMode::kReadWrite);
  auto r = fs.Open(p, OpenMode::kRead);
  ASSERT_TRUE(a.ok() && b.ok() && r.ok());
  ASSERT_TRUE((*a)->Lock(true).ok());
  const Status locked = (*b)->Lock(true);
  EXPECT_TRUE(locked.IsLocked());
  EXPECT_NE(locked.message().find(p), std::string::npos);
  EXPECT_TRUE((*r)->Lock(false).IsLocked());
  a->reset();  // closing releases the lock
  EXPECT_TRUE((*r)->Lock(false).ok());
  // The shared lock that r has just taken is enough to refuse b an exclusive one.
  EXPECT_TRUE((*b)->Lock(true).IsLocked());
}

// A scratch file is always a new file: an exclusive create of a name that
// is a link (to a file, or to none) fails and writes nothing through it,
// and the whole-file helpers never touch a file of a scratch-like name.
TEST(HostFileSystem, ExclusiveCreatesNeverFollowALink) {
  ScopedTempDir dir, outside;
  FileSystem& fs = HostFileSystem();
  const std::string there = outside.File("there"), none = outside.File("none");
  ASSERT_TRUE(WriteNewFile(fs, there, "outside").ok());
  ASSERT_EQ(::symlink(there.c_str(), dir.File("to_file").c_str()), 0);
  ASSERT_EQ(::symlink(none.c_str(), dir.File("to_none").c_str()), 0);
  for (const char* name : {"to_file", "to_none"}) {
    EXPECT_FALSE(fs.Open(dir.File(name), OpenMode::kCreateExclusive).ok()) << name;
    EXPECT_FALSE(WriteNewFile(fs, dir.File(name), "scratch").ok()) << name;
  }
  EXPECT_EQ(*ReadWholeFile(fs, there), "outside");
  EXPECT_FALSE(fs.Exists(none));
  // A file of the name the helpers once used is neither read nor replaced.
  const std::string p = dir.File("x");
  ASSERT_EQ(::symlink(there.c_str(), (p + ".tmp").c_str()), 0);
  ASSERT_TRUE(WriteFileAtomically(fs, p, "new").ok());
  EXPECT_EQ(*ReadWholeFile(fs, p), "new");
  EXPECT_EQ(*ReadWholeFile(fs, there), "outside");
  auto names = fs.List(dir.path());
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"to_file", "to_none", "x", "x.tmp"}));
}

TEST(HostFileSystem, ReadWriteTruncateRenameListAndSpace) {
  ScopedTempDir dir;
  FileSystem& fs = HostFileSystem();
  const std::string p = dir.File("x");
  ASSERT_TRUE(WriteFileAtomically(fs, p, "hello world").ok());
  auto data = ReadWholeFile(fs, p);
  ASSERT_TRUE(data.ok());
  EXPECT_EQ(*data, "hello world");
  {
    auto f = fs.Open(p, OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    // Writing at 20 in an 11-byte file leaves a gap of 9 bytes and a size of 20 + 1 = 21.
    ASSERT_TRUE((*f)->WriteAt(20, "!").ok());
    EXPECT_EQ(*(*f)->Size(), 21u);
    ASSERT_TRUE((*f)->Truncate(5).ok());
    std::string out;
    ASSERT_TRUE((*f)->ReadAt(3, 100, &out).ok());
    EXPECT_EQ(out, "lo");
    ASSERT_TRUE((*f)->Sync().ok());
  }
  ASSERT_TRUE(fs.Rename(p, dir.File("y")).ok());
  EXPECT_FALSE(fs.Exists(p));
  EXPECT_TRUE(fs.IsDirectory(dir.path()));
  EXPECT_FALSE(fs.IsDirectory(dir.File("y")));
  auto names = fs.List(dir.path());
  ASSERT_TRUE(names.ok());
  // Exactly one name: the atomic write has left no temporary file, and "." and ".." are filtered
  // out.
  EXPECT_EQ(*names, std::vector<std::string>{"y"});
  EXPECT_TRUE(fs.SyncDir(dir.path()).ok());
  EXPECT_GT(*fs.FreeSpace(dir.path()), 0u);
  EXPECT_TRUE(fs.Open(dir.File("none"), OpenMode::kRead).status().IsNotFound());
  EXPECT_TRUE(fs.Remove(dir.File("none")).IsNotFound());
  EXPECT_TRUE(fs.Open(dir.path(), OpenMode::kRead).status().IsInvalidArgument());
}

// The separator is dropped except at a root, where "/" and "C:\" keep theirs; a bare name gives
// ".".
TEST(FilePaths, DirectoryOfHostAndDosPaths) {
  const std::pair<const char*, const char*> cases[] = {
      {"/a/b/c.dbf", "/a/b"}, {"/c.dbf", "/"}, {"C:\\X.DBF", "C:\\"}, {"C:\\U\\X.DBF", "C:\\U"},
      {"C:X.DBF", "C:"},      {"X.DBF", "."},  {"sub/x", "sub"},
  };
  for (const auto& [path, dir] : cases) EXPECT_EQ(DirectoryOf(path), dir) << path;
}

TEST(FilePaths, WildcardsIgnoreCase) {
  EXPECT_TRUE(WildcardMatch("*.dbt", "Recipes.DBT"));
  EXPECT_TRUE(WildcardMatch("*.TXT", "soups.txt"));
  // The pattern must cover the whole name, so the trailing ".new" is a mismatch.
  EXPECT_FALSE(WildcardMatch("*.dbt", "recipes.dbt.new"));
  EXPECT_FALSE(WildcardMatch("*.dbt", "recipes.dbf"));
  EXPECT_TRUE(WildcardMatch("r?c*", "RECIPES"));
  EXPECT_TRUE(WildcardMatch("*", ""));
}

// Follow: where a write through a name lands.  Two names of one file give one
// device and inode; a dangling link gives the file it would create, so no
// spelling (a link, "..", a linked directory) hides a file from a caller
// that compares what names reach.
TEST(HostFileSystem, FollowGivesTheFileANameReaches) {
  ScopedTempDir dir;
  FileSystem& fs = HostFileSystem();
  ASSERT_EQ(::mkdir(dir.File("data").c_str(), 0755), 0);
  ASSERT_TRUE(WriteFileAtomically(fs, dir.File("data/RECIPES.DBF"), "table").ok());
  ASSERT_EQ(::symlink("data/RECIPES.DBF", dir.File("R1.TXT").c_str()), 0);       // relative
  ASSERT_EQ(::symlink(dir.File("R1.TXT").c_str(), dir.File("R2.TXT").c_str()), 0);  // a chain
  ASSERT_EQ(::symlink("data/GONE.DBF", dir.File("R3.TXT").c_str()), 0);          // dangling
  ASSERT_EQ(::symlink("data", dir.File("linked").c_str()), 0);                    // a directory
  ASSERT_EQ(::link(dir.File("data/RECIPES.DBF").c_str(), dir.File("HARD.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("LOOP2", dir.File("LOOP1").c_str()), 0);
  ASSERT_EQ(::symlink("LOOP1", dir.File("LOOP2").c_str()), 0);
  char* real = ::realpath(dir.path().c_str(), nullptr);
  ASSERT_NE(real, nullptr);
  const std::string root(real);
  std::free(real);

  const auto table = fs.Follow(dir.File("data/RECIPES.DBF"));
  ASSERT_TRUE(table.ok());
  EXPECT_TRUE(table->named && table->reached);
  EXPECT_EQ(table->path, root + "/data/RECIPES.DBF");
  EXPECT_NE(table->inode, 0u);

  struct Case {
    const char* name;
    bool reached;
    const char* path;  // under root
  };
  const Case cases[] = {
      {"R1.TXT", true, "/data/RECIPES.DBF"},
      {"R2.TXT", true, "/data/RECIPES.DBF"},
      {"linked/RECIPES.DBF", true, "/data/RECIPES.DBF"},
      {"data/../data/RECIPES.DBF", true, "/data/RECIPES.DBF"},
      {"HARD.TXT", true, "/HARD.TXT"},
      {"R3.TXT", false, "/data/GONE.DBF"},
  };
  for (const Case& c : cases) {
    const auto t = fs.Follow(dir.File(c.name));
    ASSERT_TRUE(t.ok()) << c.name;
    EXPECT_TRUE(t->named) << c.name;
    EXPECT_EQ(t->reached, c.reached) << c.name;
    EXPECT_EQ(t->path, root + c.path) << c.name;
    if (c.reached) {
      EXPECT_EQ(t->device, table->device) << c.name;
      EXPECT_EQ(t->inode, table->inode) << c.name;
    } else {
      EXPECT_EQ(t->inode, 0u) << c.name;
    }
  }
  // A name that is not there is neither named nor reached; a loop of links fails.
  const auto missing = fs.Follow(dir.File("NEW.TXT"));
  ASSERT_TRUE(missing.ok());
  EXPECT_FALSE(missing->named || missing->reached);
  EXPECT_EQ(missing->path, root + "/NEW.TXT");
  EXPECT_FALSE(fs.Follow(dir.File("LOOP1")).ok());
  EXPECT_FALSE(fs.Exists(dir.File("R3.TXT")));  // Exists follows links; Follow tells the name is there
}

}  // namespace
}  // namespace xbase
