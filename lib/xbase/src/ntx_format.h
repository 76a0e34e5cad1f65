// The NTX file layout, shared by the reader, the writer and the bulk build.
// Private to xbase.  All integers little-endian.
//
// Header page (offset 0, 1024 bytes):
//   0  u16 signature (6; 7 with a FOR condition; 3 in the oldest files)
//   2  u16 update counter (1 when created, +1 each time the header is rewritten)
//   4  u32 byte offset of the root page
//   8  u32 byte offset of the first free page (0 = none; we never link one)
//  12  u16 item size = key size + 8
//  14  u16 key size
//  16  u16 decimals of a numeric key
//  18  u16 maximum keys per page
//  20  u16 half of that
//  22  256 key expression, NUL-terminated and NUL-padded
// 278  u8  unique flag            280  u8 descending flag
// 282  256 FOR expression         538..1023 zeros
//
// Page (1024 bytes at a multiple of 1024):
//   0          u16 n = keys in the page
//   2 + 2*i    u16 offset of item i from the page start, i = 0 .. max
//   items of (key size + 8) bytes: u32 child page offset (0 in leaves),
//   u32 record number, the key bytes.
// Items 0..n-1 are the keys in order; item n is the right-most link: its
// child holds the keys above key n-1, its record number and key are 0.  The
// offset table gives the logical order (other writers rotate it); we write
// item i at 2*(max+2) + i*item_size.  B-tree, not B+: a key in a branch is
// a real entry, each entry once in the tree, all leaves at one depth.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/ntx.h"
#include "xbase/status.h"

namespace xbase {

constexpr std::uint32_t kNtxPageSize = 1024;

struct NtxItem {
  std::uint32_t child = 0;   // page of the keys below this one (0 in leaves)
  std::uint32_t recno = 0;
  std::string key;           // key size bytes
};

struct NtxPage {
  std::uint32_t offset = 0;
  std::vector<NtxItem> items;  // the n keys in order
  std::uint32_t right = 0;     // the right-most link's child (0 in leaves)

  bool leaf() const { return items.empty() ? right == 0 : items[0].child == 0; }
  std::uint32_t child(std::size_t i) const { return i < items.size() ? items[i].child : right; }
  void set_child(std::size_t i, std::uint32_t c) {
    if (i < items.size()) items[i].child = c; else right = c;
  }
};

// Decodes and checks the header page.  Corruption naming `path` when the
// geometry is impossible.  `file_size` bounds the root offset.
Result<NtxHeader> DecodeNtxHeader(std::string_view page, const std::string& path,
                                  std::uint64_t file_size);
std::string EncodeNtxHeader(const NtxHeader& h);

// Decodes the page at `offset` and checks it: key count within the page,
// item offsets inside the page, children all zero (leaf) or all pages inside
// the file (branch).  Corruption naming `path` and the page otherwise.
Result<NtxPage> DecodeNtxPage(std::string_view raw, std::uint32_t offset, const NtxHeader& h,
                              std::uint64_t file_size, const std::string& path);
// The page in our layout (items in slot order, right-most link with record
// number 0 and zero key bytes).  REQUIRES: items.size() <= h.max_keys.
std::string EncodeNtxPage(const NtxPage& page, const NtxHeader& h);

// Corruption "NAME: index page at OFFSET: WHAT".
Status NtxCorruption(const std::string& path, std::uint32_t offset, std::string_view what);

}  // namespace xbase
