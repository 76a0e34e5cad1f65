// The command line's conventions: the dispatch, help, usage errors (status
// 2 with the usage line), work that cannot be done (status 1, a message,
// nothing changed), the days it takes, and a table another copy holds.
#include "app/cmd.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/cmd_testing.h"
#include "data/data_dir_testing.h"
#include "data/usrshop_table.h"

namespace pantrix {
namespace {

using testing::Cwd;
using testing::DataDir;

// Drives RunCommand and the parsing helpers directly and checks status, standard output and
// standard error. Help and argument parsing need no data, while the error, missing file, locked
// table and pipe tests work on a temporary data directory loaded with the legacy files. The error
// cases share one directory whose files are compared at the end, so a change made by one of them
// would show there. The last test sends a printout into a FIFO and reads it back.
TEST(CommandLineCommands, HelpListsEveryCommandAndTellsOneByNameOrByItsHelpOption) {
  cli::Output all;
  EXPECT_EQ(cli::RunCommand({"help"}, "/", all), 0);
  for (const cli::Command* c : cli::Commands()) {
    // The blanks on both sides keep a name from being found inside a longer word.
    EXPECT_NE(all.out.find("  " + std::string(c->name) + " "), std::string::npos) << c->name;
    cli::Output by_name, by_option;
    EXPECT_EQ(cli::RunCommand({"help", std::string(c->name)}, "/", by_name), 0);
    // The directory does not exist, which shows that the help option is answered before a session
    // is built on it.
    EXPECT_EQ(cli::RunCommand({std::string(c->name), "--help"}, "/nonexistent", by_option), 0);
    EXPECT_TRUE(by_name.out.starts_with("usage: pantrix " + std::string(c->name))) << by_name.out;
    EXPECT_EQ(by_name.out, by_option.out);
    EXPECT_EQ(by_name.err + by_option.err, "");
  }
  cli::Output unknown;
  EXPECT_EQ(cli::RunCommand({"help", "frobnicate"}, "/", unknown), 2);
  EXPECT_NE(unknown.err.find("no command frobnicate"), std::string::npos);
  EXPECT_EQ(unknown.out, "");
}

// Each wrong use: its status, a part of its message, and for status 2 the
// command's usage line after it.
struct ErrorCase {
  std::vector<std::string> args;
  int status;
  std::string message;
};

// The cases run one after another on the same directory. Status 2 stands for a command typed
// wrongly, status 1 for a well-formed one that cannot be carried out: recipe "two" is the first,
// recipe 4 of a file holding 3 the second.
TEST(CommandLineCommands, EveryErrorPathHasItsStatusAndMessageAndChangesNothing) {
  const std::vector<ErrorCase> cases = {
      {{"print"}, 2, "pantrix print: what to print?\nusage: pantrix print WHAT"},
      {{"print", "everything"}, 2, "nothing to print called everything\nusage: pantrix print"},
      {{"print", "aisles", "--colour"}, 2, "unknown option --colour\nusage:"},
      {{"print", "aisles", "--output"}, 2, "--output needs a value\nusage:"},
      {{"print", "aisles", "extra"}, 2, "too many arguments for aisles"},
      {{"print", "menus", "--from", "12/21/92"}, 2, "--from and --to go together"},
      {{"print", "menus", "--from", "13/01/92", "--to", "12/31/92"}, 2,
       "--from: 13/01/92 is not a day (MM/DD/YY or YYYY-MM-DD)"},
      {{"print", "menus", "--from", "1992-02-30", "--to", "1992-03-01"}, 2, "1992-02-30 is not a day"},
      {{"print", "menus", "--from", "yesterday", "--to", "1992-03-01"}, 2, "yesterday is not a day"},
      {{"print", "menus", "--from", "12/22/92", "--to", "12/21/92"}, 1, "Date conflict!"},
      {{"print", "aisles", "--from", "12/22/92"}, 2, "--from and --to are for menus and scratch"},
      {{"print", "recipe", "RECIPES"}, 2, "takes a recipe file and recipe numbers"},
      {{"print", "recipe", "RECIPES", "two"}, 2, "two is not a recipe number"},
      {{"print", "recipe", "RECIPES", "4"}, 1, "no recipe 4 in RECIPES (it holds 3)"},
      {{"print", "recipe", "RECIPES", "0"}, 1, "no recipe 0 in RECIPES"},
      {{"print", "contents", "SOUPS"}, 1, "no recipe file SOUPS in "},
      {{"print", "aisles", "--output", "AISLE.DBF"}, 1, "AISLE.DBF holds PANTRIX data and may not be replaced"},
      {{"print", "aisles", "--output", "recipes.dbt"}, 1, "holds PANTRIX data"},
      {{"print", "aisles", "--output", "nodir/out.txt"}, 1, "no directory for nodir/out.txt"},
      {{"print", "aisles", "--output", "."}, 1, "is a directory"},
  };
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  std::vector<std::string> before;
  // The bytes are saved before the first case; dereferencing also relies on each legacy file being
  // present after LoadLegacy.
  for (const char* name : testing::kLegacyFiles) before.push_back(*d.FileBytes(name));
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + (c.args.size() > 1 ? c.args[1] : ""));
    cli::Output io;
    EXPECT_EQ(cli::RunCommand(c.args, Cwd(d), io), c.status);
    // A command that fails must not leave part of a printout for the next program in a pipe.
    EXPECT_EQ(io.out, "");
    EXPECT_NE(io.err.find(c.message), std::string::npos) << io.err;
    // Checks both directions at once: the usage line must appear with status 2 and must be absent
    // with status 1.
    EXPECT_EQ(io.err.find("usage:") != std::string::npos, c.status == 2) << io.err;
  }
  std::size_t i = 0;
  for (const char* name : testing::kLegacyFiles) EXPECT_EQ(d.FileBytes(name), before[i++]) << name;
}

TEST(CommandLineCommands, MissingSystemFilesAreNamedAndNotCreated) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  // Removes one index file and leaves its table in place, so the check has to cover indexes as
  // well as tables.
  ASSERT_EQ(std::remove(d.HostPath("UITEM.NTX").c_str()), 0);
  cli::Output io;
  EXPECT_EQ(cli::RunCommand({"print", "shopping-list"}, Cwd(d), io), 1);
  EXPECT_NE(io.err.find(d.HostPath("UITEM.NTX") + " is missing"), std::string::npos) << io.err;
  // Opening a table could build a missing index again; a print command must report the gap and
  // leave the directory as it was.
  EXPECT_FALSE(d.FileBytes("UITEM.NTX").has_value());
}

TEST(CommandLineCommands, ATableAnotherCopyHoldsIsWaitedForFiveSecondsThenInUse) {
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  // The fixture's own session plays the other copy and keeps the table open while the command runs
  // in a second session.
  usrshop_table::Open(d.s(), "TEST");  // the running copy's shopping list editor
  // A steady clock is used because a change of the system time would falsify the measured wait.
  const auto start = std::chrono::steady_clock::now();
  cli::Output io;
  EXPECT_EQ(cli::RunCommand({"print", "shopping-list"}, Cwd(d), io), 1);
  const double waited = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  EXPECT_NE(io.err.find("USRSHOP.DBF is in use"), std::string::npos) << io.err;
  EXPECT_EQ(io.out, "");
  // The wait is five seconds; 4.9 allows for timer rounding and 8 for a slow machine, while giving
  // up at once or waiting without end would still fail.
  EXPECT_GE(waited, 4.9);
  EXPECT_LT(waited, 8);
  // Let go within the wait: the command goes ahead.
  d.s().db.CloseAll();
  cli::Output after;
  EXPECT_EQ(cli::RunCommand({"print", "shopping-list"}, Cwd(d), after), 0) << after.err;
}

TEST(CommandLineCommands, DaysAsTheProgramTypesThemOrIso) {
  EXPECT_EQ(cli::ParseDay("12/21/92", "--from"), *calendar::Date::FromYmd(1992, 12, 21));
  EXPECT_EQ(cli::ParseDay("12/21/1992", "--from"), *calendar::Date::FromYmd(1992, 12, 21));
  EXPECT_EQ(cli::ParseDay("1992-12-21", "--from"), *calendar::Date::FromYmd(1992, 12, 21));
  // 2000 is a leap year because it divides by 400. 1900 divides by 100 but not by 400, so
  // 1900-02-29 is among the wrong days below.
  EXPECT_EQ(cli::ParseDay("2000-02-29", "--to"), *calendar::Date::FromYmd(2000, 2, 29));
  // Covers empty and blank dates, a missing leading zero, months and days out of range, separators
  // of the other form, extra digits, missing parts and letters.
  for (const char* wrong : {"", "  /  /  ", "1992-12-1", "1992-13-01", "1900-02-29", "12/32/92", "12-21-92",
                            "12/21/923", "1/2", "a2/21/92", "92-12-21"}) {
    // The text comes from the command line, so a bad day must be a UsageError, which RunIn turns
    // into status 2 with the usage line.
    EXPECT_THROW(cli::ParseDay(wrong, "--from"), cli::UsageError) << wrong;
  }
}

TEST(CommandLineCommands, ArgumentsTakeValuesBothWaysFlagsAndOperandsAfterTheDoubleDash) {
  // "--" ends the options, so the second "--json" is an operand; read as a flag it would be
  // refused as a repeat.
  const cli::Args a({"x", "--from=1", "--json", "--to", "2", "--", "--json"}, {"--from", "--to"}, {"--json"});
  EXPECT_EQ(a.value("--from"), "1");
  EXPECT_EQ(a.value("--to"), "2");
  EXPECT_TRUE(a.flag("--json"));
  EXPECT_EQ(a.operands(), (std::vector<std::string>{"x", "--json"}));
  EXPECT_THROW(cli::Args({"--json", "--json"}, {}, {"--json"}), cli::UsageError);
  // The two spellings name the same option, so giving both counts as giving it twice.
  EXPECT_THROW(cli::Args({"--from", "1", "--from=2"}, {"--from"}, {}), cli::UsageError);
  // A flag takes no value, so one attached with "=" is refused and not silently dropped.
  EXPECT_THROW(cli::Args({"--json=yes"}, {}, {"--json"}), cli::UsageError);
}

}  // namespace
}  // namespace pantrix

namespace pantrix {
namespace {

// A FIFO (as /dev/stdout or a device would be) is written to, not
// replaced by a file of the same name.
TEST(CommandLineCommands, OutputIntoAPipeOrDeviceWritesToItAndLeavesItWhatItIs) {
  // A host directory is needed because mkfifo and lstat work on real paths.
  DataDir d(DataDir::Disk::kHost);
  d.LoadLegacy();
  const std::string fifo = d.HostPath("pipe");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Held open for reading and writing (on Linux this does not wait), so the
  // command's open does not wait either and the printout (a few KiB) fits
  // the pipe.
  const int held = ::open(fifo.c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(held, 0);
  cli::Output io;
  // The path is absolute here, while the other tests pass names relative to the working directory.
  EXPECT_EQ(cli::RunCommand({"print", "aisles", "--output", fifo}, Cwd(d), io), 0) << io.err;
  struct stat st;
  // lstat looks at the name itself and would not follow a link put in its place, so a replaced
  // FIFO is noticed.
  ASSERT_EQ(::lstat(fifo.c_str(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  std::string read_back(65536, '\0');
  // The descriptor is non-blocking, so if the command wrote nothing this returns -1 and the test
  // does not hang.
  const ssize_t n = ::read(held, read_back.data(), read_back.size());
  ::close(held);
  // A failed read becomes an empty string, so the checks below fail with a readable message;
  // casting -1 to size_t would ask for an enormous size.
  read_back.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  // The CR LF shows that a pipe named by --output gets the bytes of the file form, not the LF text
  // of standard output.
  EXPECT_TRUE(read_back.starts_with("\r\nORDER OF AISLES LIST")) << read_back.substr(0, 40);
  EXPECT_NE(read_back.find("SOFT DRINKS"), std::string::npos);
}

}  // namespace
}  // namespace pantrix
