/*
 * Walks the item table record by record into a vector, passing each field read and Skip through
 * Check.
 */
#include "recipes/master_rows.h"

#include <cmath>

#include "data/masshop_table.h"
#include "ui/error_report.h"

namespace pantrix {

std::vector<MasterRow> ReadMasterRows(Session& s, std::string_view proc) {
  masshop_table::Open(s, proc);
  std::vector<MasterRow> rows;
  rows.reserve(s.db.LastRec());
  while (!s.db.Eof()) {
    // Rounds to nearest, since a bare cast would turn 528.9999 into 528.
    const int itemno = static_cast<int>(std::lround(Check(s, proc, s.db.GetNum(masshop_table::ITEMNO))));
    rows.push_back({itemno, Check(s, proc, s.db.GetStr(masshop_table::DESCRIP))});
    Check(s, proc, s.db.Skip());
  }
  s.db.CloseArea();
  return rows;
}

}  // namespace pantrix
