// Workspace: the six work areas through which the whole program works on
// its tables, as an xBase runtime offers them.
//
// Each area holds at most one open table (a .DBF, its .DBT memo file when
// the table has memo fields) with its open indexes (.NTX).  One area is
// current; every table operation below acts on the current area.  Areas are
// numbered 1 to 6; in expressions they are also named by the letters A to F
// and by their alias, the table's base name in upper case (MASSHOP).
//
// Paths are whatever the FileSystem given to the constructor takes (the
// program passes its DOS paths through the DOS layer).  A name without an
// extension gets the usual one: ".DBF" for tables, ".NTX" for indexes.
//
// Record pointer rules (the xBase ones):
//  - Records are numbered 1 .. LastRec().  The phantom record is number
//    LastRec() + 1: Eof() is true there and every field reads blank (text and
//    dates blank, numbers 0, logicals false, memos "").
//  - A record is visible unless it is deleted while SET DELETED is on, or the
//    area's filter is false on it.  GoTop, GoBottom, Skip and Seek move over
//    visible records only; Goto goes to any record number.
//  - GoTop / GoBottom on an area without visible records: phantom record,
//    Eof() and Bof() both true.
//  - Skip(n > 0) past the last visible record: phantom record, Eof() true.
//    Skip(n < 0) past the first visible record: on the first visible record,
//    Bof() true.  Skip(-1) from the phantom record goes to the last visible
//    record.  Skip(0) re-reads the current record.
//  - Goto(n) with n outside 1 .. LastRec(): phantom record, Eof() and Bof()
//    both true.
//  - Every move clears Bof() unless the move itself sets it.
//  - Order is that of the controlling index (the first one opened), or
//    record-number order without an index.
//
// Durability: every change (append, field assignment, delete mark, pack,
// zap, index update) has reached the operating system when the call returns.
// PACK, ZAP, INDEX ON and CREATE write new files under scratch names (each
// created exclusively, never over an existing name or through a link),
// sync them and rename them over the old ones, so a failure at any moment
// leaves each file old or new and whole.  To replace several files as one
// (a table, its memo file and its indexes, or several tables), PackAside,
// ZapAside and IndexAside write the new files under names the caller's
// ScratchNamer gives and rename nothing; the caller puts them in place with
// a commit of its own and then calls TakeRewritten.
//
// Locking: an open table holds an advisory lock on its .DBF and an open
// index on its .NTX; a second program, a second Workspace, or another area
// of this one opening the same table gets Status::Locked.
//
// Errors: every operation that can fail returns a Status or a Result and
// never throws.  Operations on an area without a table, unknown field names,
// bad expressions and values that do not fit their field are errors
// (InvalidArgument), as are damaged files (Corruption) and failures of the
// file system (IOError).  After a failed operation the area stays usable
// and its files are whole; after a failed move the record pointer may be on
// any record.
//
// Thread safety: none; one thread uses a Workspace.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "xbase/dbf.h"
#include "xbase/expr.h"
#include "xbase/file_system.h"
#include "xbase/status.h"
#include "xbase/table_append.h"
#include "xbase/value.h"

namespace xbase {

class Workspace {
 public:
  static constexpr int kAreas = 6;

  // `fs` must outlive the Workspace.  Area 1 is current, every area empty.
  explicit Workspace(FileSystem& fs);
  ~Workspace();  // closes every area
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // ---- Areas ---------------------------------------------------------------

  // SELECT n: makes area n (1 .. 6) current.  InvalidArgument otherwise.
  Status Select(int area);
  int selected() const;
  // True when the current area holds a table.
  bool Used() const;
  // The current area's alias (base name of the table in upper case), or ""
  // when the area is empty.
  std::string Alias() const;

  // USE path: opens the table in the current area, closing what was there
  // (table, indexes, filter and relation) first.  Its memo file is opened
  // when the table has memo fields.  No index is open; the pointer goes to
  // the top (the first visible record).  NotFound when the file (or its
  // memo file) is missing, Corruption when it is damaged, Locked when
  // another program or area holds it; the area is then left empty.
  Status Use(const std::string& path);
  // USE without a file: closes the current area (table and indexes, filter
  // and relations from or into it).  Closing an empty area is fine.
  void CloseArea();
  // CLOSE ALL: closes every area; area 1 becomes current.
  void CloseAll();

  // ---- Indexes -------------------------------------------------------------

  // SET INDEX TO paths: closes the area's open indexes and opens these; the
  // first controls the order, all are kept current on append and on every
  // field assignment.  An empty list only closes.  The pointer goes to the
  // top.  An index keeps the key size and layout of its file's header (an
  // old file's key size 9 for the menu key stays 9; keys are cut to it).
  // Each file is checked whole when opened (Corruption naming it).  On
  // failure no index is open.
  Status SetIndex(const std::vector<std::string>& paths);
  // INDEX ON key_expr TO path: builds a new index file over all records
  // (deleted ones included), replacing any old file of that name, then
  // closes the area's other indexes and opens the new one alone as the
  // controlling index, and goes to the top.  The key width is chosen so that
  // no key of the expression is ever cut short.  On failure the old file (if
  // any) is whole and the area's indexes are as they were.
  Status IndexOn(std::string_view key_expr, const std::string& path);

  // ---- Moving --------------------------------------------------------------

  Status GoTop();
  Status GoBottom();
  Status Goto(std::uint32_t recno);
  Status Skip(long n = 1);
  // SEEK value in the controlling index: the first visible record whose key
  // equals `key` (a text key may be shorter than the index key: it then
  // matches the keys that begin with it; with SET EXACT on it is padded
  // with blanks and must match whole).  Numbers and dates match the key as
  // the index stores them (an old index's short key: cut the same way).  Not
  // found: phantom record, Eof() true, result false (there is no soft
  // seek).  InvalidArgument without an index or when the value's type is not
  // the index key's.
  Result<bool> Seek(const Value& key);

  // RECNO(): the current record number (LastRec() + 1 on the phantom
  // record; 0 when the area is empty).
  std::uint32_t Recno() const;
  // LASTREC(): number of records, deleted ones included.
  std::uint32_t LastRec() const;
  bool Eof() const;  // also true when no table is in use
  bool Bof() const;  // also true when no table is in use
  // RECSIZE(): bytes of one record (deletion flag included); 0 when empty.
  int RecSize() const;
  // The structure of the current table (empty when the area is empty), for
  // copying records between tables field by field.
  std::vector<FieldDef> Fields() const;

  // ---- Fields of the current record ------------------------------------------
  // Names in any case.  On the phantom record every field reads blank.

  Result<Value> Get(std::string_view field) const;
  Result<std::string> GetStr(std::string_view field) const;  // C (blank-padded) and M
  Result<double> GetNum(std::string_view field) const;       // N
  Result<calendar::Date> GetDate(std::string_view field) const;  // D
  Result<bool> GetBool(std::string_view field) const;        // L
  Result<std::string> GetMemo(std::string_view field) const;  // M: the memo's text
  // The current record as stored: the deletion flag, then the fields back to
  // back in the order of Fields(), undecoded (C padded, N right-aligned, M
  // the memo's block number).  For scans that look at the bytes of many
  // records; valid until the pointer moves.  Blanks on the phantom record,
  // empty when the area is empty.
  std::string_view RecordBytes() const;
  // Every record of the current area as RecordBytes would give it, in record
  // order, read in large blocks without moving the pointer (each may move
  // it), until each returns false.  For scans over the bytes of a whole table.
  Status ScanRecords(const std::function<bool(std::uint32_t, std::string_view)>& each);
  // The same a block at a time: each(first, count, bytes) with the records
  // first .. first+count-1 back to back in `bytes` (Table::ScanBlocks).
  Status ScanBlocks(const std::function<bool(std::uint32_t, std::uint32_t, std::string_view)>& each);
  // Every visible record of the current area in the area's order (the
  // controlling index, else record order), as RecordBytes would give it,
  // from the top until each returns false -- what GoTop and Skip would visit,
  // without moving the pointer and without the related areas following.
  // The pointer is the same afterwards, also on failure.  For printouts and
  // scans that read many records in order.  REQUIRES: each changes nothing
  // in this area (pointer, table, indexes, filter).
  Status ScanInOrder(const std::function<bool(std::uint32_t, std::string_view)>& each);

  // REPLACE field WITH value: stores the value in the current record and
  // writes it; every open index moves the record to its new key at once.
  // Text longer than a C field is cut to it; a number too wide for its N
  // field is InvalidArgument and nothing is stored; a memo text is written
  // to new blocks of the memo file before the record points at it.  The
  // value's type must be the field's (C and M take text).  InvalidArgument
  // on the phantom record.  The pointer stays on the record, even when a
  // filter now hides it.
  Status Replace(std::string_view field, const Value& value);
  Status ReplaceStr(std::string_view field, std::string_view text);  // C, M
  Status ReplaceNum(std::string_view field, double number);          // N
  Status ReplaceDate(std::string_view field, const calendar::Date& date);  // D
  Status ReplaceBool(std::string_view field, bool flag);             // L

  // ---- Records ---------------------------------------------------------------

  // APPEND BLANK: adds a record with numbers 0, logicals false, text, dates
  // and memos blank; it becomes current (even when a filter hides it) and
  // is entered in every open index.
  Status AppendBlank();
  // DELETE / RECALL: set and clear the deletion mark of the current record.
  // On the phantom record they do nothing.  The pointer stays.
  Status Delete();
  Status Recall();
  bool Deleted() const;  // DELETED(); false on the phantom record
  // PACK: removes the deleted records (renumbering the rest), compacts the
  // memo file to the memos still referenced, rebuilds every open index (in
  // its file's key size), and goes to the top.  The new indexes are written
  // before the table and put in place after it; a failure before the
  // table's rewrite leaves table and indexes as they were.
  Status Pack();
  // ZAP: removes every record, empties the memo file and the open indexes.
  Status Zap();
  // ---- Rewrites put in place by the caller -------------------------------
  // PACK / ZAP of the current area written as new files: the table (and
  // memo file) and every open index rebuilt, each a new file named by
  // `namer` (which must not exist), complete and synced.  *moves gets the
  // renames that put them in place, the indexes' first, then the memo
  // file's, the table's last.  Nothing is renamed and the area goes on with
  // its old files (the pointer stays) until TakeRewritten; closing the area
  // drops the new files' handles without removing them (the caller's
  // names, the caller's files).  With `keep`, PACK also leaves out the
  // records it refuses.  On failure nothing new is left and nothing is
  // pending.  InvalidArgument while a table rewrite of the area is pending.
  Status PackAside(ScratchNamer& namer, std::vector<FileMove>* moves, const RecordFilter& keep = {});
  Status ZapAside(ScratchNamer& namer, std::vector<FileMove>* moves);
  // INDEX ON key_expr TO path written as a new file named by `namer`;
  // *moves gets its rename.  After TakeRewritten the area's indexes are the
  // ones written aside (in the order written, the first controlling).
  Status IndexAside(std::string_view key_expr, const std::string& path, ScratchNamer& namer,
                    std::vector<FileMove>* moves);
  // After the caller made every move of the area's rewrite: the area goes
  // on with the new files under their real names (their locks stay with
  // them) and goes to the top.
  Status TakeRewritten();

  // COUNT: the number of visible records of the area.  The pointer stays.
  Result<std::uint32_t> Count();
  // Batched APPEND into the current area's table (xbase/table_append.h):
  // whole records in few writes, and a way back to the table as it was.
  // InvalidArgument when the area is empty or has an index open (appended
  // records enter no index; the caller builds it afterwards with IndexOn).
  // REQUIRES: the area's table stays open, and nothing else changes it,
  // while the appender is in use.
  Result<TableAppender> StartAppend(std::size_t batch_bytes = TableAppender::kDefaultBatchBytes);

  // ---- Settings ----------------------------------------------------------------

  // SET DELETED ON / OFF (all areas; off at start).
  void SetDeleted(bool on);
  bool deleted_hidden() const;
  // SET EXACT ON / OFF (all areas, off at start): with it on, "=" between
  // texts and text SEEKs compare whole values (trailing blanks ignored)
  // rather than the right operand's length.
  void SetExact(bool on);
  bool exact() const;
  // Memory variables for key, filter and relation expressions (VariableLookup
  // of expr.h: name in upper case, as ST_DATE; nullopt when undefined, and
  // the expression then fails naming it).  None at start.
  void SetVariables(VariableLookup lookup);

  // SET FILTER TO expr for the current area ("" clears it).  A bad
  // expression, or one that is not logical on the blank record, is
  // InvalidArgument naming the expression and the position, and leaves the
  // old filter.  A fault that shows only on some record (an undefined
  // memory variable behind a false .AND.) is reported by the move that
  // meets it.  The pointer does not move (as in xBase; callers GoTop).
  Status SetFilter(std::string_view expr);
  // SET RELATION TO key_expr INTO area: whenever the current area's pointer
  // moves (or a field of it is assigned), area `into_area` seeks the key's
  // value in its controlling index (without an index: goes to the record
  // number the key gives); when not found it sits on its phantom record.
  // When the parent is on its phantom record, so is the child.  The child
  // is positioned at once.  One relation per area; "" clears it; closing
  // either area ends it.  InvalidArgument for a bad expression, an empty or
  // the same area, or a chain of relations that would come back.
  Status SetRelation(std::string_view key_expr, int into_area);

  // ---- Creating tables ---------------------------------------------------------

  // CREATE path: makes an empty structure-extended table (FIELD_NAME C 10,
  // FIELD_TYPE C 1, FIELD_LEN N 3, FIELD_DEC N 3) replacing any old file,
  // and leaves it open in the current area.
  Status Create(const std::string& path);
  // CREATE path FROM structure_path: makes an empty table whose fields are
  // the records of the structure-extended table (deleted records skipped),
  // with its memo file when one field is M, replacing any old files, and
  // leaves it open in the current area (whatever was there is closed first;
  // the structure table may be open in that area).  InvalidArgument when the
  // structure describes no valid table.
  Status CreateFrom(const std::string& path, const std::string& structure_path);

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace xbase
