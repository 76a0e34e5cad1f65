// The command line: no arguments runs the program; --help and --version
// print to standard output and end with 0; anything else is one usage line
// on standard error and status 2.
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/session.h"

namespace pantrix {
namespace {

// Both texts must be empty, so a normal start prints nothing before the program takes over the
// screen.
TEST(CommandLine, NoArgumentsRunsTheProgram) {
  const CommandLine c = ReadCommandLine({});
  EXPECT_TRUE(c.run);
  EXPECT_EQ(c.out, "");
  EXPECT_EQ(c.err, "");
}

// Checks key phrases instead of the whole text, so the wording between them can change freely. The
// line loop below covers the layout of all of it.
TEST(CommandLine, HelpSaysWhatTheProgramIsWhereItWorksAndThePrinterSetting) {
  const CommandLine c = ReadCommandLine({"--help"});
  EXPECT_FALSE(c.run);
  EXPECT_EQ(c.status, 0);
  EXPECT_EQ(c.err, "");
  EXPECT_TRUE(c.out.starts_with("pantrix - meal planning and grocery shopping")) << c.out;
  EXPECT_NE(c.out.find("usage: pantrix [--help | --version]\n"), std::string::npos);
  EXPECT_NE(c.out.find("It works in the current directory"), std::string::npos);
  EXPECT_NE(c.out.find("  PANTRIX_PRINTER  "), std::string::npos);
  EXPECT_NE(c.out.find("--version"), std::string::npos);
  // Fits an 80-column terminal.
  std::size_t start = 0;
  while (start < c.out.size()) {
    const std::size_t end = c.out.find('\n', start);
    // This must stop the test: with no line end found, end + 1 would wrap to 0 and the loop would
    // start over forever.
    ASSERT_NE(end, std::string::npos) << "the text ends with a line end";
    // The length excludes the line end, and 79 leaves the last column free.
    EXPECT_LE(end - start, 79u) << c.out.substr(start, end - start);
    start = end + 1;
  }
}

TEST(CommandLine, VersionIsTheProgramNameAndTheBuildVersion) {
  const CommandLine c = ReadCommandLine({"--version"});
  EXPECT_FALSE(c.run);
  EXPECT_EQ(c.status, 0);
  // The same version as the opening screen and the printed recipes.
  EXPECT_EQ(c.out, "pantrix " + Globals{}.VERNO + "\n");
  EXPECT_EQ(Globals{}.VERNO, "3.0");
  EXPECT_EQ(c.err, "");
}

TEST(CommandLine, AnythingElseIsOneUsageLineAndStatusTwo) {
  // Near misses: a short form, a longer word, an empty argument, and valid options that are not
  // alone. Each case needs at least one argument, since the messages below read args[0] and an
  // empty list would run the program.
  const std::vector<std::vector<std::string>> wrong = {
      {"-h"}, {"--helpme"}, {"help"}, {""}, {"--version", "--help"}, {"--help", "extra"}, {"RECIPES.DBF"}, {"-"}};
  for (const auto& args : wrong) {
    const CommandLine c = ReadCommandLine(args);
    EXPECT_FALSE(c.run) << args[0];
    EXPECT_EQ(c.status, 2) << args[0];
    EXPECT_EQ(c.out, "") << args[0];
    EXPECT_EQ(c.err, "usage: pantrix [--help | --version]\n") << args[0];
  }
}

}  // namespace
}  // namespace pantrix
