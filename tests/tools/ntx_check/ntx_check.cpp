/*
 * Decodes an index held in memory and stops at the first broken rule. CheckFile loads the bytes
 * and hands them to Check, which has ReadHeader fill the report's header, then lets a Walker go
 * down from the root and append entries to the same report. The order matters: the walk sizes its
 * tables by the header fields, so those must have passed first, and the free-page and record
 * checks need a finished walk. After a fault the report keeps what was decoded so far, and Listing
 * prints it.
 */
#include "ntx_check.h"

#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <vector>

namespace ntx_check {
namespace {

constexpr std::size_t kPage = 1024;
constexpr int kMaxDepth = 64;  // far beyond any real file; guards a corrupt chain

// The casts to unsigned char keep a byte of 0x80 or more from being sign-extended: 00 82 reads as
// 0x8200. The caller must make sure that at + 1 is inside b.
unsigned U16(std::string_view b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::uint32_t U32(std::string_view b, std::size_t at) {
  return U16(b, at) | static_cast<std::uint32_t>(U16(b, at + 2)) << 16;
}

// A NUL-terminated text inside a fixed field; nullopt when no NUL ends it.
std::optional<std::string> Terminated(std::string_view field) {
  const std::size_t nul = field.find('\0');
  if (nul == std::string_view::npos) return std::nullopt;
  return std::string(field.substr(0, nul));
}

std::string Num(std::uint64_t v) { return std::to_string(v); }

// Refers to the report and to the header inside it, so the report must outlive the walker and the
// header must already be checked. The sets and the leaf depth are never reset: one walker serves
// one walk.
class Walker {
 public:
  Walker(std::string_view bytes, Report& report) : bytes_(bytes), r_(report), h_(report.header) {}

  // Visits the page at `off` and everything below it; false on a fault.
  bool Visit(std::uint32_t off, int depth) {
    if (depth > kMaxDepth) return Fail("the tree is deeper than " + Num(kMaxDepth) + " levels");
    // Comes before any read: IsPage makes sure the substr below yields a full 1024 bytes, and
    // seen_ then stops a link cycle as well as a shared page.
    if (!IsPage(off)) return Fail("link to " + Num(off) + ", which is not a page inside the file");
    if (!seen_.insert(off).second) return Fail("page " + Num(off) + " is reached twice");
    ++r_.pages;
    const std::string_view p = bytes_.substr(off, kPage);
    const unsigned n = U16(p, 0);
    const std::string at = "page " + Num(off) + ": ";
    if (n > h_.max_item) return Fail(at + Num(n) + " keys, more than the maximum " + Num(h_.max_item));
    if (n == 0 && off != h_.root) return Fail(at + "no keys in a page below the root");

    // The offset table: max+1 distinct places on the item grid.
    const std::size_t first = 2 * (h_.max_item + 2);
    // For key size 4 the maximum is 72, so the items start at 2 * 74 = 148 and the 73 places of 12
    // bytes end exactly at 1024. Entries not in use are checked too. Passing this loop is what
    // keeps the later reads at slot[i] inside the page.
    std::vector<std::size_t> slot(h_.max_item + 1);
    std::set<std::size_t> places;
    for (unsigned i = 0; i <= h_.max_item; ++i) {
      slot[i] = U16(p, 2 + 2 * i);
      if (slot[i] < first || slot[i] + h_.item_size > kPage || (slot[i] - first) % h_.item_size != 0)
        return Fail(at + "offset table entry " + Num(i) + " is " + Num(slot[i]) + ", not an item place");
      if (!places.insert(slot[i]).second)
        return Fail(at + "offset table entries " + Num(i) + " and another both give " + Num(slot[i]));
    }

    // Item 0 decides the kind of page, and the loop holds the others to it. A branch has one item
    // more than it has keys, the right-most link at slot[n]; n <= max_item keeps that index inside
    // slot.
    const bool leaf = U32(p, slot[0]) == 0;
    for (unsigned i = 0; i < n + (leaf ? 0 : 1); ++i) {
      if ((U32(p, slot[i]) == 0) != leaf)
        return Fail(at + "item " + Num(i) + (leaf ? " has a child link in a leaf" : " has no child in a branch"));
    }
    if (leaf) {
      if (leaf_depth_ < 0) leaf_depth_ = depth;
      if (depth != leaf_depth_)
        return Fail(at + "a leaf at depth " + Num(static_cast<unsigned>(depth)) + ", another at " +
                    Num(static_cast<unsigned>(leaf_depth_)));
    } else {
      const std::size_t right = slot[n];
      if (U32(p, right + 4) != 0)
        return Fail(at + "the right-most link carries record number " + Num(U32(p, right + 4)));
      const std::string_view key = p.substr(right + 8, h_.key_size);
      if (key.find_first_not_of('\0') != std::string_view::npos)
        return Fail(at + "the right-most link carries key bytes");
    }

    // What lies below an item comes before the item itself, and the right-most subtree comes last.
    // Emit compares with the previous entry whatever page it came from, so a branch key is also
    // checked against the last key below it.
    for (unsigned i = 0; i < n; ++i) {
      const std::uint32_t child = U32(p, slot[i]);
      if (child != 0 && !Visit(child, depth + 1)) return false;
      if (!Emit(p, slot[i], off)) return false;
    }
    if (!leaf && !Visit(U32(p, slot[n]), depth + 1)) return false;
    return true;
  }

  int leaf_depth() const { return leaf_depth_; }
  bool Reached(std::uint32_t off) const { return seen_.count(off) != 0; }

  bool IsPage(std::uint32_t off) const {
    return off >= kPage && off % kPage == 0 && off + kPage <= bytes_.size();
  }

  bool Fail(std::string why) {
    if (r_.error.empty()) r_.error = std::move(why);
    return false;
  }

 private:
  // Appends the item at `slot` to the walk, checking order and record number.
  bool Emit(std::string_view p, std::size_t slot, std::uint32_t off) {
    Entry e{std::string(p.substr(slot + 8, h_.key_size)), U32(p, slot + 4)};
    const std::string at = "page " + Num(off) + ": ";
    if (e.recno == 0) return Fail(at + "an entry with record number 0");
    if (!recnos_.insert(e.recno).second) return Fail(at + "record " + Num(e.recno) + " is indexed twice");
    if (!r_.entries.empty()) {
      const std::string& before = r_.entries.back().key;
      // memcmp compares unsigned bytes, so 0x82 sorts after 'z'. A descending index turns the
      // sign: "bbbb" then "aaaa" gives c > 0 and order < 0, which passes.
      const int c = std::memcmp(before.data(), e.key.data(), h_.key_size);
      const int order = h_.descend ? -c : c;
      if (order > 0 || (order == 0 && h_.unique))
        return Fail(at + "key \"" + e.key + "\" (record " + Num(e.recno) + ") " +
                    (order == 0 ? "repeats in a unique index" : "is out of order after \"" + before + "\""));
    }
    r_.entries.push_back(std::move(e));
    return true;
  }

  std::string_view bytes_;
  Report& r_;
  const Header& h_;
  std::set<std::uint32_t> seen_;
  std::set<std::uint32_t> recnos_;
  int leaf_depth_ = -1;
};

// Decodes the header page; false (with the error set) when it is unusable.
bool ReadHeader(std::string_view b, Report& r) {
  // Needs at least 1024 bytes, which Check tests first. The fields are filled in before any of
  // them is judged, so Listing can show them beside the fault.
  Header& h = r.header;
  h.signature = U16(b, 0);
  h.version = U16(b, 2);
  h.root = U32(b, 4);
  h.next_free = U32(b, 8);
  h.item_size = U16(b, 12);
  h.key_size = U16(b, 14);
  h.key_dec = U16(b, 16);
  h.max_item = U16(b, 18);
  h.half_page = U16(b, 20);
  const std::optional<std::string> key = Terminated(b.substr(22, 256));
  const std::optional<std::string> cond = Terminated(b.substr(282, 256));
  h.key_expr = key.value_or(std::string(b.substr(22, 256)));
  h.for_expr = cond.value_or(std::string(b.substr(282, 256)));
  const unsigned char unique = static_cast<unsigned char>(b[278]);
  const unsigned char descend = static_cast<unsigned char>(b[280]);
  h.unique = unique != 0;
  h.descend = descend != 0;

  auto fail = [&](std::string why) {
    r.error = "header: " + std::move(why);
    return false;
  };
  if (h.signature != 3 && h.signature != 6 && h.signature != 7)
    return fail("signature " + Num(h.signature) + " (3, 6 or 7 expected)");
  // This limit has to come before MaxItems is called: at 256, 1022 / 266 is 3, which still leaves
  // 2 keys.
  if (h.key_size == 0 || h.key_size > 256) return fail("key size " + Num(h.key_size));
  if (h.item_size != h.key_size + 8)
    return fail("item size " + Num(h.item_size) + " is not key size " + Num(h.key_size) + " + 8");
  if (h.max_item != MaxItems(h.key_size))
    return fail("maximum keys per page " + Num(h.max_item) + ", " + Num(MaxItems(h.key_size)) +
                " for key size " + Num(h.key_size));
  if (h.half_page != h.max_item / 2)
    return fail("half page " + Num(h.half_page) + " is not half of " + Num(h.max_item));
  if (!key) return fail("the key expression has no terminating NUL");
  if (h.key_expr.empty()) return fail("no key expression");
  if (!cond) return fail("the FOR expression has no terminating NUL");
  if (h.signature == 7 && h.for_expr.empty()) return fail("signature 7 without a FOR expression");
  if (unique > 1 || descend > 1)
    return fail("unique flag " + Num(unique) + ", descending flag " + Num(descend) + " (0 or 1 expected)");
  return true;
}

}  // namespace

unsigned MaxItems(unsigned key_size) {
  // The page less its 2-byte count is shared out among items, each taking key size + 8 bytes and 2
  // for its table entry; one is set aside for the right-most link. Key size 20: 1022 / 30 = 34,
  // less 1 is 33, and an odd maximum above 2 drops by one, to 32.
  unsigned m = 1022 / (key_size + 10) - 1;
  if (m % 2 == 1 && m > 2) --m;
  return m;
}

Report Check(std::string_view bytes, const Expect& expect) {
  Report r;
  const std::string size_fault = "file size " + Num(bytes.size()) + " is not a header and whole 1024-byte pages";
  if (bytes.size() < kPage) {
    r.error = size_fault;
    return r;
  }
  // Read before the size is tested for whole pages, so a file of odd length still gets its header
  // listed, and a header fault is reported ahead of the size.
  if (!ReadHeader(bytes, r)) return r;
  if (bytes.size() < 2 * kPage || bytes.size() % kPage != 0) {
    r.error = size_fault;
    return r;
  }
  if (expect.key_size && r.header.key_size != *expect.key_size) {
    r.error = "header: key size " + Num(r.header.key_size) + ", " + Num(*expect.key_size) + " expected";
    return r;
  }
  Walker w(bytes, r);
  if (!w.IsPage(r.header.root)) {
    w.Fail("header: root " + Num(r.header.root) + " is not a page inside the file");
    return r;
  }
  if (!w.Visit(r.header.root, 0)) return r;
  // Set only after a full walk, which has reached at least one leaf, so the value is no longer -1.
  // On a fault in the walk, depth stays 0.
  r.depth = w.leaf_depth();
  const std::uint32_t free_page = r.header.next_free;
  // Reached can only clear a page once the whole tree has been walked.
  if (free_page != 0 && (!w.IsPage(free_page) || w.Reached(free_page))) {
    w.Fail("header: first free page " + Num(free_page) +
           (w.IsPage(free_page) ? " is a page of the tree" : " is not a page inside the file"));
    return r;
  }
  if (expect.records) {
    // Indexed by record number; place 0 is unused, since Emit rejects record 0. Emit rejects
    // duplicates too, so the flags serve to name the lowest missing number.
    std::vector<bool> seen(*expect.records + 1, false);
    for (const Entry& e : r.entries) {
      if (e.recno > *expect.records) {
        w.Fail("record " + Num(e.recno) + " is indexed, the table has " + Num(*expect.records));
        return r;
      }
      seen[e.recno] = true;
    }
    for (std::uint32_t rec = 1; rec <= *expect.records; ++rec) {
      if (!seen[rec]) {
        w.Fail("record " + Num(rec) + " of " + Num(*expect.records) + " is not indexed");
        return r;
      }
    }
  }
  return r;
}

Report CheckFile(const std::string& path, const Expect& expect) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    Report r;
    r.error = path + ": cannot be read";
    return r;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  // The report owns copies of its texts and keys, so nothing in it points into this temporary
  // string. An empty file ends here as a size fault.
  Report r = Check(bytes.str(), expect);
  if (!r.ok()) r.error = path + ": " + r.error;
  return r;
}

std::string NtxProblems(const std::string& path, const Expect& expect) {
  return CheckFile(path, expect).error;
}

std::string Listing(const Report& report) {
  const Header& h = report.header;
  std::ostringstream o;
  o << "signature  " << h.signature << "\n"
    << "version    " << h.version << "\n"
    << "root       " << h.root << "\n"
    << "next_free  " << h.next_free << "\n"
    << "item_size  " << h.item_size << "\n"
    << "key_size   " << h.key_size << "\n"
    << "key_dec    " << h.key_dec << "\n"
    << "max_item   " << h.max_item << "\n"
    << "half_page  " << h.half_page << "\n"
    << "key_expr   '" << h.key_expr << "'\n"
    << "unique     " << h.unique << "\n"
    << "descend    " << h.descend << "\n"
    << "for_expr   '" << h.for_expr << "'\n";
  if (report.ok())
    o << "check: " << report.entries.size() << " keys, depth " << report.depth << ", order OK\n";
  else
    o << "fault: " << report.error << "\n";
  for (const Entry& e : report.entries) o << e.key << '\t' << e.recno << "\n";
  return o.str();
}

}  // namespace ntx_check
