// The system-wide error report: what happens when a platform operation fails
// unexpectedly (a file that cannot be opened or created, a damaged table, a
// failed write, a printer that is not ready during output).
//
// The report sets output back to the screen, clears row 0 and writes at
// row 0, column 0 one line
//     "Proc " + NAME + " line " + N + ", " + description
// where NAME is the system procedure that called the operation (given by the
// caller) and N the line of the call in this program's source (taken from
// std::source_location at the call site).
//
// Open failures and a printer that is not ready can be retried: the report
// adds "Retry? (Y/N)" at row 0, column 65 and waits for Y, y, N or n,
// ignoring other keys.  Y clears row 0, sets the output device back to what
// it was and returns, so the caller repeats the operation; N ends the
// program.  A table held by another running copy of the program is reported
// the same way, as in use.  Every other failure ends the program after its
// line.
//
// With no one at the keys (Session::unattended, the command line) a Retry
// is answered N at once, except for a table in use: that open is tried
// again every 0.1 s for up to Unattended::lock_wait seconds, then the run
// ends with the line file + " is in use" (the file by its host path).
//
// Ending the program: the report throws ProgramEnd.  main() catches it,
// closes every work area (so every table on disk is whole), restores the
// terminal, prints `message` on stderr (the terminal's own screen comes back,
// so the row-0 line would otherwise be lost) and exits with `status`.
// Nothing between a feature and main() may catch ProgramEnd; it is not a
// std::exception, so a catch of std::exception does not stop it.
#pragma once
#include <source_location>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/session.h"
#include "xbase/status.h"

namespace pantrix {

struct ProgramEnd {
  int status = 1;       // exit status of the program
  std::string message;  // the report line, empty for a normal end
};

// "Proc " + proc + " line " + line + ", " + description.
std::string ErrorLine(std::string_view proc, unsigned line, std::string_view description);

// The description of a failed open or create of `file`:
//   "open error " + file + " (" + DOS error number + ")", or, for a table
//   another running copy of the program holds, "open error " + file +
//   " (in use)".  The DOS numbers: 2 file not found, 3 path not found,
//   4 too many open files, 5 access denied, 32 sharing violation, 39 disk
//   full, 80 file exists; 31 (general failure) for anything else.
std::string OpenFailureText(const xbase::Status& failure, std::string_view file);

// True when a failure of an open/create is one the user may retry (not
// found, an I/O error, in use); a damaged file or a bad argument is not.
bool IsRetryableOpenFailure(const xbase::Status& failure);

// Reports a retryable failure with its Retry question.  Returns after Y;
// throws ProgramEnd{1, line} after N.  A line too long to end before the
// question at column 65 keeps its start and its end and loses its middle.
void ReportRetry(Session& s, std::string_view proc, std::string_view description,
                 std::source_location where = std::source_location::current());

// Reports a failure that ends the program; always throws ProgramEnd{1, line}.
// A line longer than the row loses the middle of its path on the screen,
// so the reason after its last ": " always shows whole; ProgramEnd carries
// the whole line.
[[noreturn]] void ReportFatal(Session& s, std::string_view proc, std::string_view description,
                              std::source_location where = std::source_location::current());

// The report for a failed open or create of `file` (Retry for a retryable
// failure, fatal otherwise).  REQUIRES: !failure.ok().  Returns only after Y.
void ReportOpenFailure(Session& s, std::string_view proc, const xbase::Status& failure,
                       std::string_view file,
                       std::source_location where = std::source_location::current());

// "printer not ready" with its Retry question.  Returns only after Y.
void ReportPrinterNotReady(Session& s, std::string_view proc,
                           std::source_location where = std::source_location::current());

// Any other operation: returns when `status` is ok, otherwise reports
// status.ToString() and ends the program.
void Check(Session& s, std::string_view proc, const xbase::Status& status,
           std::source_location where = std::source_location::current());

// The same for a Result: its value when ok.
template <typename T>
T Check(Session& s, std::string_view proc, xbase::Result<T> result,
        std::source_location where = std::source_location::current()) {
  if (!result.ok()) ReportFatal(s, proc, result.status().ToString(), where);
  return std::move(result).value();
}

// Runs `open` (returning xbase::Status or xbase::Result<T>) until it
// succeeds, reporting each failure as an open failure of `file`.  Returns
// nothing for a Status, and the successful Result<T> (ok() is true) for a
// Result.  Examples:
//   RetryOpen(s, "ED_ASLE", s.g.FN[1], [&] { return s.db.Use(s.g.FN[1]); });
//   auto vars = RetryOpen(s, "PANTRIX", path, [&] { return RestoreMem(...); }).value();
template <typename Open>
auto RetryOpen(Session& s, std::string_view proc, std::string_view file, Open&& open,
               std::source_location where = std::source_location::current()) {
  for (;;) {
    auto outcome = open();
    if constexpr (std::is_same_v<decltype(outcome), xbase::Status>) {
      if (outcome.ok()) return;
      ReportOpenFailure(s, proc, outcome, file, where);
    } else {
      if (outcome.ok()) return outcome;
      ReportOpenFailure(s, proc, outcome.status(), file, where);
    }
  }
}

}  // namespace pantrix
