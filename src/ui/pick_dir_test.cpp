/*
 * Drives the full-screen file picker with scripted keys over an in-memory disk and checks its
 * layout, its list and its three kinds of result: a chosen name, "NONE" after ESC, and an empty
 * string when no file matches. Checkpoints queued before the call look at the screen while the
 * picker waits; the screen left behind is compared afterwards. These calls pass a single mask, so
 * names come back without their extension.
 */
#include <gtest/gtest.h>

#include "console/keys.h"
#include "ui/pickers.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using testing::UiTest;

class PickDir : public UiTest {
 protected:
  void AddFile(const std::string& name) { disk_.SetFile("/FOOD/RCP/" + name, "x"); }
  // The directory has to exist before AddFile puts files in it.
  PickDir() { (void)disk_.MakeDir("/FOOD/RCP"); }
  // The mask is in lower case while the files are in upper case, so the tests using it also rely
  // on matching without regard to case.
  std::string Pick(const char* title = "RECIPE FILES") {
    return PICK_DIR(s(), "*.dbt", "C:\\FOOD\\RCP", title);
  }
};

TEST_F(PickDir, OneFileLayoutAndItsBaseName) {
  AddFile("SOUPS.DBT");
  AddFile("SOUPS.DBF");
  AddFile("NOTES.TXT");
  // Without earlier content, a screen that was restored would look the same as one left cleared.
  Scribble();
  const console::Screen before = screen();
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), " ╔════════════╗  There is 1 recipe file.");
    EXPECT_EQ(console::ScreenRow(sc, 2), " ║RECIPE FILES║");
    EXPECT_EQ(console::ScreenRow(sc, 3),
              " ╟────────────╢  Use the [UP-ARROW] and [DOWN-ARROW] keys to move");
    EXPECT_EQ(Text(sc, 4, 4, 8), "SOUPS   ");
    EXPECT_EQ(Text(sc, 4, 17, 40), "the highlight bar to the file you want. ");
    // With no paging help the two lines stand on rows 5 and 7; the paged layout moves them down by
    // 6, to rows 11 and 13.
    EXPECT_EQ(Text(sc, 5, 17, 41), "Press the [ENTER] key to select the file.");
    EXPECT_EQ(Text(sc, 7, 17, 48), "To abort without selecting any file press [ESC].");
    EXPECT_EQ(Text(sc, 15, 20, 44), "  [UP-ARROW] = move the highlight bar up one");
    EXPECT_EQ(Text(sc, 16, 20, 46), "[DOWN-ARROW] = move the highlight bar down one");
    EXPECT_EQ(Text(sc, 18, 20, 31), "     [ENTER] = select file name");
    EXPECT_EQ(Text(sc, 19, 20, 44), "       [ESC] = abort without choosing a file");
    EXPECT_EQ(console::ScreenRow(sc, 23), " ╚════════════╝");
    EXPECT_EQ(console::ScreenRow(sc, 6), " ║            ║");
  });
  keys().Type("\r");
  EXPECT_EQ(Pick(), "SOUPS");
  EXPECT_EQ(screen().Save().cells, before.Save().cells);
}

TEST_F(PickDir, TwentyFilesShowThePageHelp) {
  // Twenty is the first count beyond the 19 list rows, which switches on the paging help. The
  // files are added from 20 down to 1, so the order shown must come from sorting and not from the
  // order of creation.
  for (int i = 20; i >= 1; --i) AddFile("R" + std::to_string(i) + ".DBT");
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 1, 17, 26), "There are 20 recipe files.");
    EXPECT_EQ(Text(sc, 5, 17, 46), "As you move through the selections, the window");
    EXPECT_EQ(Text(sc, 6, 17, 39), "will scroll to show all the file names.");
    EXPECT_EQ(Text(sc, 8, 17, 45), "Press [PAGE-DOWN] to move down a full window.");
    EXPECT_EQ(Text(sc, 9, 17, 41), "Press [PAGE-UP] to move up a full window.");
    EXPECT_EQ(Text(sc, 11, 17, 41), "Press the [ENTER] key to select the file.");
    EXPECT_EQ(Text(sc, 13, 17, 48), "To abort without selecting any file press [ESC].");
    EXPECT_EQ(Text(sc, 18, 20, 38), " [PAGE-DOWN] = move down a full window");
    EXPECT_EQ(Text(sc, 19, 20, 36), "   [PAGE-UP] = move up a full window");
    EXPECT_EQ(Text(sc, 21, 20, 31), "     [ENTER] = select file name");
    EXPECT_EQ(Text(sc, 22, 20, 44), "       [ESC] = abort without choosing a file");
    // Sorted in character order: R1, R10 .. R19, R2, R20, R3 ...
    EXPECT_EQ(Text(sc, 4, 4, 3), "R1 ");
    EXPECT_EQ(Text(sc, 5, 4, 3), "R10");
    EXPECT_EQ(Text(sc, 15, 4, 3), "R2 ");
    EXPECT_EQ(Text(sc, 16, 4, 3), "R20");
  });
  // Two steps down from R1 pass R10 and stop at R11, the third name in character order.
  keys().PushCode(console::key::kDown);
  keys().PushCode(console::key::kDown);
  keys().Type("\r");
  EXPECT_EQ(Pick(), "R11");
}

TEST_F(PickDir, TitlesCountLinesAndEsc) {
  disk_.SetFile("/FOOD/RCP/a.txt", "x");
  disk_.SetFile("/FOOD/RCP/Bread.Txt", "x");
  (void)disk_.MakeDir("/FOOD/RCP/OLD.TXT");  // a directory is not offered
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 1, 17, 24), "There are 2 text files. ");
    EXPECT_EQ(Text(sc, 4, 4, 8), "A       ");
    EXPECT_EQ(Text(sc, 5, 4, 8), "BREAD   ");
    EXPECT_EQ(Text(sc, 6, 4, 8), "        ");
  });
  keys().PushCode(console::key::kEsc);
  // The blanks in the title matter: the count line is chosen by comparing the whole title, blanks
  // included.
  EXPECT_EQ(PICK_DIR(s(), "*.txt", "C:\\FOOD\\RCP", " TEXT FILES "), "NONE");

  keys().Checkpoint([&](const console::Screen& sc) {
    // A title that is neither of the two known ones gets no count line, so row 1 stays blank
    // beside the box.
    EXPECT_EQ(Text(sc, 1, 17, 20), std::string(20, ' '));
    EXPECT_EQ(console::ScreenRow(sc, 2), " ║OTHERS      ║");
  });
  keys().Type("\r");
  EXPECT_EQ(PICK_DIR(s(), "*.TXT", "C:\\FOOD\\RCP", "OTHERS"), "A");
}

// A directory value that is a drive alone names the drive's root (C: is
// C:\), not the current directory, as every path built from it does.
TEST_F(PickDir, DriveAloneListsItsRoot) {
  disk_.SetFile("/ROOTSOUP.DBT", "x");
  // This file would be offered if "C:" were read as the current directory; the picker adds a
  // backslash and lists "C:\" instead.
  disk_.SetFile("/FOOD/HERE.DBT", "x");  // the current directory
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 1, 17, 23), "There is 1 recipe file.");
    EXPECT_EQ(Text(sc, 4, 4, 8), "ROOTSOUP");
    EXPECT_EQ(Text(sc, 5, 4, 8), "        ");
  });
  keys().Type("\r");
  EXPECT_EQ(PICK_DIR(s(), "*.dbt", "C:", "RECIPE FILES"), "ROOTSOUP");
}

TEST_F(PickDir, NoMatchLeavesTheScreenCleared) {
  AddFile("NOTES.TXT");
  Scribble();
  EXPECT_EQ(Pick(), "");
  // The picker clears the screen before it looks for files and returns early when there are none,
  // without restoring. A caller that gets an empty string has to redraw.
  for (int r = 0; r < console::Screen::kRows; ++r) EXPECT_EQ(Row(r), "") << r;
  // A directory that cannot be listed gives the same empty result as one with no matching file.
  EXPECT_EQ(PICK_DIR(s(), "*.dbt", "C:\\FOOD\\MISSING", "RECIPE FILES"), "");
  EXPECT_TRUE(keys().ScriptEmpty());
}

}  // namespace
}  // namespace pantrix
