// dBASE III memo file (.DBT):
//
//   block 0 (512 bytes)   u32 next free block at 0, 0x03 at 16, zeros elsewhere
//   block n               at n * 512: a memo's text, then 0x1A 0x1A, running
//                         on through blocks n+1 ... as needed
//
// A memo of L bytes uses ceil((L + 2) / 512) blocks.  The file is not padded
// after the last memo, so its next free block is ceil(size / 512).  Readers
// stop at the first 0x1A; we write two, as one reader needs the second.
#include "xbase/dbt.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace xbase {
namespace {

// Append refuses a text that holds this byte, because Read takes the first one it meets as the end
// of the memo.
constexpr char kEnd = 0x1A;
// 4 KiB, for a memo read out of turn, where bytes beyond its end would probably go unused.
constexpr std::size_t kReadChunk = 8 * MemoFile::kBlockSize;
constexpr std::size_t kReadWindow = 128 * MemoFile::kBlockSize;  // 64 KiB, for scans

// Rounds up, so 512 bytes give 1 block and 513 give 2. The cast keeps only the low 32 bits, and
// Append relies on that wrap to notice a full file.
std::uint32_t BlocksFor(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + MemoFile::kBlockSize - 1) / MemoFile::kBlockSize);
}

// The next free block as the header's first four bytes hold it, least
// significant byte first.
void PutNextFree(char* out, std::uint32_t next_free) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<char>((next_free >> (8 * i)) & 0xFF);
}

std::string HeaderBytes(std::uint32_t next_free) {
  std::string h(MemoFile::kBlockSize, '\0');
  PutNextFree(h.data(), next_free);
  h[16] = 0x03;
  return h;
}

}  // namespace

MemoFile::~MemoFile() = default;

// Only the first four bytes of the header are looked at. The 0x03 at offset 16 is not checked.
Result<std::unique_ptr<MemoFile>> MemoFile::Open(FileSystem& fs, const std::string& path,
                                                 bool read_only) {
  auto file = fs.Open(path, read_only ? OpenMode::kRead : OpenMode::kReadWrite);
  if (!file.ok()) return file.status();
  auto size = (*file)->Size();
  if (!size.ok()) return size.status();
  std::string header;
  Status s = (*file)->ReadAt(0, 4, &header);
  if (!s.ok()) return s;
  if (*size < 4 || header.size() < 4) return Status::Corruption(path + ": not a memo file (too short)");
  std::unique_ptr<MemoFile> m(new MemoFile());
  m->path_ = path;
  m->file_ = std::move(*file);
  m->read_only_ = read_only;
  m->file_size_ = *size;
  const auto* p = reinterpret_cast<const unsigned char*>(header.data());
  const std::uint32_t stated = p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
  // The header may lag behind the file, since Append can skip writing it. The larger number wins
  // so that new memos go after existing bytes: a header of 1 on a 600-byte file gives 2.
  m->next_free_ = std::max({stated, BlocksFor(*size), std::uint32_t{1}});
  return m;
}

Result<std::unique_ptr<MemoFile>> MemoFile::Create(FileSystem& fs, const std::string& path) {
  auto file = fs.Open(path, OpenMode::kCreateExclusive);
  if (!file.ok()) return file.status();
  Status s = (*file)->WriteAt(0, HeaderBytes(1));
  if (!s.ok()) {
    file->reset();
    (void)fs.Remove(path);  // a new file: ours
    return s;
  }
  std::unique_ptr<MemoFile> m(new MemoFile());
  m->path_ = path;
  m->file_ = std::move(*file);
  m->file_size_ = kBlockSize;
  m->next_free_ = 1;
  return m;
}

// The window outlives the call, so neighbouring memos often need no new read. A memo that reaches
// the end of the file without an end mark is returned as far as it goes, with Ok.
Status MemoFile::Read(std::uint32_t block, std::string* out) {
  out->clear();
  const std::uint64_t start = std::uint64_t{block} * kBlockSize;
  if (block == 0 || start >= file_size_) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%u", block);
    return Status::Corruption(path_ + ": memo block " + buf + " is outside the memo file");
  }
  std::uint64_t pos = start;
  // Starting where the last memo's blocks ended suggests a scan through the file, which earns the
  // large window from the first read.
  bool sequential = start == next_read_;
  while (pos < file_size_) {
    if (window_.empty() || pos < window_at_ || pos >= window_at_ + window_.size()) {
      Status s = file_->ReadAt(pos, sequential ? kReadWindow : kReadChunk, &window_);
      if (!s.ok()) {
        // A failed read may leave anything in the window; emptying it forces the next call to read
        // again.
        window_.clear();
        return s;
      }
      window_at_ = pos;
      if (window_.empty()) break;
      sequential = true;  // a long memo goes on in large pieces
    }
    const std::size_t from = static_cast<std::size_t>(pos - window_at_);
    const std::size_t avail = window_.size() - from;
    const void* end = std::memchr(window_.data() + from, kEnd, avail);
    const std::size_t take =
        end ? static_cast<std::size_t>(static_cast<const char*>(end) - (window_.data() + from)) : avail;
    if (out->size() + take > kMaxMemoLength)
      return Status::Corruption(path_ + ": a memo runs past 16 MiB without its end mark");
    out->append(window_, from, take);
    pos += take;
    if (end) {
      // Both end marks count. A 511-byte memo in block 1 stops at pos 1023, and 1025 bytes need 3
      // blocks, so the next memo starts at 1536.
      next_read_ = std::uint64_t{BlocksFor(pos + 2)} * kBlockSize;
      break;
    }
  }
  return Status::Ok();
}

// Returns the block number the caller must keep to find the memo again. With write_header false
// the number in the file stays behind next_free_ until WriteHeader is called.
Result<std::uint32_t> MemoFile::Append(std::string_view text, bool write_header) {
  if (read_only_) return Status::InvalidArgument(path_ + " is open for reading only");
  if (text.size() > kMaxMemoLength)
    return Status::InvalidArgument(path_ + ": a memo text is limited to 16 MiB");
  if (text.find(kEnd) != std::string_view::npos)
    return Status::InvalidArgument(path_ + ": a memo text cannot hold the byte 0x1A");
  const std::uint32_t block = next_free_;
  const std::uint64_t start = std::uint64_t{block} * kBlockSize;
  const std::uint64_t end = start + text.size() + 2;
  if (BlocksFor(end) < block)  // wrapped past 2^32 blocks
    return Status::InvalidArgument(path_ + ": the memo file is full");
  // After a failed header write the same blocks are written again, so the window could hold their
  // former contents.
  window_.clear();
  chunk_.assign(text);
  chunk_.push_back(kEnd);
  chunk_.push_back(kEnd);
  Status s = file_->WriteAt(start, chunk_);
  if (!s.ok()) return s;
  // Rewriting blocks after such a failure can end before the present end of the file, which does
  // not shrink.
  file_size_ = std::max(file_size_, end);
  const std::uint32_t old_next = next_free_;
  next_free_ = BlocksFor(end);
  if (write_header) {
    s = WriteHeader();
    if (!s.ok()) {
      next_free_ = old_next;  // the blocks just written are free again
      return s;
    }
  }
  return block;
}

std::string MemoFile::NextFreeField() const {
  std::string field(4, '\0');
  PutNextFree(field.data(), next_free_);
  return field;
}

Status MemoFile::WriteHeader() { return file_->WriteAt(0, NextFreeField()); }

Status MemoFile::Sync() { return file_->Sync(); }

}  // namespace xbase
