// The printed menu plan on the old data directory: all entries (undated
// first), a range of days, a range after the last entry, a date conflict,
// the margins of the devices and the space rule of file output.
#include "menus/prn_menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendar/date.h"
#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "ui/printout_testing.h"
#include "ui/output.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;

const std::string kRule(79, '-');

struct Entry {
  const char* date;  // MM/DD/YY, "" for none
  const char* day;
  const char* words;
  const char* rfile;
  const char* rnum;  // as printed, "" for 0
};

// The old data directory's plan in MDATE.NTX order.  Orders 1 and 10 of
// 12/21/92 share the index's 9-character key and stay in record order.
const Entry kLeftovers = {"", "", "LEFTOVERS", "", ""};
const Entry kChili = {"12/21/92", "Monday", "CHILI CON CARNE", "RECIPES.DBF", "1"};
const Entry kFruit = {"12/21/92", "Monday", "FRUIT SALAD", "RECIPES.DBF", "3"};
const Entry kGreen = {"12/21/92", "Monday", "GREEN SALAD", "", ""};
const Entry kPancakes = {"12/22/92", "Tuesday", "PANCAKES", "RECIPES.DBF", "2"};
const Entry kSoup = {"12/24/92", "Thursday", "SPLIT PEA SOUP", "SOUPS.DBF", "1"};

void Put(std::string& line, std::size_t col, const std::string& text) {
  if (line.size() < col + text.size()) line.resize(col + text.size(), ' ');
  line.replace(col, text.size(), text);
}

// The listing as the layout gives it: the heading on row 1, the rule on
// row 3, a rule before each new day, the day's first line with its date and
// name, fields padded to their widths, and the closing rule; every column
// shifted by `margin`.
std::vector<std::string> Listing(const std::string& title, const std::vector<Entry>& entries, int margin) {
  const auto c = static_cast<std::size_t>(margin);
  std::vector<std::string> rows = {"", testing::HeadingLine(title, 1), "", std::string(c, ' ') + kRule};
  std::string day = "?";
  for (const Entry& e : entries) {
    std::string line;
    if (e.date != day) {
      if (day != "?") rows.push_back(std::string(c, ' ') + kRule);
      day = e.date;
      Put(line, c, *e.date ? e.date : "  /  /  ");
      Put(line, c + 10, e.day);
    }
    Put(line, c + 21, testing::Padded(e.words, 40));
    Put(line, c + 62, testing::Padded(e.rfile, 12));
    const std::string rnum = e.rnum;
    Put(line, c + 75, std::string(4 - rnum.size(), ' ') + rnum);
    rows.push_back(line);
  }
  rows.push_back(std::string(c, ' ') + kRule);
  return rows;
}

class PrnMenu : public ::testing::Test {
 protected:
  PrnMenu() {
    dir_.LoadLegacy();
    menu_table::Open(dir_.s(), "TEST");
  }
  Session& s() { return dir_.s(); }
  console::HeadlessBackend& keys() { return dir_.keys(); }
  // Types a range's two days ("122192" for 12/21/92).
  void TypeRange(const char* first, const char* last) {
    keys().Type(first);
    keys().PushCode(kEnter);
    keys().Type(last);
    keys().PushCode(kEnter);
  }
  std::optional<std::vector<std::string>> MenuTxt() {
    const std::optional<std::string> bytes = dir_.FileBytes("MENU.TXT");
    if (!bytes) return std::nullopt;
    return testing::SplitText(*bytes, "\r\n");
  }

  testing::DataDir dir_;
};

TEST_F(PrnMenu, AllEntriesToAFileUndatedFirst) {
  keys().Type("a");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 9, 13, 34), "PATH\\FILENAME: C:\\FOOD\\MENU.TXT   ");
  });
  keys().PushCode(kEnter);
  EXPECT_EQ(PRN_MENU(s(), kDeviceFile), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(MenuTxt(), Listing("ALL Menu Entries", {kLeftovers, kChili, kFruit, kGreen, kPancakes, kSoup}, 0));
  EXPECT_EQ(dir_.Row(24), "");
}

TEST_F(PrnMenu, DayRangesToAFile) {
  struct Case {
    const char* what;
    const char* first;
    const char* last;
    const char* title;
    std::vector<Entry> entries;
  };
  const std::vector<Case> cases = {
      {"three entries on one day and one on the next", "122192", "122292",
       "Menus for 12/21/92 TO 12/22/92", {kChili, kFruit, kGreen, kPancakes}},
      {"one day", "122492", "122492", "Menus for 12/24/92 TO 12/24/92", {kSoup}},
      {"a day without entries inside the range", "122392", "123192",
       "Menus for 12/23/92 TO 12/31/92", {kSoup}},
      {"after the last entry: rules and no entry line", "122592", "123192",
       "Menus for 12/25/92 TO 12/31/92", {}},
      {"both days empty: the undated entries", "", "", "Menus for /  / TO /  /", {kLeftovers}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    (void)dir_.mem().Remove("/FOOD/MENU.TXT");
    keys().Type("B");
    TypeRange(c.first, c.last);
    keys().PushCode(kEnter);  // the file name as proposed
    EXPECT_EQ(PRN_MENU(s(), kDeviceFile), 1);
    EXPECT_TRUE(keys().Finish());
    EXPECT_EQ(MenuTxt(), Listing(c.title, c.entries, 0));
  }
}

TEST_F(PrnMenu, DateConflictPrintsNothing) {
  keys().Type("b");
  TypeRange("122292", "122192");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(33, ' ') + "Date conflict!");
  });
  EXPECT_EQ(PRN_MENU(s(), kDeviceFile), 0);
  EXPECT_TRUE(keys().Finish());
  EXPECT_FALSE(dir_.FileBytes("MENU.TXT"));
  EXPECT_EQ(dir_.Row(24), "");
  EXPECT_FALSE(s().con.CURSOR());
}

TEST_F(PrnMenu, ScopeQuestionRepeatsUntilAOrBOrEsc) {
  keys().Type("xq");
  keys().PushCode(kEsc);
  EXPECT_EQ(PRN_MENU(s(), kDeviceFile), -1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_FALSE(dir_.FileBytes("MENU.TXT"));
}

// The file needs 80 bytes for each record number up to the last entry's:
// SPLIT PEA SOUP is record 6.
TEST_F(PrnMenu, FileNeedsEightyBytesPerRecordOfTheLastEntry) {
  dir_.mem().SetFreeSpace(479);
  keys().Type("A");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on your disk"), std::string::npos);
  });
  keys().Type(" ");
  EXPECT_EQ(PRN_MENU(s(), kDeviceFile), 1);
  EXPECT_FALSE(dir_.FileBytes("MENU.TXT"));

  dir_.mem().SetFreeSpace(480);
  keys().Type("A");
  keys().PushCode(kEnter);
  EXPECT_EQ(PRN_MENU(s(), kDeviceFile), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_TRUE(dir_.FileBytes("MENU.TXT"));
}

TEST_F(PrnMenu, PrinterAtMarginThree) {
  testing::FakePrinter printer;
  keys().Type("B");
  TypeRange("122192", "122292");
  EXPECT_EQ(PRN_MENU(s(), kDevicePrinter), 1);
  EXPECT_TRUE(keys().Finish());
  std::string printed = printer.Printed();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  printed.pop_back();
  EXPECT_EQ(testing::SplitText(printed, "\r\n"),
            Listing("Menus for 12/21/92 TO 12/22/92", {kChili, kFruit, kGreen, kPancakes}, 3));
}

TEST_F(PrnMenu, ScreenListingThenTheScreenComesBack) {
  const std::vector<std::string> before = console::ScreenRows(dir_.screen(), 0, 24);
  keys().Type("A");
  keys().Checkpoint([](const console::Screen& sc) {
    std::vector<std::string> expected =
        Listing("ALL Menu Entries", {kLeftovers, kChili, kFruit, kGreen, kPancakes, kSoup}, 0);
    for (std::string& row : expected) row.erase(row.find_last_not_of(' ') + 1);
    for (std::size_t r = 0; r < expected.size(); ++r)
      EXPECT_EQ(console::ScreenRow(sc, static_cast<int>(r)), expected[r]) << "row " << r;
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(27, ' ') + "Press any key to continue.");
  });
  keys().Type(" ");
  EXPECT_EQ(PRN_MENU(s(), kDeviceScreen), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(console::ScreenRows(dir_.screen(), 0, 24), before);
}

// A plan longer than a screen page: a pause when the line counter reaches
// 22, then a new page under a heading with page 2 from row 3.  (The old
// index's 9-character key: orders 1 and 10 to 19 tie, as do 2 and 20 to 25,
// and stay in record order.)
TEST_F(PrnMenu, ScreenPagesOfTwentyTwoLines) {
  ASSERT_TRUE(s().db.Zap().ok());
  const calendar::Date day = *calendar::Date::FromYmd(2026, 12, 21);
  for (int i = 1; i <= 25; ++i) {
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceDate(menu_table::DATE, day).ok());
    ASSERT_TRUE(s().db.ReplaceNum(menu_table::ORDER, i).ok());
    ASSERT_TRUE(s().db.ReplaceStr(menu_table::WORDS, "DISH " + std::to_string(i)).ok());
  }
  keys().Type("A");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 4, 0, 18), "12/21/26  Monday  ");
    EXPECT_EQ(console::ScreenRow(sc, 21).substr(21), "DISH 25");  // rows 4 to 21: 18 entries
    EXPECT_EQ(console::ScreenRow(sc, 24).substr(16), "Press [ESC] to abort, any other key to continue.");
  });
  keys().Type(" ");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1).substr(70), "Page 2");
    EXPECT_EQ(console::ScreenRow(sc, 2), "");
    EXPECT_EQ(console::ScreenRow(sc, 3), std::string(21, ' ') + "DISH 3");  // no date line on a new page
    EXPECT_EQ(console::ScreenRow(sc, 9).substr(21), "DISH 9");
    EXPECT_EQ(console::ScreenRow(sc, 10), kRule);
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(27, ' ') + "Press any key to continue.");
  });
  keys().Type(" ");
  EXPECT_EQ(PRN_MENU(s(), kDeviceScreen), 1);
  EXPECT_TRUE(keys().Finish());

  SCOPED_TRACE("Esc at the pause ends the listing at once");
  keys().Type("A");
  keys().PushCode(kEsc);
  EXPECT_EQ(PRN_MENU(s(), kDeviceScreen), 1);
  EXPECT_TRUE(keys().Finish());
}

}  // namespace
}  // namespace pantrix
