#include "grocery/prn_mshop.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "data/categories.h"
#include "data/masshop_table.h"
#include "ui/error_report.h"
#include "ui/output.h"
#include "ui/pickers.h"
#include "xbase/dbf.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_MSHOP";

// A number without leading blanks appended to `line`: whole, or with two
// decimals (rounded half away from zero).
void AppendWhole(std::string& line, double value) {
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, std::lround(value)).ptr;
  line.append(buf, end);
}

void AppendTwoDecimals(std::string& line, double value) {
  const long cents = std::lround(value * 100);
  const long whole = std::labs(cents) / 100, part = std::labs(cents) % 100;
  if (cents < 0) line += '-';
  AppendWhole(line, static_cast<double>(whole));
  line += '.';
  line += static_cast<char>('0' + part / 10);
  line += static_cast<char>('0' + part % 10);
}

// Blanks up to column `col` of `line`.
void PadTo(std::string& line, std::size_t col) {
  if (line.size() < col) line.resize(col, ' ');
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
  // Integer division counts only full groups of 60: 59 records give 4720 + 86 + 6 * 2 = 4818.
  return records * 80 + 86 + 6 * ((records + 86) / 60);
}

int PRN_MSHOP(Session& s, int which) {
  Check(s, kProc, s.db.GoBottom());
  const std::uint64_t space = MasterListFileSpace(s.db.Eof() ? 0 : s.db.Recno());
  // One pass over the visible records in index order (ScanInOrder: the
  // pointer stays; the browse puts it back anyway), the fields read from
  // each record's bytes at places found once, every row built in one buffer.
  const xbase::RecordLayout layout(s.db.Fields());
  const int itemno_at = layout.Find(masshop_table::ITEMNO);
  const int descrip_at = layout.Find(masshop_table::DESCRIP);
  const int unitsize_at = layout.Find(masshop_table::UNITSIZE);
  const int unprice_at = layout.Find(masshop_table::UNPRICE);
  const int mult_at = layout.Find(masshop_table::MULT);
  return RunPrintout(s, which, MasterListSpec(space), [&](Printout& p) {
    p.set_row(2);  // the first category row skips to row 3
    std::string line;
    Check(s, kProc, s.db.ScanInOrder([&](std::uint32_t, std::string_view record) {
      const double itemno = layout.Number(record, itemno_at);
      // Each row goes out as one piece, its fields at their columns.
      line.clear();
      if (IsCategoryRow(static_cast<int>(itemno))) {
        p.set_row(p.row() + 1);
        PadTo(line, 5);
        AppendWhole(line, itemno);
        PadTo(line, 11);
        line.append(layout.Raw(record, descrip_at));
        p.Write(0, line);
        p.set_row(p.row() + 2);
      } else {
        AppendWhole(line, itemno);
        PadTo(line, 7);
        line.append(layout.Raw(record, descrip_at));
        PadTo(line, 49);
        line.append(layout.Raw(record, unitsize_at));
        PadTo(line, 66);
        AppendTwoDecimals(line, layout.Number(record, unprice_at));
        PadTo(line, 73);
        line += layout.Logical(record, mult_at) ? 'Y' : 'N';
        p.Write(0, line);
        p.set_row(p.row() + 1);
      }
      return p.BreakIfFull();
    }));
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
