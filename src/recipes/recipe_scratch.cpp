/*
 * Open fills a private workspace under the scratch stem, Build flushes the appender and indexes
 * the result, and a commit hands Moves() to the stem. Errors up to Build come back as a Status,
 * and Moves() needs the index name that only a successful Build records.
 */
#include "recipes/recipe_scratch.h"

#include <utility>

#include "recipes/recipe_file.h"

namespace pantrix {

// Members initialise in declaration order, so stem_ must read table_, as `table` has been moved
// from by then.
RecipeScratch::RecipeScratch(Session& s, std::string_view proc, std::string table, std::string memo,
                             std::string index)
    : s_(s),
      proc_(proc),
      table_(std::move(table)),
      memo_(std::move(memo)),
      index_(std::move(index)),
      stem_(s, proc, table_),
      work_(s.fs) {}

xbase::Status RecipeScratch::Open(const std::vector<xbase::FieldDef>& fields) {
  if (fields.empty()) {
    xbase::Status st = stem_.CopyIn(table_, stem_.path());
    // The memo copy shares the table's stem because Use below is given only the table's path.
    if (st.ok()) st = stem_.CopyIn(memo_, stem_.With(".DBT"));
    if (!st.ok()) return st;
  } else {
    auto made = xbase::Table::CreateNew(s_.fs, stem_.path(), fields);
    if (!made.ok()) return made.status();
  }
  xbase::Status st = work_.Use(stem_.path());
  if (!st.ok()) return st;
  auto appender = work_.StartAppend();
  if (!appender.ok()) return appender.status();
  appender_.emplace(std::move(*appender));
  return xbase::Status::Ok();
}

xbase::Status RecipeScratch::Build() {
  xbase::Status st = appender_->Flush();
  appender_.reset();
  // Written under the stem and not renamed: the commit puts it in place.
  std::vector<ScratchTable::Move> moves;
  if (st.ok()) st = work_.IndexAside(recipe_file::kIndexKey, index_, stem_, &moves);
  // Moves() has room for one index file, so zero or two moves fail here and leave index_scratch_
  // unset.
  if (st.ok() && moves.size() == 1) index_scratch_ = moves.front().from;
  else if (st.ok()) st = xbase::Status::InvalidArgument("the index of " + table_ + " was written as " + std::to_string(moves.size()) + " files");
  // Reached after a failure too, so the new files are closed before any rename or erase.
  work_.CloseAll();
  return st;
}

// The table last: a recipe table that is there has its memo file and
// index.
std::vector<ScratchTable::Move> RecipeScratch::Moves() const {
  return {{stem_.With(".DBT"), memo_}, {index_scratch_, index_}, {stem_.path(), table_}};
}

void RecipeScratch::Commit() { stem_.Commit(proc_, Moves()); }

void RecipeScratch::CommitWith(ScratchTable& other, const std::vector<ScratchTable::Move>& other_moves) {
  stem_.CommitWith(proc_, Moves(), other, other_moves);
}

void RecipeScratch::Erase() {
  appender_.reset();
  work_.CloseAll();
  stem_.Erase();
}

}  // namespace pantrix
