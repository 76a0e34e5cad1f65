// pantrix list, search and send-menus on the old program's data directory:
// the rows in print order, the viewer's matches across recipe files, and
// the menu transfer giving the same shopping list as the full screen's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd.h"
#include "console/keys.h"
#include "app/cmd_testing.h"
#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "menus/maddshop.h"
#include "run_command.h"
#include "shopping/prn_ushop.h"

namespace pantrix {
namespace {

using testing::Cwd;
using testing::DataDir;
using testing::Pantrix;

// Checks the list, search and send-menus commands end to end, comparing their output with fixed
// text or with what the full-screen code leaves on disk. Each test loads the old data into its own
// DataDir, so changes made by one cannot reach another. The list tests fix both the row order and
// the field formats, and the search tests work on three copies of one recipe file. The send-menus
// tests run the screen's transfer and the command on separate directories and compare the
// resulting tables.
TEST(ListCommand, ShoppingListRowsComeInThePrintoutsAisleOrderWithTheirFields) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  // Aisle of category c is ((c * 7) mod 15) + 1 up to 40, 0 above: COLA (43)
  // first, then ONIONS (1, aisle 8), KIDNEY BEANS (14, aisle 9), MILK (36,
  // aisle 13).
  EXPECT_EQ(Pantrix(d, {"list", "shopping-list"}).out,
            "4301\tCOLA\t2 LITER\t0.50\t1.09\t0\t43\n"
            "102\tONIONS\t3 LB BAG\t2.00\t1.99\t8\t1\n"
            "1401\tKIDNEY BEANS\t16 OZ CAN\t1.50\t0.59\t9\t14\n"
            "3601\tMILK\t1 GAL\t1.00\t2.19\t13\t36\n");
  const std::string json = Pantrix(d, {"list", "shopping-list", "--json"}).out;
  EXPECT_TRUE(json.starts_with("[\n  {\"itemno\": 4301, \"descrip\": \"COLA\", \"unitsize\": \"2 LITER\", "
                               "\"quantity\": 0.50, \"unprice\": 1.09, \"aisle\": 0, \"category\": 43},\n"))
      << json;
  EXPECT_TRUE(json.ends_with("\"aisle\": 13, \"category\": 36}\n]\n")) << json;
}

// The entry without a date comes first, with an empty date field. Within a day the order numbers
// do not sort by value: 10 stands between 1 and 2.
TEST(ListCommand, MenuRowsAllOrOfARangeAsTheMenuPrintoutTakesThem) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  EXPECT_EQ(Pantrix(d, {"list", "menus"}).out,
            "\t0\t\t0\tLEFTOVERS\n"
            "1992-12-21\t1\tRECIPES.DBF\t1\tCHILI CON CARNE\n"
            "1992-12-21\t10\tRECIPES.DBF\t3\tFRUIT SALAD\n"
            "1992-12-21\t2\t\t0\tGREEN SALAD\n"
            "1992-12-22\t1\tRECIPES.DBF\t2\tPANCAKES\n"
            "1992-12-24\t1\tSOUPS.DBF\t1\tSPLIT PEA SOUP\n");
  // The two ends of the range are given in different forms on purpose, as either form is accepted
  // for either end. Both end days count: the entry of the 24th lies inside the range.
  EXPECT_EQ(Pantrix(d, {"list", "menus", "--from", "12/22/92", "--to", "1992-12-31", "--json"}).out,
            "[\n"
            "  {\"date\": \"1992-12-22\", \"order\": 1, \"rfile\": \"RECIPES.DBF\", \"rnum\": 2, \"words\": \"PANCAKES\"},\n"
            "  {\"date\": \"1992-12-24\", \"order\": 1, \"rfile\": \"SOUPS.DBF\", \"rnum\": 1, \"words\": "
            "\"SPLIT PEA SOUP\"}\n"
            "]\n");
  // No rows still make a valid JSON document, an empty array, while the plain form prints nothing
  // at all.
  EXPECT_EQ(Pantrix(d, {"list", "menus", "--from", "1993-01-01", "--to", "1993-01-31", "--json"}).out, "[]\n");
  EXPECT_EQ(Pantrix(d, {"list", "menus", "--from", "1993-01-01", "--to", "1993-01-31"}).out, "");
  EXPECT_NE(Pantrix(d, {"list", "pantry"}, 2).err.find("nothing to list called pantry"), std::string::npos);
  EXPECT_NE(Pantrix(d, {"list", "menus", "--to", "1993-01-01"}, 2).err.find("--from and --to go together"),
            std::string::npos);
}

// Three recipe files: RECIPES, and copies of it as SOUPS and Extra (the
// host's own case), so every match is found in each.
void ThreeRecipeFiles(DataDir& d) {
  d.LoadLegacy();
  // A recipe file is a table, its memo file and its index, so all three must be copied under the
  // new name.
  for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
    const std::string bytes = *d.FileBytes(std::string("RECIPES") + ext);
    d.PutFile(std::string("SOUPS") + ext, bytes);
    std::string lower = std::string("extra") + ext;
    // The extension is lowered along with the name, giving extra.dbf and its companions. The cast
    // to unsigned char is needed because tolower is undefined for negative values.
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    d.PutFile(lower, bytes);
  }
}

// The files come in an order that ignores case: by plain byte values "extra" would come after
// "SOUPS", since lower-case letters follow capitals. Each file is shown with the case its name has
// on disk.
TEST(SearchCommand, AllSearchesEveryRecipeFileWithTheViewersRules) {
  DataDir d(DataDir::Disk::kHost);
  ThreeRecipeFiles(d);
  // "salad" in the name or "beef" in the instructions: either matches.
  EXPECT_EQ(Pantrix(d, {"search", "--all", "--name", "salad", "--text", "Beef"}).out,
            "extra\t1\tCHILI CON CARNE\n"
            "extra\t3\tFRUIT SALAD\n"
            "RECIPES\t1\tCHILI CON CARNE\n"
            "RECIPES\t3\tFRUIT SALAD\n"
            "SOUPS\t1\tCHILI CON CARNE\n"
            "SOUPS\t3\tFRUIT SALAD\n");
  // One file by its name in any case; the source and main ingredients.
  EXPECT_EQ(Pantrix(d, {"search", "--file", "soups", "--main", "kidney"}).out, "SOUPS\t1\tCHILI CON CARNE\n");
  // With neither --all nor --file only RECIPES is searched: the copies hold the same source, yet a
  // single match is expected.
  EXPECT_EQ(Pantrix(d, {"search", "--source", "GRANDMA", "--json"}).out,
            "[\n  {\"file\": \"RECIPES\", \"number\": 1, \"name\": \"CHILI CON CARNE\"}\n]\n");
  EXPECT_EQ(Pantrix(d, {"search", "--all", "--name", "no such dish", "--json"}).out, "[]\n");
  EXPECT_EQ(Pantrix(d, {"search", "--all", "--name", "no such dish"}).out, "");
}

TEST(SearchCommand, WrongUsesAreUsageErrorsAndAMissingFileIsNamed) {
  DataDir d(DataDir::Disk::kHost);
  ThreeRecipeFiles(d);
  EXPECT_NE(Pantrix(d, {"search"}, 2).err.find("nothing to search for"), std::string::npos);
  // A value of blanks alone counts as nothing to search for.
  EXPECT_NE(Pantrix(d, {"search", "--name", "   "}, 2).err.find("nothing to search for"), std::string::npos);
  EXPECT_NE(Pantrix(d, {"search", "--name", "x", "--all", "--file", "SOUPS"}, 2).err.find("not both"),
            std::string::npos);
  // 31 characters is one more than the limit, and the text is refused, not cut.
  EXPECT_NE(Pantrix(d, {"search", "--main", std::string(31, 'x')}, 2).err.find("--main takes at most 30"),
            std::string::npos);
  EXPECT_NE(Pantrix(d, {"search", "--name", "x", "--file", "CAKES"}, 1).err.find("no recipe file CAKES"),
            std::string::npos);
  // Under --all a file without its index stops the search with status 1 and is not skipped. This
  // comes last because the removal spoils the data directory for further searches.
  ASSERT_EQ(std::remove(d.HostPath("SOUPS.NTX").c_str()), 0);
  EXPECT_NE(Pantrix(d, {"search", "--name", "x", "--all"}, 1).err.find("SOUPS.NTX is missing"), std::string::npos);
}

// Reads the table with a Python script run as a separate process, so two tables are compared by
// what an outside reader sees in them. A script that fails marks the test as failed, but its
// output is still returned.
std::string DbfreadDump(const DataDir& d, const std::string& table) {
  const interop::CommandResult r =
      interop::RunCommand({"/usr/bin/python3", "-c", interop::kDbfreadDump, d.HostPath(table)});
  EXPECT_EQ(r.exit_code, 0) << r.err;
  return r.out;
}

TEST(SendMenusCommand, GivesTheShoppingListTheFullScreensTransferGives) {
  struct Case {
    std::vector<std::string> args;
    std::string keys;  // MADDSHOP's scope; Esc at the disk alert of SOUPS
    std::string out;
  };
  // The counts add up over the days: the 21st gives 2 recipes and 5 items, the 22nd gives 1 and 3,
  // so --all gives 3 and 8. The entry of the 24th adds nothing, because SOUPS is not in this data.
  // The key strings give the same scope to the screen: A for all, or B and two six-digit dates,
  // each ended by Enter.
  const std::vector<Case> cases = {
      {{"--all"}, "A\x1B", "3 recipes, 8 items sent to the shopping list\n"},
      {{"--from", "12/21/92", "--to", "12/21/92"}, "B122192\r122192\r", "2 recipes, 5 items sent to the shopping list\n"},
      {{"--from", "1992-12-22", "--to", "1992-12-24"}, "B122292\r122492\r\x1B", "1 recipes, 3 items sent to the shopping list\n"},
      {{"--from", "1993-01-01", "--to", "1993-12-31"}, "B010193\r123193\r", "0 recipes, 0 items sent to the shopping list\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    // Two directories start from the same data, so any difference after the runs comes from the
    // two ways of sending.
    DataDir screen(DataDir::Disk::kHost), command(DataDir::Disk::kHost);
    screen.LoadLegacy();
    command.LoadLegacy();
    // The keys are queued before MADDSHOP runs, since it asks for its scope while running.
    screen.keys().Type(c.keys);
    menu_table::Open(screen.s(), "TEST");
    ASSERT_EQ(MADDSHOP(screen.s()), 1);
    // The tables must be closed before their files are read from disk below.
    screen.s().db.CloseAll();
    ASSERT_TRUE(screen.keys().Finish());

    std::vector<std::string> args = {"send-menus"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const cli::Output io = Pantrix(command, args);
    EXPECT_EQ(io.out, c.out);
    EXPECT_NE(io.err.find("Adding items to User's Shopping List.\n"), std::string::npos) << io.err;
    EXPECT_EQ(DbfreadDump(command, "USRSHOP.DBF"), DbfreadDump(screen, "USRSHOP.DBF"));
    // The index and the menu table must agree byte for byte, not just in their rows.
    EXPECT_EQ(command.FileBytes("UITEM.NTX"), screen.FileBytes("UITEM.NTX"));
    EXPECT_EQ(command.FileBytes("MENU.DBF"), screen.FileBytes("MENU.DBF"));
  }
}

TEST(SendMenusCommand, AMissingRecipeFileIsSaidAndTheOthersGoAheadUsageErrorsChangeNothing) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const std::string before = *d.FileBytes("USRSHOP.DBF");
  for (const std::vector<std::string>& wrong : std::vector<std::vector<std::string>>{
           {"send-menus"}, {"send-menus", "--all", "--from", "1/1/93", "--to", "1/2/93"}, {"send-menus", "all"}}) {
    Pantrix(d, wrong, 2);
  }
  // A range whose end is before its start is a failure with status 1, unlike the wrong uses above,
  // and it too must leave the shopping list as it was.
  EXPECT_NE(Pantrix(d, {"send-menus", "--from", "1/2/93", "--to", "1/1/93"}, 1).err.find("Date conflict!"),
            std::string::npos);
  EXPECT_EQ(d.FileBytes("USRSHOP.DBF"), before);
  // The only entry of this day names SOUPS, so the missing file is reported and the counts line
  // still comes, with zeros.
  const cli::Output io = Pantrix(d, {"send-menus", "--from", "12/24/92", "--to", "12/24/92"});
  EXPECT_NE(io.err.find("Recipe file SOUPS.DBF is not in "), std::string::npos) << io.err;
  EXPECT_EQ(io.out, "0 recipes, 0 items sent to the shopping list\n");
}

}  // namespace
}  // namespace pantrix
