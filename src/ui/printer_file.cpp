// PrinterFile (printer_file.h): the scratch file of a printout and its commit.
#include "ui/printer_file.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include "data/scratch_table.h"
#include "ui/messages.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

constexpr std::size_t kBlock = 64 * 1024;
constexpr std::string_view kScratchExtension = ".TXT";
constexpr std::size_t kMessageWidth = 80;

// The reason a file cannot be written, as row 24 gives it.
std::string Reason(const xbase::Status& failure) {
  if (failure.IsNotFound()) return "no such directory.";
  switch (failure.os_error()) {
    case ENOENT:
    case ENOTDIR: return "no such directory.";
    case EACCES:
    case EPERM: return "permission denied.";
    case EROFS: return "the disk is read-only.";
    case ENOSPC:
    case EDQUOT: return "the disk is full.";
    case EISDIR: return "it is a directory.";
    case ENAMETOOLONG: return "the name is too long.";
    case 0: return "it cannot be created.";
    default: break;
  }
  std::string text = std::strerror(failure.os_error());
  if (!text.empty()) text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
  return text + ".";
}

}  // namespace

std::string CannotWriteText(std::string_view name, const xbase::Status& failure) {
  const std::string head = "Cannot write ";
  const std::string tail = ": " + Reason(failure);
  const std::size_t room = kMessageWidth > head.size() + tail.size() + 8
                               ? kMessageWidth - head.size() - tail.size()
                               : 8;
  return head + CutMiddle(name, room, (room - 3) / 2) + tail;
}

std::unique_ptr<PrinterFile> PrinterFile::Create(Session& s, std::string target,
                                                 xbase::Status* failure) {
  // A directory of that name would only refuse the rename at the end.
  if (s.fs.IsDirectory(target)) {
    *failure = xbase::Status::IOError(target + " is a directory", EISDIR);
    return nullptr;
  }
  std::unique_ptr<ScratchTable> stem = ScratchTable::TryReserve(s, target, failure);
  if (stem == nullptr) return nullptr;
  std::string scratch = stem->With(kScratchExtension);
  auto opened = s.fs.Open(scratch, xbase::OpenMode::kCreateExclusive);
  if (!opened.ok()) {
    *failure = opened.status();
    return nullptr;  // the stem goes with its marker
  }
  *failure = xbase::Status::Ok();
  return std::unique_ptr<PrinterFile>(new PrinterFile(s, std::move(target), std::move(stem),
                                                      std::move(scratch), std::move(*opened)));
}

PrinterFile::PrinterFile(Session& s, std::string target, std::unique_ptr<ScratchTable> stem,
                         std::string scratch_path, std::unique_ptr<xbase::File> file)
    : s_(s),
      target_(std::move(target)),
      stem_(std::move(stem)),
      scratch_path_(std::move(scratch_path)),
      file_(std::move(file)) {}

// The stem's Erase removes the scratch file when it was not put in place.
PrinterFile::~PrinterFile() {
  file_.reset();
  stem_.reset();
}

bool PrinterFile::Write(std::string_view bytes) {
  if (!status_.ok() || file_ == nullptr) return false;
  // A block already as large as ours goes to the file as it is.
  if (pending_.empty() && bytes.size() >= kBlock) return WriteOut(bytes);
  pending_.append(bytes);
  return pending_.size() < kBlock || Flush();
}

console::PrintResult PrinterFile::Close() {
  if (file_ == nullptr) return Failed(xbase::Status::IOError(target_ + " is closed", EBADF));
  if (!commit_ || !Flush()) {
    file_.reset();
    stem_.reset();
    return status_.ok() ? console::PrintResult{} : Failed(status_);
  }
  status_ = file_->Sync();
  file_.reset();
  if (status_.ok()) status_ = s_.fs.Rename(scratch_path_, target_);
  stem_.reset();  // the marker, and the scratch file if it is still there
  if (status_.ok()) status_ = s_.fs.SyncDir(xbase::DirectoryOf(target_));
  return status_.ok() ? console::PrintResult{} : Failed(status_);
}

bool PrinterFile::Flush() {
  if (!status_.ok()) return false;
  if (pending_.empty()) return true;
  if (!WriteOut(pending_)) return false;
  pending_.clear();
  return true;
}

bool PrinterFile::WriteOut(std::string_view bytes) {
  status_ = file_->WriteAt(offset_, bytes);
  if (!status_.ok()) {
    errno = status_.os_error();
    return false;
  }
  offset_ += bytes.size();
  return true;
}

console::PrintResult PrinterFile::Failed(const xbase::Status& status) const {
  const int error = status.os_error() != 0 ? status.os_error() : status.IsNotFound() ? ENOENT : EIO;
  return {console::PrintResult::Code::kWriteFailed, error, target_};
}

}  // namespace pantrix
