// DBEDIT over a small in-memory source, driven by scripted keys.
#include "console/browse.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "console_testing.h"

namespace console {
namespace {

// Rows of two cells; hidden rows are skipped as a filter would.  The pointer
// may be put past the end (a failed search).
class TableSource : public BrowseSource {
 public:
  struct Row {
    std::string a, b;
    bool hidden = false;
  };
  // GoTop() runs here because the first row may be hidden: with r1 hidden the pointer must start
  // at index 1, not at the field's initial 0.
  explicit TableSource(std::vector<Row> rows) : rows_(std::move(rows)) { GoTop(); }

  // Searching forward from -1 makes index 0 the first candidate. With no visible row the search
  // runs off the end and at_ becomes rows_.size(), the value AtEof() tests for.
  void GoTop() override { at_ = Next(-1, +1); }
  void GoBottom() override { at_ = Next(static_cast<long>(rows_.size()), -1); }
  // Returns the signed number of visible rows really moved, which may be less than asked. The
  // browse depends on this: Skip(1) returning 0 tells MoveRow that the bottom was hit, and Refresh
  // adds up short counts to keep the window full. Hidden rows are stepped over and not counted.
  long Skip(long n) override {
    ++skips;
    long moved = 0;
    // Stepping back from past the end onto the last visible row counts as one move. With three
    // visible rows, Skip(-2) from past the end lands on r2 and returns -2.
    if (at_ >= static_cast<long>(rows_.size()) && n < 0) {  // from past the end
      GoBottom();
      ++n;
      moved = -1;
    }
    while (n != 0) {
      long to = Next(at_, n > 0 ? 1 : -1);
      // At either end the pointer stays on the last visible row it reached, so a short skip does
      // not leave it past the end. Refresh needs this, since it undoes its look below with
      // Skip(-below).
      if (to < 0 || to >= static_cast<long>(rows_.size())) break;
      at_ = to;
      moved += n > 0 ? 1 : -1;
      // n moves towards zero from either side, so one loop serves both directions.
      n += n > 0 ? -1 : 1;
    }
    return moved;
  }
  bool AtEof() override { return at_ >= static_cast<long>(rows_.size()); }
  // Looks at the rows and not at at_, so the answer holds wherever the pointer stands. A table
  // whose rows are all hidden counts as empty.
  bool Empty() override { return Next(-1, +1) >= static_cast<long>(rows_.size()); }
  // The 1-based record number, matching GoRecord(). Browser::Call compares it before and after the
  // key function to see whether the pointer moved.
  std::uint64_t Position() override { return static_cast<std::uint64_t>(at_ + 1); }

  // Needs the pointer on a row: at_ is used as an index without a check, so it must not be called
  // past the end.
  const Row& Current() const { return rows_[static_cast<std::size_t>(at_)]; }
  // Goes straight to a record without regard to hidden rows. A number one above the row count puts
  // the pointer past the end, as GoRecord(13) does with 12 rows.
  void GoRecord(long recno) { at_ = recno - 1; }
  // The pointer stays on the row it has just hidden, so a caller should move off it before the
  // next redraw. Skip() works from there, because Next() starts with the neighbouring row.
  void Hide() { rows_[static_cast<std::size_t>(at_)].hidden = true; }
  void Append(Row r) { rows_.push_back(std::move(r)); }
  long skips = 0;

 private:
  // The next visible row from `from` in direction `dir` (may be -1 or size).
  long Next(long from, int dir) const {
    // The start row itself is not tested, only those beyond it. That is why -1 and rows_.size()
    // are valid starting points.
    long i = from + dir;
    while (i >= 0 && i < static_cast<long>(rows_.size()) && rows_[static_cast<std::size_t>(i)].hidden) i += dir;
    // Backwards, -1 means that no visible row was found; forwards, the matching result is
    // rows_.size(). Skip() stops on either.
    return i < 0 ? (dir < 0 ? -1 : 0) : i;
  }

  std::vector<Row> rows_;
  // Index into rows_, hidden rows included; rows_.size() stands for past the end.
  long at_ = 0;
};

// A key the user presses after the program has drawn and waited a moment,
// so the browse's idle call comes first (a key scripted without a delay
// counts as typed ahead).
void Press(HeadlessConsole& hc, int code) { hc.backend.PushCode(code, 0.5); }

// Rows are numbered from 1, so "r7" is record 7 and the expected window texts can be read as
// record numbers.
std::vector<TableSource::Row> Numbered(int n) {
  std::vector<TableSource::Row> rows;
  for (int i = 1; i <= n; ++i) rows.push_back({"r" + std::to_string(i), "x" + std::to_string(i)});
  return rows;
}

// A window of rows 2-8, columns 10-30: one heading line, a separator row,
// five data rows.
BrowseOptions TwoColumns(TableSource& src) {
  // The cell functions hold a reference to src and read whichever row its pointer is on, which is
  // how DrawRow gets different text as Refresh steps through the source. The source must outlive
  // the returned options.
  BrowseOptions o;
  // The order is top, left, bottom, right. Data starts on screen row 2 + 1 heading line + 1
  // separator row = 4, and the two columns take 4 + 1 + 6 = 11 of the 21 cells.
  o.rect = Rect{2, 10, 8, 30};
  o.heading_separator = "\xCD";
  o.column_separator = " ";
  o.columns = {
      {"ONE", 4, [&src] { return src.Current().a; }},
      {"TWO", 6, [&src] { return src.Current().b; }},
  };
  return o;
}

std::vector<std::string> WindowText(const Screen& s) {
  std::vector<std::string> rows;
  // The 21 cells are cut out before the conversion, while one byte is still one cell; the double
  // line takes three bytes a cell in UTF-8.
  for (int r = 2; r <= 8; ++r) rows.push_back(Cp437ToUtf8(s.RowText(r).substr(10, 21)));
  return rows;
}

// One call of the key function, with the key it saw.
struct Call {
  int mode, column, key;
  bool operator==(const Call&) const = default;
};
// Lets a failed EXPECT_EQ on a list of calls print the three numbers of each one.
std::ostream& operator<<(std::ostream& os, const Call& c) {
  return os << "{" << c.mode << "," << c.column << "," << c.key << "}";
}

TEST(Browse, DrawsHeadingsRowsAndTheCurrentCell) {
  HeadlessConsole hc;
  hc.console.SETCOLOR("W/N,N/W");
  TableSource src(Numbered(3));
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(WindowText(s), (std::vector<std::string>{
                                 "ONE  TWO             ",
                                 "═════════════════════",
                                 "r1   x1              ",
                                 "r2   x2              ",
                                 "r3   x3              ",
                                 "                     ",
                                 "                     "}));
    // The highlight covers the full column width of 4, not just the two characters of "r1"; the
    // separator after it keeps the standard colour.
    const std::map<Attr, char> legend = {{MakeAttr(7, 0), '.'}, {MakeAttr(0, 7), 'E'}};
    EXPECT_EQ(AttrRows(s, 4, 5, legend, 10, 30),
              (std::vector<std::string>{"EEEE.................", "....................."}));
    EXPECT_EQ(s.cursor_row(), 4);
    EXPECT_EQ(s.cursor_col(), 10);
  });
  Press(hc, key::kEsc);
  // Without a key function Esc or Enter closes the browse by itself.
  DBEDIT(hc.console, src, TwoColumns(src), nullptr);
  EXPECT_TRUE(hc.backend.Finish());
}

TEST(Browse, ModesAndLastKeyReachTheKeyFunction) {
  HeadlessConsole hc;
  TableSource src(Numbered(2));
  std::vector<Call> calls;
  auto fn = [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    return hc.console.LASTKEY() == key::kEsc ? browse::kClose : browse::kContinue;
  };
  // A move that hits an end gets its own mode and no idle call after it; one that succeeds redraws
  // and makes an idle call due. So the first Down below gives kIdle and the second, on the last of
  // two rows, gives kBottom.
  Press(hc, key::kUp);     // at the top
  Press(hc, key::kDown);   // to row 2
  Press(hc, key::kDown);   // at the bottom
  Press(hc, key::kPgDn);   // at the bottom
  Press(hc, key::kRight);  // column 2
  Press(hc, 'e');
  // With a key function present Esc does not close the browse: it arrives as kException, and the
  // function has to answer kClose.
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), fn);
  EXPECT_EQ(calls, (std::vector<Call>{
                       {browse::kIdle, 1, 0},
                       {browse::kTop, 1, key::kUp},
                       {browse::kIdle, 1, key::kDown},
                       {browse::kBottom, 1, key::kDown},
                       {browse::kBottom, 1, key::kPgDn},
                       {browse::kIdle, 2, key::kRight},
                       {browse::kException, 2, 'e'},
                       {browse::kException, 2, key::kEsc},
                   }));
}

// Keys queued before the browse starts are handled before the first idle
// call (an editor that starts on column 3 queues two Right keys).
TEST(Browse, QueuedKeysComeBeforeTheIdleCall) {
  HeadlessConsole hc;
  TableSource src(Numbered(2));
  BrowseOptions o = TwoColumns(src);
  o.columns.push_back({"3RD", 3, [] { return std::string("c"); }});
  std::vector<Call> calls;
  // The browse polls for a key before it makes an idle call, so both Right keys are used up first.
  // They take the column from 1 to 3, and the single idle call reports 3.
  hc.console.KEYBOARD(std::string(2, static_cast<char>(key::kRight)));
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, o, [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    return mode == browse::kException ? browse::kClose : browse::kContinue;
  });
  EXPECT_EQ(calls, (std::vector<Call>{{browse::kIdle, 3, key::kRight}, {browse::kException, 3, key::kEsc}}));
}

// Keys typed ahead are all handled before the idle call.
TEST(Browse, TypedAheadKeysGetOneIdleCall) {
  HeadlessConsole hc;
  TableSource src(Numbered(5));
  std::vector<Call> calls;
  hc.backend.PushCode(key::kDown);
  hc.backend.PushCode(key::kDown);
  hc.backend.PushCode(key::kRight);
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    return mode == browse::kException ? browse::kClose : browse::kContinue;
  });
  EXPECT_EQ(calls, (std::vector<Call>{{browse::kIdle, 2, key::kRight}, {browse::kException, 2, key::kEsc}}));
  // The source is left on the browse's current row: two Down keys from r1 end on r3, although each
  // redraw walked the whole window.
  EXPECT_EQ(src.Current().a, "r3");
}

// A key function that keeps the highlight on column 1 by queuing Left keys
// from the idle call and asking for a redraw.
TEST(Browse, IdleRedrawWithQueuedKeysSettles) {
  HeadlessConsole hc;
  TableSource src(Numbered(2));
  std::vector<Call> calls;
  Press(hc, key::kRight);
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    if (mode == browse::kException) {
      // By the time Esc arrives the queued Left has been handled, so the cursor is back at the
      // window's left edge, on column 1.
      EXPECT_EQ(hc.console.screen().cursor_col(), 10);
    }
    if (mode == browse::kIdle && column == 2) {
      hc.console.KEYBOARD(std::string(1, static_cast<char>(key::kLeft)));
      // Redrawing from an idle call holds back the next one until a key is handled. The Left just
      // queued is that key, which gives the third call below, on column 1; that one answers "go
      // on" and the exchange ends.
      return browse::kRedraw;
    }
    return mode == browse::kException ? browse::kClose : browse::kContinue;
  });
  EXPECT_EQ(calls, (std::vector<Call>{{browse::kIdle, 1, 0},
                                      {browse::kIdle, 2, key::kRight},
                                      {browse::kIdle, 1, key::kLeft},
                                      {browse::kException, 1, key::kEsc}}));
}

// A function that answers "redraw" to every idle call waits for a key
// between calls instead of spinning.
TEST(Browse, IdleRedrawDoesNotRepeatWithoutAKey) {
  HeadlessConsole hc;
  TableSource src(Numbered(2));
  int idles = 0;
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int) {
    if (mode == browse::kIdle) {
      ++idles;
      return browse::kRedraw;
    }
    return browse::kClose;
  });
  // After the redraw the browse waits for a key, and Esc then arrives as kException and closes it.
  // Hence one idle call.
  EXPECT_EQ(idles, 1);
}

// A message written by the key function for a key it did not act on stays
// until the next key: no idle call comes in between.
TEST(Browse, ExceptionAnsweredGoOnGetsNoIdleCall) {
  HeadlessConsole hc;
  TableSource src(Numbered(3));
  std::vector<Call> calls;
  Press(hc, key::kEnter);
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(ScreenRow(s, 24), "Invalid choice."); });
  Press(hc, key::kDown);
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    // The trailing blanks wipe out the longer "Invalid choice.". Row 24 lies outside the browse
    // window, so redraws do not clear it.
    if (mode == browse::kIdle) hc.console.SayAttr(24, 0, "help           ", kDefaultAttr);
    if (mode != browse::kException) return browse::kContinue;
    if (hc.console.LASTKEY() == key::kEnter) {
      hc.console.SayAttr(24, 0, "Invalid choice.", kDefaultAttr);
      return browse::kContinue;
    }
    EXPECT_EQ(ScreenRow(hc.console.screen(), 24), "help");  // the idle call after Down
    return browse::kClose;
  });
  EXPECT_TRUE(hc.backend.Finish());
  EXPECT_EQ(calls, (std::vector<Call>{{browse::kIdle, 1, 0},
                                      {browse::kException, 1, key::kEnter},
                                      {browse::kIdle, 1, key::kDown},
                                      {browse::kException, 1, key::kEsc}}));
}

struct MoveCase {
  const char* name;
  std::vector<int> keys;
  std::vector<std::string> rows;  // data rows of the window, column ONE
  // The data rows are screen rows 4 to 8, so 4 is the top of the window and 8 its bottom.
  int current_row;                // screen row of the highlight
  std::string current;
};

TEST(Browse, MovesOverMoreRowsThanTheWindow) {
  // Twelve rows in a five-row window. In the page-down case near the end the pointer goes r1, r6,
  // r11, r12. At r11 only one row is left below, so Refresh moves the highlight from the window's
  // top to its fourth row and shows r8 to r12; the last PgDn moves by one row only, which still
  // counts as a move and not as hitting the bottom.
  const std::vector<MoveCase> cases = {
      {"down moves the highlight", {key::kDown, key::kDown}, {"r1", "r2", "r3", "r4", "r5"}, 6, "r3"},
      {"down past the window scrolls", {key::kDown, key::kDown, key::kDown, key::kDown, key::kDown},
       {"r2", "r3", "r4", "r5", "r6"}, 8, "r6"},
      {"page down keeps the window row", {key::kDown, key::kPgDn}, {"r6", "r7", "r8", "r9", "r10"}, 5, "r7"},
      {"page down near the end fills the window", {key::kPgDn, key::kPgDn, key::kPgDn},
       {"r8", "r9", "r10", "r11", "r12"}, 8, "r12"},
      {"page up near the top goes to the first row", {key::kDown, key::kDown, key::kPgUp},
       {"r1", "r2", "r3", "r4", "r5"}, 4, "r1"},
      {"ctrl-pgdn goes to the last row", {key::kCtrlPgDn}, {"r8", "r9", "r10", "r11", "r12"}, 8, "r12"},
      {"ctrl-pgup goes to the first row", {key::kCtrlPgDn, key::kUp, key::kCtrlPgUp},
       {"r1", "r2", "r3", "r4", "r5"}, 4, "r1"},
      {"up at the window top scrolls",
       {key::kCtrlPgDn, key::kUp, key::kUp, key::kUp, key::kUp, key::kUp},
       {"r7", "r8", "r9", "r10", "r11"}, 4, "r7"},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole hc;
    TableSource src(Numbered(12));
    for (int k : c.keys) Press(hc, k);
    hc.backend.Checkpoint([&c](const Screen& s) {
      std::vector<std::string> rows;
      for (int r = 4; r <= 8; ++r) {
        // Column ONE is four cells wide and the longest text is "r12", so a blank is there to cut
        // at.
        std::string t = s.RowText(r).substr(10, 4);
        rows.push_back(t.substr(0, t.find(' ')));
      }
      EXPECT_EQ(rows, c.rows);
      EXPECT_EQ(s.cursor_row(), c.current_row);
    });
    Press(hc, key::kEsc);
    DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int) {
      if (mode == browse::kException) {
        // Checks the source's own pointer as well as the picture, since Refresh has to step back
        // to the current row after drawing the rows below it.
        EXPECT_EQ(src.Current().a, c.current);
        return browse::kClose;
      }
      return browse::kContinue;
    });
    EXPECT_TRUE(hc.backend.Finish());
  }
}

TEST(Browse, RedrawKeepsTheRowInPlaceAfterADeletion) {
  HeadlessConsole hc;
  TableSource src(Numbered(12));
  // Seven moves from r1 reach r8; the window starts to scroll at r6.
  for (int i = 0; i < 7; ++i) Press(hc, key::kDown);  // window r4..r8
  Press(hc, key::kUp);
  Press(hc, key::kUp);  // r6 on the window's middle row
  Press(hc, 'd');  // hide r6 and go to the row above, as an editor does
  hc.backend.Checkpoint([](const Screen& s) {
    std::vector<std::string> rows;
    for (int r = 4; r <= 8; ++r) rows.push_back(Cp437ToUtf8(s.RowText(r).substr(10, 7)));
    // The highlight is now on r5, still in the middle: r7 and r8 fill the two rows below it, and
    // the window starts at r3 to supply two above.
    EXPECT_EQ(rows, (std::vector<std::string>{"r3   x3", "r4   x4", "r5   x5", "r7   x7", "r8   x8"}));
    EXPECT_EQ(s.cursor_row(), 6);
  });
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int) {
    if (mode != browse::kException) return browse::kContinue;
    if (hc.console.LASTKEY() != 'd') return browse::kClose;
    // Hide() acts on the current row, so it must come before the step back; the other way round r5
    // would vanish instead of r6.
    src.Hide();
    src.Skip(-1);
    return browse::kRedraw;
  });
  EXPECT_TRUE(hc.backend.Finish());
}

TEST(Browse, TheWindowFollowsAPointerTheFunctionMoved) {
  HeadlessConsole hc;
  TableSource src(Numbered(12));
  Press(hc, 'g');
  hc.backend.Checkpoint([](const Screen& s) {
    // r10 cannot stay on the top row: the window stays full.
    EXPECT_EQ(Cp437ToUtf8(s.RowText(4).substr(10, 3)), "r8 ");
    // The highlight was on the top row, which needs four rows below it, but r10 has only two. It
    // therefore moves down to the third data row, screen row 6.
    EXPECT_EQ(Cp437ToUtf8(s.RowText(8).substr(10, 3)), "r12");
    EXPECT_EQ(s.cursor_row(), 6);
  });
  Press(hc, 's');  // a search that fails: pointer past the end
  // Refresh takes a pointer past the end to the last row, r12. Nothing lies below that, so the
  // highlight drops to the bottom row.
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(s.cursor_row(), 8); });
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int) {
    if (mode != browse::kException) return browse::kContinue;
    if (hc.console.LASTKEY() == 'g') src.GoRecord(10);
    if (hc.console.LASTKEY() == 's') src.GoRecord(13);
    // The function answers "go on" after moving the pointer, not "redraw"; the browse notices the
    // changed position or the end of the source and redraws on its own.
    return hc.console.LASTKEY() == key::kEsc ? browse::kClose : browse::kContinue;
  });
  EXPECT_TRUE(hc.backend.Finish());
  EXPECT_EQ(src.Current().a, "r12");
}

TEST(Browse, EmptySourceCallsModeThree) {
  HeadlessConsole hc;
  // The only row is hidden, so the source is empty to the browse although rows_ is not.
  TableSource src(std::vector<TableSource::Row>{{"a", "b", true}});
  std::vector<Call> calls;
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int column) {
    calls.push_back({mode, column, hc.console.LASTKEY()});
    if (mode == browse::kEmpty) {  // an editor that always keeps one row
      src.Append({"new", ""});
      src.GoTop();
      // A redraw answered to kEmpty also holds back the next idle call, so the next call is the
      // one for Esc, with the new row already on screen.
      return browse::kRedraw;
    }
    EXPECT_EQ(Cp437ToUtf8(hc.console.screen().RowText(4).substr(10, 12)), "new         ");
    return mode == browse::kException ? browse::kClose : browse::kContinue;
  });
  EXPECT_EQ(calls, (std::vector<Call>{{browse::kEmpty, 1, 0}, {browse::kException, 1, key::kEsc}}));
}

TEST(Browse, EmptySourceClosedAtOnce) {
  HeadlessConsole hc;
  TableSource src(std::vector<TableSource::Row>{});
  int calls = 0;
  // No key is scripted: the browse has to end from the answer to its first call.
  DBEDIT(hc.console, src, TwoColumns(src), [&](int mode, int) {
    ++calls;
    return mode == browse::kEmpty ? browse::kClose : browse::kContinue;
  });
  EXPECT_EQ(calls, 1);
}

TEST(Browse, ColumnsWiderThanTheWindowScrollSideways) {
  HeadlessConsole hc;
  TableSource src(Numbered(2));
  BrowseOptions o = TwoColumns(src);
  o.rect = Rect{2, 10, 8, 24};  // 15 columns: ONE and TWO (11) fit, THREE does not
  o.columns.push_back({"THREE", 8, [] { return std::string("third"); }});
  Press(hc, key::kRight);
  Press(hc, key::kRight);
  hc.backend.Checkpoint([](const Screen& s) {
    // Showing THREE means dropping ONE from the left, since 4 + 1 + 6 + 1 + 8 = 20 cells exceed
    // 15. TWO and THREE take 6 + 1 + 8 = 15 and fit exactly, which puts THREE at screen column 10
    // + 7 = 17.
    EXPECT_EQ(Cp437ToUtf8(s.RowText(2).substr(10, 15)), "TWO    THREE   ");
    EXPECT_EQ(Cp437ToUtf8(s.RowText(4).substr(10, 15)), "x1     third   ");
    EXPECT_EQ(s.cursor_col(), 17);
  });
  Press(hc, key::kLeft);
  // The first Left goes to TWO, which is still visible, so nothing scrolls; the second goes to ONE
  // and brings it back at the left edge.
  Press(hc, key::kLeft);
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(Cp437ToUtf8(s.RowText(2).substr(10, 15)), "ONE  TWO       ");
  });
  Press(hc, key::kCtrlEnd);
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(s.cursor_col(), 17); });
  Press(hc, key::kHome);
  // Home goes to the leftmost visible column, here TWO, and does not scroll back to ONE; kCtrlHome
  // would do that.
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(s.cursor_col(), 10); });
  Press(hc, key::kEsc);
  DBEDIT(hc.console, src, o, nullptr);
  EXPECT_TRUE(hc.backend.Finish());
}

TEST(Browse, WidthZeroTakesTheWiderOfHeadingAndCell) {
  HeadlessConsole hc;
  TableSource src(std::vector<TableSource::Row>{{"abcdefg", "z"}});
  BrowseOptions o = TwoColumns(src);
  // The widths become max(3, 7) = 7 for ONE over "abcdefg", and max(4, 3, 1) = 4 for the two
  // heading lines over "z".
  o.columns[0].width = 0;
  o.columns[1].width = 0;
  o.columns[1].heading = "LONG;2ND";
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(Cp437ToUtf8(s.RowText(2).substr(10, 13)), "ONE     LONG ");
    EXPECT_EQ(Cp437ToUtf8(s.RowText(3).substr(10, 13)), "        2ND  ");
    // The two-line heading pushes the separator to row 4 and the first data row to row 5. ONE has
    // no second line, so its part of row 3 is blank.
    EXPECT_EQ(Cp437ToUtf8(s.RowText(5).substr(10, 13)), "abcdefg z    ");
  });
  Press(hc, key::kEnter);
  DBEDIT(hc.console, src, o, nullptr);
  EXPECT_TRUE(hc.backend.Finish());
}

}  // namespace
}  // namespace console
