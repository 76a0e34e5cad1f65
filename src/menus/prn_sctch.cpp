// PRN_SCTCH: the menu scratch sheet.
#include "menus/prn_sctch.h"

#include <string>

#include "ui/output.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr int kHeaderOffset = 10;  // the header's columns stand over the blocks' empty rows
constexpr int kHeaderRow = 2;
constexpr int kFirstBlockRow = 8;
constexpr int kBlockStep = 10;
constexpr int kBlocks = 5;
constexpr std::uint64_t kSpaceNeeded = 80 * 80;

PrintoutSpec SheetSpec() {
  PrintoutSpec spec;
  spec.proc = "PRN_SCTCH";
  spec.printer_message = "Sending SCRATCH SHEET to printer.";
  spec.default_file = "SCRATCH.TXT";
  spec.space_needed = kSpaceNeeded;
  spec.space_dir = "C:";  // the current drive
  spec.printer_margin = 6;
  spec.finish_wait = false;
  return spec;
}

void WriteHeader(Printout& p) {
  using T = ScratchTexts;
  const int col = p.margin() + kHeaderOffset;
  const std::string_view rows[] = {T::kBorder, T::kTitle, T::kBorder, T::kColumns, T::kBorder};
  int row = kHeaderRow;
  for (std::string_view text : rows) p.Say(row++, col, text);
}

// A dated block's first line: the day in the DATE column, its name under
// DAY (columns of the empty row after the course label).
constexpr int kDateOffset = 1;
constexpr int kDayOffset = 12;

// One day's nine lines from row `top`.
void WriteBlock(Printout& p, int top, const calendar::Date& day) {
  using T = ScratchTexts;
  const int col = p.margin();
  int row = top;
  p.Say(row++, col, T::kBlockRule);
  for (std::size_t course = 0; course < T::kCourses.size(); ++course) {
    p.Say(row, col, T::kCourses[course]);
    const int empty_col = col + static_cast<int>(T::kCourses[course].size());
    if (course == 0 && !day.blank()) {
      // The row's texts with the day written into their columns, in one piece.
      std::string dated(T::kEmptyRow);
      dated.replace(kDateOffset, 8, calendar::Dtoc(day));
      dated.replace(kDayOffset, 3, calendar::Cdow(day).substr(0, 3));
      p.Say(row++, empty_col, dated);
    } else {
      p.Say(row++, empty_col, T::kEmptyRow);
    }
    p.Say(row++, col, course + 1 < T::kCourses.size() ? T::kCourseRule : T::kBlockRule);
  }
}

void WriteSheet(Printout& p, const calendar::Date& first) {
  WriteHeader(p);
  int counter = kFirstBlockRow;
  for (int block = 0; block < kBlocks; ++block) {
    WriteBlock(p, counter, first + block);
    counter += kBlockStep;
    if (p.to_screen()) {
      // Each block alone on the screen: the next starts at the top.
      if (!p.ScreenPause()) return;
      counter = 0;
    }
  }
}

}  // namespace

int PRN_SCTCH(Session& s) {
  const int device = WCH_DEV(s);
  if (device == 0) return -1;
  return PrintScratchSheet(s, device);
}

int PrintScratchSheet(Session& s, int device, calendar::Date first) {
  Printout out(s, device, SheetSpec());
  return out.Print([&first](Printout& p) { WriteSheet(p, first); }) == Printout::Prepared::kReady ? 1 : -1;
}

}  // namespace pantrix
