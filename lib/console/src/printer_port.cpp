// The host's printer port (MakeSystemPrinterPort, printer.h): the CUPS
// spooler, or what PANTRIX_PRINTER names instead.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "console/printer.h"
#include "program_run.h"

namespace console {

namespace {

// Time limits: asking the spooler is quick or the spooler is not there; a
// job may take longer to hand over (a slow filter, a big printout).
constexpr double kQueryTimeout = 5;
// Goes only to the run that carries a job; the lpstat queries use the shorter limit, so Ready can
// take up to about twice that when both are asked.
constexpr double kJobTimeout = 60;
constexpr const char* kJobTitle = "PANTRIX";

// The spooler's answers are parsed, so they must not be translated.
const std::vector<std::string> kPlainLocale = {"LC_ALL=C", "LANG=C"};

std::string Trimmed(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r' || s.back() == ' ')) s.pop_back();
  return s;
}

// What a failed run says about itself.
std::string Describe(const host::ProgramRun& run, const std::string& program) {
  // The order matters: a run that never started has neither output nor an exit status, and one
  // that was killed has no exit status worth showing.
  if (!run.started) return program + ": " + std::strerror(run.error_number);
  if (run.timed_out) return program + ": no answer in time";
  // Standard output speaks only when standard error is empty. An error text of "lp: printer is
  // offline\n" comes back without its newline; if only blanks were written, the exit status is
  // named instead.
  std::string said = Trimmed(run.err.empty() ? run.out : run.err);
  if (!said.empty()) return said;
  return program + ": exit status " + std::to_string(run.exit_status);
}

// An error number of 0 means that no errno belongs to the failure, and the detail text is all
// there is to show.
PrintResult NotReady(std::string detail, int error_number = 0) {
  return {PrintResult::Code::kNotReady, error_number, std::move(detail)};
}

// The spooler's default destination, "" when there is none.
std::string DefaultDestination() {
  host::ProgramRun run = host::RunProgram({"lpstat", "-d"}, {}, kQueryTimeout, kPlainLocale);
  if (!run.succeeded()) return {};
  static constexpr std::string_view kPrefix = "system default destination: ";
  const std::size_t at = run.out.find(kPrefix);
  if (at == std::string::npos) return {};
  std::string dest = run.out.substr(at + kPrefix.size());
  // Keeps the rest of that one line: "system default destination: office\n" gives "office".
  // Without a line end the search returns npos and substr keeps everything.
  dest = dest.substr(0, dest.find_first_of("\r\n"));
  return Trimmed(dest);
}

bool Accepting(const std::string& dest) {
  host::ProgramRun run = host::RunProgram({"lpstat", "-a", dest}, {}, kQueryTimeout, kPlainLocale);
  if (!run.succeeded()) return false;
  // The name directly before the phrase tells yes from no: "office not accepting requests" does
  // not contain "office accepting requests".
  const std::string accepting = dest + " accepting requests";
  return run.out.find(accepting) != std::string::npos;
}

PrintResult WriteDevice(const std::string& path, std::string_view job) {
  // Without O_CREAT a path that does not exist fails with ENOENT instead of leaving a new file
  // behind. O_APPEND lets jobs sent to a plain file follow one another, and O_NOCTTY keeps a
  // terminal device from becoming our controlling terminal.
  const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return NotReady(path, errno);
  std::size_t done = 0;
  while (done < job.size()) {
    const ssize_t w = write(fd, job.data() + done, job.size() - done);
    if (w < 0 && errno == EINTR) continue;
    if (w <= 0) {
      // Saved first, because close may change errno.
      const int e = errno;
      close(fd);
      return NotReady(path, e);
    }
    // A device may take only part of the job; the next write goes on from here.
    done += static_cast<std::size_t>(w);
  }
  // Some write errors show up only at close, so the job counts as taken only after close succeeds.
  if (close(fd) != 0) return NotReady(path, errno);
  return {};
}

class SystemPrinterPort : public PrinterPort {
 public:
  bool Ready() override {
    const std::string setting = Setting();
    if (setting.empty()) {
      const std::string dest = DefaultDestination();
      return !dest.empty() && Accepting(dest);
    }
    if (setting[0] == '|') {
      // The leading '|' is dropped before splitting. A setting of just "|" gives no arguments and
      // is not ready.
      std::vector<std::string> argv = host::SplitCommandLine(std::string_view(setting).substr(1));
      return !argv.empty() && host::ProgramExists(argv[0]);
    }
    return access(setting.c_str(), W_OK) == 0;
  }

  PrintResult Submit(std::string_view job) override {
    const std::string setting = Setting();
    // What remains after this line runs a program: lp when nothing is set, which reads the job
    // from standard input because it is given no file name, or else the configured command.
    if (!setting.empty() && setting[0] != '|') return WriteDevice(setting, job);
    std::vector<std::string> argv =
        setting.empty() ? std::vector<std::string>{"lp", "-t", kJobTitle}
                        : host::SplitCommandLine(std::string_view(setting).substr(1));
    // RunProgram requires at least one argument.
    if (argv.empty()) return NotReady("PANTRIX_PRINTER names no command");
    host::ProgramRun run = host::RunProgram(argv, job, kJobTimeout);
    // Only a failed start has an errno. A program that ran and refused the job is reported with 0
    // and its own words.
    if (!run.succeeded()) return NotReady(Describe(run, argv[0]), run.started ? 0 : run.error_number);
    return {};
  }

 private:
  // Read anew by each Ready and Submit, so a change of the variable takes effect on an existing
  // port. Unset and empty are the same here: both mean the spooler.
  static std::string Setting() {
    const char* v = std::getenv("PANTRIX_PRINTER");
    return v != nullptr ? v : "";
  }
};

}  // namespace

std::unique_ptr<PrinterPort> MakeSystemPrinterPort() { return std::make_unique<SystemPrinterPort>(); }

}  // namespace console
