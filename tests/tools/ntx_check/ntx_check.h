// An NTX index checker for tests, written from the file layout alone and
// sharing no code with the engine's reader or writers: it decodes the header
// and every page itself, walks the tree in key order and reports the first
// structural fault it finds.
//
//   const ntx_check::Report r = ntx_check::CheckFile(path, {.records = 43});
//   EXPECT_TRUE(r.ok()) << r.error;          // or: EXPECT_EQ(NtxProblems(path), "");
//   r.header.key_expr, r.header.key_size, r.entries (key bytes and record
//   numbers in index order)
//
// What a sound file satisfies:
// - the size is a whole number of 1024-byte pages, at least the header and a
//   root page; signature 3, 6 or 7 (7 with a FOR condition, which is then
//   not empty); item size = key size + 8; the maximum keys per page is the
//   family's own figure for the key size, half page is half of it; both
//   expressions NUL-terminated; unique and descending flags 0 or 1;
// - the root is a page inside the file; the first free page is 0 or a page
//   inside the file that the tree does not use;
// - every page is reached once; it holds at most the maximum keys, and only
//   the root may hold none; its offset table (all max+1 entries) points at
//   distinct item places inside the page, on the item grid after the table;
// - a leaf has no child links; a branch has a child for each key and a
//   right-most link, whose record number and key bytes are zero; all leaves
//   are at one depth;
// - keys in the in-order walk ascend (descend with the descending flag),
//   strictly for a unique index; each record number is at least 1 and
//   appears once; with `records` given, the records 1..records all appear
//   and no other; with `key_size` given, the header keeps that key size.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ntx_check {

struct Header {
  unsigned signature = 0;
  unsigned version = 0;  // update counter
  std::uint32_t root = 0;
  std::uint32_t next_free = 0;
  unsigned item_size = 0;
  unsigned key_size = 0;
  unsigned key_dec = 0;
  unsigned max_item = 0;
  unsigned half_page = 0;
  std::string key_expr;
  bool unique = false;
  bool descend = false;
  std::string for_expr;
};

struct Entry {
  std::string key;  // key size bytes, as stored
  std::uint32_t recno = 0;
  bool operator==(const Entry&) const = default;
};

struct Report {
  Header header;
  std::vector<Entry> entries;  // in index order (as far as the walk got)
  int depth = 0;               // levels from the root to the leaves (0: root is a leaf)
  std::size_t pages = 0;       // pages reached from the root
  std::string error;           // the first fault found; empty when the file is sound
  bool ok() const { return error.empty(); }
};

struct Expect {
  std::optional<std::uint32_t> records = std::nullopt;  // the table's record count: each record once
  std::optional<unsigned> key_size = std::nullopt;      // the key size the header must keep
};

// Checks the bytes of an index file.
Report Check(std::string_view bytes, const Expect& expect = {});
// Checks the file at a host path (an unreadable file is an error).
Report CheckFile(const std::string& path, const Expect& expect = {});

// "" when the file at `path` is sound, else what is wrong with it.
std::string NtxProblems(const std::string& path, const Expect& expect = {});

// The maximum keys per page this file family writes for a key size.
unsigned MaxItems(unsigned key_size);

// A readable listing: the header fields one per line ("key_expr   'rnum'"),
// "check: N keys, depth D, order OK" (or "fault: ..."), then "key<TAB>recno"
// per entry with the key bytes as they are.
std::string Listing(const Report& report);

}  // namespace ntx_check
