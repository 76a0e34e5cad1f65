// The program: the command line first (--help and --version print and end
// before the terminal or any file is touched), then the terminal, the DOS
// file layer over the host's current directory, the six work areas and the
// console, then start-up.  Every way out closes every table first; the
// terminal is restored by RunInTerminal (and before a report line is
// printed, so the line stays visible).
#include <cstdio>
#include <string>
#include <vector>

#include "app/cmd.h"
#include "app/command_line.h"
#include "app/pantrix.h"
#include "console/console.h"
#include "console/terminal.h"
#include "ui/error_report.h"
#include "xbase/dos_fs.h"
#include "xbase/work_area.h"

namespace {

// Writes `text` whole to `stream`; false when it did not get out (a full
// disk, a closed pipe).
bool Put(std::FILE* stream, const std::string& text) {
  return std::fwrite(text.data(), 1, text.size(), stream) == text.size();
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && pantrix::cli::IsCommand(args[0])) {
    // A command of the command line: no terminal at all.
    pantrix::cli::Output io;
    io.stream = stdout;
    const int status = pantrix::cli::RunCommand(args, xbase::DosFileSystem::HostCurrentDirectory(), io);
    const bool out_ok = Put(stdout, io.out) && std::fflush(stdout) == 0;
    (void)Put(stderr, io.err);
    if (!out_ok) {
      std::fputs("pantrix: standard output could not be written\n", stderr);
      return 1;
    }
    return status;
  }
  const pantrix::CommandLine line = pantrix::ReadCommandLine(args);
  if (!line.run) {
    std::fputs(line.out.c_str(), stdout);
    std::fputs(line.err.c_str(), stderr);
    if (std::fflush(stdout) != 0) return 1;  // the text did not get out (a full disk, a closed pipe)
    return line.status;
  }
  return console::RunInTerminal([](console::Backend& backend) -> int {
    xbase::DosFileSystem fs(xbase::HostFileSystem(), xbase::DosFileSystem::HostCurrentDirectory());
    xbase::Workspace db(fs);
    console::Console con(backend);
    pantrix::Session s{con, fs, db, {}};
    try {
      pantrix::PANTRIX(s);
    } catch (const pantrix::ProgramEnd& end) {
      db.CloseAll();
      console::CloseTerminal();
      if (!end.message.empty()) std::fprintf(stderr, "%s\n", end.message.c_str());
      return end.status;
    }
  });
}
