#include "grocery/prn_mshop.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "data/categories.h"
#include "data/masshop_table.h"
#include "ui/error_report.h"
#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_MSHOP";

// A number without leading blanks: whole, or with two decimals (rounded
// half away from zero).
std::string Whole(double value) { return std::to_string(std::lround(value)); }

std::string TwoDecimals(double value) {
  const long cents = std::lround(value * 100);
  const long whole = std::labs(cents) / 100, part = std::labs(cents) % 100;
  return (cents < 0 ? "-" : "") + std::to_string(whole) + (part < 10 ? ".0" : ".") + std::to_string(part);
}

// `text` placed at column `col` of `line` (blanks up to it).
void Place(std::string& line, std::size_t col, std::string_view text) {
  if (line.size() < col) line.resize(col, ' ');
  line.append(text);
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
      // Each row goes out as one piece, its fields at their columns.
      std::string line;
      if (IsCategoryRow(static_cast<int>(itemno))) {
        p.set_row(p.row() + 1);
        Place(line, 5, Whole(itemno));
        Place(line, 11, descrip);
        p.Write(0, line);
        p.set_row(p.row() + 2);
      } else {
        Place(line, 0, Whole(itemno));
        Place(line, 7, descrip);
        Place(line, 49, Check(s, kProc, s.db.GetStr(masshop_table::UNITSIZE)));
        Place(line, 66, TwoDecimals(Check(s, kProc, s.db.GetNum(masshop_table::UNPRICE))));
        Place(line, 73, Check(s, kProc, s.db.GetBool(masshop_table::MULT)) ? "Y" : "N");
        p.Write(0, line);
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
  PrintMasterList(s, which);
  return 0;
}

int PrintMasterList(Session& s, int which) {
  masshop_table::Open(s, "MENU_ACT");
  const int result = PRN_MSHOP(s, which);
  s.db.CloseArea();
  return result;
}

}  // namespace pantrix
