// Batched appends; the layout of the files is described at the top of
// dbf.cpp and dbt.cpp.
#include "xbase/table_append.h"

#include <algorithm>
#include <cstdio>

#include "dbf_format.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

namespace {

constexpr char kMemoEnd = 0x1A;

std::uint32_t BlocksFor(std::uint64_t bytes) {
  return static_cast<std::uint32_t>((bytes + MemoFile::kBlockSize - 1) / MemoFile::kBlockSize);
}

}  // namespace

TableAppender::TableAppender(Table& table, std::size_t batch_bytes)
    : table_(&table), batch_bytes_(batch_bytes) {}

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
  a.record_.assign(static_cast<std::size_t>(table.record_length_), ' ');
  a.StartBatch();
  return a;
}

void TableAppender::StartBatch() {
  records_.clear();
  memos_.clear();
  pending_ = 0;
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
    std::snprintf(pointer, sizeof pointer, "%10u", block);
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
  if (records_.size() + memos_.size() >= batch_bytes_) return Flush();
  return Status::Ok();
}

Status TableAppender::Flush() {
  if (failed_) return Failed();
  if (pending_ == 0 && memos_.empty()) return Status::Ok();
  Table& t = *table_;
  touched_ = true;
  auto fail = [&](Status s) {
    failed_ = true;
    failure_ = s;
    return s;
  };

  if (!memos_.empty()) {
    MemoFile& memo = *t.memo_;
    memo.window_.clear();
    const std::uint64_t start = std::uint64_t{memo_first_} * MemoFile::kBlockSize;
    const std::uint64_t end = start + memos_.size();
    // Whatever a failed write left there is past every memo in use.
    memo.file_size_ = std::max(memo.file_size_, end);
    Status s = memo.file_->WriteAt(start, memos_);
    if (!s.ok()) return fail(s);
    memo.next_free_ = BlocksFor(end);
    s = memo.WriteHeader();
    if (!s.ok()) return fail(s);
    memo.file_->StartWriteBack();
  }

  if (pending_ > 0) {
    const auto rl = static_cast<std::uint64_t>(t.record_length_);
    const std::uint64_t offset = static_cast<std::uint64_t>(t.header_length_) + std::uint64_t{t.record_count_} * rl;
    records_.push_back(kEndOfFile);
    const std::uint64_t end = offset + records_.size();
    const std::uint64_t old_size = t.file_size_;
    t.file_size_ = std::max(t.file_size_, end);  // the next append cuts off what a failure left
    Status s = t.file_->WriteAt(offset, records_);
    if (!s.ok()) return fail(s);
    if (old_size > end) {
      s = t.file_->Truncate(end);
      if (!s.ok()) return fail(s);
    }
    t.file_size_ = end;
    t.record_count_ += pending_;
    s = t.TouchHeader(true);
    if (!s.ok()) {
      t.record_count_ -= pending_;
      return fail(s);
    }
    t.ForgetReadAhead();
    written_ += pending_;
  }
  StartBatch();
  return Status::Ok();
}

Status TableAppender::RollBack() {
  Table& t = *table_;
  Status first;
  auto note = [&](Status s) {
    if (first.ok() && !s.ok()) first = std::move(s);
  };
  failed_ = true;
  if (failure_.ok()) failure_ = Status::InvalidArgument("rolled back");
  StartBatch();
  written_ = 0;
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
