/*
 * Keeps a file tree in two sorted containers: files_ maps a normalized path to a shared node, and
 * dirs_ holds the directory paths. Calls that take a path bring it to one form first, so different
 * spellings of a name meet at one key. Open checks the tree and hands out a MemFile that shares
 * the node, not the name. Bytes and locks are therefore common to the handles on that node and
 * outlive a rename or removal.
 */
#include "mem_file_system.h"

#include <vector>

namespace xbase {

// The locks are counted here, not in the handle, so that separate opens see each other's.
// exclusive_lock is true only while shared_locks is 0.
struct MemFileSystem::Node {
  std::string data;
  int shared_locks = 0;
  bool exclusive_lock = false;
};

namespace {

class MemFile final : public File {
 public:
  MemFile(std::string path, std::shared_ptr<MemFileSystem::Node> node, bool writable)
      : path_(std::move(path)), node_(std::move(node)), writable_(writable) {}
  ~MemFile() override { Unlock(); }
  // A copy would carry lock_ along and give the same lock back twice.
  MemFile(const MemFile&) = delete;
  MemFile& operator=(const MemFile&) = delete;

  Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
    const std::string& d = node_->data;
    // Reading at or past the end is no error: it gives an empty string. A read that runs over the
    // end is cut short: with 10 bytes, offset 8 and n 4 give 2 bytes.
    if (offset >= d.size()) {
      out->clear();
      return Status::Ok();
    }
    const std::size_t start = static_cast<std::size_t>(offset);
    out->assign(d, start, std::min(n, d.size() - start));
    return Status::Ok();
  }

  Status WriteAt(std::uint64_t offset, std::string_view data) override {
    if (!writable_) return Status::IOError(path_ + ": opened for reading only");
    std::string& d = node_->data;
    const std::size_t start = static_cast<std::size_t>(offset);
    // Grow first, filling any gap with zeros, so that replace overwrites exactly data.size()
    // bytes. With 3 bytes in the file, writing 2 at offset 5 makes it 7 long, with bytes 3 and 4
    // zero.
    if (d.size() < start + data.size()) d.resize(start + data.size(), '\0');
    d.replace(start, data.size(), data);
    return Status::Ok();
  }

  Status Truncate(std::uint64_t size) override {
    if (!writable_) return Status::IOError(path_ + ": opened for reading only");
    node_->data.resize(static_cast<std::size_t>(size), '\0');
    return Status::Ok();
  }

  Status Sync() override { return Status::Ok(); }
  Result<std::uint64_t> Size() override { return static_cast<std::uint64_t>(node_->data.size()); }

  Status Lock(bool exclusive) override {
    if (exclusive && !writable_) return Status::IOError(path_ + ": opened for reading only");
    // The handle's own lock goes first, or it would conflict with itself when changing from shared
    // to exclusive. With two shared holders, one asking for exclusive drops the count to 1 and is
    // still refused; it then holds no lock at all.
    Unlock();
    if (node_->exclusive_lock || (exclusive && node_->shared_locks > 0))
      return Status::Locked(path_ + " is in use");
    if (exclusive)
      node_->exclusive_lock = true;
    else
      ++node_->shared_locks;
    lock_ = exclusive ? 2 : 1;
    return Status::Ok();
  }

 private:
  void Unlock() {
    if (lock_ == 2) node_->exclusive_lock = false;
    if (lock_ == 1) --node_->shared_locks;
    lock_ = 0;
  }

  std::string path_;
  std::shared_ptr<MemFileSystem::Node> node_;
  bool writable_;
  int lock_ = 0;  // 0 none, 1 shared, 2 exclusive
};

}  // namespace

MemFileSystem::MemFileSystem() { dirs_.insert("/"); }
MemFileSystem::~MemFileSystem() = default;

// Splits at each "/" and rebuilds from the root, dropping empty parts and "."; ".." removes the
// part before it and does nothing at the root. "a//b/../c/" becomes "/a/c", and an empty path
// becomes "/".
std::string MemFileSystem::Normalize(const std::string& path) {
  std::vector<std::string> parts;
  std::size_t i = 0;
  while (i <= path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string part = path.substr(i, j - i);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(std::move(part));
    }
    i = j + 1;
  }
  std::string out;
  for (const auto& p : parts) out += "/" + p;
  return out.empty() ? "/" : out;
}

// Needs a normalized path, which has at least the leading slash. "/a/b" gives "/a"; "/a" and "/"
// both give "/".
std::string MemFileSystem::Parent(const std::string& normalized) {
  const std::size_t slash = normalized.rfind('/');
  return slash == 0 ? "/" : normalized.substr(0, slash);
}

Status MemFileSystem::MakeDir(const std::string& path) {
  std::string p = Normalize(path);
  if (files_.count(p)) return Status::InvalidArgument(path + " is a file");
  // Climbs from the wanted directory towards the root and stops at the first one that exists,
  // since the parents of an existing directory were made with it.
  while (p != "/" && !dirs_.count(p)) {
    if (files_.count(p)) return Status::InvalidArgument(p + " is a file");
    dirs_.insert(p);
    p = Parent(p);
  }
  return Status::Ok();
}

void MemFileSystem::SetFile(const std::string& path, std::string contents) {
  const std::string p = Normalize(path);
  (void)MakeDir(Parent(p));
  // A new node rather than new bytes in the old one: handles already open keep the former contents
  // and locks.
  auto node = std::make_shared<Node>();
  node->data = std::move(contents);
  files_[p] = std::move(node);
}

std::optional<std::string> MemFileSystem::FileContents(const std::string& path) const {
  auto it = files_.find(Normalize(path));
  if (it == files_.end()) return std::nullopt;
  return it->second->data;
}

Result<std::unique_ptr<File>> MemFileSystem::Open(const std::string& path, OpenMode mode) {
  const std::string p = Normalize(path);
  if (dirs_.count(p)) return Status::InvalidArgument(path + " is a directory");
  if (!dirs_.count(Parent(p))) return Status::NotFound(path + ": no such directory");
  auto it = files_.find(p);
  switch (mode) {
    case OpenMode::kRead:
    case OpenMode::kReadWrite:
    case OpenMode::kReadWriteOwn:
      if (it == files_.end()) return Status::NotFound(path + ": no such file");
      break;
    // Unlike SetFile, this empties the existing node in place, so handles already open see the
    // file shrink to nothing, and locks held on it still count.
    case OpenMode::kCreate:
      if (it == files_.end())
        it = files_.emplace(p, std::make_shared<Node>()).first;
      else
        it->second->data.clear();
      break;
    case OpenMode::kCreateExclusive:
      if (it != files_.end()) return Status::IOError(path + ": file exists");
      it = files_.emplace(p, std::make_shared<Node>()).first;
      break;
  }
  // The handle keeps the path as the caller wrote it, for error messages only. Every mode but
  // kRead may write.
  return std::unique_ptr<File>(
      std::make_unique<MemFile>(path, it->second, mode != OpenMode::kRead));
}

Status MemFileSystem::Rename(const std::string& from, const std::string& to) {
  const std::string f = Normalize(from), t = Normalize(to);
  auto it = files_.find(f);
  if (it == files_.end()) return Status::NotFound(from + ": no such file");
  if (dirs_.count(t)) return Status::IOError(to + " is a directory");
  if (!dirs_.count(Parent(t))) return Status::NotFound(to + ": no such directory");
  if (f == t) return Status::Ok();
  // Holds the node while its old entry is erased. A file already at the target loses its name
  // here, but its open handles still hold its node.
  auto node = it->second;
  files_.erase(it);
  files_[t] = std::move(node);
  return Status::Ok();
}

Status MemFileSystem::Remove(const std::string& path) {
  // Only files are looked up, so a directory's path gives NotFound.
  if (files_.erase(Normalize(path)) == 0) return Status::NotFound(path + ": no such file");
  return Status::Ok();
}

bool MemFileSystem::Exists(const std::string& path) {
  const std::string p = Normalize(path);
  return files_.count(p) > 0 || dirs_.count(p) > 0;
}

bool MemFileSystem::IsDirectory(const std::string& path) { return dirs_.count(Normalize(path)) > 0; }

Result<std::vector<std::string>> MemFileSystem::List(const std::string& dir) {
  const std::string d = Normalize(dir);
  if (!dirs_.count(d)) return Status::NotFound(dir + ": no such directory");
  // The closing slash keeps "/data" from matching "/database/x". For "/d", "/d/a.dbf" gives
  // "a.dbf", while "/d/sub/x" is left out because another slash follows the prefix. Files come
  // first, then directories, each group in name order.
  const std::string prefix = d == "/" ? "/" : d + "/";
  std::vector<std::string> names;
  auto add = [&](const std::string& p) {
    if (p.size() > prefix.size() && p.compare(0, prefix.size(), prefix) == 0 &&
        p.find('/', prefix.size()) == std::string::npos)
      names.push_back(p.substr(prefix.size()));
  };
  for (const auto& [p, node] : files_) add(p);
  for (const auto& p : dirs_) add(p);
  return names;
}

Status MemFileSystem::SyncDir(const std::string& dir) {
  if (!dirs_.count(Normalize(dir))) return Status::NotFound(dir + ": no such directory");
  return Status::Ok();
}

Result<std::uint64_t> MemFileSystem::FreeSpace(const std::string& path) {
  if (!Exists(path)) return Status::NotFound(path + ": no such file or directory");
  // A set figure: writing files does not lower it.
  return free_space_;
}

}  // namespace xbase
