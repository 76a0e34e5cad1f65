// The recipe viewer on the virtual screen: its fixed screen, moving
// between recipes and fields, the scroll position of the instructions,
// adding, deleting, tagging, editing and menu entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/keys.h"
#include "recipes/viewer_testing.h"
#include "ntx_check.h"
#include "run_command.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::RecipeRow;
using testing::TrimRight;
namespace key = console::key;

// An 80-column row with `text` written at `col` over `row`.
std::string Put(std::string row, int col, const std::string& text) {
  // Padding first guarantees that the column exists; the text replaces as many characters as it
  // has, so the row stays 80 wide.
  row.resize(80, ' ');
  return row.replace(static_cast<std::size_t>(col), text.size(), text);
}

class ViewRec : public testing::ViewerTest {};

// Pins the whole layout cell by cell, then follows the highlight through the fields and on to the
// next recipe.
TEST_F(ViewRec, ShowsTheFirstRecipeOfTheOldRecipeFileOnItsFixedScreen) {
  d_.LoadLegacy();
  RunViewer([&] {
    Check([&](const console::Screen& sc) {
      // The key lines are written from column 1, so every expected row has one more blank in front
      // than the text itself.
      EXPECT_EQ(RowOf(sc, 0), " " + std::string("     TAB = NEXT FIELD       A = ADD NEW RECIPE      E = EDIT CURRENT FIELD"));
      EXPECT_EQ(RowOf(sc, 1), "        + = NEXT RECIPE      D = DELETE THIS RECIPE  T = TOGGLE TAG FIELD");
      EXPECT_EQ(RowOf(sc, 2), "        - = PREVIOUS RECIPE  P = PRINT               G = GOTO RECIPE #");
      EXPECT_EQ(RowOf(sc, 3), "      ESC = EXIT             L = LOOK AT             F = FIND TEXT");
      EXPECT_EQ(RowOf(sc, 4), "");
      std::string top = "  ╔══ RECIPE FILE: RECIPES ";
      // The border starts in column 2 and the title, with its blanks, fills columns 5 to 26, so
      // the line resumes at 27 and the corner is in column 78.
      for (int c = 27; c <= 77; ++c) top += "═";
      EXPECT_EQ(RowOf(sc, 5), top + "╗");
      // The text inside starts at column 4, so position 64 in it is screen column 68. Cutting it
      // at 74 characters ends it in column 77, right before the border.
      EXPECT_EQ(console::ScreenText(sc, 6, 2, 77),
                "║ " + Put("            NUMBER:    1", 64, "TAGGED: N").substr(0, 74) + "║");
      EXPECT_EQ(console::ScreenText(sc, 7, 4, 60), "       RECIPE NAME: " + Put("CHILI CON CARNE", 40, "").substr(0, 40));
      EXPECT_EQ(console::ScreenText(sc, 8, 4, 50), "MAIN INGREDIENT(S): " + Put("ground beef, kidney beans", 30, "").substr(0, 30));
      EXPECT_EQ(console::ScreenText(sc, 9, 4, 34), "            SOURCE: Grandma's card");
      EXPECT_EQ(console::ScreenText(sc, 10, 2, 77), "║" + std::string(75, '=') + "║");
      EXPECT_EQ(console::ScreenText(sc, 11, 2, 12), "║ @2201 2   ");
      EXPECT_EQ(console::ScreenText(sc, 14, 4, 6), "@1101 ");
      EXPECT_EQ(console::ScreenText(sc, 16, 4, 70),
                Put("Brown the beef with the onions, add the beans and the tomatoes and", 70, "").substr(0, 70));
      EXPECT_EQ(console::ScreenText(sc, 17, 4, 67), "simmer for an hour. Season with chili powder to taste and serve hot");
      EXPECT_EQ(console::ScreenText(sc, 22, 0, 5), "  ╚══");
      EXPECT_EQ(console::ScreenText(sc, 22, 76, 4), "══╝ ");
      // The message is 18 characters long, so centring it on 80 columns leaves (80 - 18) / 2 = 31
      // blanks before it.
      EXPECT_EQ(RowOf(sc, 24), std::string(31, ' ') + "[F1] or [H] = HELP");
      // The name (all 40 columns) in the highlight colour, nothing else.
      const auto normal = sc.At(7, 4).attr;
      EXPECT_NE(sc.At(7, 24).attr, normal);
      // The name field is 40 wide from column 24, so 63 is its last column and 64 must have the
      // normal colour again.
      EXPECT_EQ(sc.At(7, 63).attr, sc.At(7, 24).attr);
      EXPECT_EQ(sc.At(7, 64).attr, normal);
      EXPECT_EQ(sc.At(8, 24).attr, normal);
      EXPECT_EQ(sc.At(11, 4).attr, normal);
      EXPECT_FALSE(sc.cursor_visible());
    });
    // Tab goes from field 1 to field 2, so the highlight has to leave the name as well as reach
    // the main ingredients.
    keys().Type("\t");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(sc.At(7, 24).attr, sc.At(7, 4).attr);
      EXPECT_NE(sc.At(8, 24).attr, sc.At(8, 4).attr);
    });
    Named(key::kUp, 2);  // 2 -> 1 -> 4
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(sc.At(8, 24).attr, sc.At(8, 4).attr);
      EXPECT_EQ(sc.At(7, 24).attr, sc.At(7, 4).attr);
      // The whole instructions window is highlighted.
      EXPECT_NE(sc.At(11, 4).attr, sc.At(7, 4).attr);
      // The far corner of the window is tested too, to show that the highlight covers the area
      // beyond the text.
      EXPECT_NE(sc.At(21, 76).attr, sc.At(7, 4).attr);
    });
    keys().Type("+");  // recipe 2 is tagged; the field stays
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 4, 24), "            NUMBER:    2");
      EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: Y");
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "PANCAKES");
      EXPECT_EQ(console::ScreenText(sc, 12, 4, 27), "Mix, rest ten minutes, fry.");
      // The move to another recipe resets the scroll position but not the selected field, so the
      // instructions are still highlighted.
      EXPECT_NE(sc.At(11, 4).attr, sc.At(7, 4).attr);
    });
  });
  // On the way out: the screen as before, RFILE NONE, HTEST 0, area 5 empty.
  EXPECT_EQ(s().g.RFILE, "NONE");
  EXPECT_EQ(s().g.HTEST, 0);
  // The viewer closes its table on leaving, so the selected area must have none open.
  EXPECT_FALSE(s().db.Used());
}

// The viewer itself appends the record when it finds the table empty, and the stored row has to
// show number 1 and nothing else filled in.
TEST_F(ViewRec, AnEmptyFileGetsABlankRecipeOne) {
  RunViewer([&] {
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 4, 24), "            NUMBER:    1");
      EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: N");
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 40), std::string(40, ' '));
      EXPECT_EQ(console::ScreenText(sc, 11, 4, 70), std::string(70, ' '));
    });
    keys().Type("+");  // only one recipe
    Check([&](const console::Screen& sc) { EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(32, ' ') + "Bottom of file."); });
    keys().Type(" ");  // a key ends the notice's wait
  });
  const std::vector<RecipeRow> rows = Records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0], (RecipeRow{1, "", "", "", "", false}));
}

TEST_F(ViewRec, PlusMinusAndGoto) {
  AddNumbered(5);
  // The number is captured by value because the returned check runs after this helper has
  // returned, when its parameter no longer exists.
  auto number = [](int n) {
    return [n](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   " + std::to_string(n));
      // The blank after the number makes sure the shown name ends there.
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 9), "RECIPE " + std::to_string(n) + " ");
      EXPECT_EQ(console::ScreenText(sc, 11, 4, 12), "LINE 1 OF " + std::to_string(n) + " ");
    };
  };
  RunViewer([&] {
    keys().Type("-");
    Check([&](const console::Screen& sc) { EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(34, ' ') + "Top of file."); });
    // The blank ends the wait of the notice; then three steps forward lead from recipe 1 to 4,
    // with "=" working like "+".
    keys().Type(" +=+");
    Check(number(4));
    // The lower-case g shows that letters are accepted in either case.
    keys().Type("g3\r");
    Check(number(3));
    keys().Type("G9\r");  // beyond the last recipe
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(29, ' ') + "Invalid recipe number.");
    });
    // The first blank ends the previous notice. Zero is below the range and brings up the notice
    // again, which the last blank ends.
    keys().Type(" G0\r ");
    // Recipe 5 is the last of five, so the step forward is refused and the recipe stays.
    keys().Type("G5\r+");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(32, ' ') + "Bottom of file.");
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   5");
    });
    // The blank only ends the notice, and the minus then goes from 5 to 4.
    keys().Type(" -");
    Check(number(4));
  });
}

TEST_F(ViewRec, GotoAsksOnRowTwentyFour) {
  AddNumbered(2);
  RunViewer([&] {
    keys().Type("G");
    Check([&](const console::Screen& sc) {
      // The label takes 15 columns and the number 4. The starting value of zero is shown as blanks
      // because of the "@Z" in its picture.
      EXPECT_EQ(console::ScreenText(sc, 24, 0, 20), "Recipe number:      ");
      EXPECT_TRUE(sc.cursor_visible());
    });
    keys().Type("2\r");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   2");
      // The cursor is on only while the number is asked for and must be hidden again afterwards.
      EXPECT_FALSE(sc.cursor_visible());
    });
  });
}

// The first instructions line shown (WLINE) after a sequence of keys, with
// recipes of 25 lines (5 for recipe 3).
TEST_F(ViewRec, TheScrollPositionOfTheInstructions) {
  std::vector<RecipeRow> rows;
  for (int k = 1; k <= 3; ++k) {
    RecipeRow r{0, "R" + std::to_string(k), "", "", "", false};
    const int lines = k == 3 ? 5 : 25;
    // The line break goes before each line but the first, so the text has no trailing break that
    // could add to the line count.
    for (int j = 1; j <= lines; ++j) r.txt += (j > 1 ? "\r\n" : "") + std::string("LINE ") + std::to_string(j);
    rows.push_back(r);
  }
  AddRecipes(rows);
  struct Case {
    const char* keys;  // PgDn is >, PgUp is <, Down is v
    int recipe;
    int first_line;
  };
  const Case cases[] = {
      {">", 1, 11},
      {">>", 1, 21},
      {">>>", 1, 24},       // beyond the end: MAXLINES - 1
      {"><", 1, 1},
      {"<", 1, 1},          // never above line 1
      {">>><", 1, 14},
      {"G3\r>", 3, 4},      // 5 lines: from line 4
      {"G3\r>>", 3, 4},
      {">+", 2, 1},         // +, -, G and D go back to line 1
      {">+>-", 1, 1},
      {">G1\r", 1, 1},
      {">DN\r", 1, 1},        // also when nothing is deleted
      {">v", 1, 11},        // the other keys keep it
      {">T", 1, 11},
      {">A", 4, 11},        // A keeps it too
      {">G7\r ", 1, 11},    // an invalid number changes nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    RunViewer([&] {
      for (const char* p = c.keys; *p; ++p) {
        if (*p == '>') Named(key::kPgDn);
        else if (*p == '<') Named(key::kPgUp);
        else if (*p == 'v') Named(key::kDown);
        else keys().Type(std::string(1, *p));
      }
      Check([&](const console::Screen& sc) {
        EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   " + std::to_string(c.recipe));
        // Recipe 4 exists only in the case that adds one; it is blank, so its first row is empty
        // wherever the scroll position stands.
        const std::string want = c.recipe == 4 ? "" : "LINE " + std::to_string(c.first_line);
        EXPECT_EQ(TrimRight(console::ScreenText(sc, 11, 4, 70)), want);
      });
    });
    // Undo an A for the next case.
    if (Records().size() == 4) {
      // The viewer has reset the file name and closed its table, so both are set up again before
      // the record can be removed.
      s().g.RFILE = "RECIPES";
      FILL_NAMES(s(), 1);
      recipe_file::OpenRecipeFile(s(), "TEST");
      ASSERT_TRUE(s().db.Goto(4).ok());
      ASSERT_TRUE(s().db.Delete().ok());
      // Delete only marks the record in a dBASE table; packing takes it out, so the next case
      // again finds three recipes.
      ASSERT_TRUE(s().db.Pack().ok());
      s().db.CloseArea();
    }
  }
}

// The three runs share one table, so each starts from the tags the run before it stored.
TEST_F(ViewRec, TagToggleUntagAllAndTagAll) {
  AddNumbered(3);
  RunViewer([&] {
    keys().Type("+t");
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: Y"); });
  });
  std::vector<RecipeRow> rows = Records();
  // Only recipe 2 was toggled; its neighbours show that the change touched one record.
  EXPECT_EQ(std::vector<bool>({rows[0].tag, rows[1].tag, rows[2].tag}), std::vector<bool>({false, true, false}));
  RunViewer([&] {
    keys().Type("+X");
    Check([&](const console::Screen& sc) {
      // Tagging all visits every record, so this shows that the viewer came back to recipe 2.
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   2");
      EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: Y");
    });
  });
  rows = Records();
  EXPECT_EQ(std::vector<bool>({rows[0].tag, rows[1].tag, rows[2].tag}), std::vector<bool>({true, true, true}));
  RunViewer([&] {
    // Two steps forward first, so that the return to the current recipe is tested away from the
    // first record.
    keys().Type("++u");
    Check([&](const console::Screen& sc) {
      // The screen must show the cleared tag at once, as the record is read again on each pass.
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   3");
      EXPECT_EQ(console::ScreenText(sc, 6, 68, 9), "TAGGED: N");
    });
  });
  rows = Records();
  EXPECT_EQ(std::vector<bool>({rows[0].tag, rows[1].tag, rows[2].tag}), std::vector<bool>({false, false, false}));
}

// Adds twice in one run, so the second number depends on the count having been raised by the
// first: 2 becomes 3, then 4.
TEST_F(ViewRec, AddAppendsABlankRecipeNumberedAfterTheLast) {
  AddNumbered(2);
  RunViewer([&] {
    keys().Type("a");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   3");
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 40), std::string(40, ' '));
    });
    keys().Type("A");
  });
  const std::vector<RecipeRow> rows = Records();
  ASSERT_EQ(rows.size(), 4u);
  EXPECT_EQ(rows[2], (RecipeRow{3, "", "", "", "", false}));
  EXPECT_EQ(rows[3].rnum, 4);
}

// Takes the three header fields in turn, two stored with Enter and the third abandoned with Esc,
// and checks the screen as well as the table.
TEST_F(ViewRec, EditingTheHeaderFieldsStoresThemInTheTable) {
  AddNumbered(1);
  RunViewer([&] {
    keys().Type("E");
    Check([&](const console::Screen& sc) {
      EXPECT_TRUE(sc.cursor_visible());
      EXPECT_EQ(sc.cursor_row(), 7);
      EXPECT_EQ(sc.cursor_col(), 24);
    });
    // Ctrl-Y at the start of the field clears the old value; otherwise the new text would be mixed
    // with what was left of it.
    keys().Push(console::CtrlKey('y'));
    keys().Type("bean soup\r");
    // Editing leaves the same field selected, so a Tab is needed to reach the next one before E.
    keys().Type("\t");
    keys().Type("E");
    keys().Push(console::CtrlKey('y'));
    keys().Type("beans, onions\r");
    keys().Type("\tE");
    keys().Push(console::CtrlKey('y'));
    keys().Type("Aunt May\x1B");  // Esc: the source stays
    Check([&](const console::Screen& sc) {
      // Typed in small letters but shown and stored in capitals, unlike the main ingredients
      // below.
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 10), "BEAN SOUP ");
      EXPECT_EQ(console::ScreenText(sc, 8, 24, 14), "beans, onions ");
      EXPECT_EQ(console::ScreenText(sc, 9, 24, 9), "source 1 ");
      EXPECT_FALSE(sc.cursor_visible());
    });
  });
  const std::vector<RecipeRow> rows = Records();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].name, "BEAN SOUP");
  EXPECT_EQ(rows[0].king, "beans, onions");
  EXPECT_EQ(rows[0].source, "source 1");
}

// Holds the steps shared by the instruction tests. The checks before and after the typing cover
// the message, the cursor, the help setting and the F2 binding, so the tests themselves only look
// at what was stored.
class ViewRecInstructions : public testing::ViewerTest {
 protected:
  // Recipe 1 of the old data directory with its instructions highlighted
  // and scrolled, then E.
  void EditInstructions(const std::function<void()>& typing) {
    RunViewer([&] {
      // From field 1, one step up wraps round to field 4, the instructions.
      Named(key::kUp);
      // Scrolls the display away from the top, so that the check on the editor's first row means
      // something.
      Named(key::kPgDn);
      keys().Type("E");
      Check([&](const console::Screen& sc) {
        EXPECT_EQ(TrimRight(RowOf(sc, 24)),
                  std::string(5, ' ') + "F1 = HELP  ESC = EXIT(no save)  CTRL-W = EXIT(save)  F2 = Item Number");
        // From the top of the text, whatever the display showed.
        EXPECT_EQ(console::ScreenText(sc, 11, 4, 7), "@2201 2");
        EXPECT_EQ(sc.cursor_row(), 11);
        EXPECT_EQ(sc.cursor_col(), 4);
        EXPECT_TRUE(sc.cursor_visible());
        // The help setting is 1 while the text is edited and returns to 2 once the viewer's own
        // keys are active.
        EXPECT_EQ(s().g.HTEST, 1);
      });
      typing();
      Check([&](const console::Screen& sc) {
        EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(31, ' ') + "[F1] or [H] = HELP");
        EXPECT_FALSE(sc.cursor_visible());
        EXPECT_EQ(s().g.HTEST, 2);
        // F2 belongs to the editor alone; left bound, it would open the picker from the viewer.
        EXPECT_FALSE(s().con.HasKey(key::kF2));
      });
    });
  }
};

TEST_F(ViewRecInstructions, CtrlWStoresTheEditedText) {
  d_.LoadLegacy();
  EditInstructions([&] {
    keys().Type("Serves 4.\r");
    keys().Push(console::CtrlKey('w'));
  });
  EXPECT_EQ(Records()[0].txt.substr(0, 20), "Serves 4.\r\n@2201 2\r\n");
}

TEST_F(ViewRecInstructions, EscKeepsTheMemoFileByteForByte) {
  d_.LoadLegacy();
  // Both files are read before the viewer runs. Comparing them whole would show any write, even
  // one that left the recipe reading the same.
  const auto dbt = d_.FileBytes("RECIPES.DBT");
  const auto dbf = d_.FileBytes("RECIPES.DBF");
  EditInstructions([&] { keys().Type("lost words\x1B"); });
  EXPECT_EQ(d_.FileBytes("RECIPES.DBT"), dbt);
  EXPECT_EQ(d_.FileBytes("RECIPES.DBF"), dbf);
}

TEST_F(ViewRecInstructions, F2TypesAnItemCodeAtTheCursor) {
  d_.LoadLegacy();
  EditInstructions([&] {
    // Four lines of codes come first, so four steps down from the top reach the fifth line.
    Named(key::kDown, 4);  // the empty line after the codes
    keys().PushCode(key::kF2);
    keys().Type("\r");     // category 1, VEGETABLES - FRESH: its row 100 first
    Named(key::kDown);     // 101 CARROTS
    // Enter takes the item and its code is typed first, followed by the 2 as the quantity, which
    // gives "@101 2".
    keys().Type("\r2");
    keys().Push(console::CtrlKey('w'));
  });
  // The first 50 characters cover the five code lines and the start of the paragraph, so a line
  // break lost or added by the insertion would show.
  EXPECT_EQ(Records()[0].txt.substr(0, 50), "@2201 2\r\n@1401 2\r\n@1402 1\r\n@1101 \r\n@101 2\r\nBrown t");
}

TEST_F(ViewRecInstructions, F2OnALineJustTypedStartsOnTheItemItNames) {
  d_.LoadLegacy();
  EditInstructions([&] {
    Named(key::kDown, 4);  // the empty line after the codes
    // The line ends in a blank, so the code that the picker types stands apart from the words.
    keys().Type("1 cn kidney beans ");
    keys().PushCode(key::kF2);
    // No cursor keys are needed, as both lists already start on the right row; the 2 is typed
    // after the code.
    keys().Type("\r\r2");  // category 14, then 1401 KIDNEY BEANS
    keys().Push(console::CtrlKey('w'));
  });
  const std::string coded = "@2201 2\r\n@1401 2\r\n@1402 1\r\n@1101 \r\n1 cn kidney beans @1401 2\r\nBrown t";
  // Compares as many characters as the expected text has, so the rest of the recipe does not
  // matter here.
  EXPECT_EQ(Records()[0].txt.substr(0, coded.size()), coded);
}

// One scripted delete among five numbered recipes and what should be left of them.
struct DeleteCase {
  const char* name;
  const char* keys;
  int shown;                  // the number shown afterwards
  std::vector<int> remaining; // the former numbers of the recipes left, in order
};

class ViewRecDelete : public testing::ViewerTest, public ::testing::WithParamInterface<DeleteCase> {};

// After a delete the same position shows the next recipe under the old number. In the first case
// recipe 3 goes and the former 4 appears as number 3; when the last one goes, the new last is
// shown.
TEST_P(ViewRecDelete, PacksRenumbersAndShowsTheRecipeThatFollowed) {
  const DeleteCase& c = GetParam();
  AddNumbered(5);
  RunViewer([&] {
    keys().Type(c.keys);
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   " + std::to_string(c.shown));
      // The shown number counts from 1 and the list from 0. For the first case, entry 3 - 1 = 2
      // holds 4, the recipe's former number.
      const int former = c.remaining[static_cast<std::size_t>(c.shown - 1)];
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 9), "RECIPE " + std::to_string(former) + " ");
      const std::string line = "LINE 1 OF " + std::to_string(former);
      // The comparison takes one column more than the text, so the line must end there.
      EXPECT_EQ(console::ScreenText(sc, 11, 4, static_cast<int>(line.size()) + 1), line + " ");
    });
  });
  const std::vector<RecipeRow> rows = Records();
  ASSERT_EQ(rows.size(), c.remaining.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The numbers must run from 1 without a gap, while the names still tell which recipe each one
    // was.
    EXPECT_EQ(rows[i].rnum, static_cast<int>(i + 1));
    EXPECT_EQ(rows[i].name, "RECIPE " + std::to_string(c.remaining[i]));
    EXPECT_EQ(rows[i].txt, "LINE 1 OF " + std::to_string(c.remaining[i]));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ViewRecDelete,
    ::testing::Values(DeleteCase{"third", "++DY\r", 3, {1, 2, 4, 5}},
                      DeleteCase{"last", "G5\rdy\r", 4, {1, 2, 3, 4}},
                      DeleteCase{"first", "DY\r", 1, {2, 3, 4, 5}},
                      DeleteCase{"answered no", "++D\r", 3, {1, 2, 3, 4, 5}},
                      DeleteCase{"escaped", "++DY\x1B", 3, {1, 2, 3, 4, 5}}),
    [](const auto& param_info) {
      // GoogleTest accepts only letters, digits and underscores in these names, so "answered no"
      // becomes "answered_no".
      std::string name = param_info.param.name;
      for (char& c : name) if (c == ' ') c = '_';
      return name;
    });

// A file from elsewhere whose numbers are out of step before the deleted
// recipe: the delete numbers every recipe by its record number again.
TEST_F(ViewRec, DeleteRenumbersTheRecipesBeforeTheDeletedOneToo) {
  AddNumbered(5);
  s().g.RFILE = "RECIPES";
  FILL_NAMES(s(), 1);
  recipe_file::OpenRecipeFile(s(), "TEST");
  ASSERT_TRUE(s().db.Goto(2).ok());
  // Only the stored number is changed; the record stays second, so its name still says RECIPE 2.
  ASSERT_TRUE(s().db.ReplaceNum(recipe_file::RNUM, 9).ok());
  s().db.CloseArea();
  // Puts the file name back to the value the viewer leaves behind, so the run does not start with
  // a file already chosen.
  s().g.RFILE = "NONE";
  FILL_NAMES(s(), 1);

  // Deletes record 3, which lies after the wrong number 9. Renumbering only from the deleted place
  // on would leave that 9 standing.
  RunViewer([&] { keys().Type("++DY\r"); });
  const std::vector<RecipeRow> rows = Records();
  ASSERT_EQ(rows.size(), 4u);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    EXPECT_EQ(rows[i].rnum, static_cast<int>(i + 1)) << rows[i].name;
  }
  // The order of the records is kept: the former recipe 2 is still second and the former 4 moves
  // up to third.
  EXPECT_EQ(rows[1].name, "RECIPE 2");
  EXPECT_EQ(rows[2].name, "RECIPE 4");
}

// The delete empties the table, and the viewer's next pass then appends a blank recipe as it does
// for a new file.
TEST_F(ViewRec, DeletingTheOnlyRecipeLeavesABlankRecipeOne) {
  AddNumbered(1);
  RunViewer([&] {
    keys().Type("DY\r");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   1");
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 10), std::string(10, ' '));
    });
  });
  EXPECT_EQ(Records(), (std::vector<RecipeRow>{{1, "", "", "", "", false}}));
}

TEST_F(ViewRec, DeleteAsksWithNoAsTheDefault) {
  AddNumbered(4);
  RunViewer([&] {
    keys().Type("++D");
    Check([&](const console::Screen& sc) {
      // The question is looked at before any answer is typed, so the N seen here is the one
      // offered.
      EXPECT_EQ(console::ScreenText(sc, 24, 5, 34), "Delete recipe number: 3 [Y/N]:  N ");
    });
    // Enter alone accepts the offered N, and all four recipes must remain.
    keys().Type("\r");
  });
  EXPECT_EQ(Records().size(), 4u);
}

class ViewRecOnDisk : public testing::ViewerTest {
 protected:
  // The other programs open the files by path, so they have to be real files on the host and not
  // only in a virtual disk.
  ViewRecOnDisk() : ViewerTest(DataDir::Disk::kHost) {}
};

// After a delete the table and memo file read in dbfread and the index
// walks in Perl's XBase::Index, its keys the new numbers in order.
TEST_F(ViewRecOnDisk, AfterADeleteTheFilesOpenInTheIndependentReaders) {
  // Without either reader the test is skipped and not failed, as the reader is missing and not the
  // program at fault.
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  if (!interop::HavePerlXBase()) GTEST_SKIP() << "libdbd-xbase-perl missing";
  AddNumbered(5);
  RunViewer([&] { keys().Type("++DY\r"); });

  // Prints each record's number, name and memo text. The repr makes stray blanks or control
  // characters in the memo visible in the comparison.
  const interop::CommandResult dbf = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "for r in dbfread.DBF(sys.argv[1]): print(r['RNUM'], r['NAME'], repr(r['TXT']))\n",
       d_.HostPath("RECIPES.DBF")});
  ASSERT_EQ(dbf.exit_code, 0) << dbf.err;
  // The numbers run from 1 to 4 while the names skip RECIPE 3, and each memo still belongs to its
  // own recipe.
  EXPECT_EQ(dbf.out,
            "1 RECIPE 1 'LINE 1 OF 1'\n"
            "2 RECIPE 2 'LINE 1 OF 2'\n"
            "3 RECIPE 4 'LINE 1 OF 4'\n"
            "4 RECIPE 5 'LINE 1 OF 5'\n");
  // The index is checked on its own first, against the four records left after the delete.
  const ntx_check::Report check = ntx_check::CheckFile(d_.HostPath("RECIPES.NTX"), {.records = 4});
  EXPECT_TRUE(check.ok()) << check.error;
  const interop::CommandResult ntx =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, d_.HostPath("RECIPES.NTX"), "N"});
  ASSERT_EQ(ntx.exit_code, 0) << ntx.err;
  // The two values on each line agree and rise by one, as they must when each recipe's number is
  // its record number.
  EXPECT_EQ(ntx.out, "1\t1\n2\t2\n3\t3\n4\t4\n");
}

}  // namespace
}  // namespace pantrix
