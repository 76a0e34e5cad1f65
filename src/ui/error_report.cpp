// The system-wide error report on row 0.
#include "ui/error_report.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "console/keys.h"
#include "console/screen.h"
#include "ui/messages.h"
#include "ui/screen_say.h"

namespace pantrix {
namespace {

constexpr int kReportRow = 0;
constexpr int kRetryCol = 65;
constexpr std::string_view kRetryPrompt = "Retry? (Y/N)";
constexpr int kLockPollMs = 100;  // unattended: how often a table in use is tried again
constexpr std::size_t kHead = 30;  // what a cut line keeps of its start

// The status's own kinds are tested before errno, so a missing file gives 2 and a locked one 32
// whatever os_error() holds.
int DosErrorNumber(const xbase::Status& failure) {
  if (failure.IsNotFound()) return 2;
  if (failure.IsLocked()) return 32;
  switch (failure.os_error()) {
    case ENOENT: return 2;
    case ENOTDIR: return 3;
    case EMFILE:
    case ENFILE: return 4;
    case EACCES:
    case EPERM:
    case EROFS: return 5;
    case ENOSPC: return 39;
    case EEXIST: return 80;
    default: return 31;
  }
}

// Clears row 0 and writes the line there, on the screen.  Returns the device
// that was set, so a retry can put it back.
console::OutputDevice* ShowLine(Session& s, const std::string& line) {
  // Read before SetDevice(nullptr) sends output to the screen; afterwards the old device could no
  // longer be asked for.
  console::OutputDevice* device = s.con.device();
  s.con.SetDevice(nullptr);
  const console::Attr attr = s.con.colors().standard;
  s.con.screen().Fill(console::Rect{kReportRow, 0, kReportRow, console::Screen::kCols - 1}, ' ', attr);
  ScreenSay(s, kReportRow, 0, line);
  return device;
}

// The question has its own place at column 65.  A longer line keeps its
// start (procedure and line) and its end (file name and error number) and
// loses its middle.
std::string FitBeforeRetry(const std::string& line) { return CutMiddle(line, kRetryCol - 1, kHead); }

// A line that ends the program has the whole row.  A longer one loses the
// middle of the directory part of its path (the word before the reason
// after the last ": ", or else the line's last word), so that the start of
// the line, the file's name and the reason ("No space left on device")
// show.  Should that not be enough (a long reason), the line keeps its start
// up to the file's name and as much of its end as fits.
std::string FitRow(std::string line) {
  constexpr std::size_t kWidth = console::Screen::kCols;
  constexpr std::string_view kCut = "...";
  if (line.size() <= kWidth) return line;
  std::size_t name_end = std::string::npos;
  for (const std::size_t end : {line.rfind(": "), line.size()}) {
    if (end == std::string::npos || end == 0) continue;
    const std::size_t space = line.rfind(' ', end - 1);
    const std::size_t start = space == std::string::npos ? 0 : space + 1;
    const std::size_t sep = line.find_last_of("/\\", end - 1);
    if (sep == std::string::npos || sep <= start) {
      if (name_end == std::string::npos) name_end = end;  // a file name without a directory
      continue;
    }
    // The path's first character (its root) and its last separator stay.
    const std::size_t over = line.size() - kWidth + kCut.size();
    if (sep - start - 1 >= over) return line.substr(0, sep - over) + std::string(kCut) + line.substr(sep);
    if (sep - start - 1 > kCut.size()) {
      line = line.substr(0, start + 1) + std::string(kCut) + line.substr(sep);
      name_end = start + 1 + kCut.size() + (end - sep);
    } else {
      name_end = end;
    }
    break;
  }
  if (line.size() <= kWidth) return line;
  std::size_t head = kHead;
  if (name_end != std::string::npos && name_end + kCut.size() + 10 <= kWidth) head = std::max(head, name_end);
  return CutMiddle(line, kWidth, head);
}

}  // namespace

std::string ErrorLine(std::string_view proc, unsigned line, std::string_view description) {
  std::string out = "Proc ";
  out.append(proc).append(" line ").append(std::to_string(line)).append(", ").append(description);
  return out;
}

std::string OpenFailureText(const xbase::Status& failure, std::string_view file) {
  std::string out = "open error ";
  out.append(file);
  // A lock is told in words, without a number. Other failures carry one: a full disk on A.DBF
  // gives "open error A.DBF (39)".
  if (failure.IsLocked()) return out + " (in use)";
  return out + " (" + std::to_string(DosErrorNumber(failure)) + ")";
}

bool IsRetryableOpenFailure(const xbase::Status& failure) {
  return failure.IsNotFound() || failure.IsIOError() || failure.IsLocked();
}

void ReportRetry(Session& s, std::string_view proc, std::string_view description,
                 std::source_location where) {
  const std::string line = ErrorLine(proc, where.line(), description);
  if (s.unattended != nullptr) throw ProgramEnd{1, line};  // no one to answer Y
  console::OutputDevice* device = ShowLine(s, FitBeforeRetry(line));
  ScreenSay(s, kReportRow, kRetryCol, kRetryPrompt);
  for (;;) {
    const int key = s.con.INKEY(0);
    if (key == 'Y' || key == 'y') break;
    if (key == 'N' || key == 'n') throw ProgramEnd{1, line};
  }
  s.con.screen().Fill(console::Rect{kReportRow, 0, kReportRow, console::Screen::kCols - 1}, ' ',
                      s.con.colors().standard);
  s.con.SetDevice(device);
}

void ReportFatal(Session& s, std::string_view proc, std::string_view description,
                 std::source_location where) {
  const std::string line = ErrorLine(proc, where.line(), description);
  ShowLine(s, FitRow(line));
  s.con.Refresh();
  throw ProgramEnd{1, line};
}

void ReportOpenFailure(Session& s, std::string_view proc, const xbase::Status& failure,
                       std::string_view file, std::source_location where) {
  if (!IsRetryableOpenFailure(failure)) {
    ReportFatal(s, proc, failure.ToString(), where);
  }
  if (s.unattended != nullptr && failure.IsLocked()) {
    // Without a screen the other copy is waited for a while, then given up.
    Unattended& u = *s.unattended;
    if (u.lock_waited >= u.lock_wait) {
      const xbase::Result<std::string> host = s.fs.HostPath(file);
      throw ProgramEnd{1, (host.ok() ? host.value() : std::string(file)) + " is in use"};
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(kLockPollMs));
    u.lock_waited += kLockPollMs / 1000.0;
    return;  // the caller opens again
  }
  ReportRetry(s, proc, OpenFailureText(failure, file), where);
}

void ReportPrinterNotReady(Session& s, std::string_view proc, std::source_location where) {
  ReportRetry(s, proc, "printer not ready", where);
}

void Check(Session& s, std::string_view proc, const xbase::Status& status,
           std::source_location where) {
  // Nothing is drawn and no device is changed when the status is ok, so a check may stand after
  // any operation, even while printing.
  if (!status.ok()) ReportFatal(s, proc, status.ToString(), where);
}

}  // namespace pantrix
