// Table: one open dBASE III table file (.DBF) and, when it has memo fields,
// its memo file (.DBT of the same base name).  The byte layout is given at
// the top of dbf.cpp.
//
// A Table has one current record, held in a buffer: Goto reads a record into
// it, the getters decode its fields, and every setter writes the changed
// record to the file before it returns (nothing is kept back in memory, so a
// killed program loses nothing a call reported done).  Appends write the new
// record and the end byte first and the header's record count after them;
// the header's date of last update is set to today on the first change of a
// day.
//
// Whole-file rewrites (Create over an old file, Pack, Zap) write new files
// under scratch names (created exclusively: never over an existing name or
// through a link) and rename them over the old ones, after syncing them and
// before syncing the directory, so each file is at any moment the old or
// the new one whole.  A table and its memo file are two renames; a caller
// that needs the pair (and its indexes) replaced as one uses CreateNew,
// PackTo or ZapTo, which write the new files under names it gives and
// rename nothing, puts them in place with a commit of its own, and hands
// them over with TakeOver or Renamed.  Open never renames or removes any
// file: files a rewrite left behind are its caller's to clear.
//
// Locking: an open Table holds an advisory lock on its .DBF (exclusive when
// writable, shared when read-only) until it is destroyed.  Opening a table
// that another Table holds in a conflicting way (in this program or another)
// fails with Status::Locked.
//
// Damaged or foreign files: Open checks the header against the file (version
// byte, field descriptors, header and record lengths, record count against
// the file size) and fails with Corruption naming the file, never writing
// to it.  Field contents are decoded leniently (an unreadable number reads
// as 0, an unreadable date as blank); a memo pointer outside the memo file is
// Corruption from the memo read only.
//
// Thread safety: none; one thread uses a Table.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "xbase/file_system.h"
#include "xbase/status.h"

namespace xbase {

class MemoFile;

// One field of a table's structure.
struct FieldDef {
  std::string name;  // upper case, 1 to 10 characters
  char type = 'C';   // 'C', 'N', 'L', 'D' or 'M'
  int len = 0;       // width in the record: C 1..65535, N 1..19, L 1, D 8, M 10
  int dec = 0;       // decimals of an N field (0 .. len - 2, or 0), else 0
  bool operator==(const FieldDef&) const = default;
};

// The fields of a structure-extended table (CREATE without FROM).
std::vector<FieldDef> StructureExtendedFields();

// Where the fields lie in a record's bytes (the deletion flag, then the
// fields back to back, as Table::record, ScanRecords and the work areas'
// RecordBytes / ScanInOrder give them), for reading the fields of many
// records without looking a name up each time.
class RecordLayout {
 public:
  explicit RecordLayout(std::vector<FieldDef> fields);
  // The index of the field called `name` (any case), or -1.
  int Find(std::string_view name) const;
  const FieldDef& field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  // Where field i begins in a record (the deletion flag is byte 0).
  std::size_t offset(int i) const { return offsets_[static_cast<std::size_t>(i)]; }
  // Field i as stored (padded, right-aligned numbers ...).  REQUIRES:
  // 0 <= i < the number of fields, `record` a whole record of this layout.
  std::string_view Raw(std::string_view record, int i) const {
    return record.substr(offsets_[static_cast<std::size_t>(i)],
                         static_cast<std::size_t>(fields_[static_cast<std::size_t>(i)].len));
  }
  // Field i as a number, as Table::GetNumber reads it (blank or unreadable: 0).
  double Number(std::string_view record, int i) const;
  // Field i as a logical, as Table::GetLogical reads it (T, t, Y or y: true).
  bool Logical(std::string_view record, int i) const;

 private:
  std::vector<FieldDef> fields_;
  std::vector<std::size_t> offsets_;
};

// Which records a PACK keeps besides leaving out the deleted ones: given a
// record's number and bytes (the deletion flag, then the fields), true to
// keep it.
using RecordFilter = std::function<bool(std::uint32_t recno, std::string_view record)>;

// The .DBT path of a table path: its extension replaced by DBT in the case of
// the extension's first letter ("x.dbf" -> "x.dbt"), or ".DBT" appended.
std::string MemoPathFor(std::string_view table_path);

class Table {
 public:
  struct OpenOptions {
    bool read_only = false;  // shared lock, every change is an error
  };

  // Limits of this family.
  static constexpr int kMaxRecordLength = 4000;   // for tables we create
  static constexpr int kMaxFields = 255;

  ~Table();
  Table(const Table&) = delete;
  Table& operator=(const Table&) = delete;

  // Opens an existing table (and its memo file when it has memo fields).
  // NotFound when the table or its memo file is missing; Corruption for a
  // damaged or foreign file; Locked when another Table holds it.  A
  // read-only open of a table whose header counts more records than the
  // file holds reads the whole records there are (a writable open fails).
  // The current record is record 1 (the phantom record
  // of an empty table).  REQUIRES: `fs` outlives the Table.
  static Result<std::unique_ptr<Table>> Open(FileSystem& fs, const std::string& path,
                                             OpenOptions options);
  static Result<std::unique_ptr<Table>> Open(FileSystem& fs, const std::string& path) {
    return Open(fs, path, OpenOptions{});
  }

  // Creates an empty table with these fields (version 0x03, or 0x83 and an
  // empty memo file when a field is M), replacing any old table and memo file
  // of that name, and returns it open for writing.  Field names are upper-
  // cased.  InvalidArgument for an invalid field list (bad or duplicate
  // name, unknown type, bad length or decimals, record longer than
  // kMaxRecordLength); Locked when the old table is held by another Table.
  static Result<std::unique_ptr<Table>> Create(FileSystem& fs, const std::string& path,
                                               const std::vector<FieldDef>& fields);
  // CREATE path: an empty structure-extended table (FIELD_NAME C 10,
  // FIELD_TYPE C 1, FIELD_LEN N 3, FIELD_DEC N 3).
  static Result<std::unique_ptr<Table>> CreateStructure(FileSystem& fs, const std::string& path);
  // The field list a structure-extended table describes: one field per
  // record that is not marked deleted (names trimmed and upper-cased, type
  // the first letter upper-cased; a C field's length is FIELD_LEN +
  // 256 * FIELD_DEC, as for C fields longer than 255).  InvalidArgument when
  // the table lacks the four fields or describes no valid table.  The
  // structure table's current record is left at its phantom record.
  static Result<std::vector<FieldDef>> FieldsFromStructure(Table& structure);
  // CREATE path FROM structure_path: Create with the fields of the
  // structure-extended table at `structure_path` (opened read-only, so it
  // must not be open for writing elsewhere).
  static Result<std::unique_ptr<Table>> CreateFrom(FileSystem& fs, const std::string& path,
                                                   const std::string& structure_path);
  // Create as new files: the table at `path` and, with an M field, its memo
  // file at MemoPathFor(path), neither of which may exist (each created
  // exclusively), both synced; nothing is renamed.
  static Result<std::unique_ptr<Table>> CreateNew(FileSystem& fs, const std::string& path,
                                                  const std::vector<FieldDef>& fields);

  // ---- Structure --------------------------------------------------------------

  const std::string& path() const { return path_; }
  const std::string& memo_path() const;  // "" without memo fields
  bool read_only() const { return read_only_; }
  int field_count() const { return static_cast<int>(fields_.size()); }
  const std::vector<FieldDef>& fields() const { return fields_; }
  const FieldDef& field(int i) const { return fields_[static_cast<std::size_t>(i)]; }
  // The index of the field called `name` (any case), or -1.
  int FieldIndex(std::string_view name) const;
  bool has_memo() const { return memo_ != nullptr; }
  std::uint32_t record_count() const { return record_count_; }  // LASTREC()
  int record_length() const { return record_length_; }          // RECSIZE()
  int header_length() const { return header_length_; }
  // Date of last update from the header (the blank date if it is not a date).
  calendar::Date last_update() const { return last_update_; }

  // ---- The current record -----------------------------------------------------

  // Reads record `recno` into the buffer.  A number outside 1 ..
  // record_count() makes the phantom record current: recno() is then
  // record_count() + 1 and every field reads blank.  IOError when the file
  // cannot be read, Corruption when the record is cut short (the buffer then
  // holds the phantom record).
  Status Goto(std::uint32_t recno);
  std::uint32_t recno() const { return recno_; }
  bool at_phantom() const { return recno_ > record_count_; }
  bool deleted() const { return record_[0] == '*'; }
  // The whole buffer: the deletion flag, then the fields back to back.
  std::string_view record() const { return record_; }
  // Calls each(recno, bytes) with every record as stored, in record order,
  // until it returns false; the records are read in large blocks into a
  // buffer of their own, so the current record stays as it was and each
  // may move it.  IOError or Corruption as Goto gives them.
  Status ScanRecords(const std::function<bool(std::uint32_t, std::string_view)>& each);
  // The same scan a block at a time: each(first, count, bytes) with records
  // first .. first+count-1 back to back in `bytes`, until it returns false.
  // For scans that look at every record and want no call per record.
  Status ScanBlocks(const std::function<bool(std::uint32_t, std::uint32_t, std::string_view)>& each);
  // Record `recno`'s bytes as stored, read through the same read-ahead as
  // Goto but without making it current: valid until the next call that
  // reads or changes the table.  InvalidArgument outside 1 ..
  // record_count(); IOError or Corruption as Goto gives them.
  Result<std::string_view> RecordAt(std::uint32_t recno);
  // The raw bytes of field i (as stored: padded, right-aligned numbers ...).
  std::string_view Raw(int i) const {
    return std::string_view(record_).substr(offsets_[static_cast<std::size_t>(i)],
                                            static_cast<std::size_t>(fields_[static_cast<std::size_t>(i)].len));
  }

  // Field i decoded.  REQUIRES: 0 <= i < field_count().
  // C: the text with its padding; N: the number (blank or unreadable: 0);
  // L: T t Y y are true; D: the date (blank or unreadable: blank).
  std::string GetString(int i) const { return std::string(Raw(i)); }
  double GetNumber(int i) const;
  bool GetLogical(int i) const;
  calendar::Date GetDate(int i) const;
  // M: the memo's text into *out (emptied first; no memo: "").  Corruption
  // naming the memo file when the pointer is not a block of it.
  Status ReadMemo(int i, std::string* out);
  // The memo block field i points at (0 when it has none or is unreadable).
  std::uint32_t MemoBlock(int i) const;

  // Field setters: each writes the record.  InvalidArgument on the phantom
  // record, on a read-only table, for the wrong field type, and for a value
  // that does not fit its field (nothing is then written).
  // C: cut or blank-padded to the width.
  Status SetString(int i, std::string_view text);
  // N: right-aligned with exactly `dec` decimals, rounded half away from
  // zero; InvalidArgument when it does not fit the width.
  Status SetNumber(int i, double value);
  Status SetLogical(int i, bool value);
  Status SetDate(int i, const calendar::Date& date);
  // M: the text is appended at the memo file's next free block (the old
  // blocks are abandoned until Pack), and only then does the record point
  // at it; "" clears the pointer and writes nothing to the memo file.
  // InvalidArgument for a text holding the byte 0x1A or longer than
  // MemoFile::kMaxMemoLength.
  Status SetMemo(int i, std::string_view text);

  // DELETE / RECALL of the current record.  InvalidArgument on the phantom
  // record or a read-only table.
  Status SetDeleted(bool deleted);

  // APPEND BLANK: adds a record, every field blank on disk (a blank number
  // reads as 0, a blank logical as false), and makes it current.
  Status AppendBlank();

  // PACK: rewrites the table without its deleted records (and the memo file
  // with only the memos of the records kept) as a whole-file rewrite.  The
  // current record is then record 1 (or the phantom record).  On failure
  // the old files are whole and the Table stays on them, unchanged.
  Status Pack();
  // ZAP: rewrites the table (and memo file) empty, the same way.
  Status Zap();

  // PACK and ZAP written as new files for a caller that puts them in place:
  // the new table at `new_path` and its memo file at MemoPathFor(new_path)
  // (neither may exist; each created exclusively), both synced, returned
  // open (and locked) on those names; nothing is renamed, and this Table and
  // its files stay as they were.  *moves gets the renames that put them in
  // place: the memo file's, then the table's.  With `keep`, PACK also leaves
  // out the records it refuses.  On failure nothing new is left.
  Result<std::unique_ptr<Table>> PackTo(const std::string& new_path, std::vector<FileMove>* moves,
                                        const RecordFilter& keep = {});
  Result<std::unique_ptr<Table>> ZapTo(const std::string& new_path, std::vector<FileMove>* moves);
  // After the caller made the moves of `rewritten` (from PackTo or ZapTo):
  // this Table goes on with the new files under its own path, the current
  // record record 1; the lock stays with the file.
  Status TakeOver(std::unique_ptr<Table> rewritten);
  // After the caller renamed this table's file to `path` (and its memo file
  // to MemoPathFor(path)): the table goes by that name.
  Status Renamed(const std::string& path);

  // TEST_...: the memo file, for tests of block placement.
  MemoFile* TEST_memo() { return memo_.get(); }

 private:
  friend class TableAppender;  // batched appends (table_append.h)
  Table() = default;
  Table(Table&&) = default;
  Table& operator=(Table&&) = default;

  // Reads the header of `file` (open on `path`) and the memo file, checking
  // them; `salvage` (read-only opens) keeps the whole records of a file whose
  // count runs past its end instead of failing.
  static Result<std::unique_ptr<Table>> Load(FileSystem& fs, const std::string& path,
                                             std::unique_ptr<File> file, bool read_only);
  // Writes a new table of the same structure at `new_path` (table_rewrite.h):
  // with `keep_records` the records not marked deleted that `keep` accepts,
  // and their memos (PACK), else none (ZAP).
  Result<std::unique_ptr<Table>> WriteRewrite(bool keep_records, const std::string& new_path,
                                              std::vector<FileMove>* moves, const RecordFilter& keep);
  // PACK / ZAP under a RandomScratchNamer's names, put in place at once.
  Status RewriteInPlace(bool keep_records);
  // Makes `moves` (memo, then table) and takes `rewritten` over; on a failure
  // before the table's rename, the old files stay in use.
  Status PutInPlace(std::unique_ptr<Table> rewritten, const std::vector<FileMove>& moves);
  Status WriteRecord();
  Status TouchHeader(bool count_changed);
  Status CheckWritable(int field, char type) const;
  Status Broken() const;
  void SetPhantom();
  // Record `recno`'s bytes from the read-ahead (the window, the block
  // around a jump, or a new read of either).  REQUIRES: 1 <= recno <=
  // record_count().
  Status Fetch(std::uint32_t recno, std::string_view* bytes);
  // After a change of the record count: what was read ahead is not kept.
  void ForgetReadAhead();

  FileSystem* fs_ = nullptr;
  std::string path_;
  std::unique_ptr<File> file_;
  std::unique_ptr<MemoFile> memo_;
  bool read_only_ = false;
  bool broken_ = false;  // a rewrite failed after its commit point: reopen
  std::string header_;   // the header bytes as in the file (for rewrites)
  calendar::Date last_update_;
  std::uint32_t record_count_ = 0;
  int header_length_ = 0;
  int record_length_ = 0;
  std::uint64_t file_size_ = 0;
  std::vector<FieldDef> fields_;
  std::vector<int> offsets_;  // of each field in the record (after the flag)
  std::string record_;        // the current record's bytes
  std::uint32_t recno_ = 1;
  // Read-ahead of consecutive records for sequential scans.
  std::string window_;
  std::uint32_t window_first_ = 0;  // record number of window_'s first record
  std::uint32_t window_count_ = 0;
  std::uint32_t last_read_ = 0;  // the record the read-ahead gave last
  // The block of records around the last jump outside the window.
  std::string near_;
  std::uint32_t near_first_ = 0;
  std::uint32_t near_count_ = 0;
  std::string scan_;  // ScanRecords' blocks
  std::string scratch_;
};

}  // namespace xbase
