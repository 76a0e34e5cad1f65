// The host file system: OFD locks, directory listing and syncing, free space.
#include <gtest/gtest.h>

#include <algorithm>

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

}  // namespace
}  // namespace xbase
