// The device and printer channel: where positioned output goes while the
// device is the printer (SET DEVICE TO PRINTER), and where printer output
// goes: the printer port, or a file (SET PRINTER TO name) and back
// (SET PRINTER TO).
//
// Positioned output (@ row, col SAY on the printer): a later row is reached
// with one CR LF per row, a column with blanks (after a lone CR when it lies
// left of the current one); an earlier row only after an eject (form feed,
// position 0, 0).  Text is written as UTF-8, every CP437 character converted,
// so files open in any editor and print jobs pass through the spooler's text
// filters.  PROW()/PCOL() count rows and CP437 characters.
//
// The printer port is the host's print spooler: everything written to the
// port between SET DEVICE TO PRINTER and SET DEVICE TO SCREEN becomes one
// print job, handed over when output goes back to the screen.
//
// Single-threaded.  A Printer does not own the Console or the PrinterPort.
#pragma once
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "console/console.h"

namespace console {

// The outcome of a printer operation, for the system's error report.
struct PrintResult {
  enum class Code {
    kOk,
    kNotReady,     // the spooler or printer refused the job / cannot be reached
    kOpenFailed,   // the printer file cannot be created
    kWriteFailed,  // writing or closing the printer file failed
  };
  Code code = Code::kOk;
  int error_number = 0;  // the host's errno when there was one
  std::string detail;    // the file or device name, or what the spooler said
  bool ok() const { return code == Code::kOk; }
};

// Where printer-file output goes.  Write returns false on an error (errno
// set where the host gave one); Close finishes the file.
class PrintSink {
 public:
  virtual ~PrintSink() = default;
  virtual bool Write(std::string_view bytes) = 0;
  virtual PrintResult Close() = 0;
};

// Creates (or empties) the printer file `name` for writing; on failure
// returns nullptr and fills *error (kOpenFailed, errno, name).
using PrintFileOpener = std::function<std::unique_ptr<PrintSink>(const std::string& name, PrintResult* error)>;

// A PrintFileOpener for host paths.
std::unique_ptr<PrintSink> OpenHostPrintFile(const std::string& name, PrintResult* error);

// The printer port.
class PrinterPort {
 public:
  virtual ~PrinterPort() = default;
  // ISPRINTER(): true when a job handed over now would be accepted.
  virtual bool Ready() = 0;
  // Prints `job` (UTF-8 text with CR LF and form feeds) as one job.
  // kNotReady when it was refused.
  virtual PrintResult Submit(std::string_view job) = 0;
};

// The host's printer, chosen anew at every call from the environment:
//   PANTRIX_PRINTER=|command args   each job is piped into the command (its
//       standard input); the command line is split at blanks ('...' and
//       "..." quote, \ escapes) and run without a shell.  Ready when the
//       program exists; a non-zero exit status refuses the job.
//   PANTRIX_PRINTER=/dev/usb/lp0    each job is written to that device
//       (which must exist; it is never created).  Ready when writable.
//   unset or empty                  the CUPS spooler: `lp -t PANTRIX` reads
//       the job; ready when `lpstat -d` names a default destination and
//       `lpstat -a` says it accepts requests.
// Programs are started with an argument list (posix_spawnp, no shell), their
// output is captured (it never reaches the terminal), and a program that
// does not finish in time is killed and counts as not ready.
std::unique_ptr<PrinterPort> MakeSystemPrinterPort();

class Printer final : public OutputDevice {
 public:
  Printer(Console& console, PrinterPort& port, PrintFileOpener open_file = OpenHostPrintFile);
  // Hands any port output not yet printed to the port and closes an open
  // printer file (errors are lost here: call DeviceToScreen and
  // SetPrinterPort to see them).
  ~Printer() override;
  Printer(const Printer&) = delete;
  Printer& operator=(const Printer&) = delete;

  // SET DEVICE TO PRINTER: Console::Say output comes here.
  void DeviceToPrinter();
  // SET DEVICE TO SCREEN: Say output goes to the screen again.  Output
  // written to the port since the last job becomes one job; the port's
  // answer is returned (kNotReady when it refused the job, which is then
  // dropped).  kOk when there was nothing to print.
  PrintResult DeviceToScreen();
  bool device_is_printer() const { return console_.device() == this; }

  // SET PRINTER TO name: printer output goes into the file `name`, created
  // empty; a name whose last part has no extension gets ".PRN".  Pending port
  // output is handed to the port first.  On failure (kOpenFailed) output
  // stays on the port.  An open printer file is closed first.
  PrintResult SetPrinterFile(std::string_view name);
  // SET PRINTER TO: closes the printer file (the result tells whether every
  // write and the close succeeded); printer output goes to the port again.
  PrintResult SetPrinterPort();
  bool printing_to_file() const { return file_ != nullptr; }
  const std::string& file_name() const { return file_name_; }

  // ISPRINTER()
  bool ISPRINTER() { return port_.Ready(); }

  // @ row, col SAY on the printer (negative values count as 0).
  void SayAt(int row, int col, std::string_view cp437_text) override;
  // EJECT: a form feed; the position goes to 0, 0.
  void EJECT();
  // SETPRC(row, col): sets the position without writing anything.
  void SETPRC(int row, int col);
  int PROW() const { return row_; }
  int PCOL() const { return col_; }

  // The first write error on the printer file since it was opened (kOk when
  // none).  Output for the file is held in memory and written in blocks of
  // kFileBlock bytes; what is held is written first.
  const PrintResult& file_status() {
    FlushFile();
    return file_status_;
  }
  static constexpr std::size_t kFileBlock = 1024 * 1024;

 private:
  void Emit(std::string_view bytes);
  // Writes the output held for the printer file.
  void FlushFile();
  PrintResult SubmitPending();

  Console& console_;
  PrinterPort& port_;
  PrintFileOpener open_file_;
  std::unique_ptr<PrintSink> file_;  // the printer file, when output is redirected
  std::string file_name_;
  PrintResult file_status_;
  std::string file_held_;  // printer file output not yet written
  std::string job_;  // port output not yet handed to the port
  int row_ = 0;
  int col_ = 0;
};

}  // namespace console
