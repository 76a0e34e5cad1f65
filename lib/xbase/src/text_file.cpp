/*
 * Reads a text file forward through one buffer: ReadStr hands out pieces and calls Fill whenever
 * the buffer is used up, until the file ends, a byte 0 appears or a read fails.
 */
#include "xbase/text_file.h"

namespace xbase {

Result<std::unique_ptr<TextFileReader>> TextFileReader::Open(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenMode::kRead);
  if (!file.ok()) return file.status();
  std::unique_ptr<TextFileReader> r(new TextFileReader());
  r->file_ = std::move(*file);
  return r;
}

bool TextFileReader::Fill() {
  if (pos_ < buffer_.size()) return true;
  if (ended_) return false;
  Status s = file_->ReadAt(next_offset_, kBufferSize, &buffer_);
  pos_ = 0;
  // A failed read leaves the buffer empty and so ends the text like a normal end; only status_
  // tells the two apart.
  if (!s.ok()) {
    status_ = s;
    buffer_.clear();
  }
  if (buffer_.empty()) {
    ended_ = true;
    return false;
  }
  next_offset_ += buffer_.size();
  return true;
}

std::string TextFileReader::ReadStr(std::size_t n) {
  std::string out;
  while (out.size() < n && Fill()) {
    const std::size_t avail = std::min(n - out.size(), buffer_.size() - pos_);
    const std::size_t zero = buffer_.find('\0', pos_);
    if (zero != std::string::npos && zero < pos_ + avail) {
      out.append(buffer_, pos_, zero - pos_);
      pos_ = zero;  // stays on the byte 0
      ended_ = true;
      buffer_.resize(pos_);  // nothing beyond it is read again
      break;
    }
    out.append(buffer_, pos_, avail);
    pos_ += avail;
  }
  return out;
}

}  // namespace xbase
