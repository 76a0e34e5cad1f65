// Recipe printing from the viewer (P): text files and a printer compared
// with text built here from the recipes.
#include "recipes/mprn_rec.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "calendar/date.h"
#include "console/keys.h"
#include "console/screen.h"
#include "recipes/viewer_testing.h"
#include "temp_dir.h"

namespace pantrix {
namespace {

using testing::RecipeRow;
using testing::TrimRight;

const std::string kDate = calendar::Dtoc(calendar::Date::Today());

std::string Pad(std::string text, std::size_t width) {
  text.resize(std::max(text.size(), width), ' ');
  return text;
}

// One printed line: each text at its column, blanks between.
std::string Cols(const std::vector<std::pair<int, std::string>>& parts) {
  std::string line;
  for (const auto& [col, text] : parts) line = Pad(line, static_cast<std::size_t>(col)) + text;
  return line;
}

// A recipe as a file holds it: the banner, the five header lines, an empty
// line, the instructions lines (given wrapped, each padded to 70).
std::string RecipeInFile(const RecipeRow& r, const std::vector<std::string>& lines) {
  std::string t = "=====< RECIPE EXTRACTED FROM PANTRIX 3.0 >=====\r\n\r\n";
  t += "       FILENAME: RECIPES" + std::string(15, ' ') + kDate + "\r\n";
  t += "  RECIPE NUMBER: " + std::to_string(r.rnum) + "\r\n";
  t += "    RECIPE NAME: " + Pad(r.name, 40) + "\r\n";
  t += "KEY INGREDIENTS: " + Pad(r.king, 30) + "\r\n";
  t += "         SOURCE: " + Pad(r.source, 40) + "\r\n";
  t += "\r\n";
  for (const std::string& line : lines) t += Pad(line, 70) + "\r\n";
  return t;
}

std::string ContentsLine(int margin, int number, const std::string& name) {
  std::string n = std::to_string(number);
  return Cols({{margin, std::string(4 - n.size(), ' ') + n}, {margin + 17, Pad(name, 40)}});
}

const std::string kHeading = Cols({{0, "RECIPES"}, {40, kDate}, {70, "Page 1"}});

class MprnRec : public testing::ViewerTest {
 protected:
  MprnRec() {
    printer_file_ = printer_dir_.File("lp");
    std::ofstream(printer_file_).close();
    setenv("PANTRIX_PRINTER", printer_file_.c_str(), 1);
  }
  ~MprnRec() override { unsetenv("PANTRIX_PRINTER"); }

  std::string Printed() {
    std::ifstream in(printer_file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // P, F, the default name accepted, then `what` at alert 7.
  void ToFile(const std::string& what) { keys().Type("PF\r" + what); }

  xbase::ScopedTempDir printer_dir_;
  std::string printer_file_;
};

TEST_F(MprnRec, OneRecipeToAFile) {
  d_.LoadLegacy();
  RunViewer([&] {
    ToFile("\r ");  // a key ends the closing wait
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 15), "CHILI CON CARNE");  // the viewer again
    });
  });
  const RecipeRow chili{1, "CHILI CON CARNE", "ground beef, kidney beans", "Grandma's card", "", false};
  EXPECT_EQ(d_.FileBytes("R1.TXT"),
            RecipeInFile(chili, {"@2201 2", "@1401 2", "@1402 1", "@1101", "",
                                 "Brown the beef with the onions, add the beans and the tomatoes and",
                                 "simmer for an hour. Season with chili powder to taste and serve hot",
                                 "with cheddar on top."}));
}

TEST_F(MprnRec, TheAlertAsksAgainUntilOneOfItsKeysAndEscPrintsNothing) {
  d_.LoadLegacy();
  RunViewer([&] {
    ToFile("xq");
    Check([&](const console::Screen& sc) { EXPECT_TRUE(Shows(sc, "-<CHOOSE OPTION>-")); });
    keys().Type("\x1B");
  });
  EXPECT_FALSE(d_.FileBytes("R1.TXT").has_value());
}

TEST_F(MprnRec, TheDefaultNameIsTheFirstFreeOne) {
  d_.LoadLegacy();
  d_.PutFile("R1.TXT", "one");
  d_.PutFile("R2.TXT", "two");
  EXPECT_EQ(DefaultRecipeFileName(s()), "R3.TXT");
  RunViewer([&] {
    keys().Type("PF");
    Check([&](const console::Screen& sc) { EXPECT_TRUE(Shows(sc, "C:\\FOOD\\R3.TXT")); });
    keys().Type("\r\r ");
  });
  EXPECT_EQ(d_.FileBytes("R1.TXT"), "one");
  EXPECT_TRUE(d_.FileBytes("R3.TXT").has_value());
}

TEST_F(MprnRec, TheContentsPageOnThePrinterHoldsFiftySevenRecipesAPage) {
  AddNumbered(60);
  RunViewer([&] { keys().Type("PPC "); });
  std::string want = "\r\n" + kHeading + "\r\n\r\n";
  for (int k = 1; k <= 57; ++k) want += ContentsLine(12, k, "RECIPE " + std::to_string(k)) + (k < 57 ? "\r\n" : "");
  want += "\f\r\n" + Cols({{0, "RECIPES"}, {40, kDate}, {70, "Page 2"}}) + "\r\n\r\n";
  for (int k = 58; k <= 60; ++k) want += ContentsLine(12, k, "RECIPE " + std::to_string(k)) + "\r\n";
  want += "\f";
  EXPECT_EQ(Printed(), want);
}

TEST_F(MprnRec, TheContentsPageInAFileHasNoPageBreaks) {
  AddNumbered(60);
  RunViewer([&] { ToFile("c "); });
  std::string want = "\r\n" + kHeading + "\r\n\r\n";
  for (int k = 1; k <= 60; ++k) want += ContentsLine(0, k, "RECIPE " + std::to_string(k)) + "\r\n";
  EXPECT_EQ(d_.FileBytes("R1.TXT"), want);
}

TEST_F(MprnRec, TheContentsFollowTheRecipeNumbersNotTheOrderOfEntry) {
  AddNumbered(4);
  s().g.RFILE = "RECIPES";
  FILL_NAMES(s(), 1);
  recipe_file::OpenRecipeFile(s(), "TEST");
  for (std::uint32_t recno = 1; recno <= 4; ++recno) {  // RECIPE 4 becomes number 1
    ASSERT_TRUE(s().db.Goto(recno).ok());
    ASSERT_TRUE(s().db.ReplaceNum(recipe_file::RNUM, 5 - recno).ok());
  }
  s().db.CloseArea();
  s().g.RFILE = "NONE";
  FILL_NAMES(s(), 1);
  const auto contents = [](int margin) {
    std::string want = "\r\n" + kHeading + "\r\n\r\n";
    for (int k = 1; k <= 4; ++k) want += ContentsLine(margin, k, "RECIPE " + std::to_string(5 - k)) + "\r\n";
    return want;
  };
  RunViewer([&] {
    keys().Type("PPc ");
    ToFile("c ");
  });
  EXPECT_EQ(Printed(), contents(12) + "\f");
  EXPECT_EQ(d_.FileBytes("R1.TXT"), contents(0));
}

// A recipe file from elsewhere may hold its numbers in other forms and its
// names in lower case: every device shows the number as "@Z 9999" shows the
// value the field reads as, and the name in capitals (letters a-z only).
TEST_F(MprnRec, TheContentsShowEveryStoredNumberByItsPicture) {
  struct Case {
    const char* stored;  // RNUM's four bytes
    const char* shown;
  };
  const Case cases[] = {
      {"   7", "   7"}, {"9999", "9999"}, {"0012", "  12"}, {"   0", "    "}, {"    ", "    "},
      {" 1.6", "   2"}, {"  -3", "  -3"}, {"  12", "  12"},
  };
  const int n = static_cast<int>(std::size(cases));
  AddNumbered(n);
  std::string dbf = *d_.FileBytes("RECIPES.DBF");
  const std::size_t header = static_cast<unsigned char>(dbf[8]) | static_cast<unsigned char>(dbf[9]) << 8;
  const std::size_t length = static_cast<unsigned char>(dbf[10]) | static_cast<unsigned char>(dbf[11]) << 8;
  for (int k = 0; k < n; ++k) dbf.replace(header + static_cast<std::size_t>(k) * length + 1, 4, cases[k].stored);
  const std::size_t name = header + 1 + 4;  // record 1's NAME
  dbf.replace(name, 8, "r\x82" "cipe 1");  // a lower-case name with an e-acute (CP437)
  d_.PutFile("RECIPES.DBF", dbf);

  const auto contents = [&](int margin) {
    std::string want = "\r\n" + kHeading + "\r\n\r\n";
    for (int k = 0; k < n; ++k) {
      const std::string title = k == 0 ? "R\x82" "CIPE 1" : "RECIPE " + std::to_string(k + 1);
      want += console::Cp437ToUtf8(Cols({{margin, cases[k].shown}, {margin + 17, Pad(title, 40)}})) + "\r\n";
    }
    return want;
  };
  RunViewer([&] {
    keys().Type("PPc ");
    ToFile("c ");
    keys().Type("PSC");
    Check([&](const console::Screen& sc) {
      for (int k = 0; k < n; ++k) {
        SCOPED_TRACE(cases[k].stored);
        EXPECT_EQ(console::ScreenText(sc, 3 + k, 0, 4), cases[k].shown);
      }
      EXPECT_EQ(console::ScreenText(sc, 3, 17, 8), "R\u00e9CIPE 1");
    });
    keys().Type("  ");
  });
  EXPECT_EQ(Printed(), contents(12) + "\f");
  EXPECT_EQ(d_.FileBytes("R1.TXT"), contents(0));
}

TEST_F(MprnRec, AllRecipesFollowTheContentsEachAfterAFormFeed) {
  AddNumbered(3, 2);
  RunViewer([&] { ToFile("A "); });
  std::string want = "\r\n" + kHeading + "\r\n\r\n";
  for (int k = 1; k <= 3; ++k) want += ContentsLine(0, k, "RECIPE " + std::to_string(k)) + "\r\n";
  for (int k = 1; k <= 3; ++k) {
    const std::string n = std::to_string(k);
    want += "\f" + RecipeInFile({k, "RECIPE " + n, "king " + n, "source " + n, "", false},
                                {"LINE 1 OF " + n, "LINE 2 OF " + n});
  }
  EXPECT_EQ(d_.FileBytes("R1.TXT"), want);
}

TEST_F(MprnRec, TaggedOnlyPrintsTheTaggedRecipes) {
  d_.LoadLegacy();  // 2 and 3 are tagged
  RunViewer([&] { ToFile("t "); });
  const std::string got = *d_.FileBytes("R1.TXT");
  EXPECT_EQ(got.find("CHILI"), std::string::npos);
  const std::size_t pancakes = got.find("    RECIPE NAME: PANCAKES");
  const std::size_t salad = got.find("\f=====< RECIPE EXTRACTED FROM PANTRIX 3.0 >=====\r\n\r\n");
  ASSERT_NE(pancakes, std::string::npos);
  ASSERT_NE(salad, std::string::npos);
  EXPECT_LT(pancakes, salad);
  EXPECT_EQ(got.rfind("=====< RECIPE", 0), 0u);  // no form feed before the first
  EXPECT_NE(got.find("    RECIPE NAME: FRUIT SALAD", salad), std::string::npos);
}

TEST_F(MprnRec, TaggedOnlyWithNoneTaggedSaysSoAndPrintsNothing) {
  AddNumbered(2);
  RunViewer([&] {
    ToFile("T");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(26, ' ') + "There are no TAGGED recipes.");
    });
    keys().Type(" ");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenText(sc, 6, 24, 4), "   1");
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "RECIPE 1");
    });
    keys().Type("+");  // the restriction is lifted: recipe 2 is there
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "RECIPE 2"); });
  });
  EXPECT_FALSE(d_.FileBytes("R1.TXT").has_value());
}

// A recipe of 60 lines on the printer: five header rows, an empty row 5,
// lines 1-54 on rows 6-59, then lines 55-60 on rows 3-8 of the next page.
TEST_F(MprnRec, ALongRecipeOnThePrinterGoesOnAtRowThreeOfTheNextPage) {
  AddNumbered(1, 60);
  RunViewer([&] { keys().Type("PP\r "); });
  std::string want = Cols({{6, "       FILENAME: RECIPES" + std::string(15, ' ') + kDate}}) + "\r\n" +
                     Cols({{6, "  RECIPE NUMBER: 1"}}) + "\r\n" +
                     Cols({{6, "    RECIPE NAME: " + Pad("RECIPE 1", 40)}}) + "\r\n" +
                     Cols({{6, "KEY INGREDIENTS: " + Pad("king 1", 30)}}) + "\r\n" +
                     Cols({{6, "         SOURCE: " + Pad("source 1", 40)}}) + "\r\n\r\n";
  for (int j = 1; j <= 60; ++j) {
    if (j == 55) want += "\f\r\n\r\n\r\n";
    want += Cols({{6, Pad("LINE " + std::to_string(j) + " OF 1", 70)}}) + (j == 54 ? "" : "\r\n");
  }
  want += "\f";
  EXPECT_EQ(Printed(), want);
}

// On the screen: 19 recipes a screen, the heading repeated with the same
// page number.
TEST_F(MprnRec, TheContentsPageOnTheScreen) {
  AddNumbered(25);
  RunViewer([&] {
    keys().Type("PSC");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(RowOf(sc, 1), kHeading);
      EXPECT_EQ(RowOf(sc, 3), TrimRight(ContentsLine(0, 1, "RECIPE 1")));
      EXPECT_EQ(RowOf(sc, 21), TrimRight(ContentsLine(0, 19, "RECIPE 19")));
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(16, ' ') + "Press [ESC] to abort, any other key to continue.");
    });
    keys().Type(" ");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(RowOf(sc, 1), kHeading);
      EXPECT_EQ(RowOf(sc, 3), TrimRight(ContentsLine(0, 20, "RECIPE 20")));
      EXPECT_EQ(RowOf(sc, 8), TrimRight(ContentsLine(0, 25, "RECIPE 25")));
      EXPECT_EQ(RowOf(sc, 9), "");
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), std::string(27, ' ') + "Press any key to continue.");
    });
    keys().Type(" ");
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "RECIPE 1"); });
  });
}


// Two tagged recipes of 30 lines on the screen: the first page of a recipe
// shows lines 1-16 on rows 6-21, the next lines 17-30 from row 1.  An Esc
// in the first recipe's pages ends the run of A, but with T it only cuts
// that recipe short and the second one follows.
TEST_F(MprnRec, AnEscInALongRecipeOnTheScreenEndsAllButOnlyThatRecipeOfTagged) {
  std::vector<RecipeRow> rows;
  for (int k = 1; k <= 2; ++k) {
    RecipeRow r;
    r.name = "RECIPE " + std::to_string(k);
    r.tag = true;
    for (int j = 1; j <= 30; ++j) r.txt += (j > 1 ? "\r\n" : "") + std::string("LINE ") + std::to_string(j);
    r.txt += " OF " + std::to_string(k);
    rows.push_back(r);
  }
  AddRecipes(rows);
  const std::string prompt = std::string(16, ' ') + "Press [ESC] to abort, any other key to continue.";
  const auto first_page_of = [&](int k) {
    Check([&, k](const console::Screen& sc) {
      EXPECT_EQ(RowOf(sc, 1), "  RECIPE NUMBER: " + std::to_string(k));
      EXPECT_EQ(RowOf(sc, 5), "");
      EXPECT_EQ(RowOf(sc, 6), "LINE 1");
      EXPECT_EQ(RowOf(sc, 21), "LINE 16");
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), prompt);
    });
  };
  const auto viewer_again = [&] {
    Check([&](const console::Screen& sc) { EXPECT_EQ(console::ScreenText(sc, 7, 24, 8), "RECIPE 1"); });
  };

  // A: the contents page, its closing key, the pause before the recipes.
  RunViewer([&] {
    keys().Type("PSA  ");
    first_page_of(1);
    keys().Type("\x1B");
    viewer_again();
  });

  // T: Esc in recipe 1's pages, then the pause after it, then recipe 2.
  RunViewer([&] {
    keys().Type("PST");
    first_page_of(1);
    keys().Type("\x1B");
    Check([&](const console::Screen& sc) { EXPECT_EQ(TrimRight(RowOf(sc, 24)), prompt); });
    keys().Type(" ");
    first_page_of(2);
    keys().Type(" ");
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(RowOf(sc, 1), "LINE 17");
      EXPECT_EQ(RowOf(sc, 14), "LINE 30 OF 2");
      EXPECT_EQ(RowOf(sc, 15), "");
      EXPECT_EQ(TrimRight(RowOf(sc, 24)), prompt);
    });
    keys().Type("\x1B");
    viewer_again();
  });
}

}  // namespace
}  // namespace pantrix
