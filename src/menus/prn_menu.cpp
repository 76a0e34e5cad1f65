// PRN_MENU: the printed menu plan.
#include "menus/prn_menu.h"

#include <string>

#include "calendar/date.h"
#include "console/keys.h"
#include "console/picture.h"
#include "data/menu_table.h"
#include "menus/day_range.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/output.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_MENU";
constexpr int kScopeAlert = 27;
constexpr double kConflictWait = 3;
constexpr std::uint64_t kBytesPerRecord = 80;

constexpr int kDayNameCol = 10;
constexpr int kWordsCol = 21;
constexpr int kRfileCol = 62;
constexpr int kRnumCol = 75;
const std::string kRule(79, '-');

std::string Trim(const std::string& t) {
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return t.substr(first, t.find_last_not_of(' ') - first + 1);
}

calendar::Date EntryDate(Session& s) { return Check(s, kProc, s.db.GetDate(menu_table::DATE)); }

// The date line of a day: the date and its name (none for an empty date).
void WriteDay(Printout& p, const calendar::Date& day) {
  p.Write(0, calendar::Dtoc(day));
  p.Write(kDayNameCol, calendar::Cdow(day));
}

void WriteEntry(Session& s, Printout& p) {
  p.Write(kWordsCol, Check(s, kProc, s.db.GetStr(menu_table::WORDS)));
  p.Write(kRfileCol, Check(s, kProc, s.db.GetStr(menu_table::RFILE)));
  p.Write(kRnumCol, console::FormatNumber(Check(s, kProc, s.db.GetNum(menu_table::RNUM)), "@Z 9999", 4));
}

void ListEntries(Session& s, Printout& p, const DayRange& range) {
  p.Write(0, kRule);
  p.set_row(p.row() + 1);
  // Without any entry the closing rule takes this line; the date line is
  // then left out rather than overprinted in the printer's output.
  bool first = true;
  calendar::Date day;
  ForEachListedEntry(s, range, [&] {
    const calendar::Date entry_day = EntryDate(s);
    if (first || entry_day > day) {
      if (!first) {
        p.Write(0, kRule);
        p.set_row(p.row() + 1);
      }
      first = false;
      day = entry_day;
      WriteDay(p, day);
    }
    WriteEntry(s, p);
    return p.NextRow();  // false: Esc at a screen pause
  });
  p.Write(0, kRule);
}

// Alert 27 until A, B or Esc: 'A', 'B' or 0.
int AskScope(Session& s) {
  const int key = ChooseWithAlert(s, kScopeAlert, {'A', 'a', 'B', 'b', console::key::kEsc});
  if (key == console::key::kEsc) return 0;
  return key == 'A' || key == 'a' ? 'A' : 'B';
}

}  // namespace

void ForEachListedEntry(Session& s, const DayRange& range, const std::function<bool()>& each) {
  Check(s, kProc, s.db.GoTop());
  while (!s.db.Eof() && EntryDate(s) < range.first) Check(s, kProc, s.db.Skip());
  while (!s.db.Eof() && EntryDate(s) <= range.last) {
    if (!each()) return;
    Check(s, kProc, s.db.Skip());
  }
}

DayRange AllEntriesRange(Session& s) {
  DayRange range;
  Check(s, kProc, s.db.GoTop());
  range.first = EntryDate(s);
  Check(s, kProc, s.db.GoBottom());
  range.last = EntryDate(s);
  return range;
}

int PRN_MENU(Session& s, int which) {
  const int scope = AskScope(s);
  if (scope == 0) return -1;
  if (scope == 'A') return PrintMenus(s, which, std::nullopt);
  const std::optional<DayRange> asked =
      AskDayRange(s, "First day to print: ", "Last day to print: ", kConflictWait);
  if (!asked) return 0;
  return PrintMenus(s, which, asked);
}

int PrintMenus(Session& s, int which, const std::optional<DayRange>& scope) {
  PrintoutSpec spec;
  spec.proc = std::string(kProc);
  spec.printer_message = "MENU being sent to printer.";
  spec.default_file = "MENU.TXT";
  spec.printer_margin = 3;

  DayRange range;
  if (!scope) {
    range = AllEntriesRange(s);
    spec.title = "ALL Menu Entries";
  } else {
    range = *scope;
    spec.title = "Menus for " + Trim(calendar::Dtoc(range.first)) + " TO " +
                 Trim(calendar::Dtoc(range.last));
  }
  // The file's space rule: 80 bytes for each record number up to the last
  // entry's.
  Check(s, kProc, s.db.GoBottom());
  spec.space_needed = static_cast<std::uint64_t>(s.db.Recno()) * kBytesPerRecord;

  return RunPrintout(s, which, spec, [&](Printout& p) { ListEntries(s, p, range); });
}

}  // namespace pantrix
