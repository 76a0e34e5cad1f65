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
  virtual Result<std::uint64_t> Size() = 0;
  // Takes an advisory lock on the whole file (open-file-description lock on
  // the host), held until the file is closed.  Locked when another open
  // file holds a conflicting one.
  virtual Status Lock(bool exclusive) = 0;
};

enum class OpenMode {
  kRead,             // existing file, read only
  kReadWrite,        // existing file
  kCreate,           // create or truncate, read and write
  kCreateExclusive,  // create; fails when the name exists (also a link)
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

// The name of the scratch file a whole-file rewrite of `path` writes first
// (beside it, in the same directory, so the rename stays on one file system).
std::string ScratchPathFor(std::string_view path);

// Reads a whole file (at most `limit` bytes; InvalidArgument beyond that).
Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path,
                                  std::uint64_t limit = 64u << 20);

// Makes `scratch_path` (already written through `scratch`) replace `path`:
// syncs the file, renames it over `path`, syncs the directory.  On a failure
// before the rename the scratch file is removed and `path` is as it was; a
// failure of the final directory sync is reported with the new file in place.
Status CommitScratch(FileSystem& fs, File& scratch, const std::string& scratch_path,
                     const std::string& path);

// Whole-file rewrite of `path` with `contents`: a scratch file is written,
// synced and renamed over the old file, so a failure at any moment leaves
// either the old or the new file whole.
Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view contents);

}  // namespace xbase
