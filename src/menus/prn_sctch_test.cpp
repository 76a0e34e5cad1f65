// The menu scratch sheet on the three devices: its exact texts and rows, the
// header's columns over the blocks' empty rows, and the ways out.
#include "menus/prn_sctch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "ui/printout_testing.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;

// Spelled out here instead of taken from ScratchTexts, so a change to the form's own texts makes
// the comparisons below fail. With its 62 dashes and two corners it is 64 characters wide.
const std::string kBorder = "+" + std::string(62, '-') + "+";

// The five header lines without any indent; Sheet and the screen test add the ten columns
// themselves. The title fills the border exactly: 22 + 18 + 22 = 62 characters between the bars.
std::vector<std::string> HeaderRows() {
  return {kBorder, "|" + std::string(22, ' ') + "MENU SCRATCH SHEET" + std::string(22, ' ') + "|", kBorder,
          "|  DATE  |  DAY  |           ITEM           |  RFILE  |  RNUM  |", kBorder};
}

// The nine lines of one day: four course lines, each between two rules. Every course label is 10
// characters long, as are the left parts of both rules, so each line comes to 10 + 64 = 74
// characters.
std::vector<std::string> BlockRows() {
  const std::string empty = "|        |       |                          |         |        |";
  const std::string block_rule = "+---------" + kBorder;
  const std::string course_rule = "|         " + kBorder;
  return {block_rule,          "|main dish" + empty, course_rule, "|vegetable" + empty, course_rule,
          "|side dish" + empty, course_rule,         "| dessert " + empty, block_rule};
}

// The whole sheet as rows 0 to 56, with the blocks at column `margin`.
std::vector<std::string> Sheet(int margin) {
  // The last block starts at row 48 and has nine lines, so row 56 is the last one and the sheet
  // has 57 rows. Rows not filled below stay empty strings, without even the margin's blanks.
  std::vector<std::string> rows(57);
  const std::string pad(static_cast<std::size_t>(margin), ' ');
  const std::vector<std::string> header = HeaderRows();
  for (std::size_t i = 0; i < header.size(); ++i) rows[2 + i] = pad + std::string(10, ' ') + header[i];
  const std::vector<std::string> block = BlockRows();
  // The tops are ten rows apart and a block has nine lines, which leaves one empty row after each
  // block, such as row 17 between the first two.
  for (int top : {8, 18, 28, 38, 48}) {
    for (std::size_t i = 0; i < block.size(); ++i) rows[static_cast<std::size_t>(top) + i] = pad + block[i];
  }
  return rows;
}

class PrnSctch : public testing::UiTest {};

// Compares two rows of the expected sheet with each other and does not call PRN_SCTCH. It says
// something about the real output because the file and printer tests compare that output with the
// same Sheet.
TEST_F(PrnSctch, HeaderColumnsStandOverTheBlocksEmptyRows) {
  const std::vector<std::string> sheet = Sheet(0);
  const std::string& titles = sheet[5];
  const std::string& course = sheet[9];  // main dish line of the first block
  // The loop below indexes both rows up to column 73, so a shorter row has to end the test here.
  ASSERT_EQ(titles.size(), 74u);
  ASSERT_EQ(course.size(), 74u);
  // Starts at column 10 to leave out the course label, which has no counterpart in the header.
  // Bars are expected at columns 10, 19, 27, 54, 64 and 73 of both rows, and nowhere else.
  for (std::size_t col = 10; col < 74; ++col) {
    EXPECT_EQ(titles[col] == '|', course[col] == '|') << "column " << col;
  }
}

// The keys and the check of the proposed name are queued before the call, because PRN_SCTCH asks
// its questions and returns only when the sheet is done.
TEST_F(PrnSctch, FileHoldsTheSheetAtMarginZero) {
  keys().Type("F");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 9, 13, 34), "PATH\\FILENAME: C:\\FOOD\\SCRATCH.TXT");
  });
  keys().PushCode(kEnter);
  EXPECT_EQ(PRN_SCTCH(s()), 1);
  EXPECT_TRUE(keys().Finish());
  const std::optional<std::string> file = disk_.FileContents("/FOOD/SCRATCH.TXT");
  ASSERT_TRUE(file);
  EXPECT_EQ(testing::SplitText(*file, "\r\n"), Sheet(0));
  EXPECT_EQ(Row(24), "");
}

// The margin of 6 moves the header too, which therefore starts at column 16.
TEST_F(PrnSctch, PrinterFillsRowsTwoToFiftySixOfOnePage) {
  testing::FakePrinter printer;
  keys().Type("p");
  EXPECT_EQ(PRN_SCTCH(s()), 1);
  EXPECT_TRUE(keys().Finish());
  std::string printed = printer.Printed();
  ASSERT_FALSE(printed.empty());
  EXPECT_EQ(printed.back(), '\f');
  printed.pop_back();
  // With the closing form feed taken off, no other may be left: the 57 rows go out as a single
  // page.
  EXPECT_EQ(printed.find('\f'), std::string::npos);
  EXPECT_EQ(testing::SplitText(printed, "\r\n"), Sheet(6));
  EXPECT_EQ(Row(24), "");
}

// WriteSheet pauses after each of the five blocks, and a last prompt follows before the old screen
// returns. The script therefore needs six keys after the S: one, then four, then one.
TEST_F(PrnSctch, ScreenShowsOneBlockAtATime) {
  Scribble();
  const std::vector<std::string> before = console::ScreenRows(screen(), 0, 24);
  const std::vector<std::string> block = BlockRows();
  keys().Type("S");
  keys().Checkpoint([&](const console::Screen& sc) {
    // The header, and the first block under it.
    const std::vector<std::string> header = HeaderRows();
    for (std::size_t i = 0; i < header.size(); ++i) EXPECT_EQ(console::ScreenRow(sc, 2 + static_cast<int>(i)), std::string(10, ' ') + header[i]);
    for (std::size_t i = 0; i < block.size(); ++i) EXPECT_EQ(console::ScreenRow(sc, 8 + static_cast<int>(i)), block[i]);
    EXPECT_EQ(console::ScreenRow(sc, 24).substr(16), "Press [ESC] to abort, any other key to continue.");
  });
  keys().Type(" ");
  keys().Checkpoint([&](const console::Screen& sc) {
    // The second block alone at the top.
    for (std::size_t i = 0; i < block.size(); ++i) EXPECT_EQ(console::ScreenRow(sc, static_cast<int>(i)), block[i]);
    // The header and the first block covered rows 2 to 16, so blank rows here show that the page
    // was cleared before the second block. Row 24 is left out because it holds the prompt.
    for (int r = 9; r < 24; ++r) EXPECT_EQ(console::ScreenRow(sc, r), "") << r;
  });
  keys().Type("    ");  // the pauses after blocks 2 to 5
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24).substr(27), "Press any key to continue.");
  });
  keys().Type(" ");
  EXPECT_EQ(PRN_SCTCH(s()), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(console::ScreenRows(screen(), 0, 24), before);
}

// The result is still 1: Esc only makes WriteSheet return early, while Print reports whether the
// device could be made ready.
TEST_F(PrnSctch, EscAtAScreenPauseStopsAndRestoresAtOnce) {
  Scribble();
  // Row 10 lies inside the first block (rows 8 to 16), so it would differ if the screen were not
  // put back.
  const std::string row10 = Row(10);
  keys().Type("S");
  keys().PushCode(kEsc);
  EXPECT_EQ(PRN_SCTCH(s()), 1);
  EXPECT_TRUE(keys().Finish());  // no "Press any key" waited for
  EXPECT_EQ(Row(10), row10);
}

// Esc at the device question returns before a Printout exists; the other three cases end in Print,
// which does not report kReady. The cases share one disk and one key script, checked together at
// the end.
TEST_F(PrnSctch, NothingPrintedWhenRefusedOrCancelled) {
  {
    SCOPED_TRACE("Esc at the device question");
    keys().PushCode(kEsc);
    EXPECT_EQ(PRN_SCTCH(s()), -1);
  }
  {
    SCOPED_TRACE("printer not ready");
    testing::FakePrinter printer;
    printer.Unplug();
    keys().Type("P");
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 11).find("Printer is unavailable."), std::string::npos);
    });
    keys().Type(" ");
    EXPECT_EQ(PRN_SCTCH(s()), -1);
  }
  {
    SCOPED_TRACE("less than 6400 bytes on the current drive");
    // One byte below the 80 * 80 = 6400 that the sheet asks for.
    disk_.SetFreeSpace(6399);
    keys().Type("F");
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on your disk"), std::string::npos);
    });
    keys().Type(" ");
    EXPECT_EQ(PRN_SCTCH(s()), -1);
    // Restores just enough space, so that the next case gets past the space check to the file
    // name.
    disk_.SetFreeSpace(6400);
  }
  {
    SCOPED_TRACE("Esc at the file name");
    keys().Type("F");
    keys().PushCode(kEsc);
    EXPECT_EQ(PRN_SCTCH(s()), -1);
  }
  EXPECT_TRUE(keys().Finish());
  EXPECT_FALSE(disk_.FileContents("/FOOD/SCRATCH.TXT"));
}

}  // namespace
}  // namespace pantrix
