// NtxTreeWriter: the pages of a whole index file written bottom-up from its
// entries in index order, one entry at a time.  Private to xbase; used by
// NtxBuilder (ntx_build.cpp).
//
// With the number of entries N known before the first one, the shape of the
// tree is fixed in advance, so every page but the root is at least half
// full (M = keys per page):
//   leaves  L = ceil((N + 1) / (M + 1)); N - (L - 1) keys spread evenly over
//           them (the first ones take one more), one key between each two
//           leaves going up a level;
//   a level of C children needs P = ceil(C / (M + 1)) pages; children are
//           spread evenly, each page takes the keys between its children,
//           and the key between two pages goes up again, until one page,
//           the root, is left.
// The file holds the leaves first, in order, then each level above in turn,
// the root last, so every page's offset is known before it is filled.  An
// entry goes to the open page of the lowest level that still wants one: the
// open leaf while it lacks keys, else it is the key after a finished page
// and goes up.  Memory: one open page (and a short write queue) per level.
//
// Pages are encoded in our layout (ntx_format.h): item i at slot
// 2*(M+2) + i*item_size, the right-most link with record number 0 and zero
// key bytes, the rest of the page zero -- the bytes EncodeNtxPage gives.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ntx_format.h"
#include "xbase/file_system.h"
#include "xbase/status.h"

namespace xbase {

class NtxTreeWriter {
 public:
  // The largest number of entries one file can hold (its size stays below
  // 4 GiB with pages a little over half full).
  static constexpr std::uint64_t kMaxEntries = 0xFFFFFFFFull / 16;

  // Pages go to `file` from offset 1024; the header page is the caller's.
  // REQUIRES: count <= kMaxEntries; header.max_keys >= 2.
  NtxTreeWriter(File& file, const NtxHeader& header, std::uint64_t count);

  // The next entry in index order.  REQUIRES: key.size() == key size.
  // InvalidArgument past `count` entries; IOError from the file.
  Status Add(std::string_view key, std::uint32_t recno);
  // After exactly `count` entries: writes the pages still queued and gives
  // the root's offset.
  Result<std::uint32_t> Finish();

 private:
  struct Level {
    std::size_t pages = 0;      // of this level
    std::size_t total = 0;      // keys (leaves) or children (branches) over them
    std::size_t index = 0;      // the open page
    std::size_t items = 0;      // keys in the open page so far
    std::uint32_t first = 0;    // offset of the level's first page
    std::string queue;          // encoded pages not yet written, the open one last
    std::uint32_t queue_at = 0; // offset of queue's first page
  };

  // Keys a leaf / children a branch at the open page of `l` gets.
  static std::size_t Quota(const Level& l) {
    return l.total / l.pages + (l.index < l.total % l.pages ? 1 : 0);
  }
  void PutItem(Level& l, std::uint32_t child, std::uint32_t recno, std::string_view key);
  // Ends the open page of level k with its right-most link; gives its offset.
  Result<std::uint32_t> Close(std::size_t k, std::uint32_t right);
  Status Flush(Level& l);

  File& file_;
  std::uint16_t max_keys_;
  std::uint16_t key_size_;
  std::size_t item_size_;
  std::size_t first_slot_;
  std::uint64_t count_;
  std::uint64_t added_ = 0;
  std::vector<Level> levels_;  // leaves first
};

}  // namespace xbase
