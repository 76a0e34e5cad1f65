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

namespace pantrix {
namespace {

using testing::DataDir;
using testing::Recipe;

constexpr char kStart[] = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n";
constexpr char kSource[] = "Meal-Master: CHILI.MMF";

// "Enter, the text file, Enter, the recipe file", then any key.
std::vector<Recipe> Import(DataDir& d, const std::string& file, const std::string& text, std::string* finished) {
  d.PutFile(file, text);
  d.keys().Type("\r\r\r\r");
  d.keys().Checkpoint([&](const console::Screen& sc) { *finished = console::ScreenRow(sc, 15); });
  d.keys().Type("x");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  return testing::ReadRecipes(d.s(), "RECIPES");
}

// A line of a two-column layout: the second column from column 41.
std::string Two(std::string left, const std::string& right) {
  left.resize(40, ' ');
  return left + right + "\n";
}

std::string Finished(std::size_t n) {
  return testing::TrimRight(MESS_CENT("FINISHED. " + std::to_string(n) + " recipes imported to file.", 80));
}

TEST(MealMaster, EachCollectionGivesItsRecipes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Recipe> want;
  };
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
    SCOPED_TRACE(c.what);
    DataDir d;
    d.InstallFresh();
    std::string finished;
    EXPECT_EQ(Import(d, "CHILI.MMF", c.text, &finished), c.want);
    EXPECT_EQ(finished, Finished(c.want.size()));
  }
}

// A file is read one way only: a plain text file (also one that mentions
// Meal-Master, but not on a start line) imports as before; a .TXT file
// holding a collection is read as one.
TEST(MealMaster, AFileIsReadOneWayOnly) {
  {
    DataDir d;
    d.InstallFresh();
    std::string finished;
    const auto got = Import(d, "SOUPS.TXT", "NAME: soup\r\nfrom a Meal-Master file&&&-----\r\nMMMMM", &finished);
    EXPECT_EQ(got, (std::vector<Recipe>{{"SOUP", "none", "Imported from ASCII file", "from a Meal-Master file", false},
                                        {"SOUPS.TXT", "none", "Imported from ASCII file", "-----\r\nMMMMM", false}}));
  }
  {
    DataDir d;
    d.InstallFresh();
    std::string finished;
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
  d.PutFile("A.TXT", "plain");
  d.PutFile("A.MMF", std::string(kStart) + "      Title: From mmf\r\nMMMMM\r\n");
  d.PutFile("LONGNAME.MM", std::string(kStart) + "      Title: From mm\r\nMMMMM\r\n");
  d.PutFile("A.DOC", "not listed");
  d.keys().Type("\r");
  std::vector<std::string> list;
  d.keys().Checkpoint([&](const console::Screen& sc) {
    for (int row = 4; row <= 6; ++row) list.push_back(console::ScreenText(sc, row, 2, 12));
    EXPECT_EQ(console::ScreenText(sc, 1, 17, 23), "There are 3 text files.");
  });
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
  d.PutFile("OLD.MM.TXT", "NAME: two dots\r\nMore.");
  std::vector<std::string> list;
  d.keys().Type("\r");
  d.keys().Checkpoint([&](const console::Screen& sc) {
    for (int row = 4; row <= 5; ++row) list.push_back(console::ScreenText(sc, row, 2, 12));
  });
  d.keys().Type("\r\r\rx\r");
  d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r\r\rx");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(list, (std::vector<std::string>{"  MY.SOUPS  ", "  OLD.MM    "}));
  EXPECT_EQ(testing::ReadRecipes(d.s(), "RECIPES"),
            (std::vector<Recipe>{{"DOTTED", "none", "Imported from ASCII file", "Text.", false},
                                 {"TWO DOTS", "none", "Imported from ASCII file", "More.", false}}));
}

// The 9,999 limit counts a collection's start lines.
TEST(MealMaster, PastNineThousandNineHundredNinetyNineNothingIsImported) {
  DataDir d;
  d.InstallFresh();
  ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\RECIPES.DBT").ok());
  testing::MakeRecipeFile(d.s(), "BIG", std::vector<Recipe>(9998, Recipe{"X", "", "", "", false}));
  std::string text;
  for (int i = 0; i < 2; ++i) text += std::string(kStart) + "      Title: T\r\nMMMMM\r\n";
  d.PutFile("TWO.MMF", text + "&&&&&&&&&");  // the separators do not count here
  const auto table = d.FileBytes("BIG.DBF");
  d.keys().Type("\r\r\r\r");
  const std::string shown = d.RunToMessage(IMP_REC);
  EXPECT_NE(shown.find("TWO.MMF holds 2 recipes and BIG holds 9,998."), std::string::npos) << shown;
  EXPECT_EQ(d.FileBytes("BIG.DBF"), table);
}

}  // namespace
}  // namespace pantrix
