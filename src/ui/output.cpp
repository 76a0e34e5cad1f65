// The output device protocol (see output.h for the steps).
#include "ui/output.h"

#include <cctype>
#include <cerrno>
#include <utility>

#include "console/keys.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

constexpr std::string_view kPagePrompt = "Press [ESC] to abort, any other key to continue.";
constexpr std::string_view kAnyKey = "Press any key to continue.";
constexpr double kClosingWait = 3;  // seconds
constexpr std::string_view kOwnFileRefused =
    "That file holds PANTRIX data and may not be replaced. Choose another name.";
// The saved defaults, in the current directory.
constexpr std::string_view kDefaultsFile = "SYSPARM.MEM";

std::string Trim(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = t.find_last_not_of(' ');
  return std::string(t.substr(first, last - first + 1));
}

// A printer file written through the system's file layer, so that the DOS
// paths typed by the user reach the same files the tables do.  The
// printout's many small pieces are gathered and written in large blocks; a
// failed write shows at the next piece or when the file is closed.
class FileSystemSink final : public console::PrintSink {
 public:
  FileSystemSink(std::unique_ptr<xbase::File> file, std::string name)
      : file_(std::move(file)), name_(std::move(name)) {}
  bool Write(std::string_view bytes) override {
    if (!status_.ok()) return false;
    // A block already as large as ours goes to the file as it is.
    if (pending_.empty() && bytes.size() >= kBlock) return WriteOut(bytes);
    pending_.append(bytes);
    return pending_.size() < kBlock || Flush();
  }
  console::PrintResult Close() override {
    if (Flush()) status_ = file_->Sync();
    file_.reset();
    if (status_.ok()) return {};
    return {console::PrintResult::Code::kWriteFailed, status_.os_error(), name_};
  }

 private:
  static constexpr std::size_t kBlock = 64 * 1024;

  bool Flush() {
    if (!status_.ok()) return false;
    if (pending_.empty()) return true;
    if (!WriteOut(pending_)) return false;
    pending_.clear();
    return true;
  }

  bool WriteOut(std::string_view bytes) {
    status_ = file_->WriteAt(offset_, bytes);
    if (!status_.ok()) {
      errno = status_.os_error();
      return false;
    }
    offset_ += bytes.size();
    return true;
  }

  std::unique_ptr<xbase::File> file_;
  std::string name_;
  std::string pending_;
  std::uint64_t offset_ = 0;
  xbase::Status status_;
};

// The printer file of an unattended run: the bytes gathered in a text.
class TextSink final : public console::PrintSink {
 public:
  explicit TextSink(std::string& text) : text_(text) { text_.clear(); }
  bool Write(std::string_view bytes) override {
    text_.append(bytes);
    return true;
  }
  console::PrintResult Close() override { return {}; }

 private:
  std::string& text_;
};

console::PrintFileOpener OpenerOn(Session& s) {
  if (s.unattended != nullptr && s.unattended->printout != nullptr) {
    std::string* text = s.unattended->printout;
    return [text](const std::string&, console::PrintResult*) -> std::unique_ptr<console::PrintSink> {
      return std::make_unique<TextSink>(*text);
    };
  }
  xbase::FileSystem& fs = s.fs;
  return [&fs](const std::string& name, console::PrintResult* error) -> std::unique_ptr<console::PrintSink> {
    xbase::Result<std::unique_ptr<xbase::File>> opened = fs.Open(name, xbase::OpenMode::kCreate);
    if (!opened.ok()) {
      const int os_error = opened.status().IsNotFound() ? ENOENT : opened.status().os_error();
      *error = {console::PrintResult::Code::kOpenFailed, os_error, name};
      return nullptr;
    }
    return std::make_unique<FileSystemSink>(std::move(opened).value(), name);
  };
}

std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// The host path of a DOS path, in upper case ("" when it names nothing).
std::string FoldedHostPath(Session& s, std::string_view dos_path) {
  if (dos_path.empty()) return "";
  const xbase::Result<std::string> host = s.fs.HostPath(dos_path);
  return host.ok() ? Folded(host.value()) : "";
}

xbase::Status AsStatus(const console::PrintResult& r) {
  if (r.error_number == ENOENT) return xbase::Status::NotFound(r.detail);
  return xbase::Status::IOError(r.detail, r.error_number);
}

}  // namespace

std::string PrinterFileName(std::string_view name) {
  std::string n(name);
  const std::size_t sep = n.find_last_of("/\\:");
  if (n.find('.', sep == std::string::npos ? 0 : sep + 1) == std::string::npos) n += ".PRN";
  return n;
}

bool IsOwnFile(Session& s, std::string_view name) {
  const std::string target = FoldedHostPath(s, PrinterFileName(name));
  if (target.empty()) return false;
  const std::string_view target_name = std::string_view(target).substr(target.find_last_of('/') + 1);
  // A system file whose own name differs from the target's (case aside) is
  // another file: only a name that ends in "." or ".." or a separator needs
  // its path looked up to tell.
  const auto same = [&](std::string_view dos_path) {
    const std::size_t sep = dos_path.find_last_of("/\\:");
    const std::string_view last = sep == std::string_view::npos ? dos_path : dos_path.substr(sep + 1);
    if (!last.empty() && last != "." && last != ".." && Folded(std::string(last)) != target_name) return false;
    return target == FoldedHostPath(s, dos_path);
  };
  for (std::size_t k = 1; k <= 6; ++k) {
    if (same(s.g.FN[k]) || same(s.g.NX[k])) return true;
  }
  if (same(kDefaultsFile)) return true;
  // Any table, memo file or index in the recipe directory is (or may become)
  // a recipe file's.
  const std::size_t slash = target.find_last_of('/');
  const std::size_t dot = target.find_last_of('.');
  if (slash == std::string::npos || dot == std::string::npos || dot < slash) return false;
  const std::string ext = target.substr(dot);
  if (ext != ".DBF" && ext != ".DBT" && ext != ".NTX") return false;
  const std::string recipe_dir = FoldedHostPath(s, s.g.DAT_DRV);
  std::string dir = target.substr(0, slash);
  if (dir.empty()) dir = "/";
  return !recipe_dir.empty() && (dir == recipe_dir || dir + "/" == recipe_dir);
}

bool EnoughSpace(Session& s, std::string_view dir, std::uint64_t bytes) {
  const xbase::Result<std::uint64_t> free = s.fs.FreeSpace(std::string(dir));
  return free.ok() && free.value() >= bytes;
}

Printout::Printout(Session& s, int device, PrintoutSpec spec)
    : s_(s),
      device_(device),
      spec_(std::move(spec)),
      port_(console::MakeSystemPrinterPort()),
      printer_(std::make_unique<console::Printer>(s.con, *port_, OpenerOn(s))) {}

Printout::~Printout() {
  if (started_) {
    if (s_.con.device() == printer_.get()) s_.con.SetDevice(nullptr);
    if (printer_->printing_to_file()) (void)printer_->SetPrinterPort();
  }
}

int Printout::margin() const {
  switch (device_) {
    case kDevicePrinter: return spec_.printer_margin;
    case kDeviceFile: return spec_.file_margin;
    default: return spec_.screen_margin;
  }
}

Printout::Prepared Printout::Prepare() {
  if (to_printer()) {
    if (!printer_->ISPRINTER()) {
      DO_ALERT(s_, 6);
      return Prepared::kRefused;
    }
    return Prepared::kReady;
  }
  if (!to_file()) return Prepared::kReady;
  if (s_.unattended != nullptr && s_.unattended->printout != nullptr) {
    file_name_ = "-";  // the text of the run, nothing asked
    return Prepared::kReady;
  }

  const std::string& space_dir = spec_.space_dir.empty() ? s_.g.SYS_DRV : spec_.space_dir;
  if (!EnoughSpace(s_, space_dir, spec_.space_needed)) {
    DO_ALERT(s_, 25);
    return Prepared::kRefused;
  }
  std::string proposed = s_.g.SYS_DRV + "\\" + spec_.default_file;
  bool refused = false;
  for (;;) {
    const std::string answer = MK_FNAME(s_, proposed);
    const std::string name = Trim(answer);
    if (refused) BLANKLINE(s_);
    if (answer == "NONE") return Prepared::kCancelled;
    // A table, index or the defaults file would be cut to nothing by the
    // printout: never accepted, whatever the user answers next.
    refused = IsOwnFile(s_, name);
    if (refused) {
      ShowMessage(s_, kOwnFileRefused);
      proposed = answer;
      continue;
    }
    // The file that will be written: a name without an extension gets .PRN,
    // so that is the one that must not be replaced unasked.
    if (!s_.fs.Exists(PrinterFileName(name))) {
      file_name_ = name;
      return Prepared::kReady;
    }
    DO_ALERT(s_, 28, answer);
    const int key = s_.con.LASTKEY();
    if (key == console::key::kEsc) return Prepared::kCancelled;
    if (key == 'N' || key == 'n') {
      proposed = answer;
      continue;
    }
    file_name_ = name;  // O, or any other key: replace it
    return Prepared::kReady;
  }
}

void Printout::Start() {
  started_ = true;
  stopped_ = false;
  page_ = 1;
  row_ = 0;
  if (to_printer()) {
    ShowMessage(s_, spec_.printer_message);
    printer_->DeviceToPrinter();
    printer_->SETPRC(0, 0);
  } else if (to_file()) {
    ShowMessage(s_, "Sending " + file_name_ + spec_.file_message_end);
    for (;;) {
      const console::PrintResult opened = printer_->SetPrinterFile(file_name_);
      if (opened.ok()) break;
      ReportOpenFailure(s_, spec_.proc, AsStatus(opened), PrinterFileName(file_name_));
    }
    printer_->DeviceToPrinter();
    printer_->SETPRC(0, 0);
  } else {
    s_.con.SetDevice(nullptr);
    if (!saved_screen_) saved_screen_ = s_.con.SAVESCREEN();
    s_.con.Clear();
  }
  if (!spec_.title.empty()) Heading();
}

bool Printout::Finish() {
  started_ = false;
  if (to_printer()) {
    printer_->EJECT();
    const console::PrintResult job = printer_->DeviceToScreen();
    if (!job.ok()) {
      ReportPrinterNotReady(s_, spec_.proc);  // returns only after Y
      return false;
    }
  } else if (to_file()) {
    const console::PrintResult closed = printer_->SetPrinterPort();
    (void)printer_->DeviceToScreen();
    if (!closed.ok()) {
      ReportFatal(s_, spec_.proc,
                  "write error " + PrinterFileName(file_name_) + " (" +
                      std::to_string(closed.error_number) + ")");
    }
  } else {
    if (!stopped_ && spec_.finish_screen_prompt) {
      ShowMessage(s_, kAnyKey);
      s_.con.INKEY(0);
    }
    if (saved_screen_) s_.con.RESTSCREEN(*saved_screen_);
    return true;
  }
  // The closing message asks for no key: one that ends it early is used
  // as if typed after it.
  if (spec_.finish_wait) NoticeWait(s_, kClosingWait);
  BLANKLINE(s_);
  return true;
}

void Printout::Say(int row, int col, std::string_view cp437_text) { s_.con.Say(row, col, cp437_text); }

void Printout::Write(int col, std::string_view cp437_text) { Say(row_, margin() + col, cp437_text); }

void Printout::Heading() {
  TOP_HEAD(s_, spec_.title, page_);
  row_ = spec_.first_row;
}

bool Printout::NextRow(int n) {
  row_ += n;
  return BreakIfFull();
}

bool Printout::BreakIfFull() {
  if (stopped_) return false;
  if (to_screen() && row_ >= spec_.screen_limit) {
    if (!ScreenPause()) return false;
  } else if (to_printer() && row_ >= spec_.printer_limit) {
    Eject();
  } else {
    return true;
  }
  ++page_;
  if (spec_.title.empty()) {
    row_ = spec_.first_row;
  } else {
    Heading();
  }
  return true;
}

bool Printout::ScreenPause() {
  ShowMessage(s_, kPagePrompt);
  if (s_.con.INKEY(0) == console::key::kEsc) {
    stopped_ = true;
    return false;
  }
  s_.con.Clear();
  return true;
}

void Printout::Eject() {
  if (!to_screen()) printer_->EJECT();
}

Printout::Prepared Printout::Print(const std::function<void(Printout&)>& body) {
  const Prepared prepared = Prepare();
  if (prepared != Prepared::kReady) return prepared;
  do {
    Start();
    body(*this);
  } while (!Finish());
  return Prepared::kReady;
}

int RunPrintout(Session& s, int device, const PrintoutSpec& spec,
                const std::function<void(Printout&)>& body) {
  Printout out(s, device, spec);
  return out.Print(body) == Printout::Prepared::kCancelled ? -1 : 1;
}

}  // namespace pantrix
