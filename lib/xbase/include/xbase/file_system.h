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
};

// The real file system of the host.  One shared instance.
FileSystem& HostFileSystem();

}  // namespace xbase
