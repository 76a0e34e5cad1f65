// MemFileSystem: a FileSystem held in memory, for tests and fuzzers of the
// engine.  Paths use "/" and are taken from the root ("a/b" is "/a/b"; "."
// and ".." are resolved).  "/" exists at the start; other directories are
// made with MakeDir.  Files behave as POSIX files do: a removed or
// renamed-over file stays readable through handles already open, and locks
// belong to the open file (as OFD locks do), so two opens of one file
// conflict.  Not thread-safe.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "xbase/file_system.h"

namespace xbase {

class MemFileSystem final : public FileSystem {
 public:
  MemFileSystem();
  ~MemFileSystem() override;

  // Creates `path` and any missing parents.
  Status MakeDir(const std::string& path);
  // Puts a file (replacing any), creating missing parent directories.
  void SetFile(const std::string& path, std::string contents);
  // The file's bytes, or nullopt when there is no such file.
  std::optional<std::string> FileContents(const std::string& path) const;
  // What FreeSpace answers for any existing path (default 1 GiB).
  void SetFreeSpace(std::uint64_t bytes) { free_space_ = bytes; }

  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  Result<std::vector<std::string>> List(const std::string& dir) override;
  Status SyncDir(const std::string& dir) override;
  Result<std::uint64_t> FreeSpace(const std::string& path) override;

  struct Node;  // one file's bytes and locks, shared with its open handles

 private:
  static std::string Normalize(const std::string& path);
  static std::string Parent(const std::string& normalized);

  std::map<std::string, std::shared_ptr<Node>> files_;
  std::set<std::string> dirs_;
  std::uint64_t free_space_ = std::uint64_t{1} << 30;
};

}  // namespace xbase
