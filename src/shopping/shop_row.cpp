/*
 * Reads fields of the current shopping row and its related master item, selecting the area each
 * read needs, while GoToFirstFrom moves the pointer in whichever area the caller has selected.
 */
#include "shopping/shop_row.h"

#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"

namespace pantrix::shop_row {

int ItemNo(Session& s, std::string_view proc) {
  Check(s, proc, s.db.Select(kShopArea));
  return static_cast<int>(Check(s, proc, s.db.GetNum(usrshop_table::ITEMNO)));
}

double Quantity(Session& s, std::string_view proc) {
  Check(s, proc, s.db.Select(kShopArea));
  return Check(s, proc, s.db.GetNum(usrshop_table::QUANTITY));
}

std::string MasterText(Session& s, std::string_view proc, std::string_view field) {
  Check(s, proc, s.db.Select(kMasterArea));
  std::string text = Check(s, proc, s.db.GetStr(field));
  Check(s, proc, s.db.Select(kShopArea));
  return text;
}

void GoToFirstFrom(Session& s, std::string_view proc, std::string_view field, int n) {
  if (Check(s, proc, s.db.Seek(xbase::Value::Number(n)))) return;
  // A missed seek gives no usable position, so the walk restarts at the top: for n = 1400 with
  // rows 102, 1401 and 1402 it stops on 1401, and at the end of the table when every number is
  // lower.
  Check(s, proc, s.db.GoTop());
  while (!s.db.Eof() && static_cast<int>(Check(s, proc, s.db.GetNum(field))) < n) Check(s, proc, s.db.Skip());
}

}  // namespace pantrix::shop_row
