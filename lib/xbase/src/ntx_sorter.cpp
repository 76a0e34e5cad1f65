// NtxSorter: sorted runs in memory and in scratch files, and their k-way
// merge (record layout and naming in ntx_sorter.h).
#include "ntx_sorter.h"

#include <algorithm>
#include <cstring>

namespace xbase {
namespace {

// One read or write of a run moves at most this many bytes.
constexpr std::size_t kChunkBytes = 64 * 1024;
// Names tried for a scratch run before giving up.
constexpr unsigned kNameTries = 1000;

// The bytes go through unsigned char because plain char may be signed: 0xFF would then widen to -1
// and set the higher bits. Building the value by shifts also works at an odd address, which the
// record number has when the key size is odd.
std::uint32_t GetU32(const char* p) {
  const auto* u = reinterpret_cast<const unsigned char*>(p);
  return static_cast<std::uint32_t>(u[0]) | (static_cast<std::uint32_t>(u[1]) << 8) |
         (static_cast<std::uint32_t>(u[2]) << 16) | (static_cast<std::uint32_t>(u[3]) << 24);
}

// Stores the lowest byte first whatever the host's byte order: 300 (0x12C) becomes 2C 01 00 00,
// which GetU32 turns back into 0x2C + (0x01 << 8).
void PutU32(char* p, std::uint32_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>((v >> 8) & 0xFF);
  p[2] = static_cast<char>((v >> 16) & 0xFF);
  p[3] = static_cast<char>(v >> 24);
}

// Writes the records `next` gives (nullptr at the end) to a new run file,
// a chunk at a time.
template <typename NextRecord>
Status WriteRun(File& file, std::size_t record_size, std::size_t chunk_records, NextRecord next,
                std::uint64_t* records) {
  std::string chunk;
  chunk.reserve(chunk_records * record_size);
  std::uint64_t offset = 0;
  *records = 0;
  while (true) {
    Result<const char*> rec = next();
    if (!rec.ok()) return rec.status();
    if (*rec != nullptr) {
      // The record is copied before `next` is called again, because that call may overwrite the
      // memory it points to.
      chunk.append(*rec, record_size);
      ++*records;
    }
    // With 3 records a chunk, 7 records go out as 3, 3 and 1. With 6 the end finds the chunk empty
    // and writes nothing more.
    if (chunk.size() >= chunk_records * record_size || (*rec == nullptr && !chunk.empty())) {
      if (Status s = file.WriteAt(offset, chunk); !s.ok()) return s;
      offset += chunk.size();
      chunk.clear();
    }
    if (*rec == nullptr) return Status::Ok();
  }
}

}  // namespace

// Where a merge takes its records from: the sorted buffer, or a run file
// read a chunk at a time.
class NtxSorter::Source {
 public:
  // Only a pointer to `order` is kept, so the vector must stay unchanged while this source is
  // read. A non-null order_ is also what tells the two kinds of source apart.
  Source(const std::vector<const char*>& order, std::size_t record_size)
      : order_(&order), record_size_(record_size) {}
  Source(std::unique_ptr<File> file, std::uint64_t records, std::size_t record_size,
         std::size_t chunk_records)
      : file_(std::move(file)), left_(records), record_size_(record_size), chunk_records_(chunk_records) {}

  // The current record, nullptr past the last.
  const char* current() const { return current_; }

  Status Advance() {
    if (order_ != nullptr) {
      ++at_;
      current_ = at_ < order_->size() ? (*order_)[at_] : nullptr;
      return Status::Ok();
    }
    // Refill accepts only chunks of the full expected length, so steps of record_size_ land on a
    // record or exactly on the end of chunk_.
    at_ += record_size_;
    if (at_ < chunk_.size()) {
      current_ = chunk_.data() + at_;
      return Status::Ok();
    }
    return Refill();
  }

  // Loads the first record.
  Status Start() {
    if (order_ != nullptr) {
      at_ = 0;
      current_ = order_->empty() ? nullptr : (*order_)[0];
      return Status::Ok();
    }
    return Refill();
  }

 private:
  Status Refill() {
    // Cleared first because the read below replaces chunk_; after an error or at the end no
    // pointer into the old chunk is left.
    current_ = nullptr;
    if (left_ == 0) return Status::Ok();
    // The run's record count decides where it ends, not the file size: 1600 records with 744 a
    // chunk are read as 744, 744 and 112.
    const std::uint64_t n = std::min<std::uint64_t>(left_, chunk_records_);
    const std::size_t bytes = static_cast<std::size_t>(n) * record_size_;
    if (Status s = file_->ReadAt(offset_, bytes, &chunk_); !s.ok()) return s;
    if (chunk_.size() != bytes) return Status::IOError("index build: a scratch run was cut short");
    offset_ += bytes;
    left_ -= n;
    at_ = 0;
    current_ = chunk_.data();
    return Status::Ok();
  }

  // The buffer...
  const std::vector<const char*>* order_ = nullptr;
  // ... or a run file.
  std::unique_ptr<File> file_;
  std::uint64_t left_ = 0;    // records not yet read
  std::uint64_t offset_ = 0;  // of the next chunk
  std::string chunk_;
  std::size_t record_size_;
  std::size_t chunk_records_ = 0;
  std::size_t at_ = 0;  // buffer: position in order_; file: byte in chunk_
  const char* current_ = nullptr;
};

NtxSorter::NtxSorter(FileSystem& fs, std::string path, std::uint16_t key_size, bool descending,
                     bool unique, const NtxBuildOptions& options)
    : fs_(fs), path_(std::move(path)), key_size_(key_size), record_size_(key_size + 4u),
      descending_(descending), unique_(unique) {
  // A merge must take at least two runs to reduce their number. With a width of 1 the loop in
  // SpillBuffer would rewrite the same run one level higher forever.
  merge_width_ = std::max<std::size_t>(options.merge_width, 2);
  // Each buffered entry costs its record and its pointer in order_.
  buffer_records_ = std::max<std::size_t>(options.memory_budget / (record_size_ + sizeof(char*)), 1);
  // Records of 44 bytes give 65536 / 44 = 1489 a block, or fewer if the whole buffer holds fewer.
  // buffer_records_ must be set before this.
  block_records_ = std::clamp<std::size_t>(kChunkBytes / record_size_, 1, buffer_records_);
  // The read chunks of a full-width merge share at most half the budget, unless the minimum of one
  // record applies. With 1 MiB, width 16 and 44-byte records, a chunk may take 32768 bytes, which
  // is 744 records.
  const std::size_t chunk_bytes = std::min(kChunkBytes, options.memory_budget / (2 * merge_width_));
  chunk_records_ = std::max<std::size_t>(chunk_bytes / record_size_, 1);
}

NtxSorter::~NtxSorter() { RemoveScratch(); }

void NtxSorter::RemoveScratch() {
  // heap_ and given_ point to objects that sources_ owns, so they are dropped before it.
  heap_.clear();
  given_ = nullptr;
  sources_.clear();  // closes the run files first
  for (const Run& r : runs_) RemoveRun(r);
  runs_.clear();
  // Makes later calls to Add, Seal, Rewind and Next fail instead of reading removed runs; an
  // earlier error is kept.
  if (broken_.ok()) broken_ = Status::InvalidArgument(path_ + ": the index build's runs are gone");
}

// Descending reverses the keys only. Equal keys still come with the lowest record number first,
// which is what lets a unique build keep the first one it meets.
bool NtxSorter::Less(const char* a, const char* b) const {
  const int c = std::memcmp(a, b, key_size_);
  if (c != 0) return descending_ ? c > 0 : c < 0;
  return GetU32(a + key_size_) < GetU32(b + key_size_);
}

bool NtxSorter::SameKey(const char* a, const char* b) const { return std::memcmp(a, b, key_size_) == 0; }

// Keeps the first error and passes `s` through, so callers can wrap any return value in it,
// including Ok.
Status NtxSorter::Fail(Status s) {
  if (!s.ok() && broken_.ok()) broken_ = s;
  return s;
}

Status NtxSorter::Add(std::string_view key, std::uint32_t recno) {
  if (!broken_.ok()) return broken_;
  // The spill waits for the entry that no longer fits, so input that exactly fills the buffer
  // stays in memory.
  if (order_.size() >= buffer_records_) {
    if (Status s = SpillBuffer(); !s.ok()) return Fail(s);
  }
  if (order_.size() == order_.capacity())  // doubling, up to the budget
    order_.reserve(std::min(std::max<std::size_t>(2 * order_.capacity(), 64), buffer_records_));
  // used_ returns to 0 after a spill, so the blocks already allocated are filled again. With 1489
  // records a block, entry 1489 (from 0) goes to the start of block 1.
  const std::size_t block = used_ / block_records_;
  if (block == blocks_.size()) blocks_.push_back(std::make_unique<char[]>(block_records_ * record_size_));
  char* rec = blocks_[block].get() + (used_ % block_records_) * record_size_;
  std::memcpy(rec, key.data(), key_size_);
  PutU32(rec + key_size_, recno);
  order_.push_back(rec);
  ++used_;
  ++added_;
  return Status::Ok();
}

Status NtxSorter::SortBuffer() {
  if (sorted_) return Status::Ok();
  // The sort need not be stable, since Less settles equal keys by record number.
  std::sort(order_.begin(), order_.end(), [this](const char* a, const char* b) { return Less(a, b); });
  sorted_ = true;
  return Status::Ok();
}

Result<std::unique_ptr<File>> NtxSorter::NewRun(int level) {
  for (unsigned tries = 0; tries < kNameTries; ++tries) {
    Run run;
    run.path = path_ + ".run" + std::to_string(next_name_++);
    run.level = level;
    if (fs_.Exists(run.path)) continue;  // another build's, or one a crash left
    Result<std::unique_ptr<File>> file = fs_.Open(run.path, OpenMode::kCreateExclusive);
    if (!file.ok()) {
      if (fs_.Exists(run.path)) continue;  // taken meanwhile: never ours to remove
      return file.status();
    }
    runs_.push_back(std::move(run));  // from now on removed on every way out
    ++runs_written_;
    return file;
  }
  return Status::IOError(path_ + ": no free name for a scratch file of the index build");
}

void NtxSorter::RemoveRun(const Run& run) { (void)fs_.Remove(run.path); }

Status NtxSorter::SpillBuffer() {
  if (Status s = SortBuffer(); !s.ok()) return s;
  Result<std::unique_ptr<File>> file = NewRun(0);
  if (!file.ok()) return file.status();
  std::size_t at = 0;
  const char* prev = nullptr;
  auto next = [&]() -> Result<const char*> {
    while (at < order_.size()) {
      const char* rec = order_[at++];
      // Equal keys are neighbours after the sort, so comparing with the last record kept is
      // enough. This drops repeats within one buffer; those in different runs fall out in
      // MergeLast and Next.
      if (unique_ && prev != nullptr && SameKey(prev, rec)) continue;
      prev = rec;
      return rec;
    }
    return static_cast<const char*>(nullptr);
  };
  Status s = WriteRun(**file, record_size_, chunk_records_, next, &runs_.back().records);
  // The run is closed here because a merge below may open it again for reading.
  file->reset();
  used_ = 0;
  order_.clear();
  sorted_ = false;
  if (!s.ok()) return s;
  // `merge width` runs of one level become one of the next, and so on up.
  while (runs_.size() >= merge_width_) {
    const int level = runs_.back().level;
    const std::size_t first = runs_.size() - merge_width_;
    // Levels never rise from older to newer runs, so if the first and last of the group match,
    // those between do too. With width 2 and levels 1, 0, 0, the last two become a 1, and then
    // both 1s become a 2.
    if (runs_[first].level != level) break;
    if (Status m = MergeLast(merge_width_, level + 1); !m.ok()) return m;
  }
  return Status::Ok();
}

Status NtxSorter::MergeLast(std::size_t n, int level) {
  const std::size_t first = runs_.size() - n;
  // A copy, because NewRun appends to runs_ and may move its elements; it also still names the
  // inputs when they are removed.
  const std::vector<Run> merged(runs_.begin() + static_cast<long>(first), runs_.end());
  if (Status s = Open(merged, /*with_buffer=*/false); !s.ok()) return s;
  Result<std::unique_ptr<File>> file = NewRun(level);
  if (!file.ok()) return file.status();
  std::string last;
  auto next = [&]() -> Result<const char*> {
    while (true) {
      Result<const char*> rec = Pop();
      if (!rec.ok() || *rec == nullptr) return rec;
      if (unique_) {
        // `last` holds its own copy of the key, since the next Pop may refill the chunk the
        // previous record was in.
        if (!last.empty() && SameKey(last.data(), *rec)) continue;
        last.assign(*rec, key_size_);
      }
      return rec;
    }
  };
  Status s = WriteRun(**file, record_size_, chunk_records_, next, &runs_.back().records);
  file->reset();
  heap_.clear();
  given_ = nullptr;
  sources_.clear();
  if (!s.ok()) return s;
  for (const Run& r : merged) RemoveRun(r);
  // The new run is already last in runs_, so erasing the inputs before it puts it in their place.
  runs_.erase(runs_.begin() + static_cast<long>(first), runs_.end() - 1);
  return Status::Ok();
}

Status NtxSorter::Seal() {
  if (!broken_.ok()) return broken_;
  if (sealed_) return Status::Ok();
  sealed_ = true;
  if (Status s = SortBuffer(); !s.ok()) return Fail(s);
  // The shortest runs (the last ones) into one, until one merge takes all.
  while (runs_.size() + (order_.empty() ? 0 : 1) > merge_width_) {
    // Merging n runs removes n - 1 sources, hence excess + 1. With width 4, five runs and a filled
    // buffer, the excess is 2, and merging three runs leaves three plus the buffer.
    const std::size_t excess = runs_.size() + (order_.empty() ? 0 : 1) - merge_width_;
    const std::size_t n = std::min(merge_width_, excess + 1);
    if (Status s = MergeLast(n, runs_[runs_.size() - n].level + 1); !s.ok()) return Fail(s);
  }
  if (!unique_) {
    count_ = added_;
    return Status::Ok();
  }
  count_ = 0;
  // Repeats across sources show up only in the merge, so it is read through once to count. That
  // leaves the read at its end, and the caller must Rewind before taking entries.
  if (Status s = Rewind(); !s.ok()) return s;
  std::string_view key;
  std::uint32_t recno = 0;
  while (true) {
    Result<bool> more = Next(&key, &recno);
    if (!more.ok()) return more.status();
    if (!*more) break;
    ++count_;
  }
  return Status::Ok();
}

Status NtxSorter::Open(const std::vector<Run>& runs, bool with_buffer) {
  heap_.clear();
  given_ = nullptr;
  sources_.clear();
  have_last_ = false;
  for (const Run& r : runs) {
    Result<std::unique_ptr<File>> file = fs_.Open(r.path, OpenMode::kRead);
    if (!file.ok()) return file.status();
    sources_.push_back(std::make_unique<Source>(std::move(*file), r.records, record_size_, chunk_records_));
  }
  if (with_buffer && !order_.empty())
    sources_.push_back(std::make_unique<Source>(order_, record_size_));
  for (const std::unique_ptr<Source>& src : sources_) {
    if (Status s = src->Start(); !s.ok()) return s;
    if (src->current() != nullptr) heap_.push_back(src.get());
  }
  // The standard heap keeps its greatest element on top; swapping the arguments of Less puts the
  // source with the least record there.
  std::make_heap(heap_.begin(), heap_.end(),
                 [this](const Source* a, const Source* b) { return Less(b->current(), a->current()); });
  return Status::Ok();
}

Result<const char*> NtxSorter::Pop() {
  auto greater = [this](const Source* a, const Source* b) { return Less(b->current(), a->current()); };
  if (given_ != nullptr) {
    // The source is advanced only now, not when its record was handed out, because advancing may
    // refill the chunk that record lies in. This keeps the caller's view valid until the next
    // call.
    if (Status s = given_->Advance(); !s.ok()) return s;
    if (given_->current() != nullptr) {
      heap_.push_back(given_);
      std::push_heap(heap_.begin(), heap_.end(), greater);
    }
    given_ = nullptr;
  }
  if (heap_.empty()) return static_cast<const char*>(nullptr);
  std::pop_heap(heap_.begin(), heap_.end(), greater);
  given_ = heap_.back();
  heap_.pop_back();
  return given_->current();
}

Status NtxSorter::Rewind() {
  if (!broken_.ok()) return broken_;
  // The buffer is merged as it stands, so Seal must have sorted it first.
  return Fail(Open(runs_, /*with_buffer=*/true));
}

Result<bool> NtxSorter::Next(std::string_view* key, std::uint32_t* recno) {
  if (!broken_.ok()) return broken_;
  while (true) {
    Result<const char*> rec = Pop();
    if (!rec.ok()) return Fail(rec.status());
    if (*rec == nullptr) return false;
    if (unique_) {
      if (have_last_ && SameKey(last_.data(), *rec)) continue;
      last_.assign(*rec, key_size_);
      have_last_ = true;
    }
    *key = std::string_view(*rec, key_size_);
    *recno = GetU32(*rec + key_size_);
    return true;
  }
}

}  // namespace xbase
