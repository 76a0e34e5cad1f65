// RunCommand: the Session without a screen, the command, and what its way
// out means for the exit status.
#include <exception>
#include <string>
#include <vector>

#include "app/cmd.h"
#include "app/pantrix.h"
#include "console/console.h"
#include "console/headless.h"
#include "console/screen.h"
#include "ui/error_report.h"
#include "xbase/dos_fs.h"
#include "xbase/work_area.h"

namespace pantrix::cli {
namespace {

// Takes a command line to its exit status. RunCommand answers help and unknown commands itself,
// without a session; for the rest RunIn builds a CommandSession, starts up without a screen, calls
// the command's function and maps each kind of exception to a message and a status. Usage errors
// give 2, failures and unanswered questions give 1. Tables are closed on each of these ways out
// before the message is written.
constexpr std::string_view kUsage = "usage: pantrix [--help | --version | COMMAND [ARGS...]]\n";

// The row a question would be asked on: the message row, else row 0.
std::string QuestionText(const console::Screen& screen) {
  for (int row : {24, 0}) {
    const std::string text = screen.RowText(row);
    const std::size_t first = text.find_first_not_of(' ');
    if (first != std::string::npos) {
      // Cuts the blanks on both sides: "  Print? " has its first character at 2 and its last at 7,
      // so 7 - 2 + 1 = 6 characters are taken.
      return console::Cp437ToUtf8(text.substr(first, text.find_last_not_of(' ') - first + 1));
    }
  }
  return "";
}

std::string CommandList() {
  std::string text;
  for (const Command* c : Commands()) {
    std::string name(c->name);
    // Pads the name so that the summaries line up, "print" getting nine blanks. A name longer than
    // 14 characters would be cut.
    name.resize(14, ' ');
    text += "  " + name + std::string(c->summary) + "\n";
  }
  return text;
}

void WriteHelp(const Command& c, Output& io) {
  io.out += "usage: " + std::string(c.usage) + "\n\n" + std::string(c.help);
}

int Help(const std::vector<std::string>& args, Output& io) {
  // args still starts with "help" itself, so one element means that no command was named.
  if (args.size() == 1) {
    io.out += std::string(kUsage) + "\nCommands:\n" + CommandList() +
              "\n`pantrix help COMMAND` tells more of one.  `pantrix` alone starts the full screen.\n";
    return 0;
  }
  const Command* c = args.size() == 2 ? FindCommand(args[1]) : nullptr;
  if (c == nullptr) {
    io.err += "pantrix help: " + (args.size() == 2 ? "no command " + args[1] : std::string("one command only")) +
              "\nusage: pantrix help COMMAND\n";
    return 2;
  }
  WriteHelp(*c, io);
  return 0;
}

int RunIn(const Command& c, const std::vector<std::string>& args, const std::string& host_cwd, Output& io) {
  CommandSession session(host_cwd);
  Session& s = session.s();
  xbase::Workspace& db = s.db;
  console::Console& con = s.con;
  const std::string who = "pantrix " + std::string(c.name) + ": ";
  try {
    // Start-up stands inside the try, so its failures get a message and a status like those of the
    // command.
    StartUpWithoutScreen(s);
    Run run{s, io};
    const int status = c.run(run, args);
    db.CloseAll();
    return status;
  } catch (const UsageError& e) {
    db.CloseAll();
    io.err += who + e.what() + "\nusage: " + std::string(c.usage) + "\n";
    return 2;
  } catch (const Failure& e) {
    db.CloseAll();
    io.err += who + e.what() + "\n";
    return 1;
  } catch (const ProgramEnd& end) {
    db.CloseAll();
    io.err += who + (end.message.empty() ? std::string("stopped") : end.message) + "\n";
    // ProgramEnd means that the command did not reach its own return, so a status of 0 is turned
    // into 1 and scripts do not take it for success.
    return end.status == 0 ? 1 : end.status;
  } catch (const console::ScriptExhausted&) {
    // A feature stopped to ask something no command answers.
    db.CloseAll();
    io.err += who + "stopped at a question: " + QuestionText(con.screen()) + "\n";
    return 1;
  }
}

}  // namespace

// The console needs the backend, the tables need the file system, and s_ is built from all of
// them. C++ initialises members in the order the class declares them, so the declarations must
// keep this order.
CommandSession::CommandSession(const std::string& host_cwd)
    : backend_(std::make_unique<console::HeadlessBackend>()),
      con_(std::make_unique<console::Console>(*backend_)),
      fs_(xbase::HostFileSystem(), host_cwd),
      db_(fs_),
      s_{*con_, fs_, db_, {}} {
  unattended_.printout = &printout_;
  s_.unattended = &unattended_;
}

// Covers sessions that end without a CloseAll of their own, such as those of the search threads.
CommandSession::~CommandSession() { db_.CloseAll(); }

// "help" is not in the command table, so it is named here.
bool IsCommand(std::string_view first) { return first == "help" || FindCommand(first) != nullptr; }

const Command* FindCommand(std::string_view name) {
  for (const Command* c : Commands()) {
    if (c->name == name) return c;
  }
  return nullptr;
}

int RunCommand(const std::vector<std::string>& args, const std::string& host_cwd, Output& io) {
  if (args.empty() || !IsCommand(args[0])) {
    io.err += kUsage;
    return 2;
  }
  if (args[0] == "help") return Help(args, io);
  // IsCommand has found the name and "help" has returned above, so the pointer is not null.
  const Command& c = *FindCommand(args[0]);
  const std::vector<std::string> rest(args.begin() + 1, args.end());
  // Looking for --help before a session exists lets it work from any directory. After "--" the
  // word is an ordinary operand and is left to the command.
  for (const std::string& a : rest) {
    if (a == "--") break;
    if (a == "--help") {
      WriteHelp(c, io);
      return 0;
    }
  }
  return RunIn(c, rest, host_cwd, io);
}

}  // namespace pantrix::cli
