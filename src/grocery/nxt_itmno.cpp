/*
 * Finds the next number by stepping back from the following category's row, which relies on
 * item-number order.
 */
#include "grocery/nxt_itmno.h"

#include "data/masshop_table.h"
#include "ui/error_report.h"

namespace pantrix {

int NXT_ITMNO(Session& s, int cats) {
  constexpr std::string_view kProc = "NXT_ITMNO";
  Check(s, kProc, s.db.Select(masshop_table::kArea));
  (void)Check(s, kProc, s.db.Seek(xbase::Value::Number(cats + 100)));
  Check(s, kProc, s.db.Skip(-1));
  const int n = static_cast<int>(Check(s, kProc, s.db.GetNum(masshop_table::ITEMNO)));
  if (n < cats) return cats + 1;
  // With cats 500, a highest item of 503 gives 504.
  if (n % 100 == 99) return 0;
  return n + 1;
}

}  // namespace pantrix
