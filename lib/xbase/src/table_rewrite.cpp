/*
 * Lists the renames that swap a rewritten table in, performs them in list order, or deletes the
 * new files instead.
 */
#include "table_rewrite.h"

#include "xbase/dbf.h"

namespace xbase {

std::vector<FileMove> TableMoves(const std::string& new_table, const std::string& table,
                                 bool with_memo, const std::string& memo) {
  std::vector<FileMove> moves;
  // An empty `memo` sends the new memo file to the path derived from `table`.
  if (with_memo) moves.push_back({MemoPathFor(new_table), memo.empty() ? MemoPathFor(table) : memo});
  moves.push_back({new_table, table});
  return moves;
}

Status RenameTableFiles(FileSystem& fs, const std::vector<FileMove>& moves, std::size_t* placed) {
  *placed = 0;
  for (const FileMove& m : moves) {
    Status s = fs.Rename(m.from, m.to);
    if (!s.ok()) s = fs.Rename(m.from, m.to);
    if (!s.ok()) return s;
    // On a failed rename, moves[*placed] is the one that failed; earlier ones stay renamed.
    ++*placed;
  }
  if (moves.empty()) return Status::Ok();
  const std::string dir = DirectoryOf(moves.back().to);
  Status s = fs.SyncDir(dir);
  if (!s.ok()) s = fs.SyncDir(dir);
  return s;
}

// Remove failures are ignored, so files may remain.
void RemoveNewTable(FileSystem& fs, const std::string& new_table, bool with_memo) {
  (void)fs.Remove(new_table);
  if (with_memo) (void)fs.Remove(MemoPathFor(new_table));
}

}  // namespace xbase
