// Meal-Master collections through IMP_REC: a table of small collections,
// each compared field by field with the records expected; damaged ones;
// plain text files still read the old way; the picker's .MMF and .MM files.
#include "recipes/meal_master.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_dir_testing.h"
#include "recipes/imp_rec.h"
#include "recipes/recipe_testing.h"
#include "ui/messages.h"
#include "xbase/dbt.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::Recipe;

// A start line because it both begins with "MMMMM" and holds "Meal-Master". It carries its own CR
// LF, so whatever is appended to it begins a new line, and on its own it makes a recipe with
// neither title nor text. Cases that need the "-----" style write that line out themselves.
constexpr char kStart[] = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n";
// Ends in the name of the collection file, so only imports of CHILI.MMF can be compared with it;
// tests that use another file name spell their source out.
constexpr char kSource[] = "Meal-Master: CHILI.MMF";

// "Enter, the text file, Enter, the recipe file", then any key.
std::vector<Recipe> Import(DataDir& d, const std::string& file, const std::string& text, std::string* finished) {
  // The whole dialogue is queued before IMP_REC is called, since the call returns only when the
  // import is over.
  d.PutFile(file, text);
  d.keys().Type("\r\r\r\r");
  // Stands between the Enters and the "x" so that row 15 is read while the closing message is
  // still on the screen. The lambda holds `finished` by reference and writes it during the IMP_REC
  // call, so the caller may look at it only after Import returns.
  d.keys().Checkpoint([&](const console::Screen& sc) { *finished = console::ScreenRow(sc, 15); });
  d.keys().Type("x");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  return testing::ReadRecipes(d.s(), "RECIPES");
}

// A row of a two-column list as Meal-Master writes it: the right column's
// amount field from column 41 (counted from 0), columns counted in
// characters (a UTF-8 letter of two bytes takes one).
std::string Two(std::string left, const std::string& right) {
  // Bytes of the form 10xxxxxx only continue a UTF-8 character and take no column. "cr\xC3\xA8me
  // fra\xC3\xAE" "che" has two of them, so its row is padded to 43 bytes, which is 41 columns. A
  // seven-bit letter with the high bit set, such as \xE5, has the form 11xxxxxx and is not
  // counted, so its row keeps 41 bytes.
  std::size_t bytes_over = 0;
  for (char c : left) bytes_over += (static_cast<unsigned char>(c) & 0xC0) == 0x80 ? 1 : 0;
  // resize pads a short left part but would also cut a long one without a word, so `left` must
  // stay within 41 columns, and within 40 to leave the blank that the split needs before the right
  // column. The amount's last digit, in column 6 of `right`, comes to stand in column 47.
  left.resize(41 + bytes_over, ' ');
  // Ends in a bare LF while the lines of Mm end in CR LF, so a collection built from both also
  // mixes the two line ends.
  return left + right + "\n";
}

// A recipe of the collection CHILI.MMF: start line, title, the lines given,
// end line.
std::string Mm(const std::string& title, const std::string& body) {
  // The empty line after the categories parts the header from `body`. Each line of `body` must
  // bring its own line end, the last one too, or the "MMMMM" would run on from that line and no
  // longer be an end line.
  return std::string(kStart) + "      Title: " + title + "\r\n Categories: Test\r\n\r\n" + body + "MMMMM\r\n";
}

// The counterpart of Mm: the category and the source are the ones Mm and CHILI.MMF lead to. The
// title has to be given in capitals, as the name is stored: Mm("Bread", ...) goes with
// Stored("BREAD", ...).
Recipe Stored(const std::string& title, std::string txt) { return {title, "Test", kSource, std::move(txt), false}; }

// Only the blanks on the right are taken off, so the column where the message begins is compared
// as well. The wording has no singular: one recipe gives "FINISHED. 1 recipes imported to file."
std::string Finished(std::size_t n) {
  return testing::TrimRight(MESS_CENT("FINISHED. " + std::to_string(n) + " recipes imported to file.", 80));
}

// Runs whole collections rather than single rules, so a case may hold several recipes, and `want`
// lists them in the order of the file.
TEST(MealMaster, EachCollectionGivesItsRecipes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Recipe> want;
  };
  // Used alone and again inside a longer collection, where it must give the same record. Its
  // categories are longer than the 30 characters kept, and the cut falls inside a word: "Main
  // dish, Beef, Mexican, Spic". The amount "1/2" starts in column 4 so that its last digit is in
  // column 6, like the single digits above it.
  const std::string chili = std::string(kStart) +
                            "\r\n"
                            "      Title: Chili con Carne\r\n"
                            " Categories: Main dish, Beef, Mexican, Spicy, Winter\r\n"
                            "      Yield: 6 servings\r\n"
                            "\r\n"
                            "      1 lb ground beef\r\n"
                            "      2    onions, chopped\r\n"
                            "    1/2 ts salt\r\n"
                            "\r\n"
                            "  Brown the beef in a large pot;\r\n"
                            "  drain the fat.\r\n"
                            "\r\n"
                            "  Add the onions and simmer.\r\n"
                            "\r\n"
                            "MMMMM\r\n";
  // In the tacos, "8 taco shells" comes before "1 ts cumin" though it is read later, because the
  // right column waits until the list ends. In the odd line, "cup" ends at column 14, the \x0C is
  // dropped and the tab fills up to column 16, hence the two blanks in "1 cup  of tea"; \xF4 less
  // 128 is "t". In the last case the two leading blanks count towards the 65,536 bytes of the line
  // limit and are then trimmed, which leaves 65,534 letters.
  const std::vector<Case> cases = {
      {"one column", chili,
       {{"CHILI CON CARNE", "Main dish, Beef, Mexican, Spic", kSource,
         "Yield: 6 servings\r\n\r\n1 lb ground beef\r\n2 onions, chopped\r\n1/2 ts salt\r\n\r\n"
         "Brown the beef in a large pot; drain the fat.\r\n\r\nAdd the onions and simmer.",
         false}}},
      {"two columns, sections, continuations, Servings:",
       "---------- Recipe via Meal-Master (tm) v8.02\n"
       "\n"
       "      Title: Tacos\n"
       " Categories: Mexican\n"
       "   Servings: 4\n"
       "\n"
       "MMMMM--------------------------FILLING---------------------------\n"
       + Two("      1 lb ground beef", "      1 ts cumin") + Two("      1    onion", "      2 tb chili") +
       Two("           -finely chopped", "           -powder") +
       "      8    taco shells\n"
       "-----------------------------SAUCE-----------------------------\n"
       "      1 c  tomato sauce\n"
       "\n"
       "  1. Brown the beef.\n"
       "  2. Fill the shells.\n"
       "-----\n",
       {{"TACOS", "Mexican", kSource,
         "Servings: 4\r\n\r\nFILLING\r\n1 lb ground beef\r\n1 onion finely chopped\r\n8 taco shells\r\n"
         "1 ts cumin\r\n2 tb chili powder\r\nSAUCE\r\n1 c tomato sauce\r\n\r\n"
         "1. Brown the beef.\r\n2. Fill the shells.",
         false}}},
      {"two columns whose right one runs longer than the left",
       std::string(kStart) + "      Title: Stew\n\n" + Two("      2 lb beef", "      1 c  red wine") +
           Two("      1    onion", "           -or stock") + Two("", "      2 tb flour") + Two("", "           -sifted") +
           "\n  Simmer.\nMMMMM\n",
       {{"STEW", "", kSource, "2 lb beef\r\n1 onion\r\n1 c red wine or stock\r\n2 tb flour sifted\r\n\r\nSimmer.",
         false}}},
      {"text between recipes, both start styles, a missing end line at the end",
       "Posted by a friend\r\n" + chili + "-- more from the list --\r\n" +
           "---------- Recipe via Meal-Master (tm) v8.02\r\n      Title: Toast\r\n\r\n      1    slice bread\r\n"
           "\r\n  Toast it.\r\n",
       {{"CHILI CON CARNE", "Main dish, Beef, Mexican, Spic", kSource,
         "Yield: 6 servings\r\n\r\n1 lb ground beef\r\n2 onions, chopped\r\n1/2 ts salt\r\n\r\n"
         "Brown the beef in a large pot; drain the fat.\r\n\r\nAdd the onions and simmer.",
         false},
        {"TOAST", "", kSource, "1 slice bread\r\n\r\nToast it.", false}}},
      {"an empty title, a start line without its end before the next",
       std::string(kStart) + "      Title:\r\n\r\n  Just words.\r\n" + kStart + "      Title: " +
           std::string(50, 'w') + "\r\nMMMMM\r\n",
       {{"", "", kSource, "Just words.", false}, {std::string(40, 'W'), "", kSource, "", false}}},
      {"a line over 255 characters, control bytes, high bytes, tabs",
       std::string(kStart) + "      Title: Odd\x01\x1B one\r\n\r\n      1    cup\x0C\tof \xF4" "ea\r\n\r\n  " +
           std::string(300, 'z') + "\r\nMMMMM\r\n",
       {{"ODD ONE", "", kSource, "1 cup  of tea\r\n\r\n" + std::string(300, 'z'), false}}},
      {"a paragraph written as one long line, and a line past the limit",
       std::string(kStart) + "      Title: Long\r\n\r\n      1    egg\r\n\r\n" + std::string(2000, 'a') + "\r\n\r\n  " +
           std::string(kMealMasterLineLimit + 100, 'b') + "\r\nMMMMM\r\n",
       {{"LONG", "", kSource,
         "1 egg\r\n\r\n" + std::string(2000, 'a') + "\r\n\r\n" + std::string(kMealMasterLineLimit - 2, 'b'), false}}},
  };
  for (const Case& c : cases) {
    // Puts the case's name into the message of a failed check, which would otherwise show only the
    // line in this loop shared by the whole table.
    SCOPED_TRACE(c.what);
    // A new data directory for each case, since imported recipes are added to RECIPES and those of
    // an earlier case would be read back with this one's.
    DataDir d;
    d.InstallFresh();
    std::string finished;
    // Must come before the check of `finished`, which this call fills in. As an EXPECT it lets the
    // remaining cases run after a failure.
    EXPECT_EQ(Import(d, "CHILI.MMF", c.text, &finished), c.want);
    EXPECT_EQ(finished, Finished(c.want.size()));
  }
}

// Each behaviour of the format, one small collection each: the record
// stored, whole.
TEST(MealMaster, EachLayoutIsReadAsTheFormatMeansIt) {
  // The same shape as in the test above, but here each case leads to exactly one record, also
  // where the collection has more than one start line.
  struct Case {
    const char* what;
    std::string text;
    std::vector<Recipe> want;
  };
  // "-lightly beaten" stands beside the flour but belongs to the eggs, the left column's last
  // ingredient, which is known only when the list is over; joining it at once would give "1 c
  // flour lightly beaten". In the column 40 case, the 16 characters of "      1 c  flour" and 24
  // blanks put the right part one column early. "11. cool." stays in its sentence because the line
  // before it ends in "then", while "10. Bake" follows a "!" and begins a line.
  const std::vector<Case> cases = {
      {"two columns, the right one's amounts from column 41",
       Mm("Bread", Two("      1 c  flour", "      1 ts salt") + Two("      2    eggs", "      2 tb sugar")),
       {Stored("BREAD", "1 c flour\r\n2 eggs\r\n1 ts salt\r\n2 tb sugar")}},
      {"two columns, the right one without amounts or units",
       Mm("Bread", Two("      1 c  flour", "           pepper") + Two("      2    eggs", "           nutmeg")),
       {Stored("BREAD", "1 c flour\r\n2 eggs\r\npepper\r\nnutmeg")}},
      {"a left column longer than the right one",
       Mm("Bread", Two("      1 c  flour", "      1 ts salt") + "      2    eggs\r\n      1 c  milk\r\n\r\n  Mix.\r\n"),
       {Stored("BREAD", "1 c flour\r\n2 eggs\r\n1 c milk\r\n1 ts salt\r\n\r\nMix.")}},
      {"a continuation at the top of the right column goes on with the left column's last ingredient",
       Mm("Bread", Two("      1 c  flour", "           -lightly beaten") +
                       Two("      2    eggs, at room temperature,", "      1 ts salt")),
       {Stored("BREAD", "1 c flour\r\n2 eggs, at room temperature, lightly beaten\r\n1 ts salt")}},
      {"continuations further down each column go on with the ingredient above them",
       Mm("Bread", Two("      1 c  flour", "      1 ts salt") + Two("           -sifted", "           -coarse") +
                       Two("      2    eggs", "      2 tb sugar")),
       {Stored("BREAD", "1 c flour sifted\r\n2 eggs\r\n1 ts salt coarse\r\n2 tb sugar")}},
      {"a section heading in each column",
       Mm("Pie", Two("-----------DOUGH-----------", "-----------FILLING---------") +
                     Two("      1 c  flour", "      1 c  cherries") + "      2    eggs\r\n"),
       {Stored("PIE", "DOUGH\r\n1 c flour\r\n2 eggs\r\nFILLING\r\n1 c cherries")}},
      {"a section at the foot of the left column heads the top of the right one",
       Mm("Pie", Two("      1 c  flour", "      1 c  sugar") + Two("      2    eggs", "      1 tb water") +
                     "-----------GLAZE-----------\r\n"),
       {Stored("PIE", "1 c flour\r\n2 eggs\r\nGLAZE\r\n1 c sugar\r\n1 tb water")}},
      {"a section across the page ends a two-column list",
       Mm("Pie", Two("      1 c  flour", "      1 c  sugar") + "      2    eggs\r\n" +
                     "MMMMM--------------------------TOPPING---------------------------\r\n"
                     "      1 c  cream\r\n"),
       {Stored("PIE", "1 c flour\r\n2 eggs\r\n1 c sugar\r\nTOPPING\r\n1 c cream")}},
      {"the right column from column 40, as some files have it",
       Mm("Bread", std::string("      1 c  flour").append(24, ' ') + "      1 ts salt\r\n"),
       {Stored("BREAD", "1 c flour\r\n1 ts salt")}},
      {"a one-column ingredient past column 41 stays one line",
       Mm("Bread", "      1 c  flour, or more if the dough is sticky, about 2 c  in all\r\n"),
       {Stored("BREAD", "1 c flour, or more if the dough is sticky, about 2 c  in all")}},
      {"section lines among the directions, both styles, each on a line of its own",
       Mm("Pie", "      1    pie shell\r\n\r\n  First line.\r\nMMMMM-----meringue-----\r\n  Second line\r\n"
                 "  goes on.\r\n-----------FILLING-----------\r\n  Third line.\r\n"),
       {Stored("PIE", "1 pie shell\r\n\r\nFirst line.\r\nMERINGUE\r\nSecond line goes on.\r\nFILLING\r\nThird line.")}},
      {"a directions line starting with ':' begins a line of its own, the colon dropped",
       Mm("Soup", "      1    onion\r\n\r\n  Simmer an hour, then\r\n:  Serve hot\r\n  with bread.\r\n:\r\n  Keeps a week.\r\n"),
       {Stored("SOUP", "1 onion\r\n\r\nSimmer an hour, then\r\nServe hot with bread.\r\nKeeps a week.")}},
      {"numbers that only look like steps stay in the sentence",
       Mm("Cake", "      1    egg\r\n\r\n  Family recipe from\r\n  1998. Use\r\n  200.0 ml milk and\r\n  2.5 cups flour.\r\n"
                  "  Heat the oven to gas mark\r\n  4. Bake it.\r\n"),
       {Stored("CAKE", "1 egg\r\n\r\nFamily recipe from 1998. Use 200.0 ml milk and 2.5 cups flour. Heat the oven to "
                       "gas mark 4. Bake it.")}},
      {"steps after a finished sentence begin lines",
       Mm("Cake", "      1    egg\r\n\r\n  1. Beat the egg.\r\n  2) Add it!\r\n  10. Bake; then\r\n  11. cool.\r\n"),
       {Stored("CAKE", "1 egg\r\n\r\n1. Beat the egg.\r\n2) Add it!\r\n10. Bake; then 11. cool.")}},
      {"a section between the ingredients and the directions heads the directions",
       Mm("Pie", "      1    pie shell\r\nMMMMM-----meringue-----\r\n  Beat the whites.\r\n"),
       {Stored("PIE", "1 pie shell\r\n\r\nMERINGUE\r\nBeat the whites.")}},
      {"a section heading directions that follow no ingredients",
       Mm("Pie", "-----------MERINGUE-----------\r\n\r\n  Beat the whites.\r\n"),
       {Stored("PIE", "MERINGUE\r\nBeat the whites.")}},
      {"ingredient lines among the directions stand as a list, each on its line",
       Mm("Cake", "      1 c  flour\r\n\r\n  Mix the flour. Topping:\r\n      1 c  sugar\r\n           -or honey\r\n" +
                  Two("      2 tb butter", "      1 ts cinnamon") + "  Sprinkle it on, as done since\r\n"
                  "  1998. An heirloom.\r\n\r\n    1/2 c  cream\r\n\r\n  Serve.\r\n"),
       {Stored("CAKE", "1 c flour\r\n\r\nMix the flour. Topping:\r\n1 c sugar or honey\r\n2 tb butter\r\n1 ts cinnamon\r\n"
                       "Sprinkle it on, as done since 1998. An heirloom.\r\n\r\n1/2 c cream\r\n\r\nServe.")}},
      {"a header with both a Servings: and a Yield: line keeps both",
       std::string(kStart) + "      Title: Bread\r\n Categories: Test\r\n   Servings: 4\r\n      Yield: 1 loaf\r\n\r\n"
           "      1 c  flour\r\nMMMMM\r\n",
       {Stored("BREAD", "Servings: 4\r\nYield: 1 loaf\r\n\r\n1 c flour")}},
      {"a bare start line at the end of a collection cut short stores nothing",
       Mm("Bread", "      1 c  flour\r\n") + kStart + "\r\n\r\n",
       {Stored("BREAD", "1 c flour")}},
      {"a bare start line before the next recipe stores nothing",
       std::string(kStart) + kStart + " Categories: Lost\r\n\r\n" + Mm("Bread", "      1 c  flour\r\n"),
       {Stored("BREAD", "1 c flour")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d;
    d.InstallFresh();
    std::string finished;
    EXPECT_EQ(Import(d, "CHILI.MMF", c.text, &finished), c.want);
    // Checks that recipes which are not stored are not counted either. The last case has three
    // start lines, one of them followed only by categories, and still has to report 1.
    EXPECT_EQ(finished, Finished(c.want.size()));
  }
}

// A collection in UTF-8 stores each accented letter by its CP437 code; the
// same collection as an old program wrote it (ASCII, the high bit set on
// some letters) is stored as before, and both alike where they agree.
TEST(MealMaster, UtfEightAndSevenBitCollectionsSideBySide) {
  // The ingredient goes through Two, so its accented letters stand to the left of the split:
  // counting bytes instead of characters would move the right column. Two's line end and the CR LF
  // after it make the empty line that ends the list.
  const auto collection = [](const std::string& title, const std::string& ingredient, const std::string& step) {
    return std::string(kStart) + "      Title: " + title + "\r\n Categories: Dessert\r\n\r\n" +
           Two("      1 c  " + ingredient, "      2 tb sugar") + "\r\n  " + step + "\r\nMMMMM\r\n";
  };
  struct Case {
    const char* what;
    std::string text;
    Recipe want;
  };
  // \xE5 less 128 is "e" and \xC3 less 128 is "C"; neither is followed by a continuation byte
  // here, so that text is not valid UTF-8. In the UTF-8 case the name keeps \x8A as it is, since
  // only a-z are made capitals. Some literals are split, as in "\xA9" "e", because a hex escape
  // takes in every hex digit after it and the "e" would become part of the number.
  const std::vector<Case> cases = {
      {"ASCII", collection("Creme brulee", "creme fraiche", "Bake at 150 C."),
       {"CREME BRULEE", "Dessert", kSource, "1 c creme fraiche\r\n2 tb sugar\r\n\r\nBake at 150 C.", false}},
      {"the high bit on some letters", collection("Crem\xE5 brulee", "crem\xE5 fraiche", "Bake at 150 \xC3."),
       {"CREME BRULEE", "Dessert", kSource, "1 c creme fraiche\r\n2 tb sugar\r\n\r\nBake at 150 C.", false}},
      {"UTF-8",
       collection("Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e", "cr\xC3\xA8me fra\xC3\xAE" "che", "Bake at 150 \xC2\xB0" "C."),
       {"CR\x8AME BR\x96L\x82" "E", "Dessert", kSource, "1 c cr\x8Ame fra\x8C" "che\r\n2 tb sugar\r\n\r\nBake at 150 \xF8" "C.",
        false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d;
    d.InstallFresh();
    std::string finished;
    EXPECT_EQ(Import(d, "CHILI.MMF", c.text, &finished), std::vector<Recipe>{c.want});
  }
}

// A recipe longer than a memo holds is cut there, and row 24 says which,
// by its number in the import, and to how many bytes; the others are
// stored whole and counted.
TEST(MealMaster, ARecipeCutToTheLongestMemoIsNamed) {
  DataDir d;
  d.InstallFresh();
  // 16 MiB, or 16,777,216 bytes, the number that the message on row 24 is expected to show.
  const std::size_t limit = xbase::MemoFile::kMaxMemoLength;
  std::string big;
  // A line takes 1,004 bytes in the file but gives only 1,001 to the text, its 1,000 letters and a
  // joining blank. Without the 100 spare lines, `big` would have 16,711 lines and a text of about
  // 16,727,700 bytes, short of the limit, and nothing would be cut.
  const std::string line = "  " + std::string(1000, 'w') + "\r\n";
  while (big.size() < limit + 100 * line.size()) big += line;
  // The long recipe stands between two short ones, so its number is 2, and the last one shows that
  // nothing of the cut text runs over into the next recipe.
  const std::string text = Mm("Small", "      1    egg\r\n") + Mm("Huge", "      1    egg\r\n\r\n" + big) +
                           Mm("After", "      2    eggs\r\n");
  d.PutFile("CHILI.MMF", text);
  d.keys().Type("\r\r\r\r");
  std::string row24, row15;
  // Both rows are read at the same moment, before the "x": the notice of the cut and the count
  // have to be on the screen together.
  d.keys().Checkpoint([&](const console::Screen& sc) {
    row24 = console::ScreenRow(sc, 24);
    row15 = console::ScreenRow(sc, 15);
  });
  d.keys().Type("x");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_EQ(row24, testing::TrimRight(MESS_CENT("Recipe 2 cut to 16,777,216 bytes.", 80)));
  EXPECT_EQ(row15, Finished(3));
  const auto got = testing::ReadRecipes(d.s(), "RECIPES");
  // An ASSERT, because the lines below index up to got[2].
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[1].name, "HUGE");
  // Size and beginning are checked apart instead of the whole text. The beginning is 12
  // characters, 5 for "1 egg", 4 for the two line ends and 3 letters, and shows that the cut takes
  // the end of the text and not its start.
  EXPECT_EQ(got[1].txt.size(), limit);
  EXPECT_EQ(got[1].txt.substr(0, 12), "1 egg\r\n\r\nwww");
  EXPECT_EQ(got[2], Stored("AFTER", "2 eggs"));
}

// A file is read one way only: a plain text file (also one that mentions
// Meal-Master, but not on a start line) imports as before; a .TXT file
// holding a collection is read as one.
TEST(MealMaster, AFileIsReadOneWayOnly) {
  {
    DataDir d;
    d.InstallFresh();
    std::string finished;
    // The line with "Meal-Master" begins with "from", and the "-----" and "MMMMM" lines lack the
    // name, so none is a start line. The text is therefore split at "&&&", the markers stay in it
    // as plain text, and the second part, having no NAME: line, is named after the file.
    const auto got = Import(d, "SOUPS.TXT", "NAME: soup\r\nfrom a Meal-Master file&&&-----\r\nMMMMM", &finished);
    EXPECT_EQ(got, (std::vector<Recipe>{{"SOUP", "none", "Imported from ASCII file", "from a Meal-Master file", false},
                                        {"SOUPS.TXT", "none", "Imported from ASCII file", "-----\r\nMMMMM", false}}));
  }
  {
    DataDir d;
    d.InstallFresh();
    std::string finished;
    // The opposite case: one start line on the second line is enough. The NAME: line and its "&&&"
    // become text before the first recipe and are ignored, so a single record is left, stored for
    // its title though its text is empty.
    const auto got =
        Import(d, "SOUPS.TXT", std::string("NAME: not a header here&&&\r\n") + kStart + "      Title: Soup\r\nMMMMM\r\n",
               &finished);
    EXPECT_EQ(got, (std::vector<Recipe>{{"SOUP", "", "Meal-Master: SOUPS.TXT", "", false}}));
  }
}

// The picker lists .TXT files by their base name and .MMF and .MM files
// by their whole name; each is imported from its own file.
TEST(MealMaster, ThePickerListsCollectionFiles) {
  DataDir d;
  d.InstallFresh();
  // Shares its base name with A.MMF, so the two entries can be told apart only by the ending shown
  // for the collection.
  d.PutFile("A.TXT", "plain");
  d.PutFile("A.MMF", std::string(kStart) + "      Title: From mmf\r\nMMMMM\r\n");
  d.PutFile("LONGNAME.MM", std::string(kStart) + "      Title: From mm\r\nMMMMM\r\n");
  d.PutFile("A.DOC", "not listed");
  // This first Enter brings up the list, which the checkpoint reads before another key is taken.
  d.keys().Type("\r");
  std::vector<std::string> list;
  d.keys().Checkpoint([&](const console::Screen& sc) {
    for (int row = 4; row <= 6; ++row) list.push_back(console::ScreenText(sc, row, 2, 12));
    EXPECT_EQ(console::ScreenText(sc, 1, 17, 23), "There are 3 text files.");
  });
  // Two steps down lead from A past A.MMF to LONGNAME.MM. The title "From mm" occurs in that file
  // alone, so the name stored tells which file was opened.
  d.keys().PushCode(console::key::kDown);
  d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r\r\rx");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_EQ(list, (std::vector<std::string>{"A           ", "A.MMF       ", "LONGNAME.MM "}));
  const auto got = testing::ReadRecipes(d.s(), "RECIPES");
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].name, "FROM MM");
  EXPECT_EQ(got[0].source, "Meal-Master: LONGNAME.MM");
}

// A .TXT file is listed by its base name also when that holds a dot of
// its own (a host file name such as my.soups.txt), and imported from it.
TEST(MealMaster, ATextFileWhoseBaseNameHoldsADot) {
  DataDir d;
  d.InstallFresh();
  d.PutFile("MY.SOUPS.TXT", "NAME: dotted\r\nText.");
  // Without its .TXT the name ends in .MM like a collection's, yet it has to be listed and read as
  // a plain text file.
  d.PutFile("OLD.MM.TXT", "NAME: two dots\r\nMore.");
  std::vector<std::string> list;
  d.keys().Type("\r");
  d.keys().Checkpoint([&](const console::Screen& sc) {
    for (int row = 4; row <= 5; ++row) list.push_back(console::ScreenText(sc, row, 2, 12));
  });
  // Holds keys for two imports: the three Enters and the "x" complete the first, and the last
  // Enter opens the list of the second, where the Down that follows moves on to OLD.MM.
  d.keys().Type("\r\r\rx\r");
  d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r\r\rx");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(list, (std::vector<std::string>{"  MY.SOUPS  ", "  OLD.MM    "}));
  // The second import adds to what the first one stored, so both records are there, in the order
  // of the runs.
  EXPECT_EQ(testing::ReadRecipes(d.s(), "RECIPES"),
            (std::vector<Recipe>{{"DOTTED", "none", "Imported from ASCII file", "Text.", false},
                                 {"TWO DOTS", "none", "Imported from ASCII file", "More.", false}}));
}

// The 9,999 limit counts a collection's recipes.
TEST(MealMaster, PastNineThousandNineHundredNinetyNineNothingIsImported) {
  DataDir d;
  d.InstallFresh();
  ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\RECIPES.DBT").ok());
  // With the two recipes of the collection this would make 10,000, one more than allowed.
  testing::MakeRecipeFile(d.s(), "BIG", std::vector<Recipe>(9998, Recipe{"X", "", "", "", false}));
  std::string text;
  for (int i = 0; i < 2; ++i) text += std::string(kStart) + "      Title: T\r\nMMMMM\r\n";
  // Nine "&" would be three separators in a plain text file; here they follow an end line and are
  // text between recipes, so the message still has to say 2.
  d.PutFile("TWO.MMF", text + "&&&&&&&&&");  // the separators do not count here
  // Taken before the import, to be compared byte by byte afterwards. One of the two recipes would
  // still fit (9,998 and 1 make 9,999), so an unchanged table shows that the import is refused as
  // a whole and not stopped at the limit.
  const auto table = d.FileBytes("BIG.DBF");
  d.keys().Type("\r\r\r\r");
  const std::string shown = d.RunToMessage(IMP_REC);
  EXPECT_NE(shown.find("TWO.MMF holds 2 recipes and BIG holds 9,998."), std::string::npos) << shown;
  EXPECT_EQ(d.FileBytes("BIG.DBF"), table);
}

// A start line with nothing after it (a collection cut short) is no
// recipe, and takes no room: two recipes fill a file of 9,997 to 9,999.
TEST(MealMaster, ABareStartLineTakesNoRoom) {
  DataDir d;
  d.InstallFresh();
  // 9,997 and the two titled recipes make exactly 9,999, which is allowed. Counting the bare start
  // line at the end as a third would give 10,000 and have the import refused.
  testing::MakeRecipeFile(d.s(), "BIG", std::vector<Recipe>(9997, Recipe{"X", "", "", "", false}));
  std::string text;
  for (int i = 1; i <= 2; ++i) text += std::string(kStart) + "      Title: T" + std::to_string(i) + "\r\nMMMMM\r\n";
  d.PutFile("TWO.MMF", text + kStart);
  d.keys().Type("\r\r\r\r");
  const std::string shown = d.RunToMessage(IMP_REC, 1);
  EXPECT_NE(shown.find("FINISHED. 2 recipes imported to file."), std::string::npos) << shown;
  const std::vector<Recipe> all = testing::ReadRecipes(d.s(), "BIG");
  // Stops the test on a wrong count, so that back() is not called on an empty vector. The last
  // name being "T2" shows that the new recipes follow the old ones in file order, with no empty
  // record after them.
  ASSERT_EQ(all.size(), 9999u);
  EXPECT_EQ(all.back().name, "T2");
}

}  // namespace
}  // namespace pantrix
