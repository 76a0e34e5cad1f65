// The command line: `pantrix` runs the program in the current directory;
// `pantrix --help` and `pantrix --version` only print, and anything else is
// a usage error.  Deciding touches neither the terminal nor any file.
#pragma once
#include <string>
#include <vector>

namespace pantrix {

struct CommandLine {
  bool run = true;  // no arguments: start the program
  int status = 0;   // otherwise the exit status
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// `args` are the arguments after the program's name.
CommandLine ReadCommandLine(const std::vector<std::string>& args);

}  // namespace pantrix
