/*
 * Moves a freshly written table, with its memo file if there is one, into the place of the old
 * files, and repairs what an interrupted move left behind. RewritePaths derives the same names for
 * writer and recovery, so CommitRewrite and RecoverRewrite can communicate through the directory
 * alone. The presence of the table's new name decides between finishing and discarding.
 */
#include "table_rewrite.h"

#include "xbase/dbf.h"

namespace xbase {

// memo_new is built from memo, so memo must stay declared before it in the struct.
RewritePaths::RewritePaths(const std::string& table_path, bool with_memo)
    : table(table_path),
      table_scratch(ScratchPathFor(table_path)),
      table_new(table_path + ".new"),
      memo(with_memo ? MemoPathFor(table_path) : std::string()),
      memo_new(with_memo ? memo + ".new" : std::string()) {}

void DiscardRewrite(FileSystem& fs, const RewritePaths& paths) {
  (void)fs.Remove(paths.table_scratch);
  if (!paths.memo_new.empty()) (void)fs.Remove(paths.memo_new);
}

Status CommitRewrite(FileSystem& fs, const RewritePaths& paths, File& table_file, MemoFile* memo_file,
                     bool* committed) {
  *committed = false;
  const std::string dir = DirectoryOf(paths.table);
  if (memo_file == nullptr) {
    // One file: its rename is the commit point.
    Status s = table_file.Sync();
    if (s.ok()) s = fs.Rename(paths.table_scratch, paths.table);
    if (!s.ok()) {
      DiscardRewrite(fs, paths);
      return s;
    }
    *committed = true;
    return fs.SyncDir(dir);
  }
  Status s = memo_file->Sync();
  if (s.ok()) s = table_file.Sync();
  if (s.ok()) s = fs.Rename(paths.table_scratch, paths.table_new);
  if (s.ok()) s = fs.SyncDir(dir);
  if (!s.ok()) {
    // The scratch name being gone shows that this call's rename went through and the sync after it
    // failed.
    if (fs.Exists(paths.table_new) && !fs.Exists(paths.table_scratch)) {
      // Renamed, but its directory sync failed: not known to be durable, so
      // take it back rather than leave a half-committed pair behind.
      (void)fs.Remove(paths.table_new);
    }
    DiscardRewrite(fs, paths);
    return s;
  }
  *committed = true;
  // The memo goes first because table_new marks the commit: were the table renamed first, a crash
  // between the two would leave only memo_new, which RecoverRewrite deletes, pairing the new table
  // with the old memo.
  s = fs.Rename(paths.memo_new, paths.memo);
  if (s.ok()) s = fs.Rename(paths.table_new, paths.table);
  if (s.ok()) s = fs.SyncDir(dir);
  return s;
}

Status RecoverRewrite(FileSystem& fs, const std::string& table_path) {
  RewritePaths paths(table_path, /*with_memo=*/true);
  const bool table_new = fs.Exists(paths.table_new);
  const bool memo_new = fs.Exists(paths.memo_new);
  const bool scratch = fs.Exists(paths.table_scratch);
  if (!table_new && !memo_new && !scratch) return Status::Ok();
  if (scratch) {
    Status s = fs.Remove(paths.table_scratch);
    if (!s.ok()) return s;
  }
  if (table_new) {
    // Past the commit point: finish it.
    if (memo_new) {
      Status s = fs.Rename(paths.memo_new, paths.memo);
      if (!s.ok()) return s;
    }
    Status s = fs.Rename(paths.table_new, paths.table);
    if (!s.ok()) return s;
  } else if (memo_new) {
    Status s = fs.Remove(paths.memo_new);
    if (!s.ok()) return s;
  }
  return fs.SyncDir(DirectoryOf(table_path));
}

}  // namespace xbase
