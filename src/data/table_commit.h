// TableCommit: one whole-or-nothing change of tables of one directory.
// PACK, ZAP and INDEX ON of tables open in work areas are written whole as
// new files under one ScratchTable stem (the engine's ...Aside rewrites),
// synced, and put in place together by the stem's one Commit, which the
// next start finishes if a stop cuts it short.  Until Commit the tables and
// indexes in the areas are untouched; after it each area goes on with its
// new files.  A TableCommit destroyed without Commit (a failure reported
// and the program ending) leaves every file as it was.
//
//   TableCommit commit(s, kProc, s.g.FN[2]);
//   commit.Pack(masshop_table::kArea);            // MASSHOP + ITEMNO.NTX
//   commit.Pack(usrshop_table::kArea, keep_row);  // USRSHOP + UITEM.NTX
//   commit.Commit();
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "data/scratch_table.h"
#include "xbase/dbf.h"

namespace pantrix {

class TableCommit {
 public:
  // The stem lies in the directory of `target` (a DOS path of one of the
  // files changed); failures go to the error report as failures of `proc`.
  TableCommit(Session& s, std::string_view proc, std::string_view target);

  // PACK of the table in work area `area` with its open indexes; with
  // `keep`, the records it refuses go too.
  void Pack(int area, const xbase::RecordFilter& keep = {});
  // ZAP of the table in `area` with its open indexes.
  void Zap(int area);
  // INDEX ON `key` TO `ntx` over the table in `area`; after Commit the
  // area's indexes are those built here.
  void IndexOn(int area, std::string_view key, const std::string& ntx);

  // Puts every file written in place as one (ScratchTable::Commit) and
  // removes the stem's marker; then each area goes on with its new files,
  // at its top.  The current area is the same as before.  Called once.
  void Commit();

 private:
  void Touched(int area);

  Session& s_;
  std::string proc_;
  ScratchTable scratch_;
  std::vector<xbase::FileMove> moves_;
  std::vector<int> areas_;
};

// PACK of the table open in `area` with its open indexes, as one
// TableCommit beside `target` (the table's DOS path); the area stays open
// on the packed files, at the top, and is current afterwards.
void PackTable(Session& s, std::string_view proc, int area, std::string_view target,
               const xbase::RecordFilter& keep = {});

}  // namespace pantrix
