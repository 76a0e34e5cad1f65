// dBASE III table file (.DBF), all integers little-endian:
//
//   header      32 bytes
//     0         version: 0x03, or 0x83 when the table has memo fields
//     1-3       date of last update: year - 1900, month, day
//     4-7       record count (deleted records included)
//     8-9       header length = offset of record 1 (32 + 32 * fields + 2)
//     10-11     record length = 1 + the sum of the field lengths
//     12-31     zeros
//   descriptor  32 bytes per field, in record order
//     0-10      name, upper case, NUL-padded (at most 10 characters)
//     11        type: C N L D M
//     16        length (C: its low byte)
//     17        decimals (C: the high byte of the length)
//     12-15, 18-31 zeros
//   0x0D 0x00   end of the descriptors (some writers omit the 0x00: the
//               header length says where the records start)
//   records     at header_length + (k - 1) * record_length: a flag byte
//               (' ' live, '*' deleted), then the fields back to back
//   0x1A        after the last record
//
// Field bytes: C text blank-padded; N right-aligned ASCII with `dec`
// decimals, blank = 0; L 'T'/'F' (blank = false); D "YYYYMMDD" (8 blanks);
// M the first memo block as ASCII in 10 bytes (10 blanks = no memo).
#include "xbase/dbf.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "dbf_format.h"
#include "table_rewrite.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

namespace {

// Shared by the block scans and by Fetch's sequential read-ahead, which round it down to whole
// records: at 100 bytes a record, 65536 / 100 gives 655 records per read.
constexpr std::size_t kWindowBytes = 64 * 1024;
// The block kept around the record a jump lands on.
constexpr std::size_t kNearBytes = 4 * 1024;

std::string Number(std::uint64_t n) { return std::to_string(n); }

// Plain ASCII ranges, independent of the locale, so a name byte above 127 is never changed by the
// upper-casing in Load.
bool IsLowerAscii(char c) { return c >= 'a' && c <= 'z'; }

}  // namespace

std::vector<FieldDef> StructureExtendedFields() {
  // As a table this makes an 18-byte record: the flag byte at 0, then fields at offsets 1, 11, 12
  // and 15.
  return {{"FIELD_NAME", 'C', 10, 0},
          {"FIELD_TYPE", 'C', 1, 0},
          {"FIELD_LEN", 'N', 3, 0},
          {"FIELD_DEC", 'N', 3, 0}};
}

// Swaps the extension for the memo one: "data/cust.dbf" gives "data/cust.dbt" and "CUST.DBF" gives
// "CUST.DBT". A name without an extension gets ".DBT" added.
std::string MemoPathFor(std::string_view table_path) {
  // A dot in front of the last separator belongs to a directory, so "a.b/cust" becomes
  // "a.b/cust.DBT" and keeps its directory. The colon covers drive prefixes.
  const std::size_t sep = table_path.find_last_of("/\\:");
  const std::size_t dot = table_path.rfind('.');
  if (dot == std::string_view::npos || (sep != std::string_view::npos && dot < sep) ||
      dot + 1 == table_path.size())
    return std::string(table_path) + ".DBT";
  // The first letter of the extension alone sets the case, which matters on file systems that tell
  // cases apart.
  const bool lower = IsLowerAscii(table_path[dot + 1]);
  return std::string(table_path.substr(0, dot + 1)) + (lower ? "dbt" : "DBT");
}

Table::~Table() = default;

const std::string& Table::memo_path() const {
  // The method returns a reference, so a table without a memo file needs an empty string that
  // outlives the call.
  static const std::string kNone;
  return memo_ ? memo_->path() : kNone;
}

Result<std::unique_ptr<Table>> Table::Open(FileSystem& fs, const std::string& path,
                                           OpenOptions options) {
  const OpenMode mode = options.read_only ? OpenMode::kRead : OpenMode::kReadWrite;
  auto file = fs.Open(path, mode);
  if (!file.ok()) return file.status();
  // Locked before Load looks at the header, so the count and the field list are read under the
  // lock. Writers pass true, readers false.
  Status s = (*file)->Lock(!options.read_only);
  if (s.IsLocked()) return Status::Locked(path + " is in use by another program");
  if (!s.ok()) return s;
  return Load(fs, path, std::move(*file), options.read_only);
}

// Checks the header step by step and builds the table from it; the first failed check returns an
// error and the half-built table is discarded. The file must already be open in the mode that
// read_only says, and the table takes ownership of it. On success the first record is current, or
// the phantom record when the table is empty.
Result<std::unique_ptr<Table>> Table::Load(FileSystem& fs, const std::string& path,
                                           std::unique_ptr<File> file, bool read_only) {
  auto size = file->Size();
  if (!size.ok()) return size.status();
  std::string head;
  Status s = file->ReadAt(0, kHeaderSize, &head);
  if (!s.ok()) return s;
  if (head.size() < static_cast<std::size_t>(kHeaderSize))
    return Status::Corruption(path + ": too short to be a table");
  const auto version = static_cast<std::uint8_t>(head[0]);
  if (version != kVersionPlain && version != kVersionMemo) {
    char buf[8];
    std::snprintf(buf, sizeof buf, "0x%02X", version);
    return Status::Corruption(path + ": not a dBASE III table (version byte " + buf + ")");
  }
  const int header_length = GetU16(head.data() + 8);
  const int record_length = GetU16(head.data() + 10);
  std::uint32_t count = GetU32(head.data() + 4);
  // The least possible is 32 + 32 + 1 = 65: one descriptor and the 0x0D, without the 0x00 that
  // some writers omit.
  if (header_length < kHeaderSize + kDescriptorSize + 1)
    return Status::Corruption(path + ": header length " + Number(header_length) + " is too small");
  if (static_cast<std::uint64_t>(header_length) > *size)
    return Status::Corruption(path + ": header length " + Number(header_length) +
                              " is beyond the end of the file");
  std::string header;
  // The whole header is read again in one piece, because the descriptors are parsed from it and
  // TouchHeader later edits the copy kept in header_.
  s = file->ReadAt(0, static_cast<std::size_t>(header_length), &header);
  if (!s.ok()) return s;
  if (header.size() != static_cast<std::size_t>(header_length))
    return Status::Corruption(path + ": header cut short");

  std::unique_ptr<Table> t(new Table());
  int pos = kHeaderSize;
  // Runs as the offset of the next field, starting at 1 to step over the flag byte; after the loop
  // it is the record length that the fields imply.
  int sum = 1;
  bool has_memo_field = false;
  // The end mark is looked for before a full descriptor is demanded, since the mark may be the
  // last byte of the header. With one field it sits at 64, where no further 32 bytes need to
  // follow.
  while (true) {
    if (pos >= header_length) return Status::Corruption(path + ": the field list has no end mark");
    if (header[static_cast<std::size_t>(pos)] == kFieldTerminator) break;
    if (pos + kDescriptorSize > header_length)
      return Status::Corruption(path + ": the field list runs past the header length");
    const char* d = header.data() + pos;
    FieldDef f;
    // Bounded at 11 because a name that fills its slot has no NUL to stop at.
    const std::size_t name_len = strnlen(d, 11);
    f.name.assign(d, name_len);
    for (char& c : f.name)
      if (IsLowerAscii(c)) c = static_cast<char>(c - 'a' + 'A');
    f.type = IsLowerAscii(d[11]) ? static_cast<char>(d[11] - 'a' + 'A') : d[11];
    // Read as unsigned: a length above 127 would turn negative where char is signed.
    f.len = static_cast<unsigned char>(d[16]);
    f.dec = static_cast<unsigned char>(d[17]);
    if (f.type == 'C') {
      // A C field of 300 characters is stored as length 44 and decimals 1: 44 + 256 * 1 = 300. The
      // decimals are then cleared, as they were only the high byte.
      f.len += 256 * f.dec;
      f.dec = 0;
    }
    // Later code leans on these limits: the 20 for N keeps a number within the 32-byte buffer of
    // SetNumber, the 10 for M matches the pointer SetMemo writes, and a length of at least 1 lets
    // the logical getters read the first byte.
    bool ok = !f.name.empty();
    switch (f.type) {
      case 'C': ok = ok && f.len >= 1; break;
      case 'N': ok = ok && f.len >= 1 && f.len <= 20 && f.dec < f.len; break;
      case 'L': ok = ok && f.len == 1; break;
      case 'D': ok = ok && f.len == 8; break;
      case 'M': ok = ok && f.len == 10; break;
      default: ok = false;
    }
    if (!ok) {
      char buf[96];
      std::snprintf(buf, sizeof buf, ": field %d (\"%s\" type 0x%02X length %d) is not a dBASE III field",
                    static_cast<int>(t->fields_.size()) + 1, f.name.c_str(),
                    static_cast<unsigned char>(d[11]), f.len);
      return Status::Corruption(path + buf);
    }
    has_memo_field = has_memo_field || f.type == 'M';
    // Kept parallel to fields_: entry i is where field i starts in the record. Fields of lengths
    // 10 and 3 get offsets 1 and 11, and leave sum at 14.
    t->offsets_.push_back(sum);
    sum += f.len;
    t->fields_.push_back(std::move(f));
    pos += kDescriptorSize;
  }
  if (t->fields_.empty()) return Status::Corruption(path + ": the table has no fields");
  // Besides catching a damaged header, this makes record_length at least 2, so the division below
  // cannot be by zero.
  if (sum != record_length)
    return Status::Corruption(path + ": record length " + Number(record_length) +
                              " disagrees with its fields (" + Number(sum) + ")");
  const std::uint64_t data_bytes = *size - static_cast<std::uint64_t>(header_length);
  // Rounds down, which drops the end byte: a 99-byte file with a 65-byte header and 11-byte
  // records has 34 data bytes, hence 3 whole records.
  const std::uint64_t whole = data_bytes / static_cast<std::uint64_t>(record_length);
  // Too high a count is refused for writing, since an append would go to a place computed from it
  // and leave a gap. Too low a count is accepted; the bytes past the counted records are ignored
  // until an append replaces them.
  if (count > whole) {
    if (!read_only)
      return Status::Corruption(path + ": the header counts " + Number(count) +
                                " records but the file holds " + Number(whole));
    count = static_cast<std::uint32_t>(whole);  // read what is there
  }

  t->fs_ = &fs;
  t->path_ = path;
  t->file_ = std::move(file);
  t->read_only_ = read_only;
  t->header_ = std::move(header);
  t->record_count_ = count;
  t->header_length_ = header_length;
  t->record_length_ = record_length;
  t->file_size_ = *size;
  // An impossible date is no reason to refuse the table; it becomes a default Date. The year byte
  // counts from 1900, so 101 is 2001.
  t->last_update_ = calendar::Date::FromYmd(1900 + static_cast<unsigned char>(head[1]),
                                            static_cast<unsigned char>(head[2]),
                                            static_cast<unsigned char>(head[3]))
                        .value_or(calendar::Date());
  // The fields decide, not the version byte: a 0x83 table without an M field opens no memo file,
  // and a 0x03 table with one does. ReadMemo and SetMemo use memo_ without a null check because of
  // this.
  if (has_memo_field) {
    auto memo = MemoFile::Open(fs, MemoPathFor(path), read_only);
    if (!memo.ok()) {
      if (memo.status().IsNotFound())
        return Status::NotFound(path + ": its memo file " + MemoPathFor(path) + " is missing");
      return memo.status();
    }
    t->memo_ = std::move(*memo);
  }
  t->record_.assign(static_cast<std::size_t>(record_length), ' ');
  // Must come last, as it relies on the file, the lengths and the count set above.
  s = t->Goto(1);
  if (!s.ok()) return s;
  return t;
}

// The phantom is the position just past the last record. Its buffer is all blanks, so the getters
// still work there and see empty fields, while CheckWritable turns writes away.
void Table::SetPhantom() {
  recno_ = record_count_ + 1;
  record_.assign(static_cast<std::size_t>(record_length_), ' ');
}

// Cuts the blocks of ScanBlocks into single records, deleted ones included. Returning false from
// the callback stops the scan, which still ends with Ok. The view points into the block buffer and
// must not be kept after the callback returns.
Status Table::ScanRecords(const std::function<bool(std::uint32_t, std::string_view)>& each) {
  const auto rl = static_cast<std::size_t>(record_length_);
  return ScanBlocks([&](std::uint32_t first, std::uint32_t n, std::string_view block) {
    for (std::uint32_t k = 0; k < n; ++k) {
      if (!each(first + k, block.substr(k * rl, rl))) return false;
    }
    return true;
  });
}

// Reads straight from the file in record order, leaving the current record and the buffers of
// Fetch as they are. The callback gets the number of the first record, the number of records and
// their bytes.
Status Table::ScanBlocks(const std::function<bool(std::uint32_t, std::uint32_t, std::string_view)>& each) {
  if (broken_) return Broken();
  const auto rl = static_cast<std::size_t>(record_length_);
  const auto per_block = static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / rl));
  for (std::uint32_t first = 1; first <= record_count_; first += per_block) {
    // The last block is cut to what is left: 1000 records at 655 a block are read as 1 to 655 and
    // then 656 to 1000, the second with n = 345.
    const std::uint32_t n = std::min(per_block, record_count_ - first + 1);
    const std::uint64_t offset = static_cast<std::uint64_t>(header_length_) + std::uint64_t{first - 1} * rl;
    std::string block;
    block.swap(scan_);  // kept across calls, and safe from a nested scan
    Status s = file_->ReadAt(offset, n * rl, &block);
    if (!s.ok()) return s;
    // A short read is an error even when some whole records arrived, and the callback sees none of
    // that block. The message names the first incomplete record: with first = 656 and 10 whole
    // records it is 666.
    if (block.size() < n * rl) {
      const auto whole = static_cast<std::uint32_t>(block.size() / rl);
      return Status::Corruption(path_ + ": record " + Number(first + whole) + " is cut short");
    }
    const bool more = each(first, n, block);
    // Hands the buffer back, before the early exit too, so that the next scan reuses its memory.
    scan_.swap(block);
    if (!more) break;
  }
  return Status::Ok();
}

Status Table::Broken() const {
  return Status::IOError(path_ + ": a rewrite did not finish; open the table again");
}

// Makes a record current by copying it into record_, so edits there do not reach the read buffers
// until WriteRecord succeeds in writing them. A number out of range is not an error: it moves to
// the phantom and returns Ok. A failed read also ends on the phantom, but returns the error.
Status Table::Goto(std::uint32_t recno) {
  if (broken_) return Broken();
  if (recno < 1 || recno > record_count_) {
    SetPhantom();
    return Status::Ok();
  }
  std::string_view bytes;
  Status s = Fetch(recno, &bytes);
  if (!s.ok()) {
    SetPhantom();
    return s;
  }
  if (record_.size() == bytes.size()) {
    std::memcpy(record_.data(), bytes.data(), bytes.size());
  } else {
    record_.assign(bytes);
  }
  recno_ = recno;
  return Status::Ok();
}

// Looks at a record without making it current. Unlike Goto it rejects a number out of range. The
// view points into a read buffer, so a later Goto or RecordAt may overwrite it; copy what has to
// last.
Result<std::string_view> Table::RecordAt(std::uint32_t recno) {
  if (broken_) return Broken();
  if (recno < 1 || recno > record_count_)
    return Status::InvalidArgument(path_ + ": no record " + Number(recno));
  std::string_view bytes;
  Status s = Fetch(recno, &bytes);
  if (!s.ok()) return s;
  return bytes;
}

// Finds a record in one of two buffers or reads it in. window_ is filled by sequential moves and
// near_ by jumps, so jumping about does not throw away a read-ahead. Callers must have checked
// that recno lies in 1..record_count_.
Status Table::Fetch(std::uint32_t recno, std::string_view* bytes) {
  const auto rl = static_cast<std::size_t>(record_length_);
  // Compared before last_read_ is updated. The update happens on hits as well, so a run through
  // the buffer still counts as sequential when it reaches the end.
  const bool next = recno == last_read_ + 1;
  last_read_ = recno;
  if (recno >= window_first_ && recno < window_first_ + window_count_) {
    *bytes = std::string_view(window_).substr((recno - window_first_) * rl, rl);
    return Status::Ok();
  }
  if (!next) {
    // A move elsewhere (a step in index order, a seek) keeps the window:
    // moves in index order mostly come back into it.  The few kilobytes
    // around the record are kept beside it, so that the moves that go to
    // and fro -- a list in item order whose heading rows were written
    // first comes back to them after each heading -- read each place once.
    if (recno < near_first_ || recno >= near_first_ + near_count_) {
      const auto per_block = static_cast<std::uint32_t>(std::max<std::size_t>(1, kNearBytes / rl));
      // Blocks start at fixed places rather than at the record, so neighbours on either side share
      // one. At 100 bytes a record there are 40 per block, and record 95 gives 94 / 40 * 40 + 1 =
      // 81, the block 81 to 120.
      const std::uint32_t first = (recno - 1) / per_block * per_block + 1;
      const std::uint32_t n = std::min(per_block, record_count_ - first + 1);
      Status s = file_->ReadAt(static_cast<std::uint64_t>(header_length_) + std::uint64_t{first - 1} * rl,
                               n * rl, &near_);
      // A short read is good enough if it includes the wanted record; only the whole records are
      // then counted as present.
      const auto whole = static_cast<std::uint32_t>(near_.size() / rl);
      if (!s.ok() || first + whole <= recno) {
        // The read may already have overwritten near_, so the old range no longer describes its
        // bytes and must go.
        near_count_ = 0;
        return s.ok() ? Status::Corruption(path_ + ": record " + Number(recno) + " is cut short") : s;
      }
      near_first_ = first;
      near_count_ = whole;
    }
    *bytes = std::string_view(near_).substr((recno - near_first_) * rl, rl);
    return Status::Ok();
  }
  // Read ahead when moving on to the next record: scans then cost one
  // read per 64 KiB.
  std::uint32_t n = static_cast<std::uint32_t>(std::max<std::size_t>(1, kWindowBytes / rl));
  // Stops at the last counted record, so that the end byte and anything after it are not taken for
  // records.
  n = std::min(n, record_count_ - recno + 1);
  Status s = file_->ReadAt(static_cast<std::uint64_t>(header_length_) + std::uint64_t{recno - 1} * rl,
                           n * rl, &window_);
  if (!s.ok() || window_.size() < rl) {
    window_count_ = 0;
    return s.ok() ? Status::Corruption(path_ + ": record " + Number(recno) + " is cut short") : s;
  }
  window_first_ = recno;
  window_count_ = static_cast<std::uint32_t>(window_.size() / rl);
  *bytes = std::string_view(window_).substr(0, rl);
  return Status::Ok();
}

// Zero counts make both range checks in Fetch fail, which forces a fresh read; the buffers keep
// their memory.
void Table::ForgetReadAhead() {
  window_count_ = 0;
  near_count_ = 0;
}

// Returns the position in fields_, or -1 when there is no such field. Of several equal names the
// first wins.
int Table::FieldIndex(std::string_view name) const {
  // Names are stored and mostly asked for in upper case: an exact match
  // is tried first, the comparison without case only when none is found.
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (fields_[i].name == name) return static_cast<int>(i);
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (EqualsIgnoreCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

double Table::GetNumber(int i) const { return ParseNumber(Raw(i)); }

RecordLayout::RecordLayout(std::vector<FieldDef> fields) : fields_(std::move(fields)) {
  // Follows the same rule as the offsets in Load, so the fields must be given in record order.
  std::size_t offset = 1;  // after the deletion flag
  for (const FieldDef& f : fields_) {
    offsets_.push_back(offset);
    offset += static_cast<std::size_t>(f.len);
  }
}

int RecordLayout::Find(std::string_view name) const {
  for (std::size_t i = 0; i < fields_.size(); ++i)
    if (EqualsIgnoreCase(fields_[i].name, name)) return static_cast<int>(i);
  return -1;
}

double RecordLayout::Number(std::string_view record, int i) const { return ParseNumber(Raw(record, i)); }

namespace {
// Whatever is not one of these letters counts as false, blank and '?' included.
bool IsTrue(char c) { return c == 'T' || c == 't' || c == 'Y' || c == 'y'; }
}  // namespace

bool RecordLayout::Logical(std::string_view record, int i) const { return IsTrue(Raw(record, i)[0]); }

bool Table::GetLogical(int i) const { return IsTrue(Raw(i)[0]); }

// Blank or malformed text gives a default Date instead of an error.
calendar::Date Table::GetDate(int i) const {
  return calendar::FromDtos(Raw(i)).value_or(calendar::Date());
}

// Returns 0 for a blank, malformed or too large pointer alike; ReadMemo looks at the raw bytes to
// tell them apart. Ten digits fit easily in 64 bits, so the sum cannot wrap before the 32-bit
// limit is checked.
std::uint32_t Table::MemoBlock(int i) const {
  std::uint64_t block = 0;
  for (char c : Raw(i)) {
    // Skipping padding wherever it stands accepts left-aligned and NUL-padded pointers as well:
    // "17" followed by blanks reads as 17.
    if (c == ' ' || c == '\0') continue;
    if (c < '0' || c > '9') return 0;
    block = block * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return block > 0xFFFFFFFFu ? 0 : static_cast<std::uint32_t>(block);
}

// Reads the memo of the current record. A blank pointer, as on the phantom record, gives empty
// text and Ok, without touching the memo file.
Status Table::ReadMemo(int i, std::string* out) {
  out->clear();
  if (broken_) return Broken();
  if (fields_[static_cast<std::size_t>(i)].type != 'M')
    return Status::InvalidArgument(path_ + ": " + fields_[static_cast<std::size_t>(i)].name +
                                   " is not a memo field");
  const std::string_view raw = Raw(i);
  if (raw.find_first_not_of(std::string_view(" \0", 2)) == std::string_view::npos) return Status::Ok();
  const std::uint32_t block = MemoBlock(i);
  if (block == 0) {
    // All zeros is how some writers say "no memo"; anything else is junk.
    if (raw.find_first_not_of(" 0") == std::string_view::npos) return Status::Ok();
    return Status::Corruption(path_ + ": record " + Number(recno_) + " has a bad memo pointer in " +
                              fields_[static_cast<std::size_t>(i)].name);
  }
  return memo_->Read(block, out);
}

// The common gate of the setters. A negative field skips the type check, which is how SetDeleted
// asks about the record alone. Writing at the phantom has to be refused because its offset is that
// of the end byte after the last record.
Status Table::CheckWritable(int field, char type) const {
  if (broken_) return Broken();
  if (read_only_) return Status::InvalidArgument(path_ + " is open for reading only");
  if (at_phantom())
    return Status::InvalidArgument(path_ + ": no current record (end of file)");
  if (field >= 0) {
    const FieldDef& f = fields_[static_cast<std::size_t>(field)];
    if (f.type != type)
      return Status::InvalidArgument(path_ + ": field " + f.name + " is of type " +
                                     std::string(1, f.type));
  }
  return Status::Ok();
}

// Writes only bytes 1 to 7, the date and the count. When the count is unchanged and the date is
// already today's, nothing is written, so many edits on one day cost one header write.
Status Table::TouchHeader(bool count_changed) {
  const calendar::Date today = calendar::Date::Today();
  if (!count_changed && today == last_update_) return Status::Ok();
  char bytes[8];
  std::memcpy(bytes, header_.data(), 8);
  PutDateAndCount(bytes, today, record_count_);
  Status s = file_->WriteAt(1, std::string_view(bytes + 1, 7));
  if (!s.ok()) return s;
  // The copies in memory change only after the write went through, so a failed update is tried
  // again by the next one.
  std::memcpy(header_.data(), bytes, 8);
  last_update_ = today;
  return Status::Ok();
}

Status Table::WriteRecord() {
  const auto rl = static_cast<std::size_t>(record_length_);
  Status s = file_->WriteAt(
      static_cast<std::uint64_t>(header_length_) + std::uint64_t{recno_ - 1} * rl, record_);
  if (!s.ok()) return s;
  // Buffered copies are patched rather than dropped, which keeps a read-and-edit loop from reading
  // its block again. Both are checked because the two ranges can overlap.
  if (recno_ >= window_first_ && recno_ < window_first_ + window_count_)
    window_.replace((recno_ - window_first_) * rl, rl, record_);
  if (recno_ >= near_first_ && recno_ < near_first_ + near_count_)
    near_.replace((recno_ - near_first_) * rl, rl, record_);
  return TouchHeader(false);
}

namespace {

// Puts `bytes` into the field at record[offset .. offset+len) and writes the
// record, restoring the old bytes when the write fails.
template <typename Write>
Status ReplaceBytes(std::string& record, int offset, int len, std::string_view bytes, Write write) {
  char old[256];
  std::string old_long;
  const auto off = static_cast<std::size_t>(offset);
  const auto n = static_cast<std::size_t>(len);
  const bool small = n <= sizeof old;
  if (small)
    std::memcpy(old, record.data() + off, n);
  else
    old_long.assign(record, off, n);
  record.replace(off, n, bytes);
  Status s = write();
  if (!s.ok()) record.replace(off, n, small ? std::string_view(old, n) : std::string_view(old_long));
  return s;
}

}  // namespace

Status Table::SetString(int i, std::string_view text) {
  Status s = CheckWritable(i, 'C');
  if (!s.ok()) return s;
  const auto len = static_cast<std::size_t>(fields_[static_cast<std::size_t>(i)].len);
  // Longer text is cut without an error and shorter text is padded: "AB" in a field of 4 is stored
  // as "AB" and two blanks.
  scratch_.assign(text.substr(0, len));
  scratch_.resize(len, ' ');
  return ReplaceBytes(record_, offsets_[static_cast<std::size_t>(i)], static_cast<int>(len), scratch_,
                      [this] { return WriteRecord(); });
}

Status Table::SetNumber(int i, double value) {
  Status s = CheckWritable(i, 'N');
  if (!s.ok()) return s;
  const FieldDef& f = fields_[static_cast<std::size_t>(i)];
  char buf[32];
  // A value too wide for the field is an error and leaves the record unchanged, instead of storing
  // a shortened number.
  if (!FormatNumber(value, f.len, f.dec, buf)) {
    char msg[96];
    std::snprintf(msg, sizeof msg, ": %.*f does not fit field %s (N %d.%d)", f.dec, value,
                  f.name.c_str(), f.len, f.dec);
    return Status::InvalidArgument(path_ + msg);
  }
  return ReplaceBytes(record_, offsets_[static_cast<std::size_t>(i)], f.len,
                      std::string_view(buf, static_cast<std::size_t>(f.len)),
                      [this] { return WriteRecord(); });
}

Status Table::SetLogical(int i, bool value) {
  Status s = CheckWritable(i, 'L');
  if (!s.ok()) return s;
  return ReplaceBytes(record_, offsets_[static_cast<std::size_t>(i)], 1, value ? "T" : "F",
                      [this] { return WriteRecord(); });
}

Status Table::SetDate(int i, const calendar::Date& date) {
  Status s = CheckWritable(i, 'D');
  if (!s.ok()) return s;
  const std::string text = calendar::Dtos(date);
  if (text.size() != 8) return Status::InvalidArgument(path_ + ": date out of range");
  return ReplaceBytes(record_, offsets_[static_cast<std::size_t>(i)], 8, text,
                      [this] { return WriteRecord(); });
}

// Empty text stores a blank pointer and adds nothing to the memo file. Other text is appended as a
// new memo, and the record is then pointed at it.
Status Table::SetMemo(int i, std::string_view text) {
  Status s = CheckWritable(i, 'M');
  if (!s.ok()) return s;
  char pointer[11] = "          ";
  if (!text.empty()) {
    // The text first: until the record points at it, the old memo stands.
    auto block = memo_->Append(text);
    if (!block.ok()) return block.status();
    // Right-aligned in ten places, so block 17 becomes eight blanks and "17". The largest 32-bit
    // number, 4294967295, has ten digits and just fits.
    std::snprintf(pointer, sizeof pointer, "%10u", *block);
  }
  return ReplaceBytes(record_, offsets_[static_cast<std::size_t>(i)], 10, std::string_view(pointer, 10),
                      [this] { return WriteRecord(); });
}

// Only the flag byte changes; the record keeps its number and its fields, so passing false brings
// it back.
Status Table::SetDeleted(bool deleted) {
  Status s = CheckWritable(-1, 0);
  if (!s.ok()) return s;
  return ReplaceBytes(record_, 0, 1, deleted ? "*" : " ", [this] { return WriteRecord(); });
}

// Adds a blank record and makes it current. If a step fails, the count and the current record stay
// as they were.
Status Table::AppendBlank() {
  if (broken_) return Broken();
  if (read_only_) return Status::InvalidArgument(path_ + " is open for reading only");
  if (record_count_ == 0xFFFFFFFFu) return Status::InvalidArgument(path_ + " is full");
  const auto rl = static_cast<std::size_t>(record_length_);
  // The new record starts on the old end byte. With a 65-byte header and three 11-byte records
  // that is 65 + 33 = 98; the blanks fill 98 to 108, the new end byte goes to 109 and the file
  // ends at 110.
  const std::uint64_t offset =
      static_cast<std::uint64_t>(header_length_) + std::uint64_t{record_count_} * rl;
  scratch_.assign(rl, ' ');
  scratch_.push_back(kEndOfFile);
  // The record and the end byte first, the count after them: a crash in
  // between leaves a record the header does not count, which the next
  // append overwrites.
  Status s = file_->WriteAt(offset, scratch_);
  if (!s.ok()) return s;
  const std::uint64_t end = offset + rl + 1;
  if (file_size_ > end) {
    s = file_->Truncate(end);  // drop anything a crashed writer left behind
    if (!s.ok()) return s;
  }
  file_size_ = end;
  // Raised before TouchHeader, which takes the count to write from this member, and lowered again
  // if that fails.
  ++record_count_;
  s = TouchHeader(true);
  if (!s.ok()) {
    --record_count_;
    return s;
  }
  ForgetReadAhead();
  recno_ = record_count_;
  // The record was just written as blanks, so the buffer can be set without reading it back.
  record_.assign(rl, ' ');
  return Status::Ok();
}

}  // namespace xbase
