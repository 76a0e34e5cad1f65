// NTX index files: the B-tree indexes of the DOS compiler family, byte for
// byte (header page and 1024-byte pages; layout in src/ntx_format.h), so
// that files written by the old platform open here and ours open there.
//
// An index maps keys -- byte strings of the header's fixed key size,
// compared as unsigned bytes (reversed for a descending index) -- to record
// numbers.  Equal keys are kept in record-number order by a full build; a
// key inserted later goes after the equal keys already there.
//
// Durability: every change has been written to the operating system when the
// call returns.  A build (NtxBuilder, NtxIndex::Create) writes a new file
// beside the old one, syncs it, renames it over the old one and syncs the
// directory, so a failure at any moment leaves the old file or the new one
// whole.
//
// Robustness: a damaged or foreign file gives Status Corruption naming the
// file (and the page), never a crash.  An index opened for writing is
// checked whole first; one opened read-only is checked page by page as it is
// read.  After any Corruption the object refuses every further change, so
// nothing is ever written to a file that failed its checks.
//
// Thread safety: none.  One NtxIndex per open file; cursors on it are
// used from the same thread.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "xbase/expr.h"
#include "xbase/file_system.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase {

// The header page's fields.
struct NtxHeader {
  std::uint16_t signature = 6;     // 6; 7 with a FOR condition; 3 in old files
  std::uint16_t version = 1;       // update counter: 1 when created
  std::uint32_t root = 1024;       // byte offset of the root page
  std::uint32_t next_free = 0;     // kept as found; 0 in files we create
  std::uint16_t key_size = 0;      // bytes of every key (item size - 8)
  std::uint16_t decimals = 0;      // decimals of a numeric key
  std::uint16_t max_keys = 0;      // keys per page at most
  std::uint16_t half_keys = 0;     // as stored (we keep pages at least max_keys / 2 full)
  std::string key_expr;            // the key expression's text
  bool unique = false;             // only the first record of each key is indexed
  bool descending = false;         // keys in descending byte order
  std::string for_expr;            // FOR condition (signature 7), else ""
};

// The largest key size of an index we create.
constexpr std::uint16_t kNtxMaxKeySize = 250;

// Keys per page as this family computes it from the key size:
// m = floor(1022 / (key_size + 10)) - 1, less one when m is odd and above 2
// (key 4 -> 72, 7 -> 58, 8 -> 54, 10 -> 50, 20 -> 32).
std::uint16_t NtxMaxKeys(std::uint16_t key_size);

// The key bytes of a value for an index of that key size and decimals:
//  text: cut or padded with blanks to key_size;
//  number: STR(value, key_size, decimals) with leading blanks as "0"; a
//    negative value has its "-" as "0" too and every digit d as the byte
//    0x2C - d, so byte order is numeric order (-12.5 in 7.1: ",,,+*.'");
//  date: DTOS ("YYYYMMDD", the blank date 8 blanks), logical: "T" or "F",
//    cut or padded with blanks to key_size.
std::string NtxKey(const Value& value, std::uint16_t key_size, std::uint16_t decimals);

// The key size and decimals of a new index for a key of this shape (see
// ShapeOf in expr.h): the widest value the expression can give, so no key is
// ever cut short -- the menu key (dtos(date)+alltrim(str(order))) gets 10
// bytes where the old platform gave 9.  Text keys are at least 1 byte and at
// most kNtxMaxKeySize (longer keys are cut to it).
struct NtxKeyFormat {
  std::uint16_t key_size = 0;
  std::uint16_t decimals = 0;
};
NtxKeyFormat NtxKeyFormatFor(const KeyShape& shape);

// What a new index file holds.
struct NtxSpec {
  std::string key_expr;        // stored in the header; at most 255 bytes
  std::uint16_t key_size = 0;  // 1 .. kNtxMaxKeySize
  std::uint16_t decimals = 0;
  bool unique = false;
  bool descending = false;
  std::string for_expr;        // "" or the FOR condition (the caller filters)
};

struct NtxEntry {
  std::string key;  // cut or padded with blanks to the key size
  std::uint32_t recno = 0;
};

// How a build uses memory and scratch files.  The defaults suit any table:
// the memory of a build stays near the budget however many entries it has.
struct NtxBuildOptions {
  // Bytes of entries (key size + 12 each) held in memory; when they are
  // full they are sorted and written to a scratch file as one run.
  std::size_t memory_budget = std::size_t{1} << 20;  // 1 MiB
  // Runs merged in one pass (at least 2); with more, the oldest runs are
  // first merged into longer ones.  Each costs one read buffer.
  std::size_t merge_width = 16;
};

// The options of builds given none (NtxBuilder::Start without options,
// NtxIndex::Create, the work areas' INDEX ON and PACK).  Tests shrink them to
// force many runs; nothing else changes them.  Not thread-safe.
NtxBuildOptions& TEST_NtxBuildDefaults();

struct NtxPage;  // a decoded page, private to the implementation

class NtxIndex {
 public:
  // Opens an existing index file.  The header's key size, decimals and page
  // geometry are kept and the file is maintained in that form.  With
  // `writable` the file is opened read-write, locked exclusively (Locked when
  // another program holds it) and its whole tree is checked (Corruption
  // naming the file on any fault).  NotFound / IOError from the file system.
  static Result<std::unique_ptr<NtxIndex>> Open(FileSystem& fs, const std::string& path,
                                                bool writable);

  // INDEX ON from entries already gathered: the same as feeding them, in
  // any order, to an NtxBuilder with the default build options (see there).
  static Result<std::unique_ptr<NtxIndex>> Create(FileSystem& fs, const std::string& path,
                                                  const NtxSpec& spec,
                                                  std::vector<NtxEntry> entries);

  ~NtxIndex();
  NtxIndex(const NtxIndex&) = delete;
  NtxIndex& operator=(const NtxIndex&) = delete;

  const NtxHeader& header() const { return header_; }
  const std::string& path() const { return path_; }
  // The file was renamed to `path` (a scratch file put in place by its
  // caller): the index goes by that name from now on.
  void Renamed(std::string path) { path_ = std::move(path); }
  std::uint16_t key_size() const { return header_.key_size; }
  // The key cut or padded with blanks to the key size.
  std::string Normalize(std::string_view key) const;

  // Adds (key, recno) after the equal keys already there.  With a unique
  // index a key that is already there is not added (Ok).  REQUIRES: opened
  // writable.  Corruption if the pages met are damaged (nothing written).
  Status Insert(std::string_view key, std::uint32_t recno);
  // Removes the entry (key, recno).  NotFound when there is none (nothing
  // written; with a unique index a record whose key was already there when
  // it was added is not in the index).  REQUIRES: opened writable.
  Status Remove(std::string_view key, std::uint32_t recno);

  // Walks the whole tree checking it: pages inside the file and reached once,
  // key counts within the page size, item offsets inside the page, leaf and
  // branch links not mixed, all leaves at one depth, keys in order.  Returns
  // the number of keys; Corruption naming the file and page otherwise.
  Result<std::uint64_t> Verify();

  // Every entry's record number in the order a cursor steps through them,
  // from the first until `each` returns false: a read of the whole index
  // without a cursor's stepping.  REQUIRES: each changes
  // nothing in this index.  Corruption / IOError as the pages are read.
  Status WalkInOrder(const std::function<bool(std::uint32_t recno)>& each);

  // Bumped by every change; cursors use it to find their place again.
  std::uint64_t generation() const { return generation_; }

 private:
  Status WalkFrom(std::uint32_t offset, std::size_t depth,
                  const std::function<bool(std::uint32_t recno)>& each, bool* go_on);
  friend class NtxCursor;
  friend class NtxBuilder;
  NtxIndex(FileSystem& fs, std::string path, std::unique_ptr<File> file, bool writable);

  static Result<std::unique_ptr<NtxIndex>> OpenFile(FileSystem& fs, const std::string& path,
                                                    bool writable, bool check);
  Status Init(bool check);
  // The page at `offset`, expected `depth` levels below the root.
  Result<std::shared_ptr<const NtxPage>> Page(std::uint32_t offset, std::size_t depth);
  int Compare(std::string_view page_key, std::string_view key) const;
  Status Fail(Status s);  // remembers a Corruption or IOError and returns it
  Status Writable() const;
  Status CheckSubtree(std::uint32_t offset, std::size_t depth, std::vector<bool>& seen,
                      std::string* last_key, std::uint64_t* count);

  struct Edit;  // the pages one Insert or Remove changes
  Status Commit(Edit& edit);

  FileSystem& fs_;
  std::string path_;
  std::unique_ptr<File> file_;
  bool writable_;
  Status broken_;                 // not ok: every further change is refused
  NtxHeader header_;
  std::uint64_t file_size_ = 0;   // bytes, pages appended at the next 1024 boundary
  std::size_t height_ = 1;        // levels from the root to the leaves
  std::uint64_t generation_ = 0;
  std::vector<std::uint32_t> free_pages_;  // pages emptied in this session, reused by splits
  std::unordered_map<std::uint32_t, std::shared_ptr<const NtxPage>> cache_;
};

// INDEX ON, streamed: entries are added one at a time, in any order, and
// Finish writes the index file.  The entries are sorted by key, equal keys
// by record number (with spec.unique only the first record of each key is
// kept), in sorted runs of at most options.memory_budget bytes; runs that
// do not fit in memory go to scratch files beside `path` (path + ".runN",
// through `fs`), which are merged and removed again.  The pages are written
// bottom-up while the merge goes on, every page but the root at least half
// full, keeping one page per tree level in memory.  A build whose entries
// fit in one run writes no scratch file, and the file is the same byte for
// byte however many runs it took.
//
// Finish writes the file beside `path` under a fresh scratch name
// (RandomScratchNamer), syncs it, renames it over any old file and syncs the
// directory, so a failure at any moment leaves the old file whole (or,
// after the rename, the new one).  FinishNew writes it at `path` itself.  Every scratch
// file is removed on every way out: success, failure, and a builder
// destroyed before Finish.
class NtxBuilder {
 public:
  // Checks the NtxSpec (InvalidArgument: key size not 1 to kNtxMaxKeySize, an
  // expression longer than 255 bytes); nothing is written yet.
  static Result<std::unique_ptr<NtxBuilder>> Start(FileSystem& fs, const std::string& path,
                                                   const NtxSpec& spec);
  static Result<std::unique_ptr<NtxBuilder>> Start(FileSystem& fs, const std::string& path,
                                                   const NtxSpec& spec,
                                                   const NtxBuildOptions& options);
  ~NtxBuilder();  // removes the scratch files left
  NtxBuilder(const NtxBuilder&) = delete;
  NtxBuilder& operator=(const NtxBuilder&) = delete;

  // One entry; the key is cut or padded with blanks to the key size.
  // IOError writing a scratch run, InvalidArgument past the largest number
  // of keys one file holds; after any failure every call fails the same way.
  Status Add(std::string_view key, std::uint32_t recno);
  // Writes the file and returns it opened for writing.  REQUIRES: called
  // once.  On failure `path` is as it was -- unless only the final sync of
  // the directory failed: then the new file is in place (not opened).
  Result<std::unique_ptr<NtxIndex>> Finish();
  // Writes the file as the new file `path` (which must not exist: created
  // exclusively, never through a link), syncs it, and returns it opened for
  // writing; nothing is renamed.  For builds whose caller puts the file in
  // place (its scratch runs lie beside `path` too).  On failure nothing of
  // the build is left.  REQUIRES: called once, instead of Finish.
  Result<std::unique_ptr<NtxIndex>> FinishNew();

  // Scratch runs written so far (0 when everything fitted in memory).
  std::size_t runs_written() const;

 private:
  struct Impl;
  explicit NtxBuilder(std::unique_ptr<Impl> impl);
  // Seals the build and writes the file as the new file `target`, synced.
  Status WriteTo(const std::string& target);
  std::unique_ptr<Impl> impl_;
};

// A position in an index's order: on an entry, before the first or after
// the last.  A cursor stays usable across changes to its index: its next
// move finds its entry again (or, if that entry was removed, the place where
// its key would be).  The index must outlive the cursor.
class NtxCursor {
 public:
  explicit NtxCursor(NtxIndex& index) : index_(&index) {}

  Status First();  // the first entry, or after the last when the index is empty
  Status Last();   // the last entry, or before the first when empty
  // The next / previous entry; past the end: after the last / before the
  // first.  Next from before the first is First(), Prev from after the last
  // is Last().
  Status Next();
  Status Prev();
  // The first entry whose key, compared over key.size() bytes (at most the
  // key size), is not below `key`; after the last when there is none.  True
  // when that entry's key begins with `key`.
  Result<bool> Seek(std::string_view key);
  // The entry (key, recno) itself (key cut or padded to the key size).
  // False, and the cursor after the last, when there is none.
  Result<bool> Find(std::string_view key, std::uint32_t recno);

  bool valid() const { return state_ == State::kOn; }  // on an entry
  bool after_last() const { return state_ == State::kAfterLast; }
  bool before_first() const { return state_ == State::kBeforeFirst; }
  // REQUIRES: valid().
  const std::string& key() const { return key_; }
  std::uint32_t recno() const { return recno_; }

 private:
  friend class NtxIndex;
  enum class State { kUnset, kOn, kBeforeFirst, kAfterLast };
  struct Level {
    std::shared_ptr<const NtxPage> page;
    int idx;  // the child followed (upper levels) or the entry (last level)
  };

  Status Fail(Status s);
  Status Relocate(bool* exact);
  Status DescendLeftmost(std::uint32_t offset);
  Status DescendRightmost(std::uint32_t offset);
  Status Push(std::uint32_t offset);
  void AdvanceFromChild();
  void RetreatFromChild();
  void Settle();  // copies the entry at the path's end into key_ / recno_
  Status StepNext();
  Status StepPrev();
  Status LowerBound(std::string_view key);

  NtxIndex* index_;
  std::vector<Level> path_;
  State state_ = State::kUnset;
  std::uint64_t generation_ = 0;
  std::string key_;
  std::uint32_t recno_ = 0;
};

}  // namespace xbase
