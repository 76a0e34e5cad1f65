// ForwardingFileSystem: a file system that passes every call on to another
// one.  Test wrappers that count, log or alter some of the calls derive from
// it and override only those.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "xbase/file_system.h"

namespace xbase {

class ForwardingFileSystem : public FileSystem {
 public:
  explicit ForwardingFileSystem(FileSystem& base) : base_(base) {}  // `base` must outlive this

  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    return base_.Open(path, mode);
  }
  Status Rename(const std::string& from, const std::string& to) override { return base_.Rename(from, to); }
  Status Remove(const std::string& path) override { return base_.Remove(path); }
  bool Exists(const std::string& path) override { return base_.Exists(path); }
  bool IsDirectory(const std::string& path) override { return base_.IsDirectory(path); }
  Result<std::vector<std::string>> List(const std::string& dir) override { return base_.List(dir); }
  Status SyncDir(const std::string& dir) override { return base_.SyncDir(dir); }
  Result<std::uint64_t> FreeSpace(const std::string& path) override { return base_.FreeSpace(path); }
  Result<Target> Follow(const std::string& path) override { return base_.Follow(path); }

 protected:
  FileSystem& base() { return base_; }

 private:
  FileSystem& base_;
};

}  // namespace xbase
