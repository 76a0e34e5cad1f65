/*
 * Fills a PrintoutSpec and gives RunPrintout a callback that walks the current table from its
 * first record, writing a row for each. From the menu, the device is chosen before the table is
 * opened, so a cancelled choice touches no work area. The callback reads whatever area is current,
 * so opening must come before printing and closing after it.
 */
#include "aisles/prn_asle.h"

#include "console/picture.h"
#include "data/aisle_table.h"
#include "ui/error_report.h"
#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_ASLE";

PrintoutSpec AisleListSpec() {
  PrintoutSpec spec;
  spec.proc = std::string(kProc);
  spec.printer_message = "Sending AISLE.DBF to printer.";
  spec.default_file = "AISLE.TXT";
  spec.space_needed = 5274;
  spec.printer_margin = 6;
  spec.file_margin = 0;
  spec.screen_margin = 2;
  spec.title = "ORDER OF AISLES LIST";
  spec.first_row = 3;
  spec.printer_limit = 61;  // rows up to 60 are printed
  spec.screen_limit = 22;
  return spec;
}

}  // namespace

int PRN_ASLE(Session& s, int which) {
  return RunPrintout(s, which, AisleListSpec(), [&s](Printout& p) {
    Check(s, kProc, s.db.GoTop());
    while (!s.db.Eof()) {
      const double aisle = Check(s, kProc, s.db.GetNum(aisle_table::AISLE));
      p.Write(0, aisle > 0 ? console::STR(aisle, 3) : "___");
      p.Write(5, Check(s, kProc, s.db.GetStr(aisle_table::TITLE)));
      Check(s, kProc, s.db.Skip());
      // The pointer has already moved on, so when this stops the walk it stands on the record
      // after the last one written.
      if (!p.NextRow()) return;
    }
  });
}

int PrintAislesFromMenu(Session& s) {
  const int which = WCH_DEV(s);
  if (which == 0) return -1;
  PrintAisles(s, which);
  return 0;
}

int PrintAisles(Session& s, int which) {
  aisle_table::Open(s, "MENU_ACT", aisle_table::Order::kAisleThenCategory);
  const int result = PRN_ASLE(s, which);
  s.db.CloseArea();
  return result;
}

}  // namespace pantrix
