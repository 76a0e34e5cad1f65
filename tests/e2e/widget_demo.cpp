// The widget check (widget_demo.h): a light-bar menu and one function per
// piece.  Every piece writes its outcome with snprintf onto the result rows,
// so a test (or a person trying a terminal) sees what came back.
#include "widget_demo.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "calendar/date.h"
#include "console/browse.h"
#include "console/console.h"
#include "console/field.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "console/menu.h"
#include "console/pick_list.h"

namespace widget_demo {
namespace {

using console::Console;

// Colours: standard, enhanced, border, background, unselected.  The
// unselected colour differs from the standard one, so inactive fields and
// unselectable items can be told apart from plain text.
constexpr const char* kColors = "W/N,N/W,,,GR/B";

// The row is blanked to its end first, since a shorter text would otherwise leave the tail of a
// longer one standing.
void Result(Console& con, int row, const char* text) {
  con.ClearEol(row, 0);
  con.Say(row, 0, text);
}

// Separates keys that share one LASTKEY code: Ctrl-W and Ctrl-End both give 23, but the first
// reads "ctrl" and the second "named".
const char* KindOf(const console::KeyEvent& k) {
  return k.physical == console::Physical::kNamed        ? "named"
         : k.physical == console::Physical::kCtrlLetter ? "ctrl"
                                                        : "char";
}

// Blanks the work area and the result rows for the next piece.
void StartPiece(Console& con) {
  // Both corners of a Rect are inclusive, so this blanks rows 2 to 23 and spares the menu on row 1
  // and its messages on row 24.
  con.ClearRect(console::Rect{kWorkTop, 0, kResult2Row, console::Screen::kCols - 1});
}

// --- Fields -------------------------------------------------------------------------

console::FieldSpec Labelled(console::FieldSpec f, std::string label) {
  f.col = kLabelCol;
  // The gap fills the space between the label's end and kFieldCol: "Name:" gives 12 - 4 - 5 = 3,
  // "Price:" gives 2. It must be worked out before the label is moved from on the next line.
  f.label_gap = kFieldCol - kLabelCol - static_cast<int>(label.size());
  f.label = std::move(label);
  return f;
}

// The fields edit the three locals, so after READ these hold the values to report, and each run
// starts again from the constants. They must stay in scope as long as the form is used.
void Fields(Console& con) {
  std::string name(kNameStart);
  double price = kPriceStart;
  // The result is dereferenced unchecked, so kDateStart has to remain a real calendar date.
  calendar::Date date = *calendar::Date::FromYmd(kDateStart[0], kDateStart[1], kDateStart[2]);
  con.Say(kNameRow - 2, kLabelCol,
          "Enter/Tab/Down next, Up back, Ctrl-W PgUp PgDn keep, Esc cancels.");
  const std::vector<console::FieldSpec> form = {
      Labelled(console::TextField(kNameRow, 0, name, "@!"), "Name:"),
      Labelled(console::NumberField(kPriceRow, 0, price, 5, 2), "Price:"),
      Labelled(console::DateField(kDateRow, 0, date), "Date:"),
  };
  const console::ReadResult r = console::READ(con, form);
  char text[160];
  std::snprintf(text, sizeof text, "READ ended by LASTKEY %d %s (escaped: %s, updated: %s)",
                con.LASTKEY(), KindOf(con.LastKeyEvent()), r.escaped ? "yes" : "no",
                r.updated ? "yes" : "no");
  Result(con, kResultRow, text);
  std::snprintf(text, sizeof text, "Name \"%s\"  Price %.2f  Date %s", name.c_str(), price,
                calendar::Dtoc(date).c_str());
  Result(con, kResult2Row, text);
}

// --- Pick list ----------------------------------------------------------------------

void List(Console& con) {
  const console::Rect& w = kListWindow;
  // The frame lies one cell outside the window on each side: rows 3 to 14 and columns 29 to 52
  // around a window of 4 to 13 and 30 to 51.
  con.Box(console::Rect{w.top - 1, w.left - 1, w.bottom + 1, w.right + 1}, console::kSingleFrame);
  con.Say(w.bottom + 2, w.left - 1, "Letters jump, Enter chooses, Esc gives 0.");
  std::vector<std::string> items;
  console::PickListOptions options;
  // Both vectors grow together, so entry i of selectable speaks for item i.
  for (std::string_view item : kListItems) {
    items.emplace_back(item);
    options.selectable.push_back(ListItemSelectable(item));
  }
  con.SetCursorOn(false);  // the highlight shows where the user is
  const int chosen = console::ACHOICE(con, w, items, options);
  char text[160];
  // ACHOICE counts from 1 and gives 0 for no choice, hence the test before indexing: 11 names
  // items[10], "Beans".
  std::snprintf(text, sizeof text, "ACHOICE returned %d (%s), LASTKEY %d", chosen,
                chosen > 0 ? items[static_cast<std::size_t>(chosen - 1)].c_str() : "nothing",
                con.LASTKEY());
  Result(con, kResultRow, text);
}

// --- Browse -------------------------------------------------------------------------

// Rows 1..count in order; the pointer never leaves them.
class RowSource : public console::BrowseSource {
 public:
  explicit RowSource(long count) : count_(count) {}
  void GoTop() override { at_ = 0; }
  void GoBottom() override { at_ = count_ - 1; }
  // Returns the distance really moved, which is shorter than n at either end. From row 49 of 50,
  // Skip(12) clamps index 60 to 49 and returns 1; a further Skip(1) returns 0. The clamp needs at
  // least one row, or its upper bound would fall below its lower.
  long Skip(long n) override {
    const long to = std::clamp(at_ + n, 0L, count_ - 1);
    const long moved = to - at_;
    at_ = to;
    return moved;
  }
  // The pointer stops on the last row instead of passing it, so a short count from Skip is the
  // sign that the rows have run out.
  bool AtEof() override { return false; }
  bool Empty() override { return count_ == 0; }
  std::uint64_t Position() override { return static_cast<std::uint64_t>(at_ + 1); }
  long row() const { return at_ + 1; }

 private:
  long count_;
  // Counted from 0, while Position() and row() report it from 1.
  long at_ = 0;
};

// The cells of row `row`: the selectable items of the pick list name the
// rows in turn.
std::string NumberCell(long row) {
  char text[32];
  std::snprintf(text, sizeof text, "%3ld", row);
  return text;
}

// Of the 40 items 34 are selectable, so the names repeat after row 34: row 1 is "Apples 1" and row
// 35 is "Apples 35". Rows must start at 1, because row - 1 becomes an unsigned index.
std::string NameCell(long row) {
  std::vector<std::string_view> names;
  for (std::string_view item : kListItems) {
    if (ListItemSelectable(item)) names.push_back(item);
  }
  const std::string_view name = names[static_cast<std::size_t>(row - 1) % names.size()];
  char text[32];
  // A string_view need not end in a zero byte, so its length is passed along with the pointer.
  std::snprintf(text, sizeof text, "%.*s %ld", static_cast<int>(name.size()), name.data(), row);
  return text;
}

// Runs through aisles 1 to 12: row 11 gives 12, row 12 gives 1 and row 13 gives 2.
std::string AisleCell(long row) {
  char text[32];
  std::snprintf(text, sizeof text, "Aisle %2ld", row % 12 + 1);
  return text;
}

std::string PriceCell(long row) {
  char text[32];
  std::snprintf(text, sizeof text, "%8.2f", 0.37 * static_cast<double>(row));
  return text;
}

// The cell functions take no row; they ask source where it stands, so each draws whatever row
// DBEDIT has moved the pointer to. They and the key function hold references to locals here, which
// outlive the DBEDIT call.
void Browse(Console& con) {
  RowSource source(kBrowseRowCount);
  console::BrowseOptions options;
  options.rect = kBrowseRect;
  options.heading_separator = "\xCD";
  options.column_separator = "\xB3";
  options.columns = {
      {"No", 3, [&] { return NumberCell(source.row()); }},
      {"Name", 20, [&] { return NameCell(source.row()); }},
      {"Aisle", 10, [&] { return AisleCell(source.row()); }},
      {"Unit;price", 8, [&] { return PriceCell(source.row()); }},
  };
  con.Say(kBrowseRect.bottom + 2, kBrowseRect.left, "Arrows and pages move, Esc or Enter ends.");
  con.SetCursorOn(false);
  int last_column = 0;
  // Writes its status line before deciding, so the key that closes the browse is shown too. Only
  // Esc or Enter arriving as an exception closes it; other calls let it go on.
  auto key_function = [&](int mode, int column) {
    char text[80];
    std::snprintf(text, sizeof text, "Mode %d  Column %d  Row %ld  Key %d", mode, column,
                  source.row(), con.LASTKEY());
    // Put, not Say: the browse has placed the cursor on the current cell.
    con.screen().Fill(console::Rect{kStatusRow, 0, kStatusRow, console::Screen::kCols - 1}, ' ',
                      con.colors().standard);
    con.screen().Put(kStatusRow, 0, text, con.colors().standard);
    const int k = con.LASTKEY();
    if (mode == console::browse::kException &&
        (k == console::key::kEsc || k == console::key::kEnter)) {
      // Kept for the result line, as the column is known only inside this function. It stays 0
      // unless the browse closes through here.
      last_column = column;
      return console::browse::kClose;
    }
    return console::browse::kContinue;
  };
  console::DBEDIT(con, source, options, key_function);
  char text[160];
  std::snprintf(text, sizeof text, "DBEDIT ended on row %ld, column %d, LASTKEY %d", source.row(),
                last_column, con.LASTKEY());
  Result(con, kResultRow, text);
}

// --- Memo editor --------------------------------------------------------------------

void Memo(Console& con) {
  const console::Rect& w = kMemoWindow;
  con.Box(console::Rect{w.top - 1, w.left - 1, w.bottom + 1, w.right + 1}, console::kDoubleFrame);
  con.Say(kStatusRow, 0, "Ctrl-W keeps the text, Esc returns it as it was.");
  // Kept beside the edited text so the two can be compared byte for byte: typing a character and
  // deleting it again still counts as "unchanged".
  const std::string original = MemoText();
  console::MemoEditOptions options;
  options.rect = w;
  options.line_length = kMemoLineLength;
  con.SetCursorOn(true);
  const std::string edited = console::MEMOEDIT(con, original, options);
  con.SetCursorOn(false);
  char text[160];
  std::snprintf(text, sizeof text, "MEMOEDIT ended by LASTKEY %d %s: %zu bytes, %s", con.LASTKEY(),
                KindOf(con.LastKeyEvent()), edited.size(),
                edited == original ? "unchanged" : "changed");
  Result(con, kResultRow, text);
  std::string first = console::MEMOLINE(edited, kMemoLineLength, 1);
  // Drops trailing blanks. On a line that is empty or all blanks the search gives npos, and npos +
  // 1 wraps to 0, so the whole line is erased.
  first.erase(first.find_last_not_of(' ') + 1);
  Result(con, kResult2Row, ("Line 1: " + first).c_str());
}

}  // namespace

int Run(console::Backend& backend) {
  Console con(backend);
  con.SETCOLOR(kColors);
  con.Clear();
  con.SetCursorOn(false);
  con.Say(kTitleRow, 0, "Widget check: entry fields, pick list, browse and memo editor.");
  // The order matters: MENU_TO answers with a prompt's place counted from 1, and the switch and
  // the test for 5 (Quit) below rely on it.
  const std::vector<console::Prompt> menu = {
      {kMenuRow, 2, "Fields", "A READ over a text, a number and a date field."},
      {kMenuRow, 12, "List", "An ACHOICE over 40 items; headings cannot be chosen."},
      {kMenuRow, 20, "Browse", "A DBEDIT over 50 rows of 4 columns."},
      {kMenuRow, 30, "Memo", "A MEMOEDIT of a long text at line length 70."},
      {kMenuRow, 38, "Quit", "Ends the widget check."},
  };
  int choice = 1;
  for (;;) {
    // The last choice goes back in as the starting prompt; 0 comes back when Esc leaves the menu.
    choice = console::MENU_TO(con, menu, choice);
    if (choice == 0 || choice == 5) break;
    // Clearing waits until a new piece is chosen, so the previous outcome stays readable while the
    // menu is up.
    StartPiece(con);
    switch (choice) {
      case 1:
        Fields(con);
        break;
      case 2:
        List(con);
        break;
      case 3:
        Browse(con);
        break;
      case 4:
        Memo(con);
        break;
      default:
        break;
    }
  }
  con.Clear();
  // Sends the blanked screen out while con still exists.
  con.Refresh();
  return 0;
}

}  // namespace widget_demo
