// FaultyFileSystem: wraps another FileSystem and makes it fail on purpose,
// for the fault loops of the whole-file rewrites (fail write 1, 2, ... N in
// turn and check that the old file is still whole), and simulates a crash
// by dropping what was never made durable.
//
//   MemFileSystem mem;  FaultyFileSystem fs(mem);
//   fs.FailWrite(3);                  // the third write from now fails
//   Status s = table->Pack();         // ... and so does the pack
//   fs.DropUnsyncedData();            // the machine "crashes"
//
// Writes are WriteAt and Truncate calls; syncs are File::Sync and SyncDir.
// Counting starts at construction and again at every Fail... or
// ClearFaults call.
//
// The crash model of DropUnsyncedData: a file's bytes are those of its last
// Sync (or those it had when this wrapper first touched it); a creation,
// rename or removal in a directory counts only after a SyncDir of that
// directory.  REQUIRES: no file opened through this wrapper is still open.
// Paths must be given in one spelling throughout (absolute, normalized).
// Not thread-safe.
#pragma once
#include <map>
#include <memory>
#include <string>

#include "forwarding_file_system.h"

namespace xbase {

class FaultyFileSystem final : public ForwardingFileSystem {
 public:
  explicit FaultyFileSystem(FileSystem& base);  // `base` must outlive this
  ~FaultyFileSystem() override;

  // The n-th write from now fails (n >= 1; 0 = none).  With `short_write`
  // it first writes the first half of its bytes, as a full disk does; with
  // `sticky` every later write fails as well.
  void FailWrite(int n, bool short_write = false, bool sticky = false);
  // The n-th sync (file or directory) from now fails.
  void FailSync(int n);
  // The n-th rename from now fails (nothing is renamed).
  void FailRename(int n);
  // A crash after `n` changing operations from now (writes, syncs, renames,
  // removals, creations): every later one fails and changes nothing, as if
  // the program had died there.  Follow with DropUnsyncedData.
  void CrashAfter(int n);
  // No more faults; counters restart.
  void ClearFaults();

  int writes() const { return writes_; }
  int syncs() const { return syncs_; }
  int renames() const { return renames_; }
  int operations() const { return operations_; }  // changing operations
  // True once a planned fault has happened.
  bool fault_hit() const { return fault_hit_; }

  // Simulates a crash (see the model above).
  Status DropUnsyncedData();

  // Exists, IsDirectory, List and FreeSpace pass straight on.
  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  Status SyncDir(const std::string& dir) override;

  struct Inode;  // the durable state of one file

  // Used by the files this wrapper opens.
  Status BeforeWrite(std::string_view data, bool* short_write);
  Status CountOperation();
  Status BeforeSync();

 private:
  std::shared_ptr<Inode> InodeFor(const std::string& path);
  void SnapshotDir(const std::string& dir);
  static std::string Join(const std::string& dir, const std::string& name);

  int writes_ = 0, syncs_ = 0, renames_ = 0, operations_ = 0, crash_after_ = -1;
  int fail_write_ = 0, fail_sync_ = 0, fail_rename_ = 0;
  bool short_write_ = false, sticky_ = false, fault_hit_ = false, write_failed_ = false;
  // Tracked files by their current name.
  std::map<std::string, std::shared_ptr<Inode>> by_path_;
  // For each directory changed since its last SyncDir: its entries then.
  std::map<std::string, std::map<std::string, std::shared_ptr<Inode>>> dir_snapshots_;
};

}  // namespace xbase
