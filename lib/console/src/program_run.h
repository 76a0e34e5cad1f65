// Running a host program with an argument list (never through a shell):
// feeds it standard input, collects its standard output and error, and kills
// it when it takes too long.  Used by the printer port for the spooler's
// commands.
#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace console::host {

struct ProgramRun {
  bool started = false;    // false: the program could not be started
  int error_number = 0;    // errno when it could not be started
  bool timed_out = false;  // killed after the time limit
  int exit_status = -1;    // its exit code; -1 when it did not exit normally
  std::string out;         // what it wrote to standard output
  std::string err;         // ... and to standard error

  bool succeeded() const { return started && !timed_out && exit_status == 0; }
};

// Runs argv[0] (searched in PATH when it has no '/') with argv, `input` as its
// standard input, and the environment plus `extra_env` ("NAME=value",
// replacing variables of the same name).  SIGPIPE is ignored while it runs,
// so a program that stops reading its input cannot end ours.
// REQUIRES: argv not empty.
ProgramRun RunProgram(const std::vector<std::string>& argv, std::string_view input,
                      double timeout_seconds, const std::vector<std::string>& extra_env = {});

// Splits a command line the user configured into arguments: blanks separate
// them, '...' quotes literally, "..." quotes with \" and \\ escapes, and a
// backslash outside quotes takes the next character as it is.
std::vector<std::string> SplitCommandLine(std::string_view text);

// True when `program` names an executable file, directly (with a '/') or
// through PATH.
bool ProgramExists(const std::string& program);

}  // namespace console::host
