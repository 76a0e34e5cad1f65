// pantrix codes on the old program's master list: the list of what it
// would code, --apply with its counts, and its refusals.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd.h"
#include "app/cmd_testing.h"
#include "data/data_dir_testing.h"
#include "recipes/recipe_testing.h"

namespace pantrix {
namespace {

using testing::Cwd;
using testing::DataDir;
using testing::Pantrix;

// Runs the codes command against a small recipe file made afresh for each test, with the old
// master list beside it. SetUp writes two recipes whose lines cover an exact match, a weaker
// match, no match and an existing code; the tests then compare the listing, the stored text and
// the messages. The SOUPS.DBT bytes taken before a run show whether it wrote to the instructions,
// so they must be read before the command under test.
class CodesCommand : public ::testing::Test {
 protected:
  CodesCommand() : d_(DataDir::Disk::kHost) {}
  void SetUp() override {
    d_.LoadLegacy();
    // Only the lines between "Yield:" and the method count as ingredients here: neither the yield
    // nor "Brown the beef." appears in the expected listing. Byte A4 is the CP437 n with a tilde,
    // which the listing must give as the UTF-8 bytes C3 B1.
    testing::MakeRecipeFile(d_.s(), "SOUPS",
                            {{"CHILI", "", "",
                              "Yield: 6 servings\r\n\r\n2 lb ground beef\r\n1 cn kidney beans; drained\r\n"
                              "1 c  water\r\n1 c  grated cheddar cheese\r\n\r\nBrown the beef.",
                              false},
                             {"JALAPE\xa4O EGGS", "", "", "2 eggs @3602 1\r\n1 jalape\xa4o pepper, seeded\r\n", false}});
    // The areas opened while making the file are closed, so the command starts with none of them
    // open.
    d_.s().db.CloseAll();
  }
  DataDir d_;
};

TEST_F(CodesCommand, ListsWhatItWouldCodeWithTheScoresThenApplyCodesIt) {
  // The file name is given in lower case and must still find SOUPS.
  const std::string list = Pantrix(d_, {"codes", "soups"}).out;
  EXPECT_EQ(list,
            "1\tcode\t2201\t1.00\t2 lb ground beef\tGROUND BEEF\n"
            "1\tcode\t1401\t1.00\t1 cn kidney beans; drained\tKIDNEY BEANS\n"
            "1\tleave\t\t\t1 c  water\t\n"
            "1\tcode\t3701\t0.88\t1 c  grated cheddar cheese\tCHEDDAR\n"
            "2\thas-code\t\t\t2 eggs @3602 1\t\n"
            "2\tcode\t106\t1.00\t1 jalape\xc3\xb1o pepper, seeded\tJALAPE\xc3\xb1O PEPPERS\n"
            "4 lines to code in 2 of 2 recipes, 1 ingredient lines left, 1 lines with a code already\n");
  EXPECT_EQ(Pantrix(d_, {"codes", "SOUPS", "--apply"}).out,
            "4 lines coded in 2 of 2 recipes, 1 ingredient lines left, 1 lines with a code already\n");
  const std::vector<testing::Recipe> recipes = testing::ReadRecipes(d_.s(), "SOUPS");
  ASSERT_EQ(recipes.size(), 2u);
  // The code goes before the CR LF of its line, the line that had a code is unchanged, and the
  // text stays in CP437.
  EXPECT_EQ(recipes[1].txt, "2 eggs @3602 1\r\n1 jalape\xa4o pepper, seeded @106 1\r\n");
  const std::string dbt = *d_.FileBytes("SOUPS.DBT");
  // The four lines just coded join the one that had a code, which makes 5; the water line is still
  // left.
  EXPECT_EQ(Pantrix(d_, {"codes", "SOUPS", "--apply"}).out,
            "0 lines coded in 0 of 2 recipes, 1 ingredient lines left, 5 lines with a code already\n");
  EXPECT_EQ(*d_.FileBytes("SOUPS.DBT"), dbt);
}

TEST_F(CodesCommand, TheLeastScoreAndTheRecipeNumbersChooseWhatIsCoded) {
  // The cheddar line scores 0.88: a least score above leaves it, with the
  // score it had.
  const std::string list = Pantrix(d_, {"codes", "SOUPS", "1", "--min-score", "0.9"}).out;
  EXPECT_NE(list.find("1\tleave\t3701\t0.88\t1 c  grated cheddar cheese\tCHEDDAR\n"), std::string::npos) << list;
  // Rows of recipe 1 come first, so a row of recipe 2 would follow a line end.
  EXPECT_EQ(list.find("\n2\t"), std::string::npos) << list;
  // Of recipe 1's three matches, beef and beans reach 0.9. The total is 1 recipe, not 2, because
  // only the chosen ones are counted.
  EXPECT_NE(list.find("2 lines to code in 1 of 1 recipes"), std::string::npos) << list;
}

TEST_F(CodesCommand, RefusesWhatItCannotDo) {
  const std::string dbt = *d_.FileBytes("SOUPS.DBT");
  struct Case {
    std::vector<std::string> args;
    // 2 for a wrong use of the command, 1 when the words are right but the file or recipe is not
    // there.
    int status;
    const char* says;
  };
  const Case cases[] = {
      {{"codes"}, 2, "which recipe file?"},
      {{"codes", "SOUPS", "--min-score", "2"}, 2, "--min-score takes a number from 0 to 1, not 2"},
      {{"codes", "SOUPS", "--min-score", "high"}, 2, "--min-score takes a number from 0 to 1"},
      {{"codes", "SOUPS", "x1"}, 2, "no recipe number: x1"},
      {{"codes", "SOUPS", "3", "--apply"}, 1, "SOUPS holds 2 recipes: there is no recipe 3"},
      {{"codes", "STEWS", "--apply"}, 1, "STEWS"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args.back());
    const cli::Output io = Pantrix(d_, c.args, c.status);
    EXPECT_NE(io.err.find(c.says), std::string::npos) << io.err;
    EXPECT_EQ(io.out, "");
  }
  EXPECT_EQ(*d_.FileBytes("SOUPS.DBT"), dbt);
}

}  // namespace
}  // namespace pantrix
