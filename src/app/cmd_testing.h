// For the command line's tests: a command run on a test's data directory
// (DataDir on a real temporary directory) as its current directory.
// Header only; included by *_test.cpp files alone.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/cmd.h"
#include "data/data_dir_testing.h"

namespace pantrix::testing {

// The data directory as the current directory of a command.
inline std::string Cwd(const DataDir& d) {
  std::string dir = d.HostPath("x");
  return dir.substr(0, dir.size() - 2);
}

// pantrix `args` run in the data directory; a failure unless it ends with
// `status` (its standard error shown).  Returns what it wrote.
inline cli::Output Pantrix(const DataDir& d, const std::vector<std::string>& args, int status = 0) {
  cli::Output io;
  EXPECT_EQ(cli::RunCommand(args, Cwd(d), io), status) << io.err;
  return io;
}

}  // namespace pantrix::testing
