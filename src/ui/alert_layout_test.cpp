/*
 * Pins down where LayoutAlert puts a box and when it refuses one, then checks the texts
 * AlertMessage builds. Nothing is drawn, since both functions return plain values. The catalogue
 * tests share a fixture whose Globals supply the drives, and the later ones pass AlertMessage's
 * text on to LayoutAlert, because a text that does not fit would not be shown.
 */
#include <gtest/gtest.h>

#include <string>

#include "ui/alerts.h"

namespace pantrix {
namespace {

// The text is the widest part, so w = 31 and n = 3: top 10.5, left 24, bottom 13.5, right 55. The
// 1 is added or taken before the cut to an integer, so 9.5 and 14.5 give frame rows 9 and 14. The
// prompt column is 24 + (31 - 17) / 2 = 31.
TEST(LayoutAlert, OneLineOfThirtyWithDefaultPrompt) {
  const auto lay = LayoutAlert(std::string(30, 'x'));
  ASSERT_TRUE(lay);
  EXPECT_EQ(lay->frame, (console::Rect{9, 23, 14, 56}));
  EXPECT_EQ(lay->inner, (console::Rect{10, 24, 13, 55}));
  EXPECT_EQ(lay->first_line_row, 11);
  EXPECT_EQ(lay->line_col, 25);
  EXPECT_EQ(lay->prompt_row, 13);
  EXPECT_EQ(lay->prompt_col, 31);
  EXPECT_EQ(lay->prompt, "-<PRESS ANY KEY>-");
  ASSERT_EQ(lay->lines.size(), 1u);
}

// Two carriage returns in a row keep an empty line between them, while the one at the end closes
// "cd" without adding a fourth line. The prompt, not the text, sets the width here.
TEST(LayoutAlert, EvenSizesAndEmptyLines) {
  const auto lay = LayoutAlert("ab\r\rcd\r", std::string_view("-<CHOOSE OPTION>-"));
  ASSERT_TRUE(lay);
  ASSERT_EQ(lay->lines.size(), 3u);
  EXPECT_EQ(lay->lines[1], "");
  // n = 5, w = 18: top 9.5, left 30.5, bottom 14.5, right 48.5.
  EXPECT_EQ(lay->frame, (console::Rect{8, 29, 15, 49}));
  EXPECT_EQ(lay->first_line_row, 10);
  EXPECT_EQ(lay->line_col, 31);
  EXPECT_EQ(lay->prompt_row, 14);
  // 30.5 + (18 - 17) / 2 = 31.
  EXPECT_EQ(lay->prompt_col, 31);
}

// Tries both sides of each limit: 75 characters give w = 76 and 18 lines give n = 20, the largest
// values accepted, and one more of either gives nullopt.
TEST(LayoutAlert, NothingToShow) {
  const std::string line75(75, 'a'), line76(76, 'a');
  std::string lines18, lines19;
  for (int i = 0; i < 18; ++i) lines18 += "line\r";
  lines19 = lines18 + "line\r";
  EXPECT_TRUE(LayoutAlert(line75));
  EXPECT_FALSE(LayoutAlert(line76));
  EXPECT_TRUE(LayoutAlert(lines18));
  EXPECT_FALSE(LayoutAlert(lines19));
  EXPECT_FALSE(LayoutAlert(""));
  EXPECT_FALSE(LayoutAlert("     "));
  // The prompt counts towards the width like a line, so a short text does not make room for 76
  // characters.
  EXPECT_FALSE(LayoutAlert("short", std::string_view(line76)));
  // A message of one carriage return is one empty line, not blank.
  EXPECT_TRUE(LayoutAlert("\r"));
}

class AlertCatalogue : public ::testing::Test {
 protected:
  // The two drives differ so that an expected text shows which one an alert inserts: alert 0 names
  // SYS_DRV, alert 1 DAT_DRV.
  AlertCatalogue() {
    g_.SYS_DRV = "C:\\FOOD";
    g_.DAT_DRV = "B:";
  }
  // Ends each line with a carriage return, the last included, because messages are compared whole.
  std::string Lines(std::initializer_list<std::string> lines) {
    std::string out;
    for (const std::string& l : lines) out += l + '\r';
    return out;
  }
  Globals g_;
  const std::string enter_ = "\x11\xC4\xD9";
};

TEST_F(AlertCatalogue, TextsAndPrompts) {
  struct Case {
    int which;
    std::string wfn;
    std::string message;
    // True when the alert must carry its own prompt; false expects nullopt, which LayoutAlert
    // turns into the default one.
    bool choose;
  };
  // Blanks in the expected texts count, even at a line's end as in alert 13, which also shows
  // drive "B:" without its colon. Alert 28 gets its name with blanks on both sides and must drop
  // them before adding the comma.
  const Case cases[] = {
      {0, "AISLE.DBF", Lines({"Unable to locate AISLE.DBF on C:\\FOOD."}), false},
      {1, "SOUPS.DBF", Lines({"Unable to locate SOUPS.DBF on B:."}), false},
      {5, "SOUPS.DBF",
       Lines({"Please insert the recipe disk", "with file: SOUPS.DBF", "into drive: B:.", "",
              "ESC = ABORT", enter_ + " = CONTINUE"}),
       false},
      {6, "", Lines({"Printer is unavailable."}), false},
      {7, "",
       Lines({"C = CONTENTS PAGE", "A = ALL", "T = TAGGED ONLY", enter_ + " = THIS RECIPE ONLY",
              "ESC = ABORT"}),
       true},
      {10, "C:\\FOOD\\AISLE.DBF",
       Lines({"C:\\FOOD\\AISLE.DBF", "already exists.  If you choose to continue",
              "any data in it will be lost!", "", "  " + enter_ + " = CONTINUE", "  ESC = ABORT"}),
       true},
      {12, "Q:\\NOPE", Lines({"Drive/Path :Q:\\NOPE", "is not a valid drive/path name."}), false},
      {13, "",
       Lines({"You must have a FORMATTED disk", "in drive: B", "", "  " + enter_ + " = CONTINUE ",
              "  ESC = RETURN TO MAIN MENU "}),
       true},
      {14, "B:\\SOUPS.DBF", Lines({"FILE: B:\\SOUPS.DBF", "already exists!"}), false},
      {20, "",
       Lines({" !!! WARNING !!!", "All items on your old shopping", "list will be deleted.", "",
              enter_ + " = CONTINUE", "ESC = ABORT"}),
       true},
      {23, "", Lines({"There are no recipe files on", "drive/path: B:"}), false},
      {24, "",
       Lines({"Print the recipe to:", "", "    P = PRINTER", "    F = FILE", "    S = SCREEN",
              "  ESC = ABORT"}),
       true},
      {25, "", Lines({"There is not enough room on your disk", "for the operation you requested."}),
       false},
      {28, "  C:\\FOOD\\AISLE.TXT      ",
       Lines({"FILE: C:\\FOOD\\AISLE.TXT,", "already exists. Do you want to:", "",
              "    [ESC] = ABORT", "        O = OVERWRITE", "        N = NEW FILENAME"}),
       true},
  };
  for (const Case& c : cases) {
    const AlertText a = AlertMessage(g_, c.which, c.wfn);
    EXPECT_EQ(a.message, c.message) << "alert " << c.which;
    if (c.choose) {
      EXPECT_EQ(a.prompt, std::optional<std::string>("-<CHOOSE OPTION>-")) << "alert " << c.which;
    } else {
      EXPECT_FALSE(a.prompt) << "alert " << c.which;
    }
  }
}

// Leading blanks keep the equals signs in one column: 5 blanks and 11 characters, 16 characters,
// or 10 blanks and 6. Fifteen lines give n = 17, within the limit of 20.
TEST_F(AlertCatalogue, MemoKeysHelpHasFifteenLinesWithArrowGlyphs) {
  const AlertText a = AlertMessage(g_, 26);
  const auto lay = LayoutAlert(a.message);
  ASSERT_TRUE(lay);
  ASSERT_EQ(lay->lines.size(), 15u);
  EXPECT_EQ(lay->lines[0], "     CTRL-E or \x18 = Move up one line");
  EXPECT_EQ(lay->lines[3], "     CTRL-D or \x1A = Move right one character");
  EXPECT_EQ(lay->lines[4], "CTRL-A or CTRL-\x1B = Move left one word");
  EXPECT_EQ(lay->lines[14], "          CTRL-B = Reform paragraph");
}

TEST_F(AlertCatalogue, EveryAlertFitsAndOthersShowNothing) {
  const int catalogue[] = {0, 1, 3, 5, 6, 7, 10, 12, 13, 14, 15, 16, 17, 18, 19, 20,
                           21, 22, 23, 24, 25, 26, 27, 28, 30};
  g_.DAT_DRV = "C:\\UTIL\\FOOD\\RECIPES";
  for (int which : catalogue) {
    const AlertText a = AlertMessage(g_, which, "C:\\UTIL\\FOOD\\RECIPES\\SOUPS.DBF");
    EXPECT_TRUE(LayoutAlert(a.message, a.prompt)) << "alert " << which;
  }
  for (int which : {-1, 2, 4, 8, 9, 11, 29, 31}) {
    EXPECT_EQ(AlertMessage(g_, which).message, "") << "alert " << which;
  }
}

// Paths of the host can be far longer than DOS ones.  An alert too large is
// not shown at all, and a caller then acts on the key typed before (alert
// 28 would replace the file, alert 5 would ask again and again without
// waiting), so a path too long for its line keeps its end after "..." and
// the line fills the alert's 75 columns.
TEST_F(AlertCatalogue, LongPathsAreShownByTheirEnd) {
  const std::string home = "C:\\HOME\\A_USER_WITH_A_LONG_NAME\\DOCUMENTS\\KITCHEN\\PANTRIX";
  const std::string sys = home + "\\SYSTEM";
  const std::string dat = home + "\\RECIPE_FILES";
  // With 57 characters in home, sys has 64, dat 70 and this path 80, so even the shortest
  // overflows once its line's other words are added: alert 0 would need 32 + 64 + 1 = 97 columns.
  const std::string file = dat + "\\SOUPS.DBF";
  g_.SYS_DRV = sys;
  g_.DAT_DRV = dat;
  struct Case {
    int which;
    std::string wfn;
    std::size_t line;
    std::string before;  // the line up to the path
    std::string path;    // shown by its end
    std::string after;
  };
  const Case cases[] = {
      {0, "MASSHOP.DBF", 0, "Unable to locate MASSHOP.DBF on ", sys, "."},
      {1, "SOUPS.DBT", 0, "Unable to locate SOUPS.DBT on ", dat, "."},
      {5, file, 1, "with file: ", file, ""},
      {5, file, 2, "into drive: ", dat, "."},
      {10, file, 0, "", file, ""},
      {12, file, 0, "Drive/Path :", file, ""},
      {14, file, 0, "FILE: ", file, ""},
      {23, "", 1, "drive/path: ", dat, ""},
      {28, "  " + file + "  ", 0, "FILE: ", file, ","},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("alert " + std::to_string(c.which) + " line " + std::to_string(c.line));
    const AlertText a = AlertMessage(g_, c.which, c.wfn);
    const auto lay = LayoutAlert(a.message, a.prompt);
    ASSERT_TRUE(lay);
    ASSERT_GT(lay->lines.size(), c.line);
    const std::string& text = lay->lines[c.line];
    ASSERT_EQ(text.size(), 75u) << text;
    ASSERT_TRUE(text.starts_with(c.before + "...")) << text;
    ASSERT_TRUE(text.ends_with(c.after)) << text;
    // Takes what stands between the dots and the closing text: for alert 0, 75 - 32 - 3 - 1 = 39
    // characters, which must be the last 39 of SYS_DRV.
    const std::string shown =
        text.substr(c.before.size() + 3, text.size() - c.before.size() - 3 - c.after.size());
    EXPECT_TRUE(c.path.ends_with(shown)) << text;
  }
}

}  // namespace
}  // namespace pantrix
