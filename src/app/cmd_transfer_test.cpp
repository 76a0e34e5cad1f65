// pantrix export and import: a recipe file exported and imported into an
// empty one gives back every recipe's NAME, KING, SOURCE and TXT; the
// import keeps the menu's rules, limits and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd.h"
#include "app/cmd_testing.h"
#include "data/data_dir_testing.h"
#include "recipes/recipe_testing.h"
#include "run_command.h"

#include <sys/stat.h>

namespace pantrix {
namespace {

using testing::Cwd;
using testing::DataDir;
using testing::Pantrix;
using testing::Recipe;

// The recipes as the import can store them: the tag is not carried.
std::vector<Recipe> Untagged(std::vector<Recipe> recipes) {
  for (Recipe& r : recipes) r.tag = false;
  return recipes;
}

void ExpectRoundTrip(DataDir& d, const std::string& from, std::vector<std::string> extra = {}) {
  testing::MakeRecipeFile(d.s(), "EMPTY", {});
  std::vector<std::string> args = {"export", from, "--output", "out.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  Pantrix(d, args);
  const std::vector<Recipe> exported = testing::ReadRecipes(d.s(), from);
  d.s().db.CloseAll();
  EXPECT_EQ(Pantrix(d, {"import", "out.txt", "--into", "empty"}).out,
            std::to_string(exported.size()) + " recipes imported\n");
  EXPECT_EQ(testing::ReadRecipes(d.s(), "EMPTY"), Untagged(exported));
  d.s().db.CloseAll();
}

TEST(ExportCommand, TextRoundTripsTheOldDataDirectorysRecipes) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  ExpectRoundTrip(d, "RECIPES");
}

TEST(ExportCommand, TextRoundTripsLongFieldsLineEndsAndThePcCharacterSet) {
  DataDir d(DataDir::Disk::kHost);
  const std::vector<Recipe> recipes = {
      // Fields at their full widths: the header lines drop the blank.
      {std::string(40, 'N'), std::string(30, 'k'), std::string(40, 's'), "one line"},
      {std::string(39, 'M'), std::string(29, 'j'), std::string(39, 't'), "x"},
      // CP437 letters, soft line ends (141) and tabs in the instructions,
      // a markers' text inside them, an empty source.
      {"JALAPE\xA4O SALSA", "chiles, \x82t\x82", "", "Chop.\r\n\tMix \x8D\nNAME: not a header\r\nKEY: nor this"},
      // Nothing at all but the name; then instructions ending in line ends.
      {"EMPTY", "", "", ""},
      {"LAST", "none", "Imported from ASCII file", "ends with a line end\r\n\r\n"},
  };
  testing::MakeRecipeFile(d.s(), "MINE", recipes);
  ExpectRoundTrip(d, "mine");
}

TEST(ExportCommand, TaggedExportsOnlyTheTaggedAndStandardOutputHasTheFilesBytes) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const std::string tagged = Pantrix(d, {"export", "RECIPES", "--tagged"}).out;
  EXPECT_TRUE(tagged.starts_with("NAME: PANCAKES\r\nKEY: ")) << tagged;
  EXPECT_NE(tagged.find("&&&\r\nNAME: FRUIT SALAD\r\n"), std::string::npos);
  EXPECT_EQ(tagged.find("CHILI"), std::string::npos);
  Pantrix(d, {"export", "RECIPES", "--tagged", "--output", "t.txt"});
  EXPECT_EQ(d.FileBytes("t.txt"), tagged);

  testing::MakeRecipeFile(d.s(), "PLAIN", {{"A", "", "", "a"}});
  EXPECT_NE(Pantrix(d, {"export", "plain", "--tagged"}, 1).err.find("There are no TAGGED recipes."),
            std::string::npos);
  EXPECT_NE(Pantrix(d, {"export", "plain", "--format", "csv"}, 2).err.find("--format is text or mealmaster"),
            std::string::npos);
  EXPECT_NE(Pantrix(d, {"export"}, 2).err.find("export takes one recipe file"), std::string::npos);
  EXPECT_FALSE(d.FileBytes("plain.txt").has_value());
}

TEST(ImportCommand, SaysWhyNothingWasImportedAndChangesNothing) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const std::string dbf = *d.FileBytes("RECIPES.DBF"), dbt = *d.FileBytes("RECIPES.DBT");
  EXPECT_NE(Pantrix(d, {"import", "none.txt", "--into", "RECIPES"}, 1).err.find("Unable to read none.TXT: the file is not there. Nothing has been imported."),
            std::string::npos);
  d.PutFile("s.txt", "NAME: soup\r\nboil");
  EXPECT_NE(Pantrix(d, {"import", "s.txt", "--into", "SOUPS"}, 1).err.find("no recipe file SOUPS"),
            std::string::npos);
  EXPECT_NE(Pantrix(d, {"import", "s.txt"}, 2).err.find("--into names the recipe file"), std::string::npos);
  EXPECT_NE(Pantrix(d, {"import", "--into", "RECIPES"}, 2).err.find("import takes one text file"),
            std::string::npos);
  // 9,999 recipes at most: 3 there and 9,997 coming.
  std::string many;
  for (int i = 1; i < 9997; ++i) many += "x&&&";
  d.PutFile("many.txt", many + "x");
  const cli::Output full = Pantrix(d, {"import", "many.txt", "--into", "recipes"}, 1);
  EXPECT_NE(full.err.find("many.TXT holds 9,997 recipes and RECIPES holds 3."), std::string::npos) << full.err;
  EXPECT_NE(full.err.find("Nothing has been imported."), std::string::npos);
  EXPECT_EQ(d.FileBytes("RECIPES.DBF"), dbf);
  EXPECT_EQ(d.FileBytes("RECIPES.DBT"), dbt);
  // One fewer fits; the recipes are named after the text file.
  EXPECT_EQ(Pantrix(d, {"import", "many.txt", "--into", "recipes"}, 1).out, "");
  d.PutFile("fits.txt", many.substr(4) + "x");
  EXPECT_EQ(Pantrix(d, {"import", "fits.txt", "--into", "recipes"}).out, "9996 recipes imported\n");
  const std::vector<Recipe> after = testing::ReadRecipes(d.s(), "RECIPES");
  ASSERT_EQ(after.size(), 9999u);
  EXPECT_EQ(after[3].name, "fits.TXT");  // as the text file picker names fits.txt
  EXPECT_EQ(after[3].source, "Imported from ASCII file");
}

}  // namespace
}  // namespace pantrix

namespace pantrix {
namespace {

constexpr char kMmStart[] = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n";

// Two ingredient columns on one line: the left padded to column 41.
std::string Two(std::string left, const std::string& right) {
  left.resize(41, ' ');
  return left + right + "\r\n";
}

// A collection with one and two columns, sections, continuations, long
// ingredients, steps, ":" lines, a yield, a "Servings:" line, a header with
// both, ingredient lines among the directions, UTF-8.
std::string Collection() {
  return std::string(kMmStart) +
         "      Title: Chili con Carne\r\n"
         " Categories: Main dish, Beef, Mexican, Spicy, Winter\r\n"
         "      Yield: 6 servings\r\n"
         "\r\n"
         "      1 lb ground beef\r\n"
         "      2    onions, chopped\r\n"
         "  1 1/2 ts salt\r\n"
         "           pepper to taste\r\n"
         "      1 c  kidney beans, soaked overnight and\r\n"
         "           -drained well before they go in the pot\r\n"
         "\r\n"
         "  Brown the beef in a large pot; drain the fat. Then add everything else that is\r\n"
         "  on the list and let it simmer for an hour or more, stirring now and then.\r\n"
         "  1. Serve hot.\r\n"
         "  : Garnish with jalape\xC3\xB1o.\r\n"
         "\r\n"
         "  Keeps three days.\r\n"
         "MMMMM\r\n"
         "\r\n"
         "---------- Recipe via Meal-Master (tm) v8.02\r\n"
         "      Title: Tacos\r\n"
         " Categories: Mexican\r\n"
         "   Servings: 4\r\n"
         "      Yield: 8 tacos\r\n"
         "\r\n"
         "MMMMM--------------------------FILLING---------------------------\r\n" +
         Two("      1 lb ground beef", "      1 ts cumin") + Two("      1    onion", "      2 tb chili") +
         Two("           -finely chopped", "           -powder") +
         "      8    taco shells\r\n"
         "-----------------------------SAUCE-----------------------------\r\n"
         "      1 c  tomato sauce\r\n"
         "\r\n"
         "  1. Brown the beef.\r\n"
         "  2. Fill the shells. Topping:\r\n"
         "    1/2 c  sour cream\r\n"
         "      1 tb chives\r\n"
         "  Spoon it on.\r\n"
         "-----\r\n"
         "\r\n" +
         kMmStart +
         "      Title: Toast\r\n"
         "\r\n"
         "      1    slice bread\r\n"
         "\r\n"
         "  12 minutes at 350 degrees.\r\n"
         "MMMMM\r\n";
}

// The Meal-Master columns as an outside reader checks them, for every line
// of every recipe: CR LF ends; the header lines; ingredient lines of at
// most 40 characters with the amount right-aligned in columns 0-6, column
// 7 blank, the unit in 8-9, column 10 blank; directions indented by two
// within 79 columns.
constexpr char kColumnCheck[] = R"(
import re, sys
data = open(sys.argv[1], 'rb').read()
assert data.endswith(b'\r\n') and b'\n' not in data.replace(b'\r\n', b''), 'CR LF'
text = data.decode('utf-8')
recipes = 0
for block in text.split('MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n')[1:]:
    recipes += 1
    lines = block.split('\r\n')
    end = lines.index('MMMMM')
    assert lines[0].startswith('      Title: '), lines[0]
    assert lines[1].startswith(' Categories: '), lines[1]
    i = 2
    while re.match(r' *(Yield|Servings): ', lines[i]):
        assert lines[i].index(':') == 11, lines[i]
        i += 1
    assert lines[i] == '', lines[i]
    part = 'ingredients'
    for line in lines[i + 1:end]:
        if line == '':
            part = 'directions'
            continue
        if part == 'ingredients':
            assert len(line) <= 40, line
            assert re.fullmatch(r'[ 0-9/.-]{7} [A-Za-z ]{2} .*', line.ljust(12)), line
            amount = line[:7]
            assert amount == amount.strip().rjust(7) or amount.strip() == '', line
        else:
            assert line.startswith('  ') and len(line) <= 79, line
print(recipes)
)";

TEST(ExportCommand, MealMasterRoundTripsImportedCollectionsAtTheFormatsColumns) {
  DataDir d(DataDir::Disk::kHost);
  d.PutFile("CHILI.MMF", Collection());
  ASSERT_EQ(::mkdir(d.HostPath("out").c_str(), 0777), 0);
  for (const char* name : {"FIRST", "SECOND", "THIRD"}) testing::MakeRecipeFile(d.s(), name, {});
  EXPECT_EQ(Pantrix(d, {"import", "CHILI.MMF", "--into", "first"}).out, "3 recipes imported\n");
  const std::vector<Recipe> imported = testing::ReadRecipes(d.s(), "FIRST");
  d.s().db.CloseAll();
  ASSERT_EQ(imported.size(), 3u);
  ASSERT_EQ(imported[0].source, "Meal-Master: CHILI.MMF");

  // Exported under the collection's own name, so SOURCE comes back too.
  Pantrix(d, {"export", "first", "--format", "mealmaster", "--output", "out/CHILI.MMF"});
  const interop::CommandResult columns =
      interop::RunCommand({"/usr/bin/python3", "-c", kColumnCheck, d.HostPath("out/CHILI.MMF")});
  EXPECT_EQ(columns.exit_code, 0) << columns.err << *d.FileBytes("out/CHILI.MMF");
  // A header with both yield lines writes both as header lines.
  EXPECT_NE(d.FileBytes("out/CHILI.MMF")->find(" Categories: Mexican\r\n   Servings: 4\r\n      Yield: 8 tacos\r\n\r\n"),
            std::string::npos);
  EXPECT_EQ(columns.out, "3\n");
  EXPECT_EQ(Pantrix(d, {"import", "out/CHILI.MMF", "--into", "second"}).out, "3 recipes imported\n");
  EXPECT_EQ(testing::ReadRecipes(d.s(), "SECOND"), imported) << *d.FileBytes("out/CHILI.MMF");
  d.s().db.CloseAll();

  // The text form keeps them too.
  Pantrix(d, {"export", "FIRST", "--output", "first.txt"});
  EXPECT_EQ(Pantrix(d, {"import", "first.txt", "--into", "third"}).out, "3 recipes imported\n");
  EXPECT_EQ(testing::ReadRecipes(d.s(), "THIRD"), imported);
}

TEST(ExportCommand, MealMasterWritesOtherRecipesAsDirectionsLineByLine) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const std::string mm = Pantrix(d, {"export", "RECIPES", "--format", "mealmaster"}).out;
  EXPECT_TRUE(mm.starts_with("MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n"
                             "      Title: CHILI CON CARNE\r\n"
                             " Categories: ground beef, kidney beans\r\n"
                             "\r\n"
                             "  @2201 2\r\n"
                             "  :@1401 2\r\n"))
      << mm;
  d.PutFile("RECIPES.MMF", mm);
  testing::MakeRecipeFile(d.s(), "BACK", {});
  EXPECT_EQ(Pantrix(d, {"import", "RECIPES.MMF", "--into", "back"}).out, "3 recipes imported\n");
  const std::vector<Recipe> back = testing::ReadRecipes(d.s(), "BACK");
  ASSERT_EQ(back.size(), 3u);
  EXPECT_EQ(back[0].name, "CHILI CON CARNE");
  EXPECT_EQ(back[2].txt, "Open the cans @1203 3 and chill.");
}

}  // namespace
}  // namespace pantrix
