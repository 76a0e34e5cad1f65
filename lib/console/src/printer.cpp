// The printer channel (printer.h): positioning, the printer file and the
// port's jobs.
//
// Bytes written for a move from (prow, pcol) to (row, col):
//   row <  prow            FF, then as from (0, 0)
//   row >  prow            CR LF once per row, then as from (row, 0)
//   col <  pcol            CR, then as from (row, 0)
//   col >  pcol            col - pcol blanks
#include "console/printer.h"

#include <cerrno>
#include <cstdio>

namespace console {

namespace {

class HostPrintFile : public PrintSink {
 public:
  HostPrintFile(std::FILE* f, std::string name) : f_(f), name_(std::move(name)) {}
  ~HostPrintFile() override {
    if (f_ != nullptr) std::fclose(f_);
  }
  bool Write(std::string_view bytes) override {
    return std::fwrite(bytes.data(), 1, bytes.size(), f_) == bytes.size();
  }
  PrintResult Close() override {
    PrintResult r;
    errno = 0;
    const bool flushed = std::fflush(f_) == 0;
    const int flush_errno = errno;
    const bool closed = std::fclose(f_) == 0;
    f_ = nullptr;
    if (!flushed || !closed) r = {PrintResult::Code::kWriteFailed, flushed ? errno : flush_errno, name_};
    return r;
  }

 private:
  std::FILE* f_;
  std::string name_;
};

// `name` with ".PRN" when its last part has no extension.
std::string WithExtension(std::string_view name) {
  std::string n(name);
  const std::size_t slash = n.find_last_of("/\\:");
  const std::size_t dot = n.find('.', slash == std::string::npos ? 0 : slash + 1);
  if (dot == std::string::npos) n += ".PRN";
  return n;
}

}  // namespace

std::unique_ptr<PrintSink> OpenHostPrintFile(const std::string& name, PrintResult* error) {
  std::FILE* f = std::fopen(name.c_str(), "wb");
  if (f == nullptr) {
    *error = {PrintResult::Code::kOpenFailed, errno, name};
    return nullptr;
  }
  return std::make_unique<HostPrintFile>(f, name);
}

Printer::Printer(Console& console, PrinterPort& port, PrintFileOpener open_file)
    : console_(console), port_(port), open_file_(std::move(open_file)) {}

Printer::~Printer() {
  if (device_is_printer()) console_.SetDevice(nullptr);
  FlushFile();
  if (file_ != nullptr) file_->Close();
  SubmitPending();
}

void Printer::DeviceToPrinter() { console_.SetDevice(this); }

PrintResult Printer::DeviceToScreen() {
  if (device_is_printer()) console_.SetDevice(nullptr);
  return SubmitPending();
}

PrintResult Printer::SubmitPending() {
  if (job_.empty()) return {};
  std::string job;
  job.swap(job_);
  return port_.Submit(job);
}

PrintResult Printer::SetPrinterFile(std::string_view name) {
  if (file_ != nullptr) SetPrinterPort();
  SubmitPending();
  const std::string path = WithExtension(name);
  PrintResult error;
  std::unique_ptr<PrintSink> sink = open_file_(path, &error);
  if (sink == nullptr) {
    if (error.ok()) error = {PrintResult::Code::kOpenFailed, 0, path};
    return error;
  }
  file_ = std::move(sink);
  file_name_ = path;
  file_status_ = {};
  // Room for a whole block and the piece that fills it, so that the block
  // is not copied as it grows.
  file_held_.reserve(kFileBlock + kFileBlock / 16);
  return {};
}

PrintResult Printer::SetPrinterPort() {
  if (file_ == nullptr) return {};
  FlushFile();
  PrintResult closed = file_->Close();
  file_.reset();
  PrintResult result = file_status_.ok() ? closed : file_status_;
  file_status_ = {};
  file_name_.clear();
  return result;
}

void Printer::Emit(std::string_view bytes) {
  if (file_ == nullptr) {
    job_.append(bytes);
    return;
  }
  // A printout writes a few bytes at a time: they go to the file in blocks.
  file_held_.append(bytes);
  if (file_held_.size() >= kFileBlock) FlushFile();
}

void Printer::FlushFile() {
  if (file_ == nullptr || file_held_.empty()) return;
  errno = 0;
  if (!file_->Write(file_held_) && file_status_.ok()) {
    file_status_ = {PrintResult::Code::kWriteFailed, errno, file_name_};
  }
  file_held_.clear();
}

void Printer::SayAt(int row, int col, std::string_view cp437_text) {
  if (row < 0) row = 0;
  if (col < 0) col = 0;
  // Written straight into what is held for the file or the port.
  std::string& out = file_ == nullptr ? job_ : file_held_;
  if (row < row_) {
    out += '\f';
    row_ = col_ = 0;
  }
  if (row > row_) {
    for (; row_ < row; ++row_) out += "\r\n";
    col_ = 0;
  }
  if (col < col_) {
    out += '\r';
    col_ = 0;
  }
  out.append(static_cast<std::size_t>(col - col_), ' ');
  col_ = col;
  AppendCp437AsUtf8(out, cp437_text);
  col_ += static_cast<int>(cp437_text.size());
  if (file_ != nullptr && file_held_.size() >= kFileBlock) FlushFile();
}

void Printer::EJECT() {
  Emit("\f");
  row_ = col_ = 0;
}

void Printer::SETPRC(int row, int col) {
  row_ = row < 0 ? 0 : row;
  col_ = col < 0 ? 0 : col;
}

}  // namespace console
