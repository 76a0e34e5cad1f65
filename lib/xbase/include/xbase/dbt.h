// MemoFile: a dBASE III memo file (.DBT).  512-byte blocks; block 0 is the
// header (bytes 0-3: the next free block; byte 16: 0x03); a memo starts at a
// block boundary, runs through consecutive blocks and is ended by 0x1A 0x1A.
// Memos are only ever appended: rewriting a memo appends the new text and
// leaves the old blocks unused, so a crash in the middle leaves the old text
// whole.  The owner (Table) then points its record at the new block.
//
// Every append writes the text, then the header's next free block, before it
// returns.  Not thread-safe.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/file_system.h"
#include "xbase/status.h"

namespace xbase {

class MemoFile {
 public:
  static constexpr std::size_t kBlockSize = 512;
  // The longest memo text we write or read (16 MiB).
  static constexpr std::size_t kMaxMemoLength = std::size_t{16} << 20;

  ~MemoFile();
  MemoFile(const MemoFile&) = delete;
  MemoFile& operator=(const MemoFile&) = delete;

  // Opens an existing memo file.  NotFound when missing; Corruption when it
  // is too short to hold the next-free-block field.  The next free block is the larger of the
  // header's and the one after the file's last byte, so an append never
  // overwrites a memo even when the header is behind.
  static Result<std::unique_ptr<MemoFile>> Open(FileSystem& fs, const std::string& path,
                                                bool read_only);
  // Creates an empty memo file (exactly the 512-byte header, next free block
  // 1) as a new file: AlreadyExists-style failure from the file system when
  // the name exists (a link is never followed).  The callers that replace a
  // memo file write it under a scratch name.
  static Result<std::unique_ptr<MemoFile>> Create(FileSystem& fs, const std::string& path);

  const std::string& path() const { return path_; }
  std::uint32_t next_free() const { return next_free_; }

  // The text of the memo at `block` into *out: its bytes up to the first
  // 0x1A (or the end of the file), read in block-sized chunks.  Corruption
  // naming the file when `block` is 0 or not inside the file, or when no end
  // is found within kMaxMemoLength bytes.
  Status Read(std::uint32_t block, std::string* out);

  // Appends `text` at the next free block, then updates the header, and
  // returns the memo's first block.  InvalidArgument when the text holds
  // 0x1A or is longer than kMaxMemoLength; nothing is written then.
  // REQUIRES: !text.empty() (an empty memo is stored in the table alone).
  // `write_header` false leaves the header behind, for building a new file
  // that WriteHeader completes before it is put in place.
  Result<std::uint32_t> Append(std::string_view text, bool write_header = true);
  // Writes the header's next free block.
  Status WriteHeader();

  // Makes written memos durable (fsync).
  Status Sync();

 private:
  friend class TableAppender;  // batched appends (table_append.h)
  MemoFile() = default;
  // The header's first four bytes: the next free block.
  std::string NextFreeField() const;

  std::string path_;
  std::unique_ptr<File> file_;
  bool read_only_ = false;
  std::uint32_t next_free_ = 1;
  std::uint64_t file_size_ = 0;
  std::string chunk_;
  // Read-ahead for scans: bytes of the file from window_at_ on.  A memo
  // that starts where the previous one ended (next_read_) is read in large
  // pieces, so a scan in record order costs one read per window, not one per
  // memo; other reads fetch only kReadChunk.  Appends drop the window.
  std::string window_;
  std::uint64_t window_at_ = 0;
  std::uint64_t next_read_ = 0;
};

}  // namespace xbase
