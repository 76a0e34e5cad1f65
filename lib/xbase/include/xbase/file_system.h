// FileSystem: the engine's only way to the disk, so tests can run it on
// memory or on a file system that fails on purpose.  HostFileSystem is the
// real one (POSIX); MemFileSystem and FaultyFileSystem live in xbase_testing.
// Paths are plain strings in the host's form; the DOS layer (dos_fs.h) maps
// the system's drive-and-backslash paths onto them.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/status.h"

namespace xbase {

// An open file.  Every write goes to the operating system before it returns
// (no user-space buffering), so a killed program loses nothing written.
class File {
 public:
  virtual ~File() = default;
  // Reads up to n bytes at `offset` into *out (fewer at end of file).
  virtual Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) = 0;
  virtual Status WriteAt(std::uint64_t offset, std::string_view data) = 0;
  virtual Status Truncate(std::uint64_t size) = 0;
  virtual Status Sync() = 0;
  // Starts writing what was written so far to the disk without waiting
  // for it, so that a Sync later has less left to wait for.  A hint: it
  // makes nothing durable and may do nothing at all.
  virtual void StartWriteBack() {}
  virtual Result<std::uint64_t> Size() = 0;
  // Takes an advisory lock on the whole file (open-file-description lock on
  // the host), held until the file is closed.  Locked when another open
  // file holds a conflicting one.
  virtual Status Lock(bool exclusive) = 0;
};

enum class OpenMode {
  kRead,             // existing file, read only
  kReadWrite,        // existing file
  kReadWriteOwn,     // existing file of our own making (a scratch file or a
                     // marker): a link of that name is refused, not followed
  kCreate,           // create or truncate, read and write
  kCreateExclusive,  // create; fails when the name exists (also a link, which
                     // is never followed: a scratch file is always a new file)
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;
  virtual Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) = 0;
  // Atomically replaces `to` with `from`.
  virtual Status Rename(const std::string& from, const std::string& to) = 0;
  virtual Status Remove(const std::string& path) = 0;
  virtual bool Exists(const std::string& path) = 0;
  virtual bool IsDirectory(const std::string& path) = 0;
  // Names (not paths) of the entries of a directory.
  virtual Result<std::vector<std::string>> List(const std::string& dir) = 0;
  // Makes a rename or creation in `dir` durable.
  virtual Status SyncDir(const std::string& dir) = 0;
  // Free bytes of the file system holding `path`.
  virtual Result<std::uint64_t> FreeSpace(const std::string& path) = 0;

  // Where a write through the name `path` would land.  Links are followed,
  // a last one that points at nothing too, so two names of one file, or a
  // dangling link and the file it would create, give the same `path`.
  struct Target {
    std::string path;    // the file reached: links followed, the directory
                         // part made canonical (as far as it exists)
    bool named = false;  // `path` as given is there: a file, a directory or
                         // a link (also one that points at nothing)
    bool reached = false;  // the file reached exists
    // Of the file reached, when it exists and the file system tells (both
    // 0 otherwise): equal pairs are one file, whatever its names.
    std::uint64_t device = 0, inode = 0;
  };
  // This default knows no links: the path itself, named and reached when
  // it exists.  Fails only when the lookup itself fails (a loop of links).
  virtual Result<Target> Follow(const std::string& path) {
    const bool there = Exists(path);
    return Target{path, there, there, 0, 0};
  }
};

// The real file system of the host.  One shared instance.
FileSystem& HostFileSystem();

// ---- Helpers shared by every file format ------------------------------------

// The directory part of `path`, host or DOS form: "/a/b" of "/a/b/c.dbf",
// "/" of "/c.dbf", "C:\" of "C:\X.DBF", "C:" of "C:X.DBF", "." of "X.DBF".
std::string DirectoryOf(std::string_view path);

// Wildcard match of a file name: '*' any run of characters, '?' any one
// character, ASCII letters without regard to case ("*.dbt" matches
// "Recipes.DBT").
bool WildcardMatch(std::string_view pattern, std::string_view name);

// ---- Scratch files of whole-file rewrites ------------------------------------
//
// A whole-file rewrite writes its new files under scratch names and only
// then renames them over the files they replace.  The engine has no scratch
// names of its own: a ScratchNamer gives them.  Every scratch file is
// created exclusively (kCreateExclusive), so a name that exists, a user's
// file or a link, is never written, read or removed by a rewrite.

// One file of a rewrite: `from`, the new file (complete and synced), is to be
// renamed over `to`.
struct FileMove {
  std::string from, to;
  bool operator==(const FileMove&) const = default;
};

class ScratchNamer {
 public:
  virtual ~ScratchNamer() = default;
  // The name under which the new version of `path` is written: a path of
  // the same directory (so the rename stays on one file system) that no
  // file has.  Called once for each file of a rewrite.
  virtual std::string ScratchFor(const std::string& path) = 0;
};

// The namer of rewrites that put their files in place themselves (Pack,
// Zap, IndexOn, Create without a namer): the file's base name, a dot and
// eight random hexadecimal digits, then the file's extension
// ("FOOD.DBF" -> "FOOD.3FA9C01B.DBF"), a name no file has yet.
class RandomScratchNamer final : public ScratchNamer {
 public:
  explicit RandomScratchNamer(FileSystem& fs) : fs_(fs) {}
  std::string ScratchFor(const std::string& path) override;

 private:
  FileSystem& fs_;
};

// Renames each move's `from` over its `to`, in order, then syncs each
// directory once.  Each file is replaced whole; several files are not
// replaced as one (a crash among the renames leaves some moved).  Stops at
// the first failure.
Status RenameAll(FileSystem& fs, const std::vector<FileMove>& moves);

// Reads a whole file (at most `limit` bytes; InvalidArgument beyond that).
Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path,
                                  std::uint64_t limit = 64u << 20);

// Makes `scratch_path` (already written through `scratch`) replace `path`:
// syncs the file, renames it over `path`, syncs the directory.  On a failure
// before the rename the scratch file is removed and `path` is as it was; a
// failure of the final directory sync is reported with the new file in place.
Status CommitScratch(FileSystem& fs, File& scratch, const std::string& scratch_path,
                     const std::string& path);

// Whole-file rewrite of `path` with `contents`: a scratch file (named by a
// RandomScratchNamer) is written, synced and renamed over the old file, so a
// failure at any moment leaves either the old or the new file whole.
Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view contents);

// Writes `contents` as the new file `path`, which must not exist (created
// exclusively, never through a link), and syncs it.  A failure removes what
// was written.  For scratch files whose caller puts them in place.
Status WriteNewFile(FileSystem& fs, const std::string& path, std::string_view contents);

}  // namespace xbase
