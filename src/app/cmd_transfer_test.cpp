// pantrix export and import: a recipe file exported and imported into an
// empty one gives back every recipe's NAME, KING, SOURCE and TXT; the
// import keeps the menu's rules, limits and messages.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd.h"
#include "data/data_dir_testing.h"
#include "recipes/recipe_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::Recipe;

std::string Cwd(const DataDir& d) {
  std::string dir = d.HostPath("x");
  return dir.substr(0, dir.size() - 2);
}

cli::Output Pantrix(const DataDir& d, const std::vector<std::string>& args, int status = 0) {
  cli::Output io;
  EXPECT_EQ(cli::RunCommand(args, Cwd(d), io), status) << io.err;
  return io;
}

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
