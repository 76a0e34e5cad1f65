// TextFileReader: a text file read in pieces, as FOPEN (mode 0, reading),
// FREADSTR and FCLOSE (the destructor) offer it to the recipe import.  Reads
// go through a block buffer, so reading one character at a time is cheap.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "xbase/file_system.h"
#include "xbase/status.h"

namespace xbase {

class TextFileReader {
 public:
  static constexpr std::size_t kBufferSize = 64 * 1024;

  // FOPEN(path, 0).  NotFound (or another failure) when it cannot be opened.
  static Result<std::unique_ptr<TextFileReader>> Open(FileSystem& fs, const std::string& path);

  // FREADSTR(handle, n): up to n bytes from the current position, ending
  // before the first byte 0.  "" at the end of the file, at a byte 0 and
  // after a read error (status() then tells it); the position stays at a
  // byte 0, so every later read is "" too.
  std::string ReadStr(std::size_t n);
  // The first read error, or OK.
  const Status& status() const { return status_; }

 private:
  TextFileReader() = default;
  bool Fill();

  std::unique_ptr<File> file_;
  std::string buffer_;
  std::size_t pos_ = 0;           // next byte in buffer_
  std::uint64_t next_offset_ = 0;  // file offset after buffer_
  bool ended_ = false;            // end of file, a byte 0 or an error
  Status status_;
};

}  // namespace xbase
