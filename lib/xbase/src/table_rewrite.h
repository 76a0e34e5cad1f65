// The whole-file rewrite of a table and its memo file (CREATE over an old
// table, PACK, ZAP).  One file is replaced by a rename; two files cannot be
// replaced by one rename, so the pair goes through a commit point:
//
//   1. the new memo file is written as "<memo>.new" and synced;
//   2. the new table is written as "<table>.tmp" and synced;
//   3. "<table>.tmp" is renamed to "<table>.new", the directory synced:
//      from here on the rewrite counts as done;
//   4. "<memo>.new" is renamed over the memo file, "<table>.new" over the
//      table, the directory synced.
//
// A crash before 3 leaves the old pair (and scratch files that the next
// rewrite or recovery removes); a crash after 3 is rolled forward by
// RecoverRewrite, which Table::Open runs under the table's lock.
#pragma once
#include <string>

#include "xbase/dbt.h"
#include "xbase/file_system.h"

namespace xbase {

struct RewritePaths {
  explicit RewritePaths(const std::string& table_path, bool with_memo);
  std::string table;          // the table file
  std::string table_scratch;  // step 2
  std::string table_new;      // step 3
  std::string memo;           // "" without a memo file
  std::string memo_new;       // step 1
};

// Steps 3 and 4 (the caller has done 1 and 2: both files written).  Syncs
// `table_file` (open on paths.table_scratch) and, with a memo, `memo_file`
// (on paths.memo_new) first.  On a failure before the commit point the
// scratch files are removed and the old files are untouched; *committed
// tells whether the commit point was passed (the new files are then in
// place, or will be after the next RecoverRewrite).
Status CommitRewrite(FileSystem& fs, const RewritePaths& paths, File& table_file, MemoFile* memo_file,
                     bool* committed);

// Removes the scratch files of a failed rewrite (before its commit point).
void DiscardRewrite(FileSystem& fs, const RewritePaths& paths);

// Finishes a rewrite that passed its commit point, or discards one that did
// not.  REQUIRES: the caller holds the table's lock (or the table does not
// exist), so no other rewrite is running.
Status RecoverRewrite(FileSystem& fs, const std::string& table_path);

}  // namespace xbase
