/*
 * Stands between a caller and a base file system, counts changing operations before passing them
 * on, and refuses those that the armed fault selects. Beside the live base it keeps a model of
 * what a crash would leave: by_path_ leads from a tracked name to the Inode with its last synced
 * bytes, and dir_snapshots_ holds the entries a directory had before its first unsynced change.
 * Both are read from the base, so they must be recorded before the base is altered.
 * DropUnsyncedData writes this model back over the base.
 */
#include "faulty_file_system.h"

namespace xbase {

struct FaultyFileSystem::Inode {
  std::string durable;  // the bytes a crash leaves
};

namespace {

// Asks the wrapper for leave before a write, truncation or sync, then acts on the base file. The
// Inode is shared with the wrapper's maps, so a Sync after a rename still updates the bytes
// tracked under the new name. The FaultyFileSystem must outlive this file.
class FaultyFile final : public File {
 public:
  FaultyFile(FaultyFileSystem& fs, std::unique_ptr<File> base,
             std::shared_ptr<FaultyFileSystem::Inode> inode)
      : fs_(fs), base_(std::move(base)), inode_(std::move(inode)) {}

  Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
    return base_->ReadAt(offset, n, out);
  }
  Status WriteAt(std::uint64_t offset, std::string_view data) override {
    bool short_write = false;
    Status s = fs_.BeforeWrite(data, &short_write);
    // Half the data lands and the caller still gets the error: of "3333" the file receives "33".
    // The injected failure in s is what counts, so the result of this write is dropped.
    if (short_write) (void)base_->WriteAt(offset, data.substr(0, data.size() / 2));
    if (!s.ok()) return s;
    return base_->WriteAt(offset, data);
  }
  Status Truncate(std::uint64_t size) override {
    bool short_write = false;
    Status s = fs_.BeforeWrite({}, &short_write);
    if (!s.ok()) return s;
    return base_->Truncate(size);
  }
  // The durable bytes are replaced only after the base has synced, by reading the whole file back.
  // When the sync fails, injected or real, a crash still restores the previous ones.
  Status Sync() override {
    Status s = fs_.BeforeSync();
    if (!s.ok()) return s;
    s = base_->Sync();
    if (!s.ok()) return s;
    auto size = base_->Size();
    if (!size.ok()) return size.status();
    return base_->ReadAt(0, static_cast<std::size_t>(*size), &inode_->durable);
  }
  Result<std::uint64_t> Size() override { return base_->Size(); }
  Status Lock(bool exclusive) override { return base_->Lock(exclusive); }

 private:
  FaultyFileSystem& fs_;
  std::unique_ptr<File> base_;
  std::shared_ptr<FaultyFileSystem::Inode> inode_;
};

}  // namespace

FaultyFileSystem::FaultyFileSystem(FileSystem& base) : ForwardingFileSystem(base) {}
FaultyFileSystem::~FaultyFileSystem() = default;

void FaultyFileSystem::FailWrite(int n, bool short_write, bool sticky) {
  ClearFaults();
  fail_write_ = n;
  short_write_ = short_write;
  sticky_ = sticky;
}

void FaultyFileSystem::FailSync(int n) {
  ClearFaults();
  fail_sync_ = n;
}

void FaultyFileSystem::FailRename(int n) {
  ClearFaults();
  fail_rename_ = n;
}

void FaultyFileSystem::CrashAfter(int n) {
  ClearFaults();
  crash_after_ = n;
}

// Every arming call runs this first, so one kind of fault is armed at a time and fault_hit_ must
// be read before the next arming. The durable model is left alone.
void FaultyFileSystem::ClearFaults() {
  writes_ = syncs_ = renames_ = operations_ = 0;
  crash_after_ = -1;
  fail_write_ = fail_sync_ = fail_rename_ = 0;
  short_write_ = sticky_ = fault_hit_ = write_failed_ = false;
}

Status FaultyFileSystem::CountOperation() {
  ++operations_;
  // -1 means that no crash is planned. With CrashAfter(1) the first operation passes, as 1 > 1 is
  // false, and the second and all later ones fail.
  if (crash_after_ >= 0 && operations_ > crash_after_) {
    fault_hit_ = true;
    return Status::IOError("injected crash: the program is gone", 5);
  }
  return Status::Ok();
}

Status FaultyFileSystem::BeforeWrite(std::string_view data, bool* short_write) {
  Status crashed = CountOperation();
  if (!crashed.ok()) return crashed;
  ++writes_;
  // The count matches only once; write_failed_ is what keeps later writes failing when sticky_ is
  // set.
  if ((fail_write_ != 0 && writes_ == fail_write_) || (sticky_ && write_failed_)) {
    fault_hit_ = write_failed_ = true;
    *short_write = short_write_ && data.size() > 1;
    return Status::IOError("injected write failure (no space left on device)", 28);
  }
  return Status::Ok();
}

Status FaultyFileSystem::BeforeSync() {
  Status crashed = CountOperation();
  if (!crashed.ok()) return crashed;
  ++syncs_;
  if (fail_sync_ != 0 && syncs_ == fail_sync_) {
    fault_hit_ = true;
    return Status::IOError("injected sync failure", 5);
  }
  return Status::Ok();
}

std::string FaultyFileSystem::Join(const std::string& dir, const std::string& name) {
  return dir.empty() || dir.back() == '/' ? dir + name : dir + "/" + name;
}

// At first touch the base's present bytes are taken as durable, so this must run before the file
// is altered. A path without a readable file gets an empty Inode.
std::shared_ptr<FaultyFileSystem::Inode> FaultyFileSystem::InodeFor(const std::string& path) {
  auto it = by_path_.find(path);
  if (it != by_path_.end()) return it->second;
  auto inode = std::make_shared<Inode>();
  if (base().Exists(path) && !base().IsDirectory(path)) {
    auto data = ReadWholeFile(base(), path);
    if (data.ok()) inode->durable = std::move(*data);
  }
  by_path_[path] = inode;
  return inode;
}

void FaultyFileSystem::SnapshotDir(const std::string& dir) {
  // The first snapshot since the last SyncDir stands; a later one would already contain unsynced
  // changes.
  if (dir_snapshots_.count(dir)) return;
  std::map<std::string, std::shared_ptr<Inode>> entries;
  auto names = base().List(dir);
  if (names.ok()) {
    for (const auto& name : *names) {
      const std::string p = Join(dir, name);
      if (!base().IsDirectory(p)) entries[name] = InodeFor(p);
    }
  }
  dir_snapshots_[dir] = std::move(entries);
}

Result<std::unique_ptr<File>> FaultyFileSystem::Open(const std::string& path, OpenMode mode) {
  const bool creates = mode == OpenMode::kCreate || mode == OpenMode::kCreateExclusive;
  const bool existed = base().Exists(path);
  // A creation counts as an operation but not as a write, so it does not shift the n of FailWrite.
  if (creates && !existed) {
    Status s = CountOperation();
    if (!s.ok()) return s;
    SnapshotDir(DirectoryOf(path));
  }
  // Fetched before the base opens the file, because a creating mode empties it there; the old
  // bytes stay durable until the next Sync.
  std::shared_ptr<Inode> inode = existed ? InodeFor(path) : nullptr;
  if (creates && existed) {
    bool short_write = false;
    Status s = BeforeWrite({}, &short_write);  // the truncation is a write
    if (!s.ok()) return s;
  }
  auto file = base().Open(path, mode);
  if (!file.ok()) return file.status();
  if (inode == nullptr) {
    inode = std::make_shared<Inode>();  // new: durable bytes are none yet
    by_path_[path] = inode;
  }
  return std::unique_ptr<File>(std::make_unique<FaultyFile>(*this, std::move(*file), inode));
}

Status FaultyFileSystem::Rename(const std::string& from, const std::string& to) {
  Status crashed = CountOperation();
  if (!crashed.ok()) return crashed;
  ++renames_;
  if (fail_rename_ != 0 && renames_ == fail_rename_) {
    fault_hit_ = true;
    return Status::IOError("injected rename failure", 5);
  }
  // The snapshot of the target directory also keeps the Inode of a file about to be replaced,
  // which by_path_ forgets below.
  SnapshotDir(DirectoryOf(from));
  SnapshotDir(DirectoryOf(to));
  auto inode = InodeFor(from);
  Status s = base().Rename(from, to);
  if (!s.ok()) return s;
  by_path_.erase(from);
  by_path_[to] = inode;
  return Status::Ok();
}

Status FaultyFileSystem::Remove(const std::string& path) {
  Status crashed = CountOperation();
  if (!crashed.ok()) return crashed;
  SnapshotDir(DirectoryOf(path));
  Status s = base().Remove(path);
  if (s.ok()) by_path_.erase(path);
  return s;
}

Status FaultyFileSystem::SyncDir(const std::string& dir) {
  Status s = BeforeSync();
  if (!s.ok()) return s;
  s = base().SyncDir(dir);
  if (s.ok()) dir_snapshots_.erase(dir);
  return s;
}

// Works on base() directly, so a planned crash does not block it and nothing is counted. Directory
// entries are restored first, because they decide which Inode each name has when the bytes are
// written.
Status FaultyFileSystem::DropUnsyncedData() {
  auto put = [&](const std::string& path, const std::string& bytes) -> Status {
    auto f = base().Open(path, OpenMode::kCreate);
    if (!f.ok()) return f.status();
    return (*f)->WriteAt(0, bytes);
  };
  // Directories whose entries changed: back to the entries of their last sync.
  for (const auto& [dir, entries] : dir_snapshots_) {
    auto names = base().List(dir);
    if (names.ok()) {
      for (const auto& name : *names) {
        const std::string p = Join(dir, name);
        if (!entries.count(name) && !base().IsDirectory(p)) {
          Status s = base().Remove(p);
          if (!s.ok()) return s;
        }
        // Drops what unsynced changes tied to this name; the loop below ties snapshot names to
        // their old Inodes. After an unsynced rename of tmp over kept, both names get their own
        // bytes back.
        by_path_.erase(p);
      }
    }
    for (const auto& [name, inode] : entries) by_path_[Join(dir, name)] = inode;
  }
  dir_snapshots_.clear();
  // Every tracked file: back to its durable bytes.
  for (const auto& [path, inode] : by_path_) {
    // kCreate empties an existing file and makes a removed one anew, so exactly the durable bytes
    // remain.
    Status s = put(path, inode->durable);
    if (!s.ok()) return s;
  }
  ClearFaults();
  return Status::Ok();
}

}  // namespace xbase
