// The output device protocol: the one piece every printout runs around its
// own page layout, whether it goes to the printer, a file or the screen.
//
// A printout supplies a PrintoutSpec (its messages, default file name, space
// rule, margins, title and page lengths) and a body that writes its lines
// through the Printout: Say/Write at positions, NextRow to move down with
// the page rule applied, Heading for TOP_HEAD.  The protocol does the rest:
//
//   Prepare  printer: ISPRINTER(), else alert 6 ("Printer is unavailable.").
//            file: the free-space test (alert 25), the file-name window
//            (MK_FNAME, proposing SYS_DRV + "\" + default_file); a name of
//            one of the system's own files (IsOwnFile) is refused with a
//            message on row 24 and asked again, and so is a name that
//            cannot be written (CannotWriteText: "Cannot write
//            C:\NOSUCHDIR\X.TXT: no such directory."); Esc at the window
//            gives up.  The printer file is made ready then (PrinterFile:
//            a scratch file beside the target).  For a name that exists (a
//            link too, also one that points at nothing), alert 28: O (or
//            any other key) replaces it, N asks again proposing the name
//            just typed, Esc gives up.
//            screen: nothing.
//   Start    printer: the printer message on row 24, output to the printer,
//            position 0, 0.  file: "Sending " + name + " to disk." (or
//            " to file."), output to the printer channel redirected into the
//            printer file (".PRN" added to a name without an extension).
//            screen: the whole screen saved and cleared.
//            Then page 1 and, when the PrintoutSpec has a title, the first heading.
//   pages    printer: a new page (EJECT and a new heading) when the next row
//            reaches printer_limit.  file: one continuous page.  screen: when
//            the next row reaches screen_limit, "Press [ESC] to abort, any
//            other key to continue." on row 24; Esc stops the output, any
//            other key clears the screen for a new page with its heading.
//   Finish   printer: eject, output back to the screen (the job goes to the
//            printer), wait up to 3 s or a key, blank row 24.  file: the
//            printer file synced and put in place of the target (so the
//            name holds the old file or the whole printout, however the
//            program stops), output back to the screen, wait up to 3 s or a
//            key, blank row 24.  screen: unless stopped with Esc, "Press any key
//            to continue." and a key; then the saved screen comes back.
//
// Unattended (Session::unattended with a printout text, the command line):
// file output asks nothing (no space test, no name, no question) and its
// bytes, exactly those the file would get, go into that text.
//
// The device numbers are those of WCH_DEV: 1 printer, 2 file, 3 screen.
// Messages and alerts always show on the screen, also while output goes to
// the printer or a file.
//
// The printer is the host's (console::MakeSystemPrinterPort: the
// PANTRIX_PRINTER variable, or the CUPS spooler), looked up when the
// Printout is made.  A job the printer refuses at the end is reported as
// "printer not ready" with its Retry question; Y prints the whole printout
// again (RunPrintout repeats the body).  A printer file that fails while it
// is written is reported when it is closed, and ends the program; the
// target is then as it was.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/session.h"
#include "console/printer.h"

namespace pantrix {

class PrinterFile;

inline constexpr int kDevicePrinter = 1;
inline constexpr int kDeviceFile = 2;
inline constexpr int kDeviceScreen = 3;

struct PrintoutSpec {
  std::string proc;                 // the printout's procedure, for the error report ("PRN_ASLE")
  std::string printer_message;      // "Sending AISLE.DBF to printer."
  std::string default_file;         // "AISLE.TXT": proposed as SYS_DRV + "\" + default_file
  std::string file_message_end = " to disk.";  // or " to file."
  std::uint64_t space_needed = 0;   // bytes that must be free for file output
  std::string space_dir;            // directory whose drive is tested; "" = SYS_DRV
  int printer_margin = 0;           // left margin per device
  int file_margin = 0;
  int screen_margin = 0;
  std::string title;                // TOP_HEAD title; "" = the protocol writes no headings
  int first_row = 3;                // first body row after a heading
  int printer_limit = 60;           // printer: a new page when the next row reaches this
  int screen_limit = 22;            // screen: a pause when the next row reaches this
  bool finish_wait = true;          // printer, file: wait up to 3 s at the end
  bool finish_screen_prompt = true; // screen: "Press any key to continue." at the end
};

class Printout {
 public:
  enum class Prepared {
    kReady,      // go on with Start
    kRefused,    // printer not ready (alert 6) or too little space (alert 25)
    kCancelled,  // no file name (Esc or blank), or Esc at the file-exists alert
  };

  // REQUIRES: device is 1, 2 or 3.  Nothing is shown until Prepare.
  Printout(Session& s, int device, PrintoutSpec spec);
  // If started and not finished (an exception passed): output back to the
  // screen, the printer file closed; no waits, no messages.
  ~Printout();
  Printout(const Printout&) = delete;
  Printout& operator=(const Printout&) = delete;

  Prepared Prepare();
  // REQUIRES: Prepare() gave kReady.  May be called again after Finish()
  // returned false, to print everything once more.
  void Start();
  // The closing steps.  False when the printer refused the job and the user
  // answered Y to the retry question: Start again and write the body again.
  bool Finish();
  // The whole protocol around `body`: Prepare, then Start, body and Finish
  // (again from Start after a retried printer job).  Returns how Prepare
  // ended; kReady means the body was printed (Esc at a screen pause counts
  // as printed).
  Prepared Print(const std::function<void(Printout&)>& body);

  int device() const { return device_; }
  bool to_printer() const { return device_ == kDevicePrinter; }
  bool to_file() const { return device_ == kDeviceFile; }
  bool to_screen() const { return device_ == kDeviceScreen; }
  const PrintoutSpec& spec() const { return spec_; }
  // The trimmed name typed for file output (without an added ".PRN").
  const std::string& file_name() const { return file_name_; }

  int margin() const;
  int page() const { return page_; }
  void set_page(int page) { page_ = page; }
  int row() const { return row_; }
  void set_row(int row) { row_ = row; }
  // True once the user pressed Esc at a screen pause.
  bool stopped() const { return stopped_; }

  // Text at a position of the page (no margin added), on the device.
  void Say(int row, int col, std::string_view cp437_text);
  // Text on the current row at margin() + col.
  void Write(int col, std::string_view cp437_text);
  // TOP_HEAD(title, page) on the device; the row becomes first_row.
  void Heading();
  // Moves n rows down, then applies the page rule (BreakIfFull).  Returns
  // false when the output was stopped.
  bool NextRow(int n = 1);
  // The page rule for the current row: on the screen a pause at
  // screen_limit (Esc stops; otherwise the screen is cleared, the page
  // number goes up and the heading is written); on the printer an eject at
  // printer_limit, the next page number and its heading; a file never
  // breaks.  Without a title the new page starts at first_row with no
  // heading.  Returns false when the output was stopped.
  bool BreakIfFull();
  // The screen pause alone: the prompt on row 24 and a key.  Esc stops the
  // output and returns false; any other key clears the screen and returns
  // true.  Only for screen output.
  bool ScreenPause();
  // EJECT on the printer or its file: a form feed, the position 0, 0.
  void Eject();
  // The printer channel (PROW, PCOL); valid for the Printout's lifetime.
  console::Printer& printer() { return *printer_; }

 private:
  Session& s_;
  const int device_;
  PrintoutSpec spec_;
  std::unique_ptr<console::PrinterPort> port_;
  std::unique_ptr<console::Printer> printer_;
  std::optional<console::SavedRegion> saved_screen_;
  // The printer file: made by Prepare, handed to the printer at Start, and
  // told to go in place at Finish.
  std::unique_ptr<console::PrintSink> OpenFile(const std::string& name, console::PrintResult* error);
  std::unique_ptr<PrinterFile> ready_file_;
  PrinterFile* open_file_ = nullptr;  // owned by the printer while it is open
  std::string file_name_;
  bool started_ = false;
  bool stopped_ = false;
  int page_ = 1;
  int row_ = 0;
};

// Printout::Print for `body`.  Returns 1 when the printout is finished or
// refused, -1 when the user gave up at the file name or the file-exists
// alert.  Esc at a screen pause counts as finished.
int RunPrintout(Session& s, int device, const PrintoutSpec& spec,
                const std::function<void(Printout&)>& body);

// True when the drive holding directory `dir` has at least `bytes` free
// (a drive that cannot be asked counts as full).  The printouts whose space
// rule depends on what they print test with it themselves.
bool EnoughSpace(Session& s, std::string_view dir, std::uint64_t bytes);

// True when the printer file `name` would be (after PrinterFileName) one of
// the system's own files: a system table or index (FN, NX, the current
// recipe file's too), SYSPARM.MEM in the current directory, or any .DBF,
// .DBT or .NTX in the recipe directory DAT_DRV.  Names are compared by the
// files they reach (FileSystem::Follow): the same device and inode (a link
// or a hard link of an own file), or the same path, without regard to case,
// that a write would create (a dangling link to where an own file goes).
bool IsOwnFile(Session& s, std::string_view name);

// The name a printer file gets: ".PRN" added when the last part of `name`
// (after the last \, / or :) has no extension.
std::string PrinterFileName(std::string_view name);

}  // namespace pantrix
