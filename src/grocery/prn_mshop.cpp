#include "grocery/prn_mshop.h"

#include <string>

#include "console/picture.h"
#include "data/categories.h"
#include "data/masshop_table.h"
#include "ui/error_report.h"
#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_MSHOP";

std::string Number(double value, int decimals = 0) {
  const std::string text = console::STR(value, 10, decimals);
  return text.substr(text.find_first_not_of(' '));
}

PrintoutSpec MasterListSpec(std::uint64_t space) {
  PrintoutSpec spec;
  spec.proc = std::string(kProc);
  spec.printer_message = "Sending MASSHOP.DBF to printer.";
  spec.default_file = "MASSHOP.TXT";
  spec.file_message_end = " to file.";
  spec.space_needed = space;
  spec.printer_margin = 6;
  spec.file_margin = 0;
  spec.screen_margin = 2;
  spec.title = "MASTER GROCERY LIST";
  spec.first_row = 3;
  spec.printer_limit = 60;
  spec.screen_limit = 22;
  return spec;
}

}  // namespace

std::uint64_t MasterListFileSpace(std::uint32_t n) {
  const std::uint64_t records = n;
  return records * 80 + 86 + 6 * ((records + 86) / 60);
}

int PRN_MSHOP(Session& s, int which) {
  Check(s, kProc, s.db.GoBottom());
  const std::uint64_t space = MasterListFileSpace(s.db.Eof() ? 0 : s.db.Recno());
  return RunPrintout(s, which, MasterListSpec(space), [&s](Printout& p) {
    p.set_row(2);  // the first category row skips to row 3
    Check(s, kProc, s.db.GoTop());
    while (!s.db.Eof()) {
      const double itemno = Check(s, kProc, s.db.GetNum(masshop_table::ITEMNO));
      const std::string descrip = Check(s, kProc, s.db.GetStr(masshop_table::DESCRIP));
      if (IsCategoryRow(static_cast<int>(itemno))) {
        p.set_row(p.row() + 1);
        p.Write(5, Number(itemno));
        p.Write(11, descrip);
        p.set_row(p.row() + 2);
      } else {
        p.Write(0, Number(itemno));
        p.Write(7, descrip);
        p.Write(49, Check(s, kProc, s.db.GetStr(masshop_table::UNITSIZE)));
        p.Write(66, Number(Check(s, kProc, s.db.GetNum(masshop_table::UNPRICE)), 2));
        p.Write(73, Check(s, kProc, s.db.GetBool(masshop_table::MULT)) ? "Y" : "N");
        p.set_row(p.row() + 1);
      }
      Check(s, kProc, s.db.Skip());
      if (!p.BreakIfFull()) return;
    }
  });
}

int PrintMasterListFromMenu(Session& s) {
  const int which = WCH_DEV(s);
  if (which == 0) return -1;
  masshop_table::Open(s, "MENU_ACT");
  PRN_MSHOP(s, which);
  s.db.CloseArea();
  return 0;
}

}  // namespace pantrix
