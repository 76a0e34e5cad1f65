// The main menu on a headless console: the bar and its help text, every
// submenu box, letters, Left/Right across the ends, Esc, the dispatch rows
// and Quit.
#include "app/main_menu.h"

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <string>
#include <vector>

#include "core/session_testing.h"
#include "console/attr.h"
#include "console/keys.h"
#include "mem_file_system.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

using console::Screen;
namespace key = console::key;

// Runs the real menu loop against keys queued beforehand, with checkpoints between them that look
// at the screen. A test first builds its script through the fixture's helpers and then calls Run;
// a checkpoint's function is called only when the menu reaches that place in the key queue.
// MAIN_MENU does not return, so a run ends when the keys run out or Quit throws. Files live in a
// memory file system that the fixture shares with the session, so a test can plant and inspect
// them.
constexpr console::Attr kBright = console::MakeAttr(15, 0);  // W+/N: standard
constexpr console::Attr kWhite = console::MakeAttr(7, 0);    // W/N: unselected, FLIP_COLOR(1)
constexpr console::Attr kInverse = console::MakeAttr(0, 7);  // N/W: enhanced

const char* const kEntries[] = {" Utility ", " Aisles  ", " Grocery ", " Shopping",
                                " Recipes ", " Menus   ", " Quit    "};

std::string TextAt(const Screen& sc, int row, int col, std::size_t len) {
  return sc.RowText(row).substr(static_cast<std::size_t>(col), len);
}

class MainMenuTest : public ::testing::Test {
 protected:
  MainMenuTest() {
    (void)mem_.MakeDir("/FOOD");
    s_.g.SYS_DRV = s_.g.DAT_DRV = "C:\\FOOD";
    s_.g.SYS_COLOR = s_.con.SETCOLOR();
    // Hidden at the start so that QuitYesRestoresTheStartingColoursAndEnds can tell that Quit
    // shows it again.
    s_.con.SetCursorOn(false);
  }
  void Arrow(int code) { t_.keys().Push(console::KeyEvent{code, console::Physical::kNamed}); }
  void Key(int code) { t_.keys().PushCode(code); }
  // The function is stored and called during Run, so whatever it captures by reference must live
  // until Run returns.
  void Check(std::function<void(const Screen&)> f) { t_.keys().Checkpoint(std::move(f)); }
  // Runs the menu until the script runs dry (or Quit, Yes); returns the
  // exit status of Quit, or -1.
  int Run() {
    try {
      MAIN_MENU(s_, DefineMainMenu());
    } catch (const console::ScriptExhausted&) {
      return -1;
    } catch (const ProgramEnd& end) {
      return end.status;
    }
  }
  // The entry whose text on row 1 is in the enhanced colour, or 0.
  static int Highlighted(const Screen& sc) {
    int found = 0;
    for (int c = 1; c <= 7; ++c) {
      // A second highlighted entry turns the result into -1, and a third leaves it there: entries
      // 2 and 5 give 2, then -1. Expecting one entry number thus also shows that no other is lit.
      if (sc.At(1, EntryColumn(c)).attr == kInverse) found = found ? -1 : c;
    }
    return found;
  }
  // The entry whose submenu box is on screen, or 0.
  static int OpenBox(const Screen& sc) {
    for (int c = 1; c <= 7; ++c) {
      // 0xDA is the upper left corner of the single frame in the PC character set; with no box
      // open, row 2 holds the line character 0xC4 in that place.
      if (sc.At(2, (c - 1) * 10 + 3).ch == 0xDA) return c;
    }
    return 0;
  }

  xbase::MemFileSystem mem_;
  // Declared after mem_ and before s_: members are built in this order, and each needs the one
  // above it.
  testing::TestSession t_{mem_, "/FOOD"};
  Session& s_ = t_.s;
};

TEST_F(MainMenuTest, BarScreen) {
  // Set inside the checkpoint, so a run that ended before reaching it fails instead of passing
  // with nothing compared.
  bool checked = false;
  Check([&](const Screen& sc) {
    checked = true;
    for (int c = 1; c <= 7; ++c) {
      EXPECT_EQ(TextAt(sc, 1, EntryColumn(c), 9), kEntries[c - 1]) << c;
      EXPECT_EQ(sc.At(1, EntryColumn(c)).attr, c == 1 ? kInverse : kBright) << c;
    }
    EXPECT_EQ(TextAt(sc, 1, 0, 5), "     ");
    EXPECT_EQ(sc.RowText(2), std::string(80, '\xC4'));
    EXPECT_EQ(sc.RowText(23), std::string(80, '\xC4'));
    EXPECT_EQ(console::ScreenRow(sc, 10),
              " To choose items from the menu, press ← or → to move the highlighted bar.");
    EXPECT_EQ(console::ScreenRow(sc, 11), " Press ◄─┘ to select.");
    EXPECT_EQ(console::ScreenRow(sc, 12), "");
    EXPECT_EQ(console::ScreenRow(sc, 13),
              " You may also press the first letter of the menu item to select that item.");
    EXPECT_EQ(sc.At(10, 1).attr, kWhite);
    EXPECT_EQ(sc.At(13, 1).attr, kWhite);
    const std::string msg = "System utilities including defaults and installation.";
    // The message has 53 characters, leaving 27 blanks: 13 go to the left and 14 to the right, so
    // the odd one falls after the text.
    const std::size_t h = (80 - msg.size()) / 2;
    EXPECT_EQ(sc.RowText(24), std::string(h, ' ') + msg + std::string(80 - msg.size() - h, ' '));
    for (int r : {0, 3, 9, 14, 22}) EXPECT_EQ(console::ScreenRow(sc, r), "") << r;
  });
  Arrow(key::kRight);
  Check([&](const Screen& sc) {
    EXPECT_EQ(Highlighted(sc), 2);
    const std::string msg = "Change the order aisles are in, print categories.";
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string((80 - msg.size()) / 2, ' ') + msg);
  });
  EXPECT_EQ(Run(), -1);
  EXPECT_TRUE(checked);
}

TEST_F(MainMenuTest, EverySubmenuBoxAtItsPlace) {
  // The frame numbers are written out rather than taken from SubmenuBox, so an error in its
  // arithmetic shows. For Recipes: bottom 3 + 5 items = 8, left 4 * 10 + 3 = 43, right 43 + 16 =
  // 59.
  struct Case {
    int entry;
    char letter;
    int bottom, left, right;
    std::vector<std::string> items;
  };
  const Case cases[] = {
      {1, 'U', 6, 3, 19, {"Defaults", "Change Colors", "Rebuild Indexes"}},
      {2, 'A', 5, 13, 29, {"Edit", "Print"}},
      {3, 'G', 5, 23, 39, {"Edit", "Print"}},
      {4, 'S', 5, 33, 49, {"Edit", "Delete All"}},
      {5, 'R', 8, 43, 59, {"Edit", "Merge", "Create New", "Delete", "Import"}},
      {6, 'M', 6, 53, 69, {"Edit", "Delete All", "Scratch Sheet"}},
      {7, 'Q', 5, 63, 79, {"Yes", "No"}},
  };
  int checked = 0;
  for (const Case& c : cases) {
    Key(c.letter);
    Check([&, c](const Screen& sc) {
      ++checked;
      EXPECT_EQ(OpenBox(sc), c.entry);
      EXPECT_EQ(sc.At(2, c.left).ch, 0xDA) << c.entry;
      EXPECT_EQ(sc.At(2, c.right).ch, 0xBF) << c.entry;
      EXPECT_EQ(sc.At(c.bottom, c.left).ch, 0xC0) << c.entry;
      EXPECT_EQ(sc.At(c.bottom, c.right).ch, 0xD9) << c.entry;
      EXPECT_EQ(sc.At(c.bottom + 1, c.left).ch, ' ') << c.entry;
      for (int r = 3; r < c.bottom; ++r) {
        EXPECT_EQ(sc.At(r, c.left).ch, 0xB3) << c.entry << " row " << r;
        EXPECT_EQ(sc.At(r, c.right).ch, 0xB3) << c.entry << " row " << r;
        std::string item = c.items[static_cast<std::size_t>(r - 3)];
        // Padded to the inner width of 15, so the blank cells after a short item are compared as
        // well.
        item.resize(15, ' ');
        EXPECT_EQ(TextAt(sc, r, c.left + 1, 15), item) << c.entry;
        EXPECT_EQ(sc.At(r, c.left + 1).attr, r == 3 ? kInverse : kBright) << c.entry;
      }
      EXPECT_EQ(Highlighted(sc), c.entry);
      // The submenu help replaces the bar's.
      EXPECT_EQ(console::ScreenRow(sc, 10), "");
      EXPECT_EQ(console::ScreenRow(sc, 11),
                " To choose items from the submenu, use ↑ or ↓ to move the highlighted bar.");
      EXPECT_EQ(console::ScreenRow(sc, 12), " Press ◄─┘ to select.");
      EXPECT_EQ(console::ScreenRow(sc, 14),
                " You cannot choose items that are the same color as this text.");
      EXPECT_EQ(console::ScreenRow(sc, 16),
                " You may also press the first letter of the submenu item followed by ◄─┘");
      EXPECT_EQ(console::ScreenRow(sc, 17),
                " to select the item. To choose a different item from the Main Menu,");
      EXPECT_EQ(console::ScreenRow(sc, 18), " Press → or ← .");
      EXPECT_EQ(console::ScreenRow(sc, 20), " Press [ESC] to make the submenus disappear.");
      EXPECT_EQ(sc.At(20, 1).attr, kWhite);
    });
    Key(key::kEsc);
    // Esc in the submenu: the box is gone, the bar stays on the entry.
    Check([&, c](const Screen& sc) {
      EXPECT_EQ(OpenBox(sc), 0);
      EXPECT_EQ(Highlighted(sc), c.entry);
      EXPECT_EQ(sc.RowText(2), std::string(80, '\xC4'));
    });
  }
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(checked, 7);
}

TEST_F(MainMenuTest, LettersInEitherCase) {
  // The bar keeps its entry after Esc, so u is typed with Quit highlighted and must find an entry
  // to its left.
  for (char letter : {'r', 'q', 'u', 'G'}) {
    Key(letter);
    Check([letter](const Screen& sc) {
      const int want = letter == 'r' ? 5 : letter == 'q' ? 7 : letter == 'u' ? 1 : 3;
      EXPECT_EQ(OpenBox(sc), want) << letter;
    });
    Key(key::kEsc);
  }
  EXPECT_EQ(Run(), -1);
}

TEST_F(MainMenuTest, LeftAndRightMoveBetweenSubmenusAndStopAtTheEnds) {
  struct Step {
    int arrow;
    int box_after;
  };
  // From Recipes: right to Menus, to Quit, Quit again; then left back to
  // Utility and Utility again.
  Key('R');
  // Only arrows are typed: the Enter that opens each next box is the one RunSubmenu queues. The
  // repeated 7 and the repeated 1 are the ends of the bar, where the same submenu opens again.
  const Step steps[] = {{key::kRight, 6}, {key::kRight, 7}, {key::kRight, 7}, {key::kLeft, 6},
                        {key::kLeft, 5},  {key::kLeft, 4},  {key::kLeft, 3},  {key::kLeft, 2},
                        {key::kLeft, 1},  {key::kLeft, 1}};
  int n = 0;
  for (const Step& st : steps) {
    Arrow(st.arrow);
    Check([&n, st](const Screen& sc) {
      ++n;
      EXPECT_EQ(OpenBox(sc), st.box_after) << "step " << n;
      EXPECT_EQ(Highlighted(sc), st.box_after) << "step " << n;
    });
  }
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(n, 10);
}

TEST_F(MainMenuTest, EscOnTheBarStartsAgainOnTheFirstEntry) {
  Key('M');
  Key(key::kEsc);
  Check([](const Screen& sc) { EXPECT_EQ(Highlighted(sc), 6); });
  // The same key as before, now read by the bar instead of the submenu: MENU_TO gives 0 and the
  // loop starts again on entry 1.
  Key(key::kEsc);
  Check([](const Screen& sc) {
    EXPECT_EQ(Highlighted(sc), 1);
    EXPECT_EQ(OpenBox(sc), 0);
  });
  EXPECT_EQ(Run(), -1);
}

TEST_F(MainMenuTest, NoRecipeFileWhileTheMenuIsShown) {
  s_.g.RFILE = "SOUPS";
  int checks = 0;
  auto no_recipe = [&](const Screen&) {
    ++checks;
    EXPECT_EQ(s_.g.RFILE, "NONE");
  };
  Check(no_recipe);
  Key('U');
  // A checkpoint used to act rather than look: it changes RFILE while the submenu waits, so only
  // the start of the next pass can put NONE back.
  Check([&](const Screen&) { s_.g.RFILE = "SOUPS"; });  // as a feature would leave it
  Key(key::kEsc);
  Check(no_recipe);
  EXPECT_EQ(Run(), -1);
  EXPECT_EQ(checks, 2);
}

// Recipes, "Create New" (R, C moves to it, Enter): MK_RECIP asks for the
// name and makes the files; every way it gives up ends in alert 16 before
// the menu comes back, and a file made or refused leaves no current recipe
// file.
TEST_F(MainMenuTest, CreateNewMakesARecipeFileOrSaysItCouldNot) {
  struct Step {
    std::string shows;      // on the screen when the program waits for the key
    std::vector<int> keys;  // then typed
  };
  // With hard_drv false, the formatted-disk alert comes before the name is asked for. The files
  // set is compared with the whole directory, so an unexpected extra file fails the case too.
  struct Case {
    const char* what;
    bool hard_drv;
    std::string leftover;  // a file in the directory beforehand
    std::vector<Step> steps;
    std::set<std::string> files;  // the directory afterwards
  };
  const std::vector<int> soups = {'S', 'O', 'U', 'P', 'S', key::kEnter};
  const std::string cannot = "Unable to make new recipe file.";
  const std::set<std::string> kSoups = {"SOUPS.DBF", "SOUPS.DBT", "SOUPS.NTX"};
  const std::vector<Case> cases = {
      {"hard disk",
       true,
       "",
       {{"Filename:", soups}, {"New recipe file ready to use.", {'x'}}},
       kSoups},
      {"floppies: alert 13, Enter goes on",
       false,
       "",
       {{"You must have a FORMATTED disk", {key::kEnter}},
        {"Filename:", soups},
        {"New recipe file ready to use.", {'x'}}},
       kSoups},
      {"floppies: Esc at alert 13",
       false,
       "",
       {{"You must have a FORMATTED disk", {key::kEsc}}, {cannot, {'x'}}},
       {}},
      {"NONE", true, "", {{"Filename:", {'N', 'O', 'N', 'E', key::kEnter}}, {cannot, {'x'}}}, {}},
      {"Esc in the name", true, "", {{"Filename:", {'S', key::kEsc}}, {cannot, {'x'}}}, {}},
      {"a leftover index of the name",
       true,
       "SOUPS.NTX",
       {{"Filename:", soups}, {"FILE: SOUPS.NTX", {'x'}}, {cannot, {'x'}}},
       {"SOUPS.NTX"}},
  };
  // Searches every row, so the cases name a text without depending on where the dialog puts it.
  auto shows = [](const Screen& sc, const std::string& text) {
    for (int r = 0; r < Screen::kRows; ++r) {
      if (console::ScreenRow(sc, r).find(text) != std::string::npos) return true;
    }
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    s_.g.HARD_DRV = c.hard_drv;
    if (!c.leftover.empty()) mem_.SetFile("/FOOD/" + c.leftover, "old");
    Key('R');
    Key('C');
    Key(key::kEnter);
    for (const Step& st : c.steps) {
      Check([&, st](const Screen& sc) { EXPECT_TRUE(shows(sc, st.shows)) << st.shows; });
      for (int k : st.keys) Key(k);
    }
    bool back = false;
    Check([&](const Screen& sc) {
      back = true;
      EXPECT_FALSE(shows(sc, cannot));
      EXPECT_EQ(TextAt(sc, 1, EntryColumn(1), 9), kEntries[0]);
      EXPECT_EQ(OpenBox(sc), 0);
      EXPECT_EQ(Highlighted(sc), 5);
      EXPECT_EQ(s_.g.RFILE, "NONE");
    });
    EXPECT_EQ(Run(), -1);
    EXPECT_TRUE(back);
    const std::vector<std::string> names = *mem_.List("/FOOD");
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.files);
    if (!c.leftover.empty()) {
      EXPECT_EQ(*mem_.FileContents("/FOOD/" + c.leftover), "old");
    }
    // The cases share one directory; a file left over would change the next case's outcome, so a
    // failed removal stops the test.
    for (const std::string& name : names) ASSERT_TRUE(mem_.Remove("/FOOD/" + name).ok());
  }
}

TEST_F(MainMenuTest, ChangeColorsRunsTheColourDialogAndKeepsItsResult) {
  Key('U');
  Arrow(key::kDown);
  Key(key::kEnter);
  Check([](const Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1).substr(0, 40), " This box contains the NORMAL color set.");
  });
  Key(key::kEnter);  // the dialog's own start: W/N,N/W,,,W/N
  Check([&](const Screen& sc) {
    EXPECT_EQ(s_.g.MENUCOLOR, "W/N,N/W,,,W/N");
    // Entry 2 is used because entry 1 is highlighted again after U, and the highlight is N/W in
    // both colour sets. An unselected entry shows the change from W+/N to W/N.
    EXPECT_EQ(sc.At(1, EntryColumn(2)).attr, kWhite);  // the bar in the new colours
    EXPECT_EQ(Highlighted(sc), 1);
  });
  EXPECT_EQ(Run(), -1);
}

TEST_F(MainMenuTest, QuitNoReturnsToTheMenu) {
  Key('Q');
  // N moves to the second item and Enter takes it; its MENU_ACT row does nothing, so the bar comes
  // back still on Quit.
  Key('N');
  Key(key::kEnter);
  Check([](const Screen& sc) {
    EXPECT_EQ(Highlighted(sc), 7);
    EXPECT_EQ(OpenBox(sc), 0);
  });
  EXPECT_EQ(Run(), -1);
}

TEST_F(MainMenuTest, QuitYesRestoresTheStartingColoursAndEnds) {
  // Differs from the MENUCOLOR set below, so colours left over from the menu cannot pass for
  // restored ones.
  s_.con.SETCOLOR("GR+/B,W/R,,,W/B");
  s_.g.SYS_COLOR = s_.con.SETCOLOR();
  s_.g.MENUCOLOR = "W+/N,N/W,,,W/N";
  // Gives CloseAll something to close; with no table open the loop over the areas would prove
  // nothing.
  ASSERT_TRUE(t_.db.Create("C:\\FOOD\\X.DBF").ok());  // a table left open
  Key('Q');
  Key('Y');
  Key(key::kEnter);
  EXPECT_EQ(Run(), 0);
  EXPECT_EQ(s_.con.SETCOLOR(), s_.g.SYS_COLOR);
  EXPECT_TRUE(s_.con.CURSOR());
  const console::Attr sys = console::MakeAttr(14, 1);
  for (int r = 0; r < Screen::kRows; ++r) {
    EXPECT_EQ(console::ScreenRow(t_.screen(), r), "") << r;
    // Checks Quit's order: the starting colour has to be set before the clear, or the blank cells
    // would keep the menu's colour. The throw also skips MENU_ACT's screen restore.
    EXPECT_EQ(t_.screen().At(r, 40).attr, sys) << r;
  }
  for (int area = 1; area <= 6; ++area) {
    ASSERT_TRUE(t_.db.Select(area).ok());
    EXPECT_FALSE(t_.db.Used()) << area;
  }
}

TEST_F(MainMenuTest, SubmenuBoxFollowsTheDefinition) {
  const MainMenuDef menu = DefineMainMenu();
  // Fields run top, left, bottom, right: entry 1 has 3 items, so bottom is 3 + 3 = 6 and right is
  // 3 + 15 + 1 = 19.
  EXPECT_EQ(SubmenuBox(menu, 1), (console::Rect{2, 3, 6, 19}));
  EXPECT_EQ(SubmenuBox(menu, 5), (console::Rect{2, 43, 8, 59}));
  EXPECT_EQ(SubmenuBox(menu, 7), (console::Rect{2, 63, 5, 79}));
  EXPECT_EQ(menu.CMSG[7].size(), 80u);
  for (int c = 1; c <= 7; ++c) EXPECT_EQ(menu.CNAME[static_cast<std::size_t>(c)], kEntries[c - 1]);
}

}  // namespace
}  // namespace pantrix
