// NtxSorter: the entries of an index build put in index order in bounded
// memory.  Private to xbase; used by NtxBuilder (ntx_build.cpp).
//
// An entry is held as one fixed-size record, the key bytes followed by the
// record number (u32, little-endian):
//   0          key_size bytes  the key, cut or padded with blanks
//   key_size   u32             the record number
// Order: keys as unsigned bytes (reversed for a descending index), equal
// keys by record number.  The order is total, so the result does not depend
// on which run an entry fell into.
//
// Entries are gathered in memory up to the budget; a full buffer is sorted
// and written as a run to a scratch file beside the index (names
// path + ".run1", ".run2", ...: the first that does not exist).  As soon as
// there are `merge width` runs of one length, they are merged into one run
// of the next length (so there are never more than width - 1 runs of each
// length, and every entry is copied once per length).  Reading merges the
// runs left (the shortest first merged further until at most width sources
// remain) and the buffer still in memory with a heap, so the memory of a
// merge is the budget plus width read buffers, whatever the number of
// entries.  When everything fits in the buffer no scratch file is written.
// Scratch files need no sync: they are read back by this object alone and
// removed by it -- on success, on failure and when it is destroyed early.
// (A crash can leave them behind; a later build picks other names.)
//
// With `unique` only the first entry of each key (the lowest record number)
// comes out.  Not thread-safe.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/file_system.h"
#include "xbase/ntx.h"
#include "xbase/status.h"

namespace xbase {

class NtxSorter {
 public:
  // Scratch files are named after `path` (the index being built).
  NtxSorter(FileSystem& fs, std::string path, std::uint16_t key_size, bool descending, bool unique,
            const NtxBuildOptions& options);
  ~NtxSorter();  // removes every scratch file left
  NtxSorter(const NtxSorter&) = delete;
  NtxSorter& operator=(const NtxSorter&) = delete;

  // Adds an entry.  REQUIRES: key.size() == key_size, not yet Sealed.  An
  // IOError writing a run is returned here, and again by every later call.
  Status Add(std::string_view key, std::uint32_t recno);

  // Ends the input and prepares the read: sorts the buffer and merges runs
  // down to the merge width.  Then `count()` is the number of entries the
  // read gives (a unique build with several runs takes one counting pass
  // over them for it).
  Status Seal();
  std::uint64_t count() const { return count_; }

  // Reads the entries in order after Seal: Rewind, then Next until it gives
  // false.  The views stay valid until the next call.  Rewind may be called
  // again to read everything once more.
  Status Rewind();
  Result<bool> Next(std::string_view* key, std::uint32_t* recno);

  // Closes the read and removes every scratch file now; nothing can be read
  // afterwards.  The destructor does the same.
  void RemoveScratch();

  std::uint64_t added() const { return added_; }
  std::size_t runs_written() const { return runs_written_; }  // scratch runs so far

 private:
  class Source;
  struct Run {
    std::string path;
    std::uint64_t records = 0;
    int level = 0;  // 0: written from the buffer; n + 1: merged from runs of level n
  };

  bool Less(const char* a, const char* b) const;
  bool SameKey(const char* a, const char* b) const;
  Status Fail(Status s);
  Status SortBuffer();
  Status SpillBuffer();
  // Merges the last n runs into one new run of `level` that takes their
  // place at the end.
  Status MergeLast(std::size_t n, int level);
  // Creates the file of a new run (added to runs_) under the first free name.
  Result<std::unique_ptr<File>> NewRun(int level);
  void RemoveRun(const Run& run);
  // Sets up the merge of `runs` (and the sorted buffer when `with_buffer`).
  Status Open(const std::vector<Run>& runs, bool with_buffer);
  Result<const char*> Pop();  // the next record of the merge, nullptr at the end

  FileSystem& fs_;
  std::string path_;
  std::uint16_t key_size_;
  std::size_t record_size_;  // key_size + 4
  bool descending_;
  bool unique_;
  std::size_t buffer_records_;  // records the buffer holds before a spill
  std::size_t chunk_records_;   // records one read or write of a run moves
  std::size_t merge_width_;
  Status broken_;

  // The buffer: records as added, in blocks (so it grows without copying
  // and never past the budget), and pointers to them put in order.
  std::vector<std::unique_ptr<char[]>> blocks_;  // kept for the next run
  std::size_t block_records_;                    // records in one block
  std::size_t used_ = 0;                         // records in the buffer
  std::vector<const char*> order_;
  bool sorted_ = false;
  std::vector<Run> runs_;             // scratch runs, oldest first
  std::size_t runs_written_ = 0;
  unsigned next_name_ = 1;
  std::uint64_t added_ = 0;
  std::uint64_t count_ = 0;
  bool sealed_ = false;

  // The merge being read.
  std::vector<std::unique_ptr<Source>> sources_;
  std::vector<Source*> heap_;  // sources with a record, least on top
  Source* given_ = nullptr;    // the source of the record last popped, advanced on the next pop
  std::string last_;           // the key last given (unique builds)
  bool have_last_ = false;
};

}  // namespace xbase
