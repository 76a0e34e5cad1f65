// The menu plan editor on the old data directory and on an empty plan:
// the screen (help lines, box, headings, rows in index order), the columns
// the highlight may stay on, and the keys A, D, E, P, F10 and Esc.
#include "menus/mk_menu.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "ntx_check.h"
#include "run_command.h"

namespace pantrix {
namespace {

using console::key::kDown;
using console::key::kEnd;
using console::key::kEnter;
using console::key::kEsc;
using console::key::kF10;
using console::key::kLeft;
using console::key::kRight;
using testing::DataDir;

struct Row {
  const char* date;  // MM/DD/YY or "" for none
  int order;
  const char* words;
  const char* rfile;
  int rnum;
};

// A browse row as the window (columns 3 to 72) shows it: date, order,
// description, recipe file and number in their pictures' widths, one blank
// between them; RNUM blank when 0.
std::string WindowRow(const Row& r) {
  char cells[128];
  std::snprintf(cells, sizeof cells, "%-8s %2d %-40s %-12s %4s", *r.date ? r.date : "  /  /  ", r.order,
                r.words, r.rfile, r.rnum == 0 ? "" : std::to_string(r.rnum).c_str());
  return cells;
}

const Row kLeftovers = {"", 0, "LEFTOVERS", "", 0};
const Row kChili = {"12/21/92", 1, "CHILI CON CARNE", "RECIPES.DBF", 1};
const Row kFruit = {"12/21/92", 10, "FRUIT SALAD", "RECIPES.DBF", 3};
const Row kGreen = {"12/21/92", 2, "GREEN SALAD", "", 0};
const Row kPancakes = {"12/22/92", 1, "PANCAKES", "RECIPES.DBF", 2};
const Row kSoup = {"12/24/92", 1, "SPLIT PEA SOUP", "SOUPS.DBF", 1};
const Row kBlank = {"", 0, "", "", 0};

// The old plan in MDATE.NTX order: its 9-character key makes orders 1 and
// 10 of 12/21/92 share "199212211", so they stay in record order.
const std::vector<Row> kLegacyOrder = {kLeftovers, kChili, kFruit, kGreen, kPancakes, kSoup};

void ExpectRows(const console::Screen& sc, const std::vector<Row>& rows) {
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = 7 + static_cast<int>(i);
    EXPECT_EQ(console::ScreenText(sc, r, 3, 70), WindowRow(rows[i])) << "row " << r;
  }
  for (int r = 7 + static_cast<int>(rows.size()); r <= 20; ++r)
    EXPECT_EQ(console::ScreenText(sc, r, 3, 70), std::string(70, ' ')) << "row " << r;
}

// The highlighted cell: its screen row, first column and width.
struct Lit {
  int row = -1, col = -1, width = 0;
  bool operator==(const Lit&) const = default;
};
Lit Highlight(const console::Screen& sc, console::Attr enhanced) {
  Lit lit;
  for (int r = 5; r <= 20; ++r) {
    for (int c = 3; c <= 73; ++c) {
      if (sc.At(r, c).attr != enhanced) continue;
      if (lit.row == -1) lit = {r, c, 0};
      EXPECT_EQ(lit.row, r) << "a second highlighted row";
      ++lit.width;
    }
  }
  return lit;
}
constexpr Lit kDateCell(int row) { return {row, 3, 8}; }
constexpr Lit kOrderCell(int row) { return {row, 12, 2}; }
constexpr Lit kWordsCell(int row) { return {row, 15, 40}; }

class MkMenu : public ::testing::Test {
 protected:
  explicit MkMenu(DataDir::Disk disk = DataDir::Disk::kMemory) : dir_(disk) {}
  Session& s() { return dir_.s(); }
  console::HeadlessBackend& keys() { return dir_.keys(); }
  console::Attr enhanced() { return s().con.colors().enhanced; }
  // Checks the screen once the browse has been idle: a key it ignores (F9)
  // comes after a pause, as a person types, so the idle call has run.
  void Check(std::function<void(const console::Screen&)> check) {
    keys().Push(console::NamedKey(console::key::kF9), kPause);
    keys().Checkpoint(std::move(check));
  }
  // Checks the screen while an entry field or dialog waits.
  void CheckNow(std::function<void(const console::Screen&)> check) { keys().Checkpoint(std::move(check)); }
  static constexpr double kPause = 5;  // longer than a printout's closing wait
  std::uint32_t Records() {
    menu_table::Open(s(), "TEST");
    const std::uint32_t n = s().db.LastRec();
    s().db.CloseArea();
    return n;
  }
  // The plan as MDATE.NTX orders it (area 4 left closed).
  std::vector<std::string> Plan() {
    std::vector<std::string> words;
    menu_table::Open(s(), "TEST");
    for (; !s().db.Eof(); (void)s().db.Skip()) {
      std::string w = s().db.GetStr(menu_table::WORDS).value();
      w.erase(w.find_last_not_of(' ') + 1);
      words.push_back(w);
    }
    s().db.CloseArea();
    return words;
  }
  int Run() {
    const int result = MK_MENU(s());
    EXPECT_TRUE(keys().Finish());
    EXPECT_FALSE(s().db.Used()) << "area 4 left open";
    return result;
  }

  DataDir dir_;
};

TEST_F(MkMenu, OldPlanInIndexOrderUnderTheHelpLines) {
  dir_.LoadLegacy();
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 0),
              " A = ADD NEW ITEM             E = EDIT ITEM        S = ADD TO SHOPPING LIST");
    EXPECT_EQ(console::ScreenRow(sc, 1), " D = DELETE CURRENT ITEM      P = PRINT          ESC = EXIT");
    EXPECT_EQ(console::ScreenRow(sc, 2), "         → or ← = MOVE BETWEEN FIELDS ↑ or ↓ = MOVE BETWEEN RECORDS");
    EXPECT_EQ(console::ScreenText(sc, 4, 2, 73), "╔" + std::string() + [] {
      std::string line;
      for (int i = 0; i < 71; ++i) line += "═";
      return line;
    }() + "╗");
    EXPECT_EQ(console::ScreenText(sc, 5, 2, 73),
              "║  DATE    #      DESCRIPTION                             RFILE     NUM ║");
    std::string rule;
    for (int i = 0; i < 71; ++i) rule += "═";
    EXPECT_EQ(console::ScreenText(sc, 6, 3, 71), rule);
    EXPECT_EQ(console::ScreenText(sc, 21, 2, 1), "╚");
    EXPECT_EQ(console::ScreenText(sc, 21, 74, 1), "╝");
    ExpectRows(sc, kLegacyOrder);
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(7));
  });
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
}

TEST_F(MkMenu, MissingFilesAreNamedAndNothingIsOpened) {
  for (const char* missing : {"MENU.DBF", "MDATE.NTX"}) {
    SCOPED_TRACE(missing);
    DataDir dir;
    dir.LoadLegacy();
    ASSERT_TRUE(dir.mem().Remove(std::string("/FOOD/") + missing).ok());
    dir.keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 11).find(std::string("Unable to locate ") + missing + " on C:\\FOOD."),
                std::string::npos)
          << console::ScreenRow(sc, 11);
    });
    dir.keys().Type(" ");
    EXPECT_EQ(MK_MENU(dir.s()), 0);
    EXPECT_TRUE(dir.keys().Finish());
    EXPECT_FALSE(dir.s().db.Used());
  }
}

// Right moves over date, order and description; the recipe columns are
// shown but the highlight goes back to the description at once.
TEST_F(MkMenu, HighlightNeverStaysOnTheRecipeColumns) {
  dir_.LoadLegacy();
  keys().PushCode(kRight);
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kOrderCell(7)); });
  keys().PushCode(kRight);
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kWordsCell(7)); });
  keys().PushCode(kRight);
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kWordsCell(7)); });
  keys().PushCode(console::NamedKey(kEnd).code);  // the last column
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kWordsCell(7)); });
  keys().PushCode(kLeft);
  keys().PushCode(kDown);
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kOrderCell(8)); });
  keys().PushCode(kF10);  // leaves like Esc
  EXPECT_EQ(Run(), 1);
}

// An empty plan gets a blank entry at once; it stays after leaving, and
// deleting it gives a fresh one.
TEST_F(MkMenu, EmptyPlanAlwaysShowsOneBlankEntry) {
  dir_.InstallFresh();
  Check([&](const console::Screen& sc) {
    ExpectRows(sc, {kBlank});
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(7));
  });
  keys().Type("d");
  Check([&](const console::Screen& sc) { ExpectRows(sc, {kBlank}); });
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan(), std::vector<std::string>{""});
}

TEST_F(MkMenu, DeleteRemovesTheEntryAtOnceWithoutAQuestion) {
  dir_.LoadLegacy();
  keys().PushCode(kDown);
  keys().PushCode(kDown);
  keys().Type("D");  // FRUIT SALAD
  Check([&](const console::Screen& sc) {
    ExpectRows(sc, {kLeftovers, kChili, kGreen, kPancakes, kSoup});
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(7));  // back at the top
  });
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan(), (std::vector<std::string>{"LEFTOVERS", "CHILI CON CARNE", "GREEN SALAD", "PANCAKES",
                                              "SPLIT PEA SOUP"}));
  EXPECT_EQ(Records(), 5u);
}

// A adds a blank entry among the undated ones at the top and highlights
// it; E then edits each column on row 24, and a new date or order moves
// the entry to its place.
TEST_F(MkMenu, AddThenEditEachColumn) {
  dir_.LoadLegacy();
  keys().Type("a");
  Check([&](const console::Screen& sc) {
    ExpectRows(sc, {kLeftovers, kBlank, kChili, kFruit, kGreen, kPancakes, kSoup});
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(8));
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  keys().PushCode(kRight);
  keys().PushCode(kRight);
  keys().Type("E");
  CheckNow([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 24, 0, 20), "     Description:   ");
    EXPECT_TRUE(sc.cursor_visible());
    EXPECT_EQ(sc.cursor_row(), 24);
    EXPECT_EQ(sc.cursor_col(), 19);
  });
  keys().Type("TOAST");
  keys().PushCode(kEnter);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 8, 3, 70), WindowRow({"", 0, "TOAST", "", 0}));
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  keys().PushCode(kLeft);
  keys().Type("e");
  CheckNow([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 24, 5, 14), "Order number: "); });
  keys().Type("3");
  keys().PushCode(kEnter);
  keys().PushCode(kLeft);
  keys().Type("e");
  CheckNow([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 24, 5, 6), "Date: "); });
  keys().Type("122192");
  keys().PushCode(kEnter);
  Check([&](const console::Screen& sc) {
    // 199212213 sorts after the day's 1, 10 and 2, and the highlight
    // follows the entry.
    ExpectRows(sc, {kLeftovers, kChili, kFruit, kGreen, {"12/21/92", 3, "TOAST", "", 0}, kPancakes, kSoup});
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(11));
    EXPECT_FALSE(sc.cursor_visible() && sc.cursor_row() == 24);
  });
  // Esc in the field leaves the value as it was.
  keys().Type("E");
  keys().Type("0101");
  keys().PushCode(kEsc);
  Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 11, 3, 8), "12/21/92"); });
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan(), (std::vector<std::string>{"LEFTOVERS", "CHILI CON CARNE", "FRUIT SALAD", "GREEN SALAD",
                                              "TOAST", "PANCAKES", "SPLIT PEA SOUP"}));
}

// Wherever the highlight was, A puts it on the new entry, shown in its
// place after the undated entries before it (the window from the top), so
// that E edits the new entry and no other.
TEST_F(MkMenu, AddHighlightsTheNewEntry) {
  dir_.LoadLegacy();
  for (int i = 0; i < 4; ++i) keys().PushCode(kDown);  // PANCAKES, row 11
  keys().Type("A");
  Check([&](const console::Screen& sc) {
    ExpectRows(sc, {kLeftovers, kBlank, kChili, kFruit, kGreen, kPancakes, kSoup});
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(8));
  });
  keys().PushCode(kRight);
  keys().PushCode(kRight);
  keys().Type("EFIRST");
  keys().PushCode(kEnter);
  // A second one goes after the first (equal keys keep their order).
  keys().Type("a");
  Check([&](const console::Screen& sc) {
    ExpectRows(sc, {kLeftovers, {"", 0, "FIRST", "", 0}, kBlank, kChili, kFruit, kGreen, kPancakes, kSoup});
    EXPECT_EQ(Highlight(sc, enhanced()), kWordsCell(9));
  });
  keys().Type("ESECOND");
  keys().PushCode(kEnter);
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan(), (std::vector<std::string>{"LEFTOVERS", "FIRST", "SECOND", "CHILI CON CARNE", "FRUIT SALAD",
                                              "GREEN SALAD", "PANCAKES", "SPLIT PEA SOUP"}));
}

// Every date field of the editor: a date that is no date is refused with
// "Invalid date." on row 0, over the help line, until the next key; the
// field stays (with what was typed) and the help line comes back.
TEST_F(MkMenu, EveryDateFieldSaysInvalidDateOnRowZero) {
  struct Case {
    const char* what;
    const char* to_field;  // keys from the browse
    const char* label;     // row 24 from column 5
    std::vector<int> after;  // keys that end the command again
  };
  const std::string legend = " A = ADD NEW ITEM             E = EDIT ITEM        S = ADD TO SHOPPING LIST";
  const Case cases[] = {
      {"E on the date", "E", "Date: ", {kEsc}},
      {"S, B: the first day", "SB", "First day: ", {kEsc}},
      {"S, B: the last day", "SB\r", "Last day: ", {kEsc}},
      {"P, B: the first day to print", "PSB", "First day to print: ", {kEsc, kEsc, ' '}},
  };
  dir_.LoadLegacy();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys().Type(c.to_field);
    keys().Type("1527");  // 15/27/..: month 15
    keys().PushCode(kEnter);
    CheckNow([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 0), "Invalid date." + legend.substr(13));
      EXPECT_EQ(console::ScreenText(sc, 24, 5, static_cast<int>(strlen(c.label))), c.label);
      EXPECT_EQ(console::ScreenText(sc, 24, 5 + static_cast<int>(strlen(c.label)) + 1, 8), "15/27/  ");
    });
    keys().Push(console::NamedKey(console::key::kHome));
    CheckNow([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenRow(sc, 0), legend); });
    for (int k : c.after) keys().PushCode(k);
  }
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan(), (std::vector<std::string>{"LEFTOVERS", "CHILI CON CARNE", "FRUIT SALAD", "GREEN SALAD",
                                              "PANCAKES", "SPLIT PEA SOUP"}));
}

TEST_F(MkMenu, NoRoomToAddShowsAlert3) {
  dir_.LoadLegacy();
  dir_.mem().SetFreeSpace(67 + 49);  // one record of MENU.DBF and 50 bytes are needed
  keys().Type("A");
  CheckNow([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on the disk to add another record."),
              std::string::npos);
  });
  keys().Type(" ");
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_EQ(Plan().size(), 6u);
}

// P: Esc at the device leaves the browse as it was; a printout to a file
// brings the highlight back to the same entry.
TEST_F(MkMenu, PrintKeepsTheHighlightedEntry) {
  dir_.LoadLegacy();
  keys().PushCode(kDown);
  keys().PushCode(kDown);
  keys().PushCode(kDown);
  keys().Type("p");
  keys().PushCode(kEsc);
  Check([&](const console::Screen& sc) { EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(10)); });
  keys().Type("PFA");
  keys().PushCode(kEnter);
  keys().Push(console::NamedKey(kDown), kPause);  // after the printout's closing wait
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(Highlight(sc, enhanced()), kDateCell(11));
    ExpectRows(sc, kLegacyOrder);
  });
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(dir_.FileBytes("MENU.TXT"));
}

// The old index after editing: still key size 9, sound, each record once,
// and in key order for an independent reader.
class MkMenuOnDisk : public MkMenu {
 protected:
  MkMenuOnDisk() : MkMenu(DataDir::Disk::kHost) {}
};

TEST_F(MkMenuOnDisk, EditedOldIndexKeepsItsKeySizeAndOrder) {
  dir_.LoadLegacy();
  keys().Type("A");  // the highlight on the new entry
  keys().Type("E122392");
  keys().PushCode(kEnter);
  keys().PushCode(kDown);
  keys().PushCode(kDown);
  keys().Type("d");
  keys().PushCode(kEsc);
  EXPECT_EQ(Run(), 1);
  const std::vector<std::string> plan = Plan();
  // The new entry went to 12/23/92 and SPLIT PEA SOUP after it was deleted.
  EXPECT_EQ(plan, (std::vector<std::string>{"LEFTOVERS", "CHILI CON CARNE", "FRUIT SALAD", "GREEN SALAD",
                                            "PANCAKES", ""}));

  const ntx_check::Report r = ntx_check::CheckFile(dir_.HostPath("MDATE.NTX"), {.records = 6, .key_size = 9});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.header.key_expr, "(dtos(date)+alltrim(str(order)))");

  const interop::CommandResult perl =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, dir_.HostPath("MDATE.NTX"), "C"});
  ASSERT_EQ(perl.exit_code, 0) << perl.err;
  // Orders 1 and 10 share their key in record order; the records were
  // renumbered by the pack.
  EXPECT_EQ(perl.out, "        0\t1\n199212211\t2\n199212211\t4\n199212212\t3\n199212221\t5\n199212230\t6\n");
}

}  // namespace
}  // namespace pantrix
