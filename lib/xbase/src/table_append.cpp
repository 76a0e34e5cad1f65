// Batched appends; the layout of the files is described at the top of
// dbf.cpp and dbt.cpp.
#include "xbase/table_append.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <mutex>
#include <system_error>
#include <thread>

#include "dbf_format.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

namespace {

// SetMemo puts two of these after each text, so the text itself must not contain one.
constexpr char kMemoEnd = 0x1A;

// Rounds up to whole blocks, and 0 bytes need 0 blocks. The result is cut to 32 bits, which
// SetMemo's check for a full file relies on.
std::uint32_t BlocksFor(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + MemoFile::kBlockSize - 1) / MemoFile::kBlockSize);
}

}  // namespace

// Runs one job at a time, the writes of a batch: in the background on a
// thread of its own (started the first time one is asked for) while the
// caller builds the next batch, or at once in the caller's thread.  Where
// no thread can be started every job runs at once.
class TableAppender::Writer {
 public:
  Writer() = default;
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;
  ~Writer() {
    if (!thread_.joinable()) return;
    {
      std::lock_guard<std::mutex> lock(m_);
      stop_ = true;
    }
    cv_.notify_all();
    thread_.join();
  }
  // REQUIRES: Wait() since the job before.
  void Start(std::function<Status()> job, bool background) {
    if (background && !thread_.joinable()) {
      try {
        thread_ = std::thread([this] { Run(); });
      } catch (const std::system_error&) {
        // No thread: the job runs at once.
      }
    }
    if (!background || !thread_.joinable()) {
      std::lock_guard<std::mutex> lock(m_);
      result_ = job();
      return;
    }
    {
      std::lock_guard<std::mutex> lock(m_);
      job_ = std::move(job);
      busy_ = true;
    }
    cv_.notify_all();
  }
  // The bytes of the batch being written, kept by the writer until the
  // next batch takes their room, and which of its writes failed (from 1;
  // 0 when none did).  Held here, where they stay while an appender that
  // owns the writer is moved.
  std::string records, memos;
  int failed_step = 0;

  Status Wait() {
    std::unique_lock<std::mutex> lock(m_);
    cv_.wait(lock, [this] { return !busy_; });
    Status s = std::move(result_);
    result_ = Status::Ok();
    return s;
  }

 private:
  void Run() {
    // Signals sent to the program go to the caller's thread, as they did
    // before this one.  A fault of this thread's own (SIGSEGV and the like)
    // stays deliverable: blocked, the kernel would end the program without
    // its handler, which puts the terminal back.
    sigset_t sent;
    sigfillset(&sent);
    for (const int fault : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS}) sigdelset(&sent, fault);
    pthread_sigmask(SIG_BLOCK, &sent, nullptr);
    std::unique_lock<std::mutex> lock(m_);
    for (;;) {
      cv_.wait(lock, [this] { return stop_ || job_; });
      if (!job_) return;
      std::function<Status()> job = std::move(job_);
      job_ = nullptr;
      lock.unlock();
      Status s = job();
      lock.lock();
      result_ = std::move(s);
      busy_ = false;
      cv_.notify_all();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::function<Status()> job_;
  Status result_;
  bool busy_ = false;
  bool stop_ = false;
  std::thread thread_;
};

TableAppender::TableAppender(Table& table, std::size_t batch_bytes)
    : table_(&table), batch_bytes_(batch_bytes) {}

TableAppender::TableAppender(TableAppender&&) noexcept = default;

TableAppender::~TableAppender() { (void)Settle(); }

// Besides preparing the first batch, this records what RollBack needs: the record count, both file
// sizes, header bytes 1 to 7 (update date and record count) and the first 4 bytes of the memo
// file. The appender keeps a pointer to the table, which must outlive it.
Result<TableAppender> TableAppender::Start(Table& table, std::size_t batch_bytes) {
  if (table.broken_) return table.Broken();
  if (table.read_only_) return Status::InvalidArgument(table.path_ + " is open for reading only");
  TableAppender a(table, batch_bytes);
  a.start_count_ = table.record_count_;
  a.start_size_ = table.file_size_;
  a.start_header_ = table.header_.substr(1, 7);
  if (MemoFile* memo = table.memo_.get()) {
    a.start_memo_next_ = memo->next_free_;
    a.start_memo_size_ = memo->file_size_;
    Status s = memo->file_->ReadAt(0, 4, &a.start_memo_header_);
    if (!s.ok()) return s;
  }
  // A record starts as all spaces: not deleted, every field blank.
  a.record_.assign(static_cast<std::size_t>(table.record_length_), ' ');
  a.StartBatch();
  return a;
}

void TableAppender::StartBatch() {
  records_.clear();
  memos_.clear();
  pending_ = 0;
  // SetMemo hands out block numbers counted from here before anything is written, so nothing else
  // may add memos to the table until the batch is flushed.
  memo_first_ = table_->memo_ ? table_->memo_->next_free_ : 0;
}

Status TableAppender::Failed() const {
  return Status::InvalidArgument(table_->path_ + ": an append failed before (" + failure_.ToString() +
                                 "); only a rollback is possible");
}

Status TableAppender::SetString(int i, std::string_view text) {
  const FieldDef& f = table_->field(i);
  if (f.type != 'C') return Status::InvalidArgument(table_->path_ + ": field " + f.name + " is not text");
  const auto len = static_cast<std::size_t>(f.len);
  const auto at = static_cast<std::size_t>(table_->offsets_[static_cast<std::size_t>(i)]);
  // Bytes past the field's length are dropped and a shorter text is padded with spaces, which also
  // wipes what an earlier call left. In a field of 12, "a name far longer than twelve" becomes "a
  // name far l".
  const std::string_view cut = text.substr(0, len);
  record_.replace(at, cut.size(), cut);
  std::fill(record_.begin() + static_cast<std::ptrdiff_t>(at + cut.size()),
            record_.begin() + static_cast<std::ptrdiff_t>(at + len), ' ');
  return Status::Ok();
}

Status TableAppender::SetNumber(int i, double value) {
  const FieldDef& f = table_->field(i);
  if (f.type != 'N') return Status::InvalidArgument(table_->path_ + ": field " + f.name + " is not a number");
  char buf[32];
  // Formatting goes to a local buffer first, so a refused value leaves the record as it was. A
  // field N 4.0 takes 9999 but not 10000.
  if (!FormatNumber(value, f.len, f.dec, buf)) {
    char msg[96];
    std::snprintf(msg, sizeof msg, ": %.*f does not fit field %s (N %d.%d)", f.dec, value, f.name.c_str(),
                  f.len, f.dec);
    return Status::InvalidArgument(table_->path_ + msg);
  }
  record_.replace(static_cast<std::size_t>(table_->offsets_[static_cast<std::size_t>(i)]),
                  static_cast<std::size_t>(f.len), buf, static_cast<std::size_t>(f.len));
  return Status::Ok();
}

Status TableAppender::SetLogical(int i, bool value) {
  const FieldDef& f = table_->field(i);
  if (f.type != 'L') return Status::InvalidArgument(table_->path_ + ": field " + f.name + " is not logical");
  record_[static_cast<std::size_t>(table_->offsets_[static_cast<std::size_t>(i)])] = value ? 'T' : 'F';
  return Status::Ok();
}

Status TableAppender::SetMemo(int i, std::string_view text) {
  const FieldDef& f = table_->field(i);
  if (f.type != 'M') return Status::InvalidArgument(table_->path_ + ": field " + f.name + " is not a memo");
  if (text.size() > MemoFile::kMaxMemoLength)
    return Status::InvalidArgument(table_->memo_path() + ": a memo text is limited to 16 MiB");
  if (text.find(kMemoEnd) != std::string_view::npos)
    return Status::InvalidArgument(table_->memo_path() + ": a memo text cannot hold the byte 0x1A");
  char pointer[16] = "          ";
  if (!text.empty()) {
    // Each memo starts on a block of its own, right after the one before.
    const std::uint32_t block = memo_first_ + BlocksFor(memos_.size());
    if (block < memo_first_ || BlocksFor(std::uint64_t{block} * MemoFile::kBlockSize + text.size() + 2) < block)
      return Status::InvalidArgument(table_->memo_path() + ": the memo file is full");
    memos_.resize(std::size_t{BlocksFor(memos_.size())} * MemoFile::kBlockSize, '\0');
    memos_.append(text);
    memos_.push_back(kMemoEnd);
    memos_.push_back(kMemoEnd);
    // The block number right-aligned in ten places, as "%10u" writes it.
    char digits[10];
    const auto end = std::to_chars(digits, digits + sizeof digits, block).ptr;
    const auto n = static_cast<std::size_t>(end - digits);
    std::memcpy(pointer + 10 - n, digits, n);
  }
  record_.replace(static_cast<std::size_t>(table_->offsets_[static_cast<std::size_t>(i)]), 10, pointer, 10);
  return Status::Ok();
}

Status TableAppender::SetRecord(std::string_view stored) {
  if (stored.size() != record_.size())
    return Status::InvalidArgument(table_->path_ + ": a record of " + std::to_string(stored.size()) +
                                   " bytes, the table's are " + std::to_string(record_.size()));
  record_.assign(stored);
  record_[0] = ' ';
  for (int i = 0; i < table_->field_count(); ++i) {
    if (table_->field(i).type == 'M')
      record_.replace(static_cast<std::size_t>(table_->offsets_[static_cast<std::size_t>(i)]), 10, 10, ' ');
  }
  return Status::Ok();
}

Status TableAppender::Add() {
  if (failed_) return Failed();
  if (std::uint64_t{table_->record_count_} + pending_ >= 0xFFFFFFFFu)
    return Status::InvalidArgument(table_->path_ + " is full");
  records_.append(record_);
  ++pending_;
  record_.assign(static_cast<std::size_t>(table_->record_length_), ' ');
  if (records_.size() + memos_.size() >= batch_bytes_) return Submit(true);
  return Status::Ok();
}

// Nothing is left to build while this batch is written: it is written at
// once.
Status TableAppender::Flush() {
  Status s = Submit(false);
  if (!s.ok()) return s;
  return Settle();
}

// The batch's writes, in order: the memo texts (1), the memo file's
// next-free field (2), the records and end byte (3), cutting off what a
// failed append left past them (4), the count (5).  When one fails, the
// state goes back to what it is when the writes before it are done and it
// is not: the count and the table's size only move once the records are
// written, the memo file's next free block once its texts are.
Status TableAppender::Settle() {
  if (!writer_ || !in_flight_.any) return Status::Ok();
  Status s = writer_->Wait();
  InFlight& f = in_flight_;
  f.any = false;
  if (s.ok()) {
    written_ += f.records;
    handed_ -= f.records;
    return s;
  }
  Table& t = *table_;
  const int step = writer_->failed_step;
  if (f.records > 0) {
    t.record_count_ = f.count_before;
    t.header_.replace(0, 8, f.header_before);
    t.last_update_ = f.date_before;
    t.file_size_ = step >= 5 ? f.records_end : step >= 3 ? std::max(f.size_before, f.records_end) : f.size_before;
  }
  if (step <= 1 && t.memo_) t.memo_->next_free_ = f.memo_next_before;
  if (!failed_) {
    failed_ = true;
    failure_ = s;
  }
  return s;
}

// The table's and memo file's state is brought forward here, as though the
// writes were done, and the writes run on the writer (Settle above puts the
// state back when one fails); a failure fails the appender, and only
// RollBack is left.
Status TableAppender::Submit(bool background) {
  if (failed_) return Failed();
  if (Status before = Settle(); !before.ok()) return before;
  if (pending_ == 0 && memos_.empty()) return Status::Ok();
  Table& t = *table_;
  touched_ = true;
  handed_ += pending_;
  InFlight& f = in_flight_;
  f = InFlight{};
  f.any = true;
  f.records = pending_;
  f.count_before = t.record_count_;
  f.size_before = t.file_size_;
  f.header_before = t.header_.substr(0, 8);
  f.date_before = t.last_update_;

  File* memo_file = nullptr;
  std::uint64_t memo_at = 0;
  std::string memo_header;
  if (!memos_.empty()) {
    MemoFile& memo = *t.memo_;
    memo.window_.clear();
    f.memo_next_before = memo.next_free_;
    memo_at = std::uint64_t{memo_first_} * MemoFile::kBlockSize;
    const std::uint64_t end = memo_at + memos_.size();
    // Whatever a failed write left there is past every memo in use.
    memo.file_size_ = std::max(memo.file_size_, end);
    memo.next_free_ = BlocksFor(end);
    memo_header = memo.NextFreeField();
    memo_file = memo.file_.get();
  } else if (t.memo_) {
    f.memo_next_before = t.memo_->next_free_;
  }

  File* table_file = nullptr;
  std::uint64_t records_at = 0, cut_at = 0;
  std::string header;
  if (pending_ > 0) {
    const auto rl = static_cast<std::uint64_t>(t.record_length_);
    records_at = static_cast<std::uint64_t>(t.header_length_) + std::uint64_t{t.record_count_} * rl;
    records_.push_back(kEndOfFile);
    f.records_end = records_at + records_.size();
    if (t.file_size_ > f.records_end) cut_at = f.records_end;  // what a failed append left
    t.file_size_ = f.records_end;
    t.record_count_ += pending_;
    const calendar::Date today = calendar::Date::Today();
    PutDateAndCount(t.header_.data(), today, t.record_count_);
    t.last_update_ = today;
    header = t.header_.substr(1, 7);
    t.ForgetReadAhead();
    table_file = t.file_.get();
  }

  if (!writer_) writer_ = std::make_unique<Writer>();
  Writer* w = writer_.get();
  std::swap(records_, w->records);
  std::swap(memos_, w->memos);
  w->failed_step = 0;
  w->Start([w, memo_file, memo_at, memo_header = std::move(memo_header), table_file, records_at, cut_at,
            header = std::move(header)]() -> Status {
    Status s;
    const auto step = [&](int n, Status result) {
      if (result.ok()) return true;
      w->failed_step = n;
      s = std::move(result);
      return false;
    };
    if (memo_file != nullptr) {
      if (!step(1, memo_file->WriteAt(memo_at, w->memos)) || !step(2, memo_file->WriteAt(0, memo_header))) return s;
      memo_file->StartWriteBack();
    }
    if (table_file != nullptr) {
      if (!step(3, table_file->WriteAt(records_at, w->records))) return s;
      if (cut_at != 0 && !step(4, table_file->Truncate(cut_at))) return s;
      if (!step(5, table_file->WriteAt(1, header))) return s;
    }
    return s;
  }, background);
  StartBatch();
  return Status::Ok();
}

Status TableAppender::RollBack() {
  Table& t = *table_;
  Status first;
  auto note = [&](Status s) {
    if (first.ok() && !s.ok()) first = std::move(s);
  };
  (void)Settle();
  failed_ = true;
  if (failure_.ok()) failure_ = Status::InvalidArgument("rolled back");
  StartBatch();
  written_ = 0;
  handed_ = 0;
  if (!touched_) {  // nothing was ever written
    t.SetPhantom();
    return Status::Ok();
  }
  t.ForgetReadAhead();

  // The count first: from then on the table is the old one, whatever the
  // rest manages.
  Status s = t.file_->WriteAt(1, start_header_);
  note(s);
  if (s.ok()) {
    t.header_.replace(1, 7, start_header_);
    t.record_count_ = start_count_;
    t.last_update_ = calendar::Date::FromYmd(1900 + static_cast<unsigned char>(start_header_[0]),
                                             static_cast<unsigned char>(start_header_[1]),
                                             static_cast<unsigned char>(start_header_[2]))
                         .value_or(calendar::Date());
    const std::uint64_t end = static_cast<std::uint64_t>(t.header_length_) +
                              std::uint64_t{start_count_} * static_cast<std::uint64_t>(t.record_length_);
    std::uint64_t size = start_size_;
    if (start_size_ > end) {
      size = end + 1;
      note(t.file_->WriteAt(end, std::string(1, kEndOfFile)));
    }
    s = t.file_->Truncate(size);
    note(s);
    if (s.ok()) t.file_size_ = size;
  }
  t.SetPhantom();

  if (MemoFile* memo = t.memo_.get()) {
    memo->window_.clear();
    s = memo->file_->WriteAt(0, start_memo_header_);
    note(s);
    s = memo->file_->Truncate(start_memo_size_);
    note(s);
    if (s.ok()) {
      memo->file_size_ = start_memo_size_;
      memo->next_free_ = start_memo_next_;
    }
  }
  return first;
}

}  // namespace xbase
