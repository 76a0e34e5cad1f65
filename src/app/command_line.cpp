/*
 * Turns the arguments into a decision for the caller to carry out: start the program, or write the
 * filled texts and exit with the status. The help text is two fixed parts with one line per entry
 * of cli::Commands() between them, so the list follows that table.
 */
#include "app/command_line.h"

#include "app/cmd.h"

namespace pantrix {
namespace {

constexpr const char* kUsage = "usage: pantrix [--help | --version]\n";

// Ends with the heading of the command list, whose lines are appended straight after it. The usage
// line is spelled out again here, so a change to kUsage has to be made in both.
constexpr const char* kHelp =
    "pantrix - meal planning and grocery shopping on a full-screen text terminal\n"
    "\n"
    "usage: pantrix [--help | --version]\n"
    "       pantrix COMMAND [ARGS...]\n"
    "\n"
    "PANTRIX keeps your recipes, a master list of everything you buy with the\n"
    "store aisle of each category, a dated menu plan and a shopping list. It\n"
    "turns the items of recipes and menus into shopping-list quantities and\n"
    "prints the list in aisle order with its estimated cost.\n"
    "\n"
    "It works in the current directory: start it in the folder where its files\n"
    "are to be kept. A first run creates them there (the saved settings\n"
    "sysparm.mem, the system tables and the default recipe file). It needs a\n"
    "terminal of at least 80 columns by 25 rows.\n"
    "\n"
    "Options:\n"
    "  --help     print this text and exit\n"
    "  --version  print the version and exit\n"
    "\n"
    "Environment:\n"
    "  PANTRIX_PRINTER  where printouts for the printer go: a device path such\n"
    "                   as /dev/usb/lp0 is written directly, and |command args\n"
    "                   hands each job to that command on its standard input.\n"
    "                   Unset, each printout is a job for lp (the print\n"
    "                   spooler's default destination).\n"
    "\n"
    "Commands run one piece of work without the screen and end:\n";

constexpr const char* kHelpEnd =
    "`pantrix help COMMAND` tells more of one.\n"
    "\n"
    "See pantrix(1) for the keys.\n";

}  // namespace

CommandLine ReadCommandLine(const std::vector<std::string>& args) {
  CommandLine c;
  if (args.empty()) return c;
  // Every path below only prints; status keeps its default 0 unless the last branch sets it.
  c.run = false;
  if (args.size() == 1 && args[0] == "--help") {
    c.out = kHelp;
    for (const cli::Command* command : cli::Commands()) {
      std::string name(command->name);
      // Pads to 13 so the summaries line up: "export" gets 7 blanks. A longer name would be cut.
      name.resize(13, ' ');
      c.out += "  " + name + std::string(command->summary) + "\n";
    }
    c.out += "\n";
    c.out += kHelpEnd;
  } else if (args.size() == 1 && args[0] == "--version") {
    c.out = std::string("pantrix ") + PANTRIX_VERSION + "\n";
  } else {
    // Both options count only as the sole argument, so "--help extra" ends here too.
    c.err = kUsage;
    c.status = 2;
  }
  return c;
}

}  // namespace pantrix
