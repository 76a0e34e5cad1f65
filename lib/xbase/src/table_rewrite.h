// The whole-file rewrites of a table and its memo file (CREATE, PACK, ZAP)
// write new files under scratch names and rename them over the old ones.
// Table::CreateNew, PackTo and ZapTo write the new files under names their
// caller gives and rename nothing; the caller puts them in place (with a
// commit of its own that replaces the pair, and any indexes, as one) and
// then hands them to the table (TakeOver, Renamed).  Create, Pack and Zap
// without such a caller name the files with a RandomScratchNamer and rename
// them themselves, memo first, table last: each file is replaced whole, the
// pair not as one.
#pragma once
#include <string>
#include <vector>

#include "xbase/file_system.h"

namespace xbase {

// The moves that put a table written at `new_table` (with its memo file
// beside it when `with_memo`) over the table at `table` and its memo file
// `memo` (the memo's move first).
std::vector<FileMove> TableMoves(const std::string& new_table, const std::string& table,
                                 bool with_memo, const std::string& memo);

// Renames a table's moves in order (memo first, table last), each tried a
// second time when it fails, then syncs the directory (also tried twice).
// *placed tells how many were renamed: all of them when the result is ok,
// or when only the directory sync failed.
Status RenameTableFiles(FileSystem& fs, const std::vector<FileMove>& moves, std::size_t* placed);

// Removes the files a rewrite wrote at `new_table` (and its memo file).
void RemoveNewTable(FileSystem& fs, const std::string& new_table, bool with_memo);

}  // namespace xbase
