// The test file systems behave as the engine expects of a real one.
#include <gtest/gtest.h>

#include "faulty_file_system.h"
#include "mem_file_system.h"

namespace xbase {
namespace {

// Replaces the file's contents and returns the first failure. With `sync` only the file is synced,
// not its directory, so under FaultyFileSystem a new name can still be lost. The handle closes on
// return, as DropUnsyncedData requires.
Status Put(FileSystem& fs, const std::string& path, std::string_view data, bool sync) {
  auto f = fs.Open(path, OpenMode::kCreate);
  if (!f.ok()) return f.status();
  Status s = (*f)->WriteAt(0, data);
  if (s.ok() && sync) s = (*f)->Sync();
  return s;
}

TEST(MemFileSystem, FilesDirectoriesAndPosixRemoval) {
  MemFileSystem fs;
  EXPECT_TRUE(fs.IsDirectory("/"));
  // MakeDir has not run yet, so the parent "/a" is missing and even a creating open fails.
  EXPECT_TRUE(fs.Open("/a/x", OpenMode::kCreate).status().IsNotFound());
  ASSERT_TRUE(fs.MakeDir("/a/b").ok());
  EXPECT_TRUE(fs.IsDirectory("/a"));
  ASSERT_TRUE(Put(fs, "/a/x", "hello", false).ok());
  EXPECT_TRUE(fs.Open("/a/x", OpenMode::kCreateExclusive).status().IsIOError());
  // Resolves to "/a/x": "." is skipped and ".." takes "b" away again.
  auto f = fs.Open("/a/./b/../x", OpenMode::kRead);
  ASSERT_TRUE(f.ok());
  // Only the name goes; the handle f keeps the contents alive for the read below.
  ASSERT_TRUE(fs.Remove("/a/x").ok());
  EXPECT_FALSE(fs.Exists("/a/x"));
  std::string out;
  ASSERT_TRUE((*f)->ReadAt(1, 10, &out).ok());
  EXPECT_EQ(out, "ello");  // still readable through the open handle
  EXPECT_TRUE((*f)->WriteAt(0, "x").IsIOError());  // opened for reading
  auto names = fs.List("/a");
  ASSERT_TRUE(names.ok());
  EXPECT_EQ(*names, std::vector<std::string>{"b"});
  EXPECT_TRUE(fs.Open("/a/b", OpenMode::kRead).status().IsInvalidArgument());
}

TEST(MemFileSystem, WritesPastTheEndFillWithZerosAndRenameReplaces) {
  MemFileSystem fs;
  ASSERT_TRUE(Put(fs, "/x", "ab", false).ok());
  {
    auto f = fs.Open("/x", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE((*f)->WriteAt(4, "cd").ok());
    EXPECT_EQ(*(*f)->Size(), 6u);
  }
  // The length 6 is needed: built from the literal alone, the string would end at the first zero
  // byte, after "ab".
  EXPECT_EQ(*fs.FileContents("/x"), std::string("ab\0\0cd", 6));
  ASSERT_TRUE(Put(fs, "/y", "new", false).ok());
  ASSERT_TRUE(fs.Rename("/y", "/x").ok());
  EXPECT_EQ(*fs.FileContents("/x"), "new");
  EXPECT_FALSE(fs.Exists("/y"));
}

TEST(MemFileSystem, LocksBelongToTheOpenFile) {
  MemFileSystem fs;
  ASSERT_TRUE(Put(fs, "/t", "", false).ok());
  auto a = fs.Open("/t", OpenMode::kReadWrite);
  auto b = fs.Open("/t", OpenMode::kReadWrite);
  auto r = fs.Open("/t", OpenMode::kRead);
  ASSERT_TRUE(a.ok() && b.ok() && r.ok());
  ASSERT_TRUE((*a)->Lock(true).ok());
  EXPECT_TRUE((*b)->Lock(true).IsLocked());
  EXPECT_TRUE((*r)->Lock(false).IsLocked());
  EXPECT_TRUE((*r)->Lock(true).IsIOError());  // exclusive needs a writable file
  // Destroys the open file, which releases its exclusive lock and lets the shared request below
  // succeed.
  a->reset();
  ASSERT_TRUE((*r)->Lock(false).ok());
  // Refused because r now holds a shared lock; the shared request that follows can join it.
  EXPECT_TRUE((*b)->Lock(true).IsLocked());
  ASSERT_TRUE((*b)->Lock(false).ok());
  // A lock follows its file through a rename.
  ASSERT_TRUE(fs.Rename("/t", "/u").ok());
  auto c = fs.Open("/u", OpenMode::kReadWrite);
  ASSERT_TRUE(c.ok());
  // The new handle reaches the same file, on which r and b still hold shared locks.
  EXPECT_TRUE((*c)->Lock(true).IsLocked());
}

TEST(FaultyFileSystem, FailsTheChosenWriteSyncOrRename) {
  MemFileSystem mem;
  FaultyFileSystem fs(mem);
  auto f = fs.Open("/x", OpenMode::kCreate);
  ASSERT_TRUE(f.ok());
  // Arming restarts the counters, so "one" is write 1 and the first "two" is write 2. That one
  // fails without leaving bytes, and write 3 passes.
  fs.FailWrite(2);
  EXPECT_TRUE((*f)->WriteAt(0, "one").ok());
  EXPECT_TRUE((*f)->WriteAt(3, "two").IsIOError());
  EXPECT_TRUE(fs.fault_hit());
  EXPECT_TRUE((*f)->WriteAt(3, "two").ok());  // not sticky
  fs.FailWrite(1, /*short_write=*/true, /*sticky=*/true);
  EXPECT_TRUE((*f)->WriteAt(6, "3333").IsIOError());
  EXPECT_TRUE((*f)->WriteAt(10, "4").IsIOError());
  EXPECT_TRUE((*f)->Truncate(0).IsIOError());
  // Of "3333" the first half was written at 6. "4" is a single byte and Truncate carries no data,
  // so neither leaves anything behind.
  EXPECT_EQ(*mem.FileContents("/x"), "onetwo33");
  // Arming a sync fault also ends the sticky write failure above.
  fs.FailSync(1);
  EXPECT_TRUE((*f)->Sync().IsIOError());
  EXPECT_TRUE((*f)->Sync().ok());
  fs.FailRename(1);
  EXPECT_TRUE(fs.Rename("/x", "/y").IsIOError());
  EXPECT_TRUE(mem.Exists("/x"));
  // The write of "O" is operation 1 and passes; the Sync is operation 2 and the Remove operation
  // 3, so both are refused and "/x" stays.
  fs.CrashAfter(1);
  EXPECT_TRUE((*f)->WriteAt(0, "O").ok());
  EXPECT_TRUE((*f)->Sync().IsIOError());
  EXPECT_TRUE(fs.Remove("/x").IsIOError());
  EXPECT_TRUE(mem.Exists("/x"));
}

TEST(FaultyFileSystem, ACrashDropsWhatWasNotMadeDurable) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/d").ok());
  // Put straight into the base, so the wrapper takes these bytes as durable when it first meets
  // the file.
  mem.SetFile("/d/old", "old bytes");
  FaultyFileSystem fs(mem);
  // Synced data and a synced directory survive.
  ASSERT_TRUE(Put(fs, "/d/kept", "kept", true).ok());
  ASSERT_TRUE(fs.SyncDir("/d").ok());
  // Unsynced writes to a file are lost.
  {
    auto f = fs.Open("/d/old", OpenMode::kReadWrite);
    ASSERT_TRUE(f.ok());
    ASSERT_TRUE((*f)->WriteAt(0, "NEW").ok());
  }
  // A synced file whose creation was not followed by a directory sync is lost.
  ASSERT_TRUE(Put(fs, "/d/fresh", "fresh", true).ok());
  // A rename without a directory sync is undone.
  ASSERT_TRUE(Put(fs, "/d/tmp", "replacement", true).ok());
  // Makes the creations of both "fresh" and "tmp" durable, which leaves the rename and the write
  // to "old" for the crash to undo.
  ASSERT_TRUE(fs.SyncDir("/d").ok());
  ASSERT_TRUE(fs.Rename("/d/tmp", "/d/kept").ok());
  ASSERT_TRUE(fs.DropUnsyncedData().ok());
  EXPECT_EQ(mem.FileContents("/d/old"), "old bytes");
  EXPECT_EQ(mem.FileContents("/d/kept"), "kept");
  EXPECT_EQ(mem.FileContents("/d/tmp"), "replacement");
  EXPECT_EQ(mem.FileContents("/d/fresh"), "fresh");  // its directory was synced after all
  // Now the same rename made durable.
  ASSERT_TRUE(fs.Rename("/d/tmp", "/d/kept").ok());
  // Drops the snapshot taken by the rename, so "tmp" is not brought back. Creating "lost" then
  // takes a new snapshot without that name, and the crash removes the file although its bytes were
  // synced.
  ASSERT_TRUE(fs.SyncDir("/d").ok());
  ASSERT_TRUE(Put(fs, "/d/lost", "x", true).ok());
  ASSERT_TRUE(fs.DropUnsyncedData().ok());
  EXPECT_EQ(mem.FileContents("/d/kept"), "replacement");
  EXPECT_FALSE(mem.Exists("/d/tmp"));
  EXPECT_FALSE(mem.Exists("/d/lost"));
}

}  // namespace
}  // namespace xbase
