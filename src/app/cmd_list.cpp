// pantrix list: the rows of the shopping list or the menu plan, in the
// order their printouts take them, with their fields, for other programs.
#include <cstdio>
#include <string>
#include <vector>

#include "app/cmd.h"
#include "console/screen.h"
#include "data/menu_table.h"
#include "menus/prn_menu.h"
#include "shopping/prn_ushop.h"
#include "shopping/shop_row.h"
#include "ui/error_report.h"

namespace pantrix::cli {
namespace {

// Gives the shopping list or the menu plan as rows for other programs to read. RunList picks the
// source; ListShopping and ListMenus walk it with the printouts' own scans and turn each record
// into a list of Fields, which Rows formats at once as a tabbed line or a JSON object. The text is
// held in Rows and reaches the output only after the scan has ended, so a listing that fails
// midway prints no partial rows.
constexpr std::string_view kProc = "LIST";

// Strips blanks at both ends and keeps those inside. Text of blanks alone returns early, since
// there is no first character to measure from.
std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// Rounds to the given number of decimals and always writes them: 0.5 with 2 gives 0.50. With 0
// decimals there is no point, which suits whole numbers stored as doubles.
std::string Fixed(double value, int decimals) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, value);
  return buf;
}

// YYYY-MM-DD, or "" for the blank date.
std::string IsoDay(const calendar::Date& day) {
  if (day.blank()) return "";
  const std::string d = calendar::Dtos(day);
  // Dtos gives eight digits, so 19921221 is cut into 1992, 12 and 21.
  return d.substr(0, 4) + "-" + d.substr(4, 2) + "-" + d.substr(6, 2);
}

// A field of a row: its name (for JSON), its text, and whether it is a
// number in JSON.
struct Field {
  std::string_view key;
  std::string text;  // UTF-8 for numbers, CP437 for texts
  // In JSON such a text is written without quotes, so it must already be a valid JSON number.
  bool number = false;
};

// Rows as TAB-separated lines (texts in UTF-8, TABs in them as blanks) or
// as one JSON array of objects.
class Rows {
 public:
  explicit Rows(bool json) : json_(json) {}
  void Add(const std::vector<Field>& fields) {
    if (json_) {
      // The first object opens the array and each later one begins with the comma that parts it
      // from the one before, so no comma is left at the end. The array stays open until Text
      // closes it.
      out_ += count_++ == 0 ? "[\n  {" : ",\n  {";
      bool first = true;
      for (const Field& f : fields) {
        out_ += first ? "" : ", ";
        first = false;
        out_ += "\"" + std::string(f.key) + "\": " + (f.number ? f.text : JsonString(f.text));
      }
      out_ += "}";
      return;
    }
    bool first = true;
    for (const Field& f : fields) {
      if (!first) out_ += '\t';
      first = false;
      std::string text = f.number ? f.text : Utf8(f.text);
      // Line ends become blanks as well as tabs: a stray one inside a field would split the row in
      // two.
      for (char& c : text)
        if (c == '\t' || c == '\n' || c == '\r') c = ' ';
      out_ += text;
    }
    out_ += '\n';
  }
  // Closes the array on a copy, so out_ itself is unchanged. With no rows the opening bracket was
  // never written, hence the separate "[]".
  std::string Text() const {
    if (!json_) return out_;
    return count_ == 0 ? "[]\n" : out_ + "\n]\n";
  }

 private:
  bool json_;
  std::string out_;
  // Counts JSON objects only; it stays 0 for tabbed lines, so it cannot serve as a row count
  // there.
  int count_ = 0;
};

void ListShopping(Session& s, Rows& rows) {
  RequireSystemTables(s, {1, 2, 3});
  OpenShoppingList(s, kProc);
  ScanShoppingList(
      s,
      [&](const ShoppingLine& line) {
        rows.Add({{"itemno", std::to_string(line.itemno), true},
                  {"descrip", Trimmed(line.descrip)},
                  {"unitsize", Trimmed(line.unitsize)},
                  {"quantity", Fixed(line.quantity, 2), true},
                  {"unprice", Fixed(line.unprice, 2), true},
                  {"aisle", std::to_string(line.aisle), true},
                  {"category", std::to_string(line.category), true}});
        return true;
      },
      [] {});
  s.db.CloseAll();
}

void ListMenus(Session& s, const std::optional<DayRange>& range, Rows& rows) {
  RequireSystemTables(s, {4});
  menu_table::Open(s, kProc);
  // Without --from and --to the scan gets the range that covers all entries.
  ForEachListedEntry(s, range ? *range : AllEntriesRange(s), [&] {
    rows.Add({{"date", IsoDay(Check(s, kProc, s.db.GetDate(menu_table::DATE)))},
              {"order", Fixed(Check(s, kProc, s.db.GetNum(menu_table::ORDER)), 0), true},
              {"rfile", Trimmed(Check(s, kProc, s.db.GetStr(menu_table::RFILE)))},
              {"rnum", Fixed(Check(s, kProc, s.db.GetNum(menu_table::RNUM)), 0), true},
              {"words", Trimmed(Check(s, kProc, s.db.GetStr(menu_table::WORDS)))}});
    return true;
  });
  s.db.CloseAll();
}

int RunList(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--from", "--to"}, {"--json"});
  if (a.operands().size() != 1) throw UsageError("list takes shopping-list or menus");
  Rows rows(a.flag("--json"));
  const std::string& what = a.operands()[0];
  if (what == "shopping-list") {
    // The day options are refused here rather than ignored, so nobody takes the whole shopping
    // list for a part of it.
    if (a.value("--from") || a.value("--to")) throw UsageError("--from and --to are for menus");
    ListShopping(run.s, rows);
  } else if (what == "menus") {
    // DayRangeOf runs before ListMenus is entered, so an error in the days is raised before the
    // menu table is opened.
    ListMenus(run.s, DayRangeOf(a), rows);
  } else {
    throw UsageError("nothing to list called " + what);
  }
  run.io.out += rows.Text();
  return 0;
}

}  // namespace

extern const Command kListCommand = {
    "list",
    "pantrix list shopping-list [--json]\n"
    "       pantrix list menus [--from DAY --to DAY] [--json]",
    "the shopping list's or the menu plan's rows, for other programs",
    "One line per row, its fields separated by TABs, in the order the printout\n"
    "takes them; with --json one array of objects with those fields as keys.\n"
    "\n"
    "  shopping-list  itemno, descrip, unitsize, quantity, unprice, aisle,\n"
    "                 category: the items in aisle order\n"
    "  menus          date (YYYY-MM-DD, empty when none), order, rfile, rnum,\n"
    "                 words: every menu entry, or those from --from to --to\n"
    "\n"
    "A DAY is MM/DD/YY or YYYY-MM-DD.  Texts are UTF-8.\n",
    RunList,
};

}  // namespace pantrix::cli
