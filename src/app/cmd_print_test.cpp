// pantrix print: each printout gives the bytes the full screen's printout
// to a file gives for the same data, into --output or (LF line ends) on
// standard output; nothing else is written.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "aisles/prn_asle.h"
#include "app/cmd.h"
#include "app/cmd_testing.h"
#include "data/data_dir_testing.h"
#include "console/keys.h"
#include "data/menu_table.h"
#include "grocery/prn_mshop.h"
#include "menus/prn_menu.h"
#include "menus/prn_sctch.h"
#include "recipes/mprn_rec.h"
#include "recipes/recipe_file.h"
#include "shopping/usrlst.h"
#include "ui/output.h"

namespace pantrix {
namespace {

using testing::Cwd;
using testing::DataDir;

// Runs the same printout twice, once through the full screen with scripted keys and once through
// the print command, and compares the bytes. Each case pairs command arguments with the keys, the
// screen function and the file that function writes. Cases() supplies the list to the comparison
// test and to the one that checks that the data files stay unchanged. The last test stands apart
// and looks at the dates on the scratch sheet.
struct PrintCase {
  std::vector<std::string> what;           // after "print"
  std::string keys;                        // typed at the full screen
  std::function<void(Session&)> printout;  // the full screen's printout
  std::string file;                        // the file it writes (its default name)
};

// The screen's printout runs with the menu table already open, as the print command's menus branch
// also arranges before PrintMenus.
void OnMenus(Session& s) {
  menu_table::Open(s, "TEST");
  PRN_MENU(s, kDeviceFile);
  s.db.CloseArea();
}

// ASSERT_TRUE returns from the function it stands in, so it needs a void function and leaves only
// this helper; the calling test goes on to its own checks.
void OnRecipes(Session& s) {
  ASSERT_TRUE(recipe_file::SetRecipeFile(s, "RECIPES"));
  recipe_file::OpenRecipeFile(s, "TEST");
  MPRN_REC(s);
  s.db.CloseArea();
}

// F for the file, Enter for the name proposed, the choices, and a key for
// the closing wait where there is one.
const std::vector<PrintCase>& Cases() {
  // Built once and shared by the tests. Options appear both as "--from DAY" and "--from=DAY", and
  // recipe file names in several cases, so that these forms are covered along with the printouts.
  static const std::vector<PrintCase> cases = {
      {{"aisles"}, "F\r ", [](Session& s) { PrintAislesFromMenu(s); }, "AISLE.TXT"},
      {{"master-list"}, "F\r ", [](Session& s) { PrintMasterListFromMenu(s); }, "MASSHOP.TXT"},
      {{"shopping-list"}, "PF\r \x1B", [](Session& s) { USRLST(s); }, "USHOP.TXT"},
      {{"menus"}, "A\r ", OnMenus, "MENU.TXT"},
      {{"menus", "--from", "12/21/92", "--to", "1992-12-22"}, "B122192\r122292\r\r ", OnMenus, "MENU.TXT"},
      {{"menus", "--from=1992-12-23", "--to=12/31/92"}, "B122392\r123192\r\r ", OnMenus, "MENU.TXT"},
      {{"scratch"}, "F\r", [](Session& s) { PRN_SCTCH(s); }, "SCRATCH.TXT"},
      {{"contents", "recipes"}, "F\rC ", OnRecipes, "R1.TXT"},
      {{"recipe", "RECIPES", "1"}, "F\r\r ", OnRecipes, "R1.TXT"},
      // T prints the tagged recipes, 2 and 3, each a piece of its own.
      {{"recipe", "Recipes", "2", "3"}, "F\rT ", OnRecipes, "R1.TXT"},
  };
  return cases;
}

std::string Joined(const std::vector<std::string>& words) {
  std::string out;
  for (const std::string& w : words) out += w + " ";
  return out;
}

TEST(PrintCommand, GivesTheFullScreensFileBytesIntoOutputAndWithLfOnStandardOutput) {
  for (const PrintCase& c : Cases()) {
    SCOPED_TRACE(Joined(c.what));
    // A fresh directory for each case keeps a file written by an earlier one, such as MENU.TXT or
    // R1.TXT, from being taken for this one's.
    DataDir d(DataDir::Disk::kHost);
    d.LoadLegacy();
    // The keys are queued first because the printout reads them as it runs.
    d.keys().Type(c.keys);
    c.printout(d.s());
    // The command opens the same tables in a session of its own and would find them in use if this
    // one still held them.
    d.s().db.CloseAll();
    ASSERT_TRUE(d.keys().Finish());
    const std::optional<std::string> full_screen = d.FileBytes(c.file);
    ASSERT_TRUE(full_screen.has_value());
    // Two empty or nearly empty files would also compare equal, so the reference must have some
    // substance.
    ASSERT_GT(full_screen->size(), 100u);

    std::vector<std::string> args = {"print"};
    args.insert(args.end(), c.what.begin(), c.what.end());
    args.insert(args.end(), {"--output", "OUT.TXT"});
    cli::Output io;
    EXPECT_EQ(cli::RunCommand(args, Cwd(d), io), 0) << io.err;
    EXPECT_EQ(io.out, "");
    EXPECT_EQ(io.err, "");
    EXPECT_EQ(d.FileBytes("OUT.TXT"), full_screen);

    // Drops "--output" and "OUT.TXT" again, leaving the same command for standard output.
    args.resize(args.size() - 2);
    cli::Output to_stdout;
    EXPECT_EQ(cli::RunCommand(args, Cwd(d), to_stdout), 0) << to_stdout.err;
    std::string expected = cli::WithLf(*full_screen);
    if (!expected.ends_with('\n')) expected += '\n';
    EXPECT_EQ(to_stdout.out, expected);
    // The expected text comes from WithLf itself, so this checks separately that no carriage
    // return survives the conversion.
    EXPECT_EQ(expected.find('\r'), std::string::npos);
  }
}

TEST(PrintCommand, ChangesNoFileOfTheDataDirectory) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  std::vector<std::string> before;
  for (const char* name : testing::kLegacyFiles) before.push_back(*d.FileBytes(name));
  for (const PrintCase& c : Cases()) {
    std::vector<std::string> args = {"print"};
    args.insert(args.end(), c.what.begin(), c.what.end());
    cli::Output io;
    EXPECT_EQ(cli::RunCommand(args, Cwd(d), io), 0) << io.err;
  }
  std::size_t i = 0;
  // The names are walked in the same order as when the bytes were saved, so before[i] belongs to
  // name.
  for (const char* name : testing::kLegacyFiles) EXPECT_EQ(d.FileBytes(name), before[i++]) << name;
  EXPECT_FALSE(d.FileBytes("sysparm.mem").has_value()) << "a command saves no defaults";
  // On a host that tells upper from lower case these are two different files, so both spellings
  // must be absent.
  EXPECT_FALSE(d.FileBytes("SYSPARM.MEM").has_value());
}

TEST(PrintCommand, DatesTheScratchSheetsDaysFromTheFirstDay) {
  // No data is loaded, because the scratch branch of Print requires no system tables.
  DataDir d(DataDir::Disk::kHost);
  cli::Output io;
  ASSERT_EQ(cli::RunCommand({"print", "scratch", "--from", "2027-01-04"}, Cwd(d), io), 0) << io.err;
  EXPECT_NE(io.out.find("|main dish|01/04/27|  Mon  |                          |         |        |\n"),
            std::string::npos)
      << io.out;
  EXPECT_NE(io.out.find("|main dish|01/08/27|  Fri  |"), std::string::npos);
  // Five days from Monday 01/04 end on Friday 01/08, so a sixth date must not appear.
  EXPECT_EQ(io.out.find("01/09/27"), std::string::npos);
}

}  // namespace
}  // namespace pantrix
