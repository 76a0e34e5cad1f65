// The commands of the command line: `pantrix COMMAND ARGS...` does one
// piece of the program's work in the current directory, with its saved
// settings, without the screen, and ends.
//
// Conventions every command keeps:
//   exit status 0  done; the result on standard output;
//   exit status 1  the work could not be done: one message on standard
//                  error, and no file was changed;
//   exit status 2  a usage error: the message and the command's usage line
//                  on standard error.
// `pantrix help COMMAND` and `pantrix COMMAND --help` print the command's
// help on standard output.
//
// A command is one entry of the table in cmd_table.cpp: its name, its
// usage and help texts, and the function that runs it (one file
// cmd_NAME.cpp each).
#pragma once
#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <map>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "core/session.h"
#include "ui/printer_file.h"
#include "menus/day_range.h"
#include "console/headless.h"
#include "xbase/dos_fs.h"
#include "xbase/file_system.h"
#include "xbase/work_area.h"

namespace pantrix::cli {

// What a command writes, for main() to pass on.
struct Output {
  std::string out;  // standard output
  std::string err;  // standard error
  // When set, large results (ResultWriter) go straight into it instead of
  // `out` (main() sets standard output).
  std::FILE* stream = nullptr;
};

// A running command: the Session over the saved settings (started without
// a screen, with Session::unattended set) and its output.
struct Run {
  Session& s;
  Output& io;
};

// Thrown by a command: a usage error (exit status 2, the usage line
// follows the message) ...
struct UsageError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
// ... and work that cannot be done (exit status 1).
struct Failure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct Command {
  std::string_view name;
  std::string_view usage;    // "pantrix print WHAT [--output PATH]", one line or more
  std::string_view summary;  // one line for the list of commands
  std::string_view help;     // what `pantrix help NAME` prints after the usage
  // The arguments after the command's name; returns the exit status.
  int (*run)(Run& run, const std::vector<std::string>& args);
};

// The table of commands, in the order `pantrix help` lists them.
std::span<const Command* const> Commands();
// The command named `name`, or nullptr.
const Command* FindCommand(std::string_view name);

// A Session without a screen over the host directory `host_cwd`, as a
// command runs in: a headless console (a wait for a key that can never
// come ends the command), the DOS layer, six work areas, Session::unattended
// set.  The globals are those of Globals{} until the start-up (or a copy).
class CommandSession {
 public:
  explicit CommandSession(const std::string& host_cwd);
  ~CommandSession();
  CommandSession(const CommandSession&) = delete;
  CommandSession& operator=(const CommandSession&) = delete;

  Session& s() { return s_; }
  std::string& printout() { return printout_; }

 private:
  std::unique_ptr<console::HeadlessBackend> backend_;
  std::unique_ptr<console::Console> con_;
  xbase::DosFileSystem fs_;
  xbase::Workspace db_;
  Session s_;
  Unattended unattended_;
  std::string printout_;
};

// Runs `pantrix args...` for a first argument that names a command (or is
// "help") with `host_cwd` as the current directory.  Returns the exit
// status; everything to be written is in `io`.
int RunCommand(const std::vector<std::string>& args, const std::string& host_cwd, Output& io);
// True when `first` is a command's name or "help".
bool IsCommand(std::string_view first);

// ---- Arguments -------------------------------------------------------------

// A command's arguments: options that take a value (--from DATE, also
// --from=DATE), flags (--json), and the operands in their order.  An
// unknown option, a missing value or an option given twice is a
// UsageError.  "--" ends the options.
class Args {
 public:
  Args(const std::vector<std::string>& args, std::initializer_list<std::string_view> value_options,
       std::initializer_list<std::string_view> flags);

  bool flag(std::string_view name) const;
  std::optional<std::string> value(std::string_view name) const;
  const std::vector<std::string>& operands() const { return operands_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::vector<std::string> flags_;
  std::vector<std::string> operands_;
};

// A day typed as the program takes it (MM/DD/YY, or MM/DD/YYYY) or as ISO
// YYYY-MM-DD.  A UsageError naming `option` when it is no day.
calendar::Date ParseDay(std::string_view text, std::string_view option);

// The range --from DAY --to DAY (both days included), nullopt when neither
// is given; one without the other is a UsageError, a first day later than
// the last "Date conflict!" (a Failure), as the program says it.
std::optional<DayRange> DayRangeOf(const Args& a);

// ---- Shared steps ---------------------------------------------------------

// The host path a DOS path of the system names (for messages).
std::string HostName(Session& s, std::string_view dos_path);

// Failure unless every system table of `slots` (1 AISLE, 2 MASSHOP,
// 3 USRSHOP, 4 MENU) and the indexes it is opened with exist: the
// message names the first missing file and says that the full screen
// creates the system files.
void RequireSystemTables(Session& s, std::initializer_list<int> slots);

// The recipe file of the recipe directory whose base name is `name`
// (case-blind; "recipes" is RECIPES): made the current recipe file
// (RFILE, FILL_NAMES(1)) when its three files are there.  Failure naming
// the missing file otherwise.
void UseRecipeFile(Session& s, std::string_view name);

// The base names of every recipe file of the recipe directory (a .DBT
// there), sorted as the file picker sorts them.
std::vector<std::string> RecipeFileNames(Session& s);

// A command's result, written as it is made: to standard output, or to
// the host file `path` (replacing it) through the printout's own file writer
// (PrinterFile: a scratch name beside it, synced, renamed over it by Finish;
// dropped when the command fails before that, the file then as it was).
// Failure naming the path on any error.  A name the system keeps its data
// in (IsOwnFile) is refused.  A character device or a pipe (/dev/stdout, a
// FIFO) is written to as it is, never replaced; any other kind of file that
// is not a plain file or a link is refused.
class ResultWriter {
 public:
  ResultWriter(Session& s, Output& io, const std::optional<std::string>& path);
  ~ResultWriter();
  ResultWriter(const ResultWriter&) = delete;
  ResultWriter& operator=(const ResultWriter&) = delete;

  // Bytes to add; held and written in blocks.
  std::string& buffer() { return held_; }
  // Writes what is held when it is a block or more.
  void Flush(bool all = false);
  void Finish();

 private:
  void Put(std::string_view bytes);

  Session& s_;
  Output& io_;
  std::string path_;                        // as given; "" for standard output
  int fd_ = -1;                         // a device or pipe
  std::unique_ptr<PrinterFile> file_;   // a file, as a file printout writes it
  std::string held_;
};

// ResultWriter for `bytes` at once.
void WriteOutputFile(Session& s, const std::string& path, std::string_view bytes);

// `text` (UTF-8) with every CR LF as LF.
std::string WithLf(std::string_view text);

// `text` (CP437, as the tables hold it) in UTF-8, the control codes
// (line ends, TABs) kept as they are.
std::string Utf8(std::string_view cp437);

// `text` (CP437, as the tables hold it) as a JSON string, quotes included.
std::string JsonString(std::string_view cp437);

}  // namespace pantrix::cli
