// The new state of a recipe file, made whole under a scratch stem beside it
// (data/scratch_table.h) and put in place by one commit, whatever the size
// of the change: the new table and memo file are written in a work area of
// their own -- starting as a copy of the old ones (an append) or empty (a
// rewrite) -- the index is built there on "rnum", and Commit renames the
// memo file, the index and last the table over the old ones, every file
// synced first.  Until then the recipe file is untouched; Erase (or the
// destructor) removes the scratch files and leaves it so.
//
// The caller holds the recipe file open (and so locked against other
// copies) in its own work area from before Open until after Commit.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "data/scratch_table.h"
#include "xbase/dbf.h"
#include "xbase/table_append.h"
#include "xbase/work_area.h"

namespace pantrix {

class RecipeScratch {
 public:
  // Reserves the stem beside `table` (the recipe file's FN[5]; `memo` and
  // `index` its FN[6] and NX[6]); a marker that cannot be made goes to the
  // error report with its Retry question, as a failure of `proc`.
  RecipeScratch(Session& s, std::string_view proc, std::string table, std::string memo, std::string index);
  RecipeScratch(const RecipeScratch&) = delete;
  RecipeScratch& operator=(const RecipeScratch&) = delete;

  // Makes the new table -- a copy of the old table and memo file, or, with
  // `fields` not empty, an empty table of those fields -- and starts the
  // batched append to it.
  xbase::Status Open(const std::vector<xbase::FieldDef>& fields = {});
  // REQUIRES: Open() succeeded, Build() not yet called.
  xbase::TableAppender& append() { return *appender_; }
  // Writes what is left, builds the index and closes the new files.
  xbase::Status Build();

  // Puts the three files in place (synced).  Failures go to the error
  // report.
  void Commit();
  // The same together with `other`'s moves, in one decision.
  void CommitWith(ScratchTable& other, const std::vector<ScratchTable::Move>& other_moves);

  // Removes the scratch files (after a Commit: what is left of them).
  void Erase();

 private:
  std::vector<ScratchTable::Move> Moves() const;

  Session& s_;
  std::string proc_;
  std::string table_, memo_, index_;
  std::string index_scratch_;  // the new index's name under the stem
  ScratchTable stem_;
  xbase::Workspace work_;  // the new table, in its area 1
  std::optional<xbase::TableAppender> appender_;
};

}  // namespace pantrix
