// The console's interactive pieces on a real terminal: the widget check
// (console_check widgets, widget_demo.h) under a pseudo-terminal, typed at
// with the byte sequences an xterm sends and read back through libvterm.
// Each test runs straight on the xterm and inside tmux with its "screen" and
// "tmux-256color" terminals, which send some keys differently (Home as
// CSI 1 ~ ...).  Where a key must do what its label says although its code
// is shared (Ctrl-End and Ctrl-W are 23, Home and Ctrl-A 1, Ctrl-Right and
// Ctrl-B 2), the tests look at what the key did to the text.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/memo_edit.h"
#include "pty_harness.h"
#include "widget_demo.h"

namespace {

namespace wd = widget_demo;
namespace xt = e2e::xterm;
using e2e::PtyProgram;

// --- Reading the screen ---------------------------------------------------------------

std::string Trimmed(std::string s) {
  s.erase(s.find_last_not_of(' ') + 1);
  s.erase(0, s.find_first_not_of(' ') == std::string::npos ? s.size() : s.find_first_not_of(' '));
  return s;
}

// Columns from..to of a row as UTF-8, blanks at both ends trimmed.
std::string Cells(const PtyProgram& p, int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) {
    const char32_t ch = p.CellAt(row, col).ch;
    if (ch < 0x80) {
      text += static_cast<char>(ch);
    } else if (ch < 0x800) {
      text += static_cast<char>(0xC0 | (ch >> 6));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    } else {  // the box and block characters the demo draws
      text += static_cast<char>(0xE0 | (ch >> 12));
      text += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
      text += static_cast<char>(0x80 | (ch & 0x3F));
    }
  }
  return Trimmed(text);
}

// The demo's colours as the terminal shows them (palette indexes): the
// enhanced N/W and the unselected GR/B.
bool Enhanced(const PtyProgram& p, int row, int col) {
  const e2e::TermCell c = p.CellAt(row, col);
  return c.fg == 0 && c.bg == 7;
}
bool Unselected(const PtyProgram& p, int row, int col) {
  const e2e::TermCell c = p.CellAt(row, col);
  return c.fg == 3 && c.bg == 4;
}

std::string Repeated(std::string_view s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

std::string Quoted(const std::string& s) { return "\"" + s + "\""; }

// --- Starting the program ---------------------------------------------------------------

enum class Via { kXterm, kTmuxScreen, kTmux256 };

class WidgetsE2e : public testing::TestWithParam<Via> {
 protected:
  void SetUp() override {
    if (GetParam() == Via::kXterm) {
      p_.emplace(E2E_CONSOLE_CHECK_PATH, std::vector<std::string>{"widgets"});
    } else {
      p_.emplace(e2e::RunInTmux(E2E_CONSOLE_CHECK_PATH, {"widgets"},
                                GetParam() == Via::kTmuxScreen ? "screen" : "tmux-256color"));
    }
    ASSERT_TRUE(MenuWaiting()) << p().ScreenText();
  }

  PtyProgram& p() { return *p_; }

  // The menu is up, Fields highlighted or not, with the cursor off.
  bool MenuWaiting() {
    return p().WaitUntil([&] {
      return p().RowText(wd::kMenuRow).find("Quit") != std::string::npos &&
             !p().RowText(24).empty() && !p().cursor_visible();
    });
  }

  // Chooses a piece by its letter and waits until `ready` holds on the new
  // piece's screen (its result rows blank).  A terminal receives a screen
  // in pieces, top row first, so every wait names the whole state it
  // expects, down to its lowest row, instead of checking parts of it later.
  void Open(const char* letter, const std::function<bool()>& ready) {
    p().Send(letter);
    ASSERT_TRUE(p().WaitUntil([&] {
      return p().RowText(wd::kResultRow).empty() && p().RowText(wd::kResult2Row).empty() && ready();
    })) << "opening "
        << letter << "\n"
        << p().ScreenText();
  }

  // Waits for the result rows (the second only when `second` is given).
  void WaitResult(const std::string& first, const char* second = nullptr) {
    EXPECT_TRUE(p().WaitUntil([&] {
      return p().RowText(wd::kResultRow) == first &&
             (second == nullptr || p().RowText(wd::kResult2Row) == second);
    })) << "want "
        << Quoted(first) << (second ? "\n and " + Quoted(second) : std::string()) << "\nscreen:\n"
        << p().ScreenText();
  }

  void Quit() {
    p().Send("q");
    EXPECT_TRUE(p().WaitForExit());
    EXPECT_EQ(p().exit_status(), 0);
  }

  // --- Fields ---
  std::string Field(int row, int width) {
    return Cells(p(), row, wd::kFieldCol, wd::kFieldCol + width - 1);
  }
  // Field `active` (one of the rows) in the enhanced colour, the others in
  // the unselected one, and the cursor shown.
  bool Active(int active) {
    for (int row : {wd::kNameRow, wd::kPriceRow, wd::kDateRow}) {
      if (row == active ? !Enhanced(p(), row, wd::kFieldCol)
                        : !Unselected(p(), row, wd::kFieldCol)) {
        return false;
      }
    }
    return p().cursor_visible();
  }
  void OpenFields() {
    Open("f", [&] { return Active(wd::kNameRow) && Field(wd::kDateRow, 8) == "03/15/26"; });
  }
  void ExpectActive(
      int row, const std::function<bool()>& also = [] { return true; }) {
    EXPECT_TRUE(p().WaitUntil([&] { return Active(row) && also(); }))
        << "want the field on row " << row << " active\n"
        << p().ScreenText();
  }

  // --- Pick list ---
  // The window row that shows the highlight, or -1.
  int HighlightRow() {
    for (int r = 0; r <= wd::kListWindow.bottom - wd::kListWindow.top; ++r) {
      if (Enhanced(p(), wd::kListWindow.top + r, wd::kListWindow.left)) return r;
    }
    return -1;
  }
  std::string ListRow(int r) {
    return Cells(p(), wd::kListWindow.top + r, wd::kListWindow.left, wd::kListWindow.right);
  }
  // True when the window shows items top..top+9 (0-based) with item `cur`
  // highlighted.
  bool ListShows(int top, int cur) {
    const int rows = wd::kListWindow.bottom - wd::kListWindow.top + 1;
    for (int r = 0; r < rows; ++r) {
      if (ListRow(r) != wd::kListItems[static_cast<std::size_t>(top + r)]) return false;
    }
    return HighlightRow() == cur - top;
  }

  // --- Memo editor ---
  std::string MemoRow(int r) {
    return Cells(p(), wd::kMemoWindow.top + r, wd::kMemoWindow.left, wd::kMemoWindow.right);
  }
  static int MemoRows() { return wd::kMemoWindow.bottom - wd::kMemoWindow.top + 1; }
  // True when the window shows `text` wrapped at 70 from line `first`.
  bool MemoShows(const std::string& text, int first) {
    for (int r = 0; r < MemoRows(); ++r) {
      if (MemoRow(r) != Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, first + r)))
        return false;
    }
    return true;
  }
  std::string MemoWindowText() {
    std::string rows;
    for (int r = 0; r < MemoRows(); ++r) rows += MemoRow(r) + "\n";
    return rows;
  }
  static std::string Expected(const std::string& text, int first) {
    std::string rows;
    for (int r = 0; r < MemoRows(); ++r) {
      rows += Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, first + r)) + "\n";
    }
    return rows;
  }
  void OpenMemo() {
    const std::string text = wd::MemoText();
    Open("m", [&] { return MemoShows(text, 1) && p().cursor_visible(); });
  }
  void ExpectMemoShows(const std::string& text, int first) {
    EXPECT_TRUE(p().WaitUntil([&] { return MemoShows(text, first); }))
        << "want:\n"
        << Expected(text, first) << "shown:\n"
        << MemoWindowText();
  }

 private:
  std::optional<PtyProgram> p_;
};

// --- Entry fields ---------------------------------------------------------------------

struct ReadCase {
  const char* name;
  std::vector<std::string> keys;  // sent one after another once the form is up
  const char* ended;              // the first result row
  const char* values;             // the second
};

// Each way of ending a READ, on a fresh form each time (apples, 1.25, 03/15/26).
TEST_P(WidgetsE2e, ReadEndsAsItsKeySaysAndEscKeepsEveryValue) {
  const ReadCase cases[] = {
      {"Enter on the last field keeps what was typed",
       {"\x19", "pears", "\t", "3.5", "\t", "122526", "\r"},
       "READ ended by LASTKEY 13 char (escaped: no, updated: yes)",
       "Name \"PEARS               \"  Price 3.50  Date 12/25/26"},
      {"Esc after fields were left puts every value back",
       {"\x19", "kiwis", "\t", "9", std::string(xt::kDown), "010101", std::string(xt::kUp),
        std::string(xt::kUp), std::string(xt::kEsc)},
       "READ ended by LASTKEY 27 char (escaped: yes, updated: no)",
       "Name \"apples              \"  Price 1.25  Date 03/15/26"},
      {"Ctrl-W keeps the values",
       {std::string(xt::kDown), "7", "\x17"},
       "READ ended by LASTKEY 23 ctrl (escaped: no, updated: yes)",
       "Name \"apples              \"  Price 7.00  Date 03/15/26"},
      {"Ctrl-End keeps the values too",
       {"\x19", "figs", std::string(xt::kCtrlEnd)},
       "READ ended by LASTKEY 23 named (escaped: no, updated: yes)",
       "Name \"FIGS                \"  Price 1.25  Date 03/15/26"},
      {"PgDn keeps the values",
       {"\t", "2", std::string(xt::kPgDn)},
       "READ ended by LASTKEY 3 named (escaped: no, updated: yes)",
       "Name \"apples              \"  Price 2.00  Date 03/15/26"},
      {"PgUp keeps the values",
       {"\t\t", "1231", std::string(xt::kPgUp)},
       "READ ended by LASTKEY 18 named (escaped: no, updated: yes)",
       "Name \"apples              \"  Price 1.25  Date 12/31/26"},
      {"Enter through untouched fields changes nothing",
       {"\r", "\r", "\r"},
       "READ ended by LASTKEY 13 char (escaped: no, updated: no)",
       "Name \"apples              \"  Price 1.25  Date 03/15/26"},
      {"Esc in the first field",
       {"zzz", std::string(xt::kEsc)},
       "READ ended by LASTKEY 27 char (escaped: yes, updated: no)",
       "Name \"apples              \"  Price 1.25  Date 03/15/26"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenFields();
    if (HasFatalFailure()) return;
    for (const std::string& k : c.keys) p().Send(k);
    WaitResult(c.ended, c.values);
    // Every field back in the unselected colour, the cursor off again.
    for (int row : {wd::kNameRow, wd::kPriceRow, wd::kDateRow}) {
      EXPECT_TRUE(Unselected(p(), row, wd::kFieldCol)) << "row " << row;
    }
    EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
    if (HasFailure()) return;  // the next case would start from an unknown screen
  }
  Quit();
}

TEST_P(WidgetsE2e, FieldsShowTheActiveOneAndTheCursorWhileTyping) {
  OpenFields();
  if (HasFatalFailure()) return;
  EXPECT_EQ(Field(wd::kNameRow, 20), "APPLES");  // @! shows capitals
  EXPECT_EQ(Field(wd::kPriceRow, 5), "1.25");
  EXPECT_EQ(p().RowText(wd::kNameRow).substr(wd::kLabelCol, 5), "Name:");

  p().Send("\x19");
  p().Send("plums");
  ExpectActive(wd::kNameRow, [&] { return Field(wd::kNameRow, 20) == "PLUMS"; });

  // Tab: the price is active, the name shows what was typed.
  p().Send(xt::kTab);
  ExpectActive(wd::kPriceRow, [&] { return Field(wd::kNameRow, 20) == "PLUMS"; });
  // The first digit clears the old number, the point jumps to the decimals.
  p().Send("4.75");
  ExpectActive(wd::kPriceRow, [&] { return Field(wd::kPriceRow, 5) == "4.75"; });

  // Up goes back to the name, and so does Shift-Tab.
  p().Send(xt::kUp);
  ExpectActive(wd::kNameRow, [&] { return Field(wd::kPriceRow, 5) == "4.75"; });
  p().Send(xt::kDown);
  ExpectActive(wd::kPriceRow);
  p().Send(xt::kShiftTab);
  ExpectActive(wd::kNameRow);
  // Up on the first field stays there.
  p().Send(xt::kUp);
  p().Send("!");
  ExpectActive(wd::kNameRow, [&] { return Field(wd::kNameRow, 20) == "!PLUMS"; });

  // An impossible date is refused with a beep: the date field stays.
  p().Send(xt::kDown);
  p().Send(xt::kDown);
  ExpectActive(wd::kDateRow);
  const int bells = p().bells();
  p().Send("023026");
  ExpectActive(wd::kDateRow, [&] { return Field(wd::kDateRow, 8) == "02/30/26"; });
  p().Send(xt::kEnter);
  EXPECT_TRUE(p().WaitUntil([&] { return p().bells() > bells; })) << "no beep";
  p().Send(xt::kHome);
  p().Send("0228");
  ExpectActive(wd::kDateRow, [&] { return Field(wd::kDateRow, 8) == "02/28/26"; });
  EXPECT_TRUE(p().RowText(wd::kResultRow).empty()) << "the READ ended";
  p().Send(xt::kEnter);
  WaitResult("READ ended by LASTKEY 13 char (escaped: no, updated: yes)",
             "Name \"!PLUMS              \"  Price 4.75  Date 02/28/26");
  EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
  Quit();
}

// --- Pick list --------------------------------------------------------------------------

struct ListStep {
  std::string keys;
  int top;      // 0-based item at the window's top afterwards
  int current;  // 0-based highlighted item
};

TEST_P(WidgetsE2e, PickListSkipsHeadingsAndJumpsByLetter) {
  // Item 1 is a heading: the highlight starts on Apples (item 2).
  Open("l", [&] { return ListShows(1, 1); });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
  const ListStep steps[] = {
      {std::string(xt::kPgDn), 11, 11},  // Carrots, a window further
      {std::string(xt::kUp), 10, 10},    // Beans
      {std::string(xt::kUp), 8, 8},      // Pears: the Vegetables heading is skipped
      {std::string(xt::kEnd), 29, 38},   // Tea, not the closing heading
      {std::string(xt::kPgDn) + std::string(xt::kDown), 29, 38},  // nothing further down
      {std::string(xt::kHome), 1, 1},                             // Apples
      {"b", 1, 2},                                                // Bananas
      {"b", 1, 10},                                               // Beans
      {"b", 10, 19},                                              // Butter
      {"B", 17, 26},                                              // Bagels (either case)
      {"b", 18, 27},                                              // Bread
      {"b", 2, 2},                                                // round to Bananas
      {"-" + std::string(xt::kDown), 2, 3},  // no selectable item starts with "-"; Cherries
      {std::string(xt::kDown) + std::string(xt::kDown) + std::string(xt::kDown) +
           std::string(xt::kDown) + std::string(xt::kDown) + std::string(xt::kDown),
       2, 10},  // six down from Cherries: over the heading to Beans
  };
  for (const ListStep& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.keys));
    p().Send(s.keys);
    EXPECT_TRUE(p().WaitUntil([&] { return ListShows(s.top, s.current); }))
        << "want top " << wd::kListItems[static_cast<std::size_t>(s.top)] << ", highlight "
        << wd::kListItems[static_cast<std::size_t>(s.current)] << "\n"
        << p().ScreenText();
    if (HasFailure()) return;  // each step starts where the one before ended
  }
  // The heading in the window shows in the unselected colour, plain items
  // in the standard one.
  const int heading_row = wd::kListWindow.top + 9 - 2;
  EXPECT_EQ(Cells(p(), heading_row, wd::kListWindow.left, wd::kListWindow.right),
            "-- Vegetables --");
  EXPECT_TRUE(Unselected(p(), heading_row, wd::kListWindow.left));
  EXPECT_FALSE(Unselected(p(), heading_row - 1, wd::kListWindow.left));
  EXPECT_FALSE(Enhanced(p(), heading_row - 1, wd::kListWindow.left));

  p().Send(xt::kEnter);
  WaitResult("ACHOICE returned 11 (Beans), LASTKEY 13");

  // Esc, Left and Right end the list with 0.
  const std::pair<std::string_view, int> ends[] = {
      {xt::kEsc, 27}, {xt::kLeft, 19}, {xt::kRight, 4}};
  for (const auto& [bytes, code] : ends) {
    Open("l", [&] { return ListShows(1, 1); });
    if (HasFatalFailure()) return;
    p().Send(xt::kDown);
    ASSERT_TRUE(p().WaitUntil([&] { return ListShows(1, 2); }));
    p().Send(bytes);
    WaitResult("ACHOICE returned 0 (nothing), LASTKEY " + std::to_string(code));
  }
  Quit();
}

// --- Browse -----------------------------------------------------------------------------

struct BrowseStep {
  std::string keys;
  const char* status;  // the key function's row starts with this
  int window_row;      // the current row's place among the data rows
  int cell_col;        // screen column of the current cell
  int cell_width;
  const char* cell;     // its text, trimmed
  const char* heading;  // the first heading in the window
};

TEST_P(WidgetsE2e, BrowseScrollsAndTellsItsKeyFunction) {
  // Screen columns of the cells: No, Name, Aisle, and the price once the
  // window has scrolled to it.
  constexpr int kNo = 2, kName = 6, kAisle = 27, kPriceScrolled = 34;
  Open("b", [&] { return p().RowText(wd::kStatusRow).starts_with("Mode 0  Column 1  Row 1  "); });
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
  EXPECT_EQ(Cells(p(), wd::kBrowseRect.top, wd::kBrowseRect.left, wd::kBrowseRect.right),
            "No \u2502Name                \u2502Aisle");
  EXPECT_EQ(Cells(p(), wd::kBrowseRect.top + 2, wd::kBrowseRect.left, wd::kBrowseRect.right),
            Repeated("\u2550", wd::kBrowseRect.right - wd::kBrowseRect.left + 1));
  const BrowseStep steps[] = {
      {"", "Mode 0  Column 1  Row 1  ", 0, kNo, 3, "1", "No"},
      {std::string(xt::kDown), "Mode 0  Column 1  Row 2  ", 1, kNo, 3, "2", "No"},
      {std::string(xt::kPgDn), "Mode 0  Column 1  Row 14  ", 1, kNo, 3, "14", "No"},
      {std::string(xt::kCtrlPgDn), "Mode 0  Column 1  Row 50  ", 11, kNo, 3, "50", "No"},
      {std::string(xt::kDown), "Mode 2  Column 1  Row 50  ", 11, kNo, 3, "50", "No"},
      {std::string(xt::kCtrlPgUp), "Mode 0  Column 1  Row 1  ", 0, kNo, 3, "1", "No"},
      {std::string(xt::kUp), "Mode 1  Column 1  Row 1  ", 0, kNo, 3, "1", "No"},
      {std::string(xt::kRight), "Mode 0  Column 2  Row 1  ", 0, kName, 20, "Apples 1", "No"},
      // The fourth column does not fit beside the first: the window scrolls.
      {std::string(xt::kRight) + std::string(xt::kRight), "Mode 0  Column 4  Row 1  ", 0,
       kPriceScrolled, 8, "0.37", "Name"},
      {std::string(xt::kPgDn), "Mode 0  Column 4  Row 13  ", 0, kPriceScrolled, 8, "4.81", "Name"},
      {"x", "Mode 4  Column 4  Row 13  Key 120", 0, kPriceScrolled, 8, "4.81", "Name"},
      {std::string(xt::kLeft) + std::string(xt::kLeft) + std::string(xt::kLeft),
       "Mode 0  Column 1  Row 13  ", 0, kNo, 3, "13", "No"},
      {std::string(xt::kEnd), "Mode 0  Column 3  Row 13  ", 0, kAisle, 10, "Aisle  2", "No"},
      {std::string(xt::kHome), "Mode 0  Column 1  Row 13  ", 0, kNo, 3, "13", "No"},
  };
  for (const BrowseStep& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.keys));
    p().Send(s.keys);
    const int row = wd::kBrowseDataTop + s.window_row;
    EXPECT_TRUE(p().WaitUntil([&] {
      return p().RowText(wd::kStatusRow).starts_with(s.status) && Enhanced(p(), row, s.cell_col);
    })) << "want "
        << Quoted(s.status) << "\n"
        << p().ScreenText();
    EXPECT_EQ(Cells(p(), row, s.cell_col, s.cell_col + s.cell_width - 1), s.cell);
    EXPECT_TRUE(Enhanced(p(), row, s.cell_col + s.cell_width - 1));
    EXPECT_FALSE(Enhanced(p(), row, s.cell_col + s.cell_width));
    EXPECT_TRUE(Cells(p(), wd::kBrowseRect.top, wd::kBrowseRect.left, wd::kBrowseRect.right)
                    .starts_with(s.heading));
    if (HasFailure()) return;  // each step starts where the one before ended
  }
  // The window is full: row 13 on top, row 24 at the bottom.
  EXPECT_EQ(Cells(p(), wd::kBrowseDataTop + wd::kBrowseRows - 1, kNo, kNo + 2), "24");
  p().Send(xt::kEsc);
  WaitResult("DBEDIT ended on row 13, column 1, LASTKEY 27");
  Quit();
}

// --- Memo editor ------------------------------------------------------------------------

// Where wrapped line n of `text` starts and where its last character ends
// (byte offsets).  The demo's text has no tabs and single blanks, so a line
// is followed by the blank its wrap used up or by a hard line end.
std::size_t LineStart(const std::string& text, int n) {
  std::size_t pos = 0;
  for (int i = 1; i < n; ++i) {
    const std::string line = Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, i));
    EXPECT_EQ(text.compare(pos, line.size(), line), 0) << "line " << i;
    pos += line.size();
    if (text.compare(pos, 2, "\r\n") == 0) {
      pos += 2;
    } else if (pos < text.size() && text[pos] == ' ') {
      ++pos;
    }
  }
  return pos;
}
std::size_t LineEnd(const std::string& text, int n) {
  return LineStart(text, n) + Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, n)).size();
}

struct MemoKeyCase {
  const char* name;
  std::string keys;                                // from the start of the text
  std::size_t (*offset)(const std::string& text);  // where they leave the cursor
};

std::size_t SecondWordOfLine(const std::string& text, int n) {
  return LineStart(text, n) + Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, n)).find(' ') +
         1;
}
std::size_t LastWordOfLine(const std::string& text, int n) {
  return LineStart(text, n) + Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, n)).rfind(' ') +
         1;
}

// Each case moves, types "#" there and leaves with Esc: the window shows
// the "#" where the key put the cursor, and Esc hands back the text as it
// was.
TEST_P(WidgetsE2e, MemoKeysSharingCodesKeepTheirOwnMeanings) {
  const std::string down(xt::kDown), end(xt::kEnd);
  std::vector<MemoKeyCase> cases = {
      {"Home goes to the start of the line", down + end + std::string(xt::kHome),
       [](const std::string& t) { return LineStart(t, 2); }},
      {"Ctrl-A goes a word left", down + end + "\x01",
       [](const std::string& t) { return LastWordOfLine(t, 2); }},
      {"Ctrl-Left goes a word left", down + end + std::string(xt::kCtrlLeft),
       [](const std::string& t) { return LastWordOfLine(t, 2); }},
      {"End goes to the end of the line", down + end,
       [](const std::string& t) { return LineEnd(t, 2); }},
      {"Ctrl-F goes a word right", down + "\x06",
       [](const std::string& t) { return SecondWordOfLine(t, 2); }},
      {"Ctrl-Right goes a word right", std::string(xt::kCtrlRight),
       [](const std::string& t) { return SecondWordOfLine(t, 1); }},
      {"Ctrl-End goes to the end of the window", std::string(xt::kCtrlEnd),
       [](const std::string& t) { return LineEnd(t, 15); }},
      {"Ctrl-Home goes to the top of the window", down + down + end + std::string(xt::kCtrlHome),
       [](const std::string&) { return std::size_t{0}; }},
      {"Ctrl-X Ctrl-D Ctrl-S Ctrl-E move as the arrows", "\x18\x04\x04\x04\x13\x05",
       [](const std::string&) { return std::size_t{2}; }},
  };
  // Ctrl-B (next paragraph) is tested on the terminal itself only: under tmux
  // it is the prefix key, and whether a doubled one reaches the program is
  // tmux's business (it did not always, under load).
  if (GetParam() == Via::kXterm) {
    cases.push_back({"Ctrl-B goes to the next paragraph", "\x02",
                     [](const std::string& t) { return t.find("\r\n") + 2; }});
  }
  const std::string text = wd::MemoText();
  ASSERT_GT(text.size(), 3000u);
  ASSERT_LT(LineEnd(text, 15) - LineStart(text, 15), 70u);  // room for the "#"
  const std::string first_line =
      "Line 1: " + Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, 1));
  for (const MemoKeyCase& c : cases) {
    SCOPED_TRACE(c.name);
    OpenMemo();
    if (HasFatalFailure()) return;
    p().Send(c.keys);
    p().Send("#");
    std::string want = text;
    want.insert(c.offset(text), "#");
    ExpectMemoShows(want, 1);
    EXPECT_TRUE(p().RowText(wd::kResultRow).empty()) << "the editor ended";
    EXPECT_TRUE(p().WaitUntil([&] { return p().cursor_visible(); }, 5));
    p().Send(xt::kEsc);
    char ended[96];
    std::snprintf(ended, sizeof ended, "MEMOEDIT ended by LASTKEY 27 char: %zu bytes, unchanged",
                  text.size());
    WaitResult(ended, first_line.c_str());
    ExpectMemoShows(want, 1);  // the window as it was left
    EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
    if (HasFailure()) return;  // the next case would start from an unknown screen
  }
  Quit();
}

TEST_P(WidgetsE2e, MemoTypingWrapsCtrlEndStaysAndCtrlWKeepsTheText) {
  const std::string text = wd::MemoText();
  OpenMemo();
  if (HasFatalFailure()) return;
  // A title line with Enter, then words typed at the start of the old first
  // line, which now wraps differently.
  p().Send("Notes");
  p().Send(xt::kEnter);
  p().Send("Hello there, ");
  std::string want = "Notes\r\nHello there, " + text;
  ASSERT_NE(console::MEMOLINE(want, wd::kMemoLineLength, 3),
            console::MEMOLINE(text, wd::kMemoLineLength, 2));
  ExpectMemoShows(want, 1);
  EXPECT_EQ(MemoRow(0), "Notes");
  EXPECT_TRUE(MemoRow(1).starts_with("Hello there, A typewriter")) << MemoRow(1);

  // Ctrl-End (23 like Ctrl-W) only moves to the end of the window.
  p().Send(xt::kCtrlEnd);
  p().Send("#");
  const std::size_t mark = LineEnd(want, 15);
  want.insert(mark, "#");
  ExpectMemoShows(want, 1);
  EXPECT_TRUE(p().RowText(wd::kResultRow).empty()) << "Ctrl-End ended the editor";

  // Backspace takes the "#" back, Ctrl-Y deletes the title line.
  p().Send(xt::kBackspace);
  want.erase(mark, 1);
  ExpectMemoShows(want, 1);
  p().Send(xt::kCtrlPgUp);
  p().Send("\x19");
  want.erase(0, 7);
  ExpectMemoShows(want, 1);

  // Ctrl-W ends and keeps the text.
  p().Send("\x17");
  char ended[96];
  std::snprintf(ended, sizeof ended, "MEMOEDIT ended by LASTKEY 23 ctrl: %zu bytes, changed",
                want.size());
  const std::string first_line =
      "Line 1: " + Trimmed(console::MEMOLINE(want, wd::kMemoLineLength, 1));
  EXPECT_TRUE(first_line.starts_with("Line 1: Hello there, A typewriter")) << first_line;
  WaitResult(ended, first_line.c_str());
  Quit();
}

TEST_P(WidgetsE2e, MemoPagesScrollTheWindowAndEscLosesNothing) {
  const std::string text = wd::MemoText();
  const int rows = MemoRows();
  OpenMemo();
  if (HasFatalFailure()) return;
  p().Send(xt::kPgDn);
  ExpectMemoShows(text, 1 + rows);
  // The end of this window is line 30.
  p().Send(xt::kCtrlEnd);
  p().Send("@");
  std::string want = text;
  want.insert(LineEnd(text, 2 * rows), "@");
  ExpectMemoShows(want, 1 + rows);
  // Down past the window's bottom scrolls one line.
  p().Send(xt::kDown);
  ExpectMemoShows(want, 2 + rows);
  p().Send(xt::kPgUp);
  ExpectMemoShows(want, 2);
  p().Send(xt::kCtrlPgDn);  // the end of the text: its last line at the bottom
  const int count = console::MLCOUNT(want, wd::kMemoLineLength);
  ExpectMemoShows(want, count - rows + 1);
  p().Send(xt::kCtrlPgUp);
  ExpectMemoShows(want, 1);
  p().Send(xt::kEsc);
  char ended[96];
  std::snprintf(ended, sizeof ended, "MEMOEDIT ended by LASTKEY 27 char: %zu bytes, unchanged",
                text.size());
  const std::string first_line =
      "Line 1: " + Trimmed(console::MEMOLINE(text, wd::kMemoLineLength, 1));
  WaitResult(ended, first_line.c_str());
  Quit();
}

// The cursor shows only where the user types: in the fields and the memo
// editor, never in the menu, the pick list or the browse.
TEST_P(WidgetsE2e, CursorShowsOnlyWhileTyping) {
  OpenFields();
  if (HasFatalFailure()) return;
  EXPECT_TRUE(p().WaitUntil([&] { return p().cursor_visible(); }, 5));
  p().Send(xt::kEsc);
  ASSERT_TRUE(MenuWaiting());
  Open("l", [&] { return ListShows(1, 1); });
  EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
  p().Send(xt::kEsc);
  ASSERT_TRUE(MenuWaiting());
  Open("b", [&] { return p().RowText(wd::kStatusRow).starts_with("Mode 0"); });
  EXPECT_TRUE(p().WaitUntil([&] { return !p().cursor_visible(); }, 5));
  p().Send(xt::kEsc);
  ASSERT_TRUE(MenuWaiting());
  OpenMemo();
  EXPECT_TRUE(p().WaitUntil([&] { return p().cursor_visible(); }, 5));
  p().Send(xt::kEsc);
  ASSERT_TRUE(MenuWaiting());
  Quit();
  EXPECT_TRUE(p().WaitUntil([&] { return p().cursor_visible(); }, 5));  // the terminal as it was
}

INSTANTIATE_TEST_SUITE_P(Terminals, WidgetsE2e,
                         testing::Values(Via::kXterm, Via::kTmuxScreen, Via::kTmux256),
                         [](const testing::TestParamInfo<Via>& param) {
                           return param.param == Via::kXterm        ? "Xterm"
                                  : param.param == Via::kTmuxScreen ? "TmuxScreen"
                                                                    : "Tmux256";
                         });

}  // namespace
