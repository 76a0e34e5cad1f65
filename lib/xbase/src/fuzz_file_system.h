// An in-memory FileSystem for the fuzz targets of the table, memo and
// memory-file readers (they link the engine alone, without xbase_testing).
// Files live in one map; every size is capped so that a fuzz input cannot
// ask for gigabytes.
#pragma once
#include <cstring>
#include <map>
#include <memory>
#include <string>

#include "xbase/file_system.h"

namespace xbase::fuzz {

// Keeps a small file system in a map from path to shared byte string, so readers can run without
// touching the disk. Put seeds a file, Open wraps its string in a OneFile, and reads, writes and
// truncations then act on that same string. Two opens of one path therefore see each other's
// writes at once. Locks and syncs succeed without doing anything, and "/" is the one path that
// counts as a directory.
class FuzzFileSystem final : public FileSystem {
 public:
  static constexpr std::uint64_t kMaxFile = 64u << 20;

  // Swaps in a new string rather than editing the old one, so a OneFile opened earlier goes on
  // with the old bytes.
  void Put(const std::string& path, std::string bytes) {
    files_[path] = std::make_shared<std::string>(std::move(bytes));
  }

  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    auto it = files_.find(path);
    if (it == files_.end()) {
      if (mode == OpenMode::kRead || mode == OpenMode::kReadWrite) return Status::NotFound(path);
      it = files_.emplace(path, std::make_shared<std::string>()).first;
    } else if (mode == OpenMode::kCreateExclusive) {
      return Status::IOError(path + " exists");
    } else if (mode == OpenMode::kCreate) {
      // Clears in place, unlike Put: files already open on this path become empty too.
      it->second->clear();
    }
    return std::unique_ptr<File>(new OneFile(it->second));
  }
  Status Rename(const std::string& from, const std::string& to) override {
    auto it = files_.find(from);
    if (it == files_.end()) return Status::NotFound(from);
    auto node = it->second;
    // The bytes are held in node before the erase, so renaming a path to itself keeps the file.
    files_.erase(it);
    files_[to] = std::move(node);
    return Status::Ok();
  }
  Status Remove(const std::string& path) override {
    return files_.erase(path) ? Status::Ok() : Status::NotFound(path);
  }
  bool Exists(const std::string& path) override { return files_.count(path) > 0 || path == "/"; }
  bool IsDirectory(const std::string& path) override { return path == "/"; }
  Result<std::vector<std::string>> List(const std::string&) override {
    std::vector<std::string> names;
    // Drops the first character, taken to be the leading slash: "/a.dbf" is listed as "a.dbf".
    for (const auto& [p, f] : files_) names.push_back(p.substr(1));
    return names;
  }
  Status SyncDir(const std::string&) override { return Status::Ok(); }
  Result<std::uint64_t> FreeSpace(const std::string&) override { return kMaxFile; }

 private:
  class OneFile final : public File {
   public:
    explicit OneFile(std::shared_ptr<std::string> bytes) : bytes_(std::move(bytes)) {}
    Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
      out->clear();
      // assign throws when offset is past the end, hence the test; it cuts n to the bytes left, so
      // reads near the end come back short.
      if (offset < bytes_->size()) out->assign(*bytes_, static_cast<std::size_t>(offset), n);
      return Status::Ok();
    }
    Status WriteAt(std::uint64_t offset, std::string_view data) override {
      if (offset + data.size() > kMaxFile) return Status::IOError("file too large");
      const auto end = static_cast<std::size_t>(offset + data.size());
      if (bytes_->size() < end) bytes_->resize(end, '\0');
      if (!data.empty()) std::memcpy(bytes_->data() + offset, data.data(), data.size());
      return Status::Ok();
    }
    Status Truncate(std::uint64_t size) override {
      if (size > kMaxFile) return Status::IOError("file too large");
      bytes_->resize(static_cast<std::size_t>(size), '\0');
      return Status::Ok();
    }
    Status Sync() override { return Status::Ok(); }
    Result<std::uint64_t> Size() override { return static_cast<std::uint64_t>(bytes_->size()); }
    Status Lock(bool) override { return Status::Ok(); }

   private:
    std::shared_ptr<std::string> bytes_;
  };

  std::map<std::string, std::shared_ptr<std::string>> files_;
};

}  // namespace xbase::fuzz
