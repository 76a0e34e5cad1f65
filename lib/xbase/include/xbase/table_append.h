// TableAppender: APPEND of many whole records to one table, in batches, with
// a way back to the table as it was.
//
// Records are built in memory field by field, then added to a batch.  A
// batch is written with four writes: the memo texts of its records in one
// piece at the memo file's next free block, the memo file's next-free
// field, the records and the end byte in one piece after the last record
// (then what a failed append left past them is cut off), and last the
// header's record count.  The count is the commit point: a failure at any
// moment leaves every counted record whole, with its memo written before
// it was counted (blocks or records written past a failed commit are not
// counted and are overwritten by the next append).
//
// A batch filled by Add is written on a thread of the appender's own while
// the caller builds the next one; Flush writes the last one at once and
// waits for it.  A failed write of a batch written in the background is
// reported by the Add that hands on the next batch, or by Flush: until
// then Add goes on taking records (they are pending, never counted).  The
// table's and memo file's state in memory is then what it would be had
// the batch been written at once and failed at the same write.
//
// RollBack() puts back the record count, the date of last update, the end
// of the table and the memo file's size and next-free field as they were
// when the appender was made, so the files are again byte for byte what
// they were (a table written without its end byte gets none); when no
// batch was written it writes nothing at all.  Its writes
// only overwrite bytes in place and shorten files, which a full disk still
// allows.
//
// Appended records enter no index: the area must have none open, and the
// caller builds the index afterwards (Workspace::IndexOn).
//
// REQUIRES: the table outlives the appender, and nothing else changes the
// table while the appender is in use.  From an Add until the next Flush,
// RollBack or the appender's end a batch may be being written: the table
// and its memo file are not read or written meanwhile but through the
// appender (its Table's File objects are the writer's).  Not thread-safe.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "xbase/dbf.h"
#include "xbase/status.h"

namespace xbase {

class TableAppender {
 public:
  // Bytes of records and memo texts held before a batch is written.
  static constexpr std::size_t kDefaultBatchBytes = std::size_t{1} << 20;

  // InvalidArgument for a table open for reading only.
  static Result<TableAppender> Start(Table& table, std::size_t batch_bytes = kDefaultBatchBytes);

  TableAppender(TableAppender&&) noexcept;
  ~TableAppender();
  TableAppender& operator=(TableAppender&&) = delete;
  TableAppender(const TableAppender&) = delete;
  TableAppender& operator=(const TableAppender&) = delete;

  // The index of the field called `name` (any case), or -1.
  int FieldIndex(std::string_view name) const { return table_->FieldIndex(name); }

  // The fields of the record being built, blank until set; the same rules
  // as Table's setters (C cut or padded, N InvalidArgument when it does not
  // fit, M InvalidArgument for the byte 0x1A or a text longer than
  // MemoFile::kMaxMemoLength; "" is no memo).  REQUIRES: 0 <= i <
  // field_count().
  Status SetString(int i, std::string_view text);
  Status SetNumber(int i, double value);
  Status SetLogical(int i, bool value);
  Status SetMemo(int i, std::string_view text);

  // The record being built takes the bytes of a stored record of the same
  // fields (Workspace::RecordBytes: the deletion flag and the fields back
  // to back), live, with every memo field empty: a memo's block number
  // belongs to the other file, so its text is set again with SetMemo.
  // InvalidArgument when the size is not this table's record length.
  Status SetRecord(std::string_view stored);

  // Adds the record built so far to the batch and starts the next one
  // blank; once the batch holds batch_bytes it is handed to the writer (in
  // the background), after the batch before it is written: that batch's
  // failure is this call's.  After a failed write the appender refuses
  // everything but RollBack.
  Status Add();
  // Writes the batch (nothing to do when it is empty), after any batch
  // still being written, and waits for it.
  Status Flush();
  // Undoes every append since Start (see above).  Records added but not
  // written are dropped.  The table is then on its phantom record.
  Status RollBack();

  // Records counted in the table so far by this appender.
  std::uint32_t written() const { return written_; }
  // Records added and not yet counted: those of the batch being built,
  // and of one handed to the writer and not yet known written (or whose
  // write failed).
  std::uint32_t pending() const { return pending_ + handed_; }

 private:
  TableAppender(Table& table, std::size_t batch_bytes);
  class Writer;
  // The batch on the writer: what its writes change in the table's and
  // memo file's state, and what that state was before them.
  struct InFlight {
    bool any = false;
    std::uint32_t records = 0;
    std::uint32_t count_before = 0;
    std::uint64_t size_before = 0, records_end = 0;
    std::string header_before;        // bytes 0-7
    calendar::Date date_before;
    std::uint32_t memo_next_before = 0;
  };
  void StartBatch();
  Status Failed() const;
  // Hands the batch to the writer, to be written in the background or at
  // once; waits for the batch before first.
  Status Submit(bool background);
  // Waits for the batch being written; its failure, or OK.
  Status Settle();

  Table* table_;
  std::size_t batch_bytes_;
  // The table as it was at Start.
  std::uint32_t start_count_ = 0;
  std::uint64_t start_size_ = 0;
  std::string start_header_;        // bytes 1-7: date of last update and count
  std::uint32_t start_memo_next_ = 0;
  std::uint64_t start_memo_size_ = 0;
  std::string start_memo_header_;   // bytes 0-3: the next free block as stated

  std::string record_;              // the record being built
  std::string records_;             // the batch's records
  std::uint32_t pending_ = 0;
  std::string memos_;               // the batch's memo blocks, from memo_first_
  std::uint32_t memo_first_ = 0;
  std::uint32_t written_ = 0;
  std::uint32_t handed_ = 0;        // records handed to the writer, not yet in written_
  std::unique_ptr<Writer> writer_;  // the batch writes, while the next batch is built
  InFlight in_flight_;
  bool touched_ = false;            // a batch write was begun
  bool failed_ = false;
  Status failure_;
};

}  // namespace xbase
