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
#include "ui/printer_file.h"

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

std::string Folded(std::string text) {
  for (char& c : text) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return text;
}

// Where a write through the DOS path `dos_path` would land (Follow), its
// path in upper case; nullopt when it names nothing the host can look up.
std::optional<xbase::FileSystem::Target> Reached(Session& s, std::string_view dos_path) {
  if (dos_path.empty()) return std::nullopt;
  auto target = s.fs.Follow(std::string(dos_path));
  if (!target.ok()) return std::nullopt;
  target->path = Folded(std::move(target->path));
  return std::move(*target);
}

// One file: the same device and inode, or the same path (case aside, as the
// system's own lookup takes it) for a file not there yet.
bool SameFile(const xbase::FileSystem::Target& a, const xbase::FileSystem::Target& b) {
  if (a.path == b.path) return true;
  const bool known = a.reached && b.reached && (a.inode != 0 || a.device != 0);
  return known && a.device == b.device && a.inode == b.inode;
}

std::string_view LastName(std::string_view path) {
  const std::size_t sep = path.find_last_of('/');
  return sep == std::string_view::npos ? path : path.substr(sep + 1);
}

bool IsTableExtension(std::string_view name) {
  const std::size_t dot = name.find_last_of('.');
  if (dot == std::string_view::npos) return false;
  const std::string_view ext = name.substr(dot);
  return ext == ".DBF" || ext == ".DBT" || ext == ".NTX";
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
  const auto target = Reached(s, PrinterFileName(name));
  if (!target) return false;
  const auto same = [&](std::string_view dos_path) {
    const auto own = Reached(s, dos_path);
    return own && SameFile(*target, *own);
  };
  for (std::size_t k = 1; k <= 6; ++k) {
    if (same(s.g.FN[k]) || same(s.g.NX[k])) return true;
  }
  if (same(kDefaultsFile)) return true;
  // Any table, memo file or index in the recipe directory is (or may become)
  // a recipe file's: by the place the name leads to, or, for a file that is
  // there, by being one of those files under another name (a hard link).
  const auto recipe_dir = Reached(s, s.g.DAT_DRV);
  if (!recipe_dir) return false;
  const std::string_view target_name = LastName(target->path);
  const std::string_view target_dir =
      std::string_view(target->path).substr(0, target->path.size() - target_name.size());
  if (IsTableExtension(target_name) &&
      (target_dir == recipe_dir->path + "/" || (target_dir == "/" && recipe_dir->path == "/"))) {
    return true;
  }
  if (!target->reached || (target->inode == 0 && target->device == 0)) return false;
  auto names = s.fs.List(s.g.DAT_DRV);
  if (!names.ok()) return false;
  for (const std::string& n : *names) {
    if (IsTableExtension(Folded(n)) && same(s.g.DAT_DRV + "\\" + n)) return true;
  }
  return false;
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
      printer_(std::make_unique<console::Printer>(
          s.con, *port_,
          [this](const std::string& name, console::PrintResult* error) { return OpenFile(name, error); })) {}

// The file made ready by Prepare (made anew should Start need it again), or
// the text of an unattended run.
std::unique_ptr<console::PrintSink> Printout::OpenFile(const std::string& name,
                                                       console::PrintResult* error) {
  if (s_.unattended != nullptr && s_.unattended->printout != nullptr) {
    return std::make_unique<TextSink>(*s_.unattended->printout);
  }
  if (ready_file_ == nullptr || ready_file_->target() != name) {
    xbase::Status why;
    ready_file_ = PrinterFile::Create(s_, name, &why);
    if (ready_file_ == nullptr) {
      *error = {console::PrintResult::Code::kOpenFailed, why.IsNotFound() ? ENOENT : why.os_error(), name};
      return nullptr;
    }
  }
  open_file_ = ready_file_.get();
  return std::move(ready_file_);
}

// A printer file closed here was not finished: Close without Commit leaves
// the old file.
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
  bool noticed = false;  // a refusal stands on row 24 while the name is asked again
  for (;;) {
    const std::string answer = MK_FNAME(s_, proposed);
    const std::string name = Trim(answer);
    if (noticed) BLANKLINE(s_);
    noticed = false;
    if (answer == "NONE") return Prepared::kCancelled;
    proposed = answer;
    // The file that will be written: a name without an extension gets .PRN,
    // so that is the one that must not be replaced unasked.
    const std::string file = PrinterFileName(name);
    // A table, index or the defaults file would be replaced by the
    // printout: never accepted, whatever the user answers next.
    if (IsOwnFile(s_, name)) {
      ShowMessage(s_, kOwnFileRefused);
      noticed = true;
      continue;
    }
    // A directory that is not there or may not be written: the reason, and
    // the name again.
    xbase::Status why;
    std::unique_ptr<PrinterFile> ready = PrinterFile::Create(s_, file, &why);
    if (ready == nullptr) {
      ShowMessage(s_, CannotWriteText(file, why));
      noticed = true;
      continue;
    }
    // A link counts as a file there, also one that points at nothing: the
    // printout replaces the link, never what it points at.
    // (A name the host cannot follow, a loop of links, is there too.)
    const auto there = s_.fs.Follow(file);
    if (!there.ok() || there->named) {
      DO_ALERT(s_, 28, answer);
      const int key = s_.con.LASTKEY();
      if (key == console::key::kEsc) return Prepared::kCancelled;
      if (key == 'N' || key == 'n') continue;
      // O, or any other key: replace it
    }
    file_name_ = name;
    ready_file_ = std::move(ready);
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
    if (open_file_ != nullptr) open_file_->Commit();
    const console::PrintResult closed = printer_->SetPrinterPort();
    open_file_ = nullptr;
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
