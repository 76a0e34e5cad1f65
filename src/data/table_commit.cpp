/*
 * Gathers rewrites of open tables and swaps them in together. Each rewrite goes under one scratch
 * stem, adds its renames to moves_ and notes its area; Commit carries out the whole list, then
 * turns the noted areas to the new files.
 */
#include "data/table_commit.h"

#include <algorithm>

#include "ui/error_report.h"

namespace pantrix {

TableCommit::TableCommit(Session& s, std::string_view proc, std::string_view target)
    : s_(s), proc_(proc), scratch_(s, proc, target) {}

void TableCommit::Touched(int area) {
  // Packing and then indexing area 2 lists it once, so Commit has it take up its files once.
  if (std::find(areas_.begin(), areas_.end(), area) == areas_.end()) areas_.push_back(area);
}

void TableCommit::Pack(int area, const xbase::RecordFilter& keep) {
  // The rewrite acts on the selected area, so the caller's selection is kept and put back.
  const int was = s_.db.selected();
  Check(s_, proc_, s_.db.Select(area));
  Check(s_, proc_, s_.db.PackAside(scratch_, &moves_, keep));
  Touched(area);
  Check(s_, proc_, s_.db.Select(was));
}

void TableCommit::Zap(int area) {
  const int was = s_.db.selected();
  Check(s_, proc_, s_.db.Select(area));
  Check(s_, proc_, s_.db.ZapAside(scratch_, &moves_));
  Touched(area);
  Check(s_, proc_, s_.db.Select(was));
}

void TableCommit::IndexOn(int area, std::string_view key, const std::string& ntx) {
  const int was = s_.db.selected();
  Check(s_, proc_, s_.db.Select(area));
  Check(s_, proc_, s_.db.IndexAside(key, ntx, scratch_, &moves_));
  Touched(area);
  Check(s_, proc_, s_.db.Select(was));
}

void TableCommit::Commit() {
  scratch_.Commit(proc_, moves_);
  scratch_.Erase();  // the stem's marker goes at once, not when this does
  const int was = s_.db.selected();
  for (int area : areas_) {
    Check(s_, proc_, s_.db.Select(area));
    // An area closed since its rewrite is skipped.
    if (s_.db.Used()) Check(s_, proc_, s_.db.TakeRewritten());
  }
  Check(s_, proc_, s_.db.Select(was));
}

void PackTable(Session& s, std::string_view proc, int area, std::string_view target,
               const xbase::RecordFilter& keep) {
  TableCommit commit(s, proc, target);
  commit.Pack(area, keep);
  commit.Commit();
  // Commit puts back the earlier selection, which may be another area.
  Check(s, proc, s.db.Select(area));
}

}  // namespace pantrix
