// Runs an outside program (an independent reader of our files) and captures
// what it prints.
#pragma once
#include <string>
#include <vector>

namespace interop {

struct CommandResult {
  int exit_code = -1;  // -1 when the program could not be started
  std::string out;     // standard output
  std::string err;     // standard error
};

// Runs argv[0] (looked up in PATH) with the arguments; waits for it.
CommandResult RunCommand(const std::vector<std::string>& argv);

// True when `python3 -c "import dbfread"` works with /usr/bin/python3.
bool HaveDbfread();
// True when `perl -MXBase` works.
bool HavePerlXBase();

// Python that prints a table as dbfread sees it, one line per item:
//   "COUNT <header count>", "FIELD <name> <type> <length> <decimals>",
//   "REC <json list of values>" for each live record in order, then
//   "DEL <json list>" for each deleted one.  Dates as YYYY-MM-DD, missing
//   values as null, text decoded as CP437 and written as JSON escapes.
// Run it as: /usr/bin/python3 -c kDbfreadDump table.dbf
extern const char* const kDbfreadDump;

// Perl that prints a table as XBase.pm sees it: "COUNT n", then one line per
// record: "<deleted 0/1>|<field>|<field>..." (undef as <undef>, CR and LF
// as \r and \n).  Run it as: perl -e kPerlDump table.dbf
extern const char* const kPerlDump;

// Perl that prints an index's entries as XBase::Index walks it, in index
// order, one "key<TAB>recno" line each.  Run it as:
//   perl -e kPerlNtxKeys index.ntx C     (the key type: C, N or D)
extern const char* const kPerlNtxKeys;

}  // namespace interop
