// The NTX checker: every reference file passes with what it is known to
// hold, and each kind of damage, made in a reference file or in a small tree
// laid out here byte by byte, is found and named.
#include "ntx_check.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace ntx_check {
namespace {

std::string Fixture(const std::string& name) { return std::string(PANTRIX_FIXTURES) + "/" + name; }

std::string Bytes(const std::string& name) {
  std::ifstream in(Fixture(name), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Low byte first, as the checker reads it: 1020 (0x3FC) is stored as FC 03. The string must
// already reach past at + 1.
void Put16(std::string& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v & 0xFF);
  b[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& b, std::size_t at, std::uint32_t v) {
  Put16(b, at, v & 0xFFFF);
  Put16(b, at + 2, v >> 16);
}
unsigned Get16(const std::string& b, std::size_t at) {
  return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}
std::uint32_t Get32(const std::string& b, std::size_t at) {
  return Get16(b, at) | static_cast<std::uint32_t>(Get16(b, at + 2)) << 16;
}

TEST(NtxCheck, EveryReferenceIndexIsSoundWithItsRecords) {
  struct Case {
    const char* file;
    const char* key_expr;
    unsigned key_size;
    // Left without a value for the unique big_qt.ntx (7 keys) and for big_for.ntx (129 keys under
    // a FOR condition), kinds of index that can leave records out. Check then skips the test that
    // each record is present.
    std::optional<std::uint32_t> records;  // every record indexed once
    std::size_t keys;
    int depth;
  };
  const Case cases[] = {
      {"xbase/big_nm.ntx", "FIELD->NAME", 20, 300, 300, 1},
      {"xbase/big_nm2.ntx", "NAME", 20, 300, 300, 1},
      {"xbase/big_kc.ntx", "FIELD->KCAL", 7, 300, 300, 1},
      {"xbase/big_dt.ntx", "FIELD->ADDED", 8, 300, 300, 1},
      {"xbase/big_cx.ntx", "Upper( FIELD->NAME ) + Str( FIELD->QTY, 4 )", 24, 300, 300, 1},
      {"xbase/big_ds.ntx", "FIELD->NAME", 20, 300, 300, 1},
      {"xbase/big_qt.ntx", "FIELD->QTY", 4, std::nullopt, 7, 0},
      {"xbase/big_for.ntx", "NAME", 20, std::nullopt, 129, 1},
      {"xbase/inc_nm.ntx", "FIELD->NAME", 20, 120, 120, 1},
      {"xbase/empt.ntx", "NAME", 20, 0, 0, 0},
      {"xbase/small_nm.ntx", "FIELD->NAME", 20, 5, 5, 0},
      {"legacy/ASLE.NTX", "aisle", 3, 43, 43, 0},
      {"legacy/CATEG.NTX", "category", 3, 43, 43, 0},
      {"legacy/ITEMNO.NTX", "itemno", 4, 59, 59, 0},
      {"legacy/UITEM.NTX", "itemno", 4, 47, 47, 0},
      {"legacy/MDATE.NTX", "(dtos(date)+alltrim(str(order)))", 9, 6, 6, 0},
      {"legacy/RECIPES.NTX", "rnum", 4, 3, 3, 0},
  };
  for (const Case& c : cases) {
    const Report r = CheckFile(Fixture(c.file), {.records = c.records, .key_size = c.key_size});
    EXPECT_TRUE(r.ok()) << c.file << ": " << r.error;
    EXPECT_EQ(r.header.key_expr, c.key_expr) << c.file;
    EXPECT_EQ(r.entries.size(), c.keys) << c.file;
    EXPECT_EQ(r.depth, c.depth) << c.file;
  }
  // The walk gives the entries in key order with their records: the menu
  // index's shared key of orders 1 and 10 of one day, in record order.
  const Report menu = CheckFile(Fixture("legacy/MDATE.NTX"));
  ASSERT_EQ(menu.entries.size(), 6u);
  // Keys are nine bytes, eight for the date and one for the order number, so orders 1 and 10 both
  // end in '1'. The blank date comes first because a space sorts below '1'.
  EXPECT_EQ(menu.entries[0], (Entry{"        0", 1}));
  EXPECT_EQ(menu.entries[1], (Entry{"199212211", 2}));
  EXPECT_EQ(menu.entries[2], (Entry{"199212211", 4}));
  EXPECT_EQ(menu.entries[3], (Entry{"199212212", 3}));
  const Report big_for = CheckFile(Fixture("xbase/big_for.ntx"));
  EXPECT_EQ(big_for.header.signature, 7u);
  EXPECT_EQ(big_for.header.for_expr.empty(), false);
  EXPECT_TRUE(CheckFile(Fixture("xbase/big_ds.ntx")).header.descend);
  EXPECT_TRUE(CheckFile(Fixture("xbase/big_qt.ntx")).header.unique);
}

// Damage made in a two-level reference index (root branch over leaves).
TEST(NtxCheck, DamageInAReferenceIndexIsFound) {
  const std::string good = Bytes("xbase/big_nm.ntx");
  // Bytes gives an empty string for a file it cannot open, and the reads at fixed offsets below
  // would then run outside it.
  ASSERT_GT(good.size(), 4096u);
  // The undamaged file must pass first: then each fault below comes from the one change made, and
  // the offsets taken from its pages are known to lie inside the file.
  ASSERT_TRUE(Check(good, {.records = 300}).ok());
  const std::uint32_t root = Get32(good, 4);
  const unsigned max = Get16(good, 18);
  const std::size_t item = Get16(good, 12);
  // The root's item i (through its offset table) and its first leaf.
  auto root_item = [&](unsigned i) { return root + Get16(good, root + 2 + 2 * i); };
  // The first four bytes of item 0 link the left-most child, a leaf because this tree has depth 1.
  // The walk reads its entries before any other.
  const std::uint32_t leaf = Get32(good, root_item(0));
  auto leaf_item = [&](unsigned i) { return leaf + Get16(good, leaf + 2 + 2 * i); };
  // Also the index of the right-most link, which follows the keys. 300 keys at 32 to a page at
  // most need ten leaves or more, so the root has at least nine keys and its item 1 is a key item,
  // not that link.
  const unsigned root_n = Get16(good, root);

  struct Case {
    const char* what;
    // Only a lambda without captures converts to a plain function pointer, so the offsets come
    // through the second argument. It is a Ctx passed as const void*, because that type is
    // declared further down; each lambda that needs it casts it back.
    void (*damage)(std::string&, const void*);
    const char* found;  // part of the error text
  };
  struct Ctx {
    std::uint32_t root, leaf;
    unsigned max, root_n;
    std::size_t item;
    // Places of whole items in the file: the child link is at +0, the record number at +4 and the
    // key at +8.
    std::size_t root_item0, root_item1, root_right, leaf_item0, leaf_item1, leaf_item2;
  };
  const Ctx ctx{root,         leaf,         max,          root_n,      item,        root_item(0),
                root_item(1), root_item(root_n), leaf_item(0), leaf_item(1), leaf_item(2)};
  const Case cases[] = {
      {"a byte appended", [](std::string& b, const void*) { b += '\0'; }, "file size"},
      {"only the header", [](std::string& b, const void*) { b.resize(1024); }, "file size"},
      {"signature 5", [](std::string& b, const void*) { Put16(b, 0, 5); }, "signature 5"},
      {"item size not key size + 8", [](std::string& b, const void*) { Put16(b, 12, 27); }, "item size"},
      {"key size changed", [](std::string& b, const void*) { Put16(b, 14, 19); }, "item size"},
      {"maximum keys", [](std::string& b, const void*) { Put16(b, 18, 30); }, "maximum keys per page"},
      {"half page", [](std::string& b, const void*) { Put16(b, 20, 15); }, "half page"},
      {"key expression unterminated",
       [](std::string& b, const void*) { b.replace(22, 256, std::string(256, 'x')); }, "no terminating NUL"},
      {"signature 7 without FOR", [](std::string& b, const void*) { Put16(b, 0, 7); }, "without a FOR"},
      {"unique flag 2", [](std::string& b, const void*) { b[278] = 2; }, "unique flag 2"},
      {"root inside a page", [](std::string& b, const void* c) {
         Put32(b, 4, static_cast<const Ctx*>(c)->root + 8); }, "root"},
      {"root past the end", [](std::string& b, const void*) { Put32(b, 4, static_cast<std::uint32_t>(b.size())); },
       "root"},
      {"root is the header", [](std::string& b, const void*) { Put32(b, 4, 0); }, "root 0"},
      {"free page is in the tree", [](std::string& b, const void* c) {
         Put32(b, 8, static_cast<const Ctx*>(c)->leaf); }, "first free page"},
      {"free page outside", [](std::string& b, const void*) { Put32(b, 8, 1u << 30); }, "first free page"},
      {"more keys than the maximum", [](std::string& b, const void* c) {
         // 33 for a maximum of 32. The checker has to stop at the count, before using it as an
         // index into the offset table.
         Put16(b, static_cast<const Ctx*>(c)->leaf, static_cast<const Ctx*>(c)->max + 1); }, "more than the maximum"},
      {"leaf emptied", [](std::string& b, const void* c) { Put16(b, static_cast<const Ctx*>(c)->leaf, 0); },
       "no keys in a page below the root"},
      {"offset table repeats an item", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // Entry 1 sits at leaf + 4 and now gives the same place as entry 0.
         Put16(b, x.leaf + 4, Get16(b, x.leaf + 2)); }, "both give"},
      {"offset off the item grid", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // Moved by one byte the item still fits in the page, so only the remainder by the item
         // size of 28 gives it away.
         Put16(b, x.leaf + 2, Get16(b, x.leaf + 2) + 1); }, "not an item place"},
      {"offset inside the table", [](std::string& b, const void* c) {
         // For key size 20 the items start at 2 * (32 + 2) = 68, so 4 points into the table
         // itself.
         Put16(b, static_cast<const Ctx*>(c)->leaf + 2, 4); }, "not an item place"},
      {"last unused offset past the page", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // Entry max is the 33rd and never holds a key in a leaf, yet its offset is checked: 1020
         // + 28 runs past 1024.
         Put16(b, x.leaf + 2 + 2 * x.max, 1020); }, "not an item place"},
      {"child link in a leaf", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // Item 1 and not item 0, because item 0 decides whether the page counts as a leaf.
         Put32(b, x.leaf_item1, x.root); }, "child link in a leaf"},
      {"branch item without child", [](std::string& b, const void* c) {
         Put32(b, static_cast<const Ctx*>(c)->root_item1, 0); }, "no child in a branch"},
      {"branch without right-most link", [](std::string& b, const void* c) {
         Put32(b, static_cast<const Ctx*>(c)->root_right, 0); }, "no child in a branch"},
      {"two links to one page", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         Put32(b, x.root_item1, x.leaf); }, "reached twice"},
      {"a link back to the root", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // The root is already among the seen pages when this link is followed, so the walk ends
         // at once and does not loop.
         Put32(b, x.root_item0, x.root); }, "reached twice"},
      {"link past the end", [](std::string& b, const void* c) {
         // 2^24 is a multiple of 1024, so only the comparison with the file size can reject it.
         Put32(b, static_cast<const Ctx*>(c)->root_item0, 1u << 24); }, "not a page inside the file"},
      {"right-most link with a record", [](std::string& b, const void* c) {
         Put32(b, static_cast<const Ctx*>(c)->root_right + 4, 17); }, "right-most link carries record number 17"},
      {"right-most link with key bytes", [](std::string& b, const void* c) {
         b[static_cast<const Ctx*>(c)->root_right + 8 + 3] = 'A'; }, "right-most link carries key bytes"},
      {"keys swapped in a leaf", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         std::string k0 = b.substr(x.leaf_item0 + 8, 20), k2 = b.substr(x.leaf_item2 + 8, 20);
         b.replace(x.leaf_item0 + 8, 20, k2);
         b.replace(x.leaf_item2 + 8, 20, k0); }, "out of order"},
      {"leaf key above its branch key", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         b.replace(x.leaf_item2 + 8, 20, std::string(20, 'z')); }, "out of order"},
      {"branch key below its left leaf", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // The walk compares this key with the last key of the leaf to its left, emitted just
         // before it.
         b.replace(x.root_item0 + 8, 20, std::string(20, ' ')); }, "out of order"},
      {"record number 0", [](std::string& b, const void* c) {
         Put32(b, static_cast<const Ctx*>(c)->leaf_item1 + 4, 0); }, "record number 0"},
      {"a record twice", [](std::string& b, const void* c) {
         const Ctx& x = *static_cast<const Ctx*>(c);
         // The leaf comes first in the walk, so the number is met again at item 0 of the root:
         // record numbers must be unique across pages, not just within one.
         Put32(b, x.leaf_item1 + 4, Get32(b, x.root_item0 + 4)); }, "indexed twice"},
      {"a record past the table", [](std::string& b, const void* c) {
         // No other entry has 301, so the walk itself passes and only the expected record count
         // finds it. The number overwritten here is now missing as well, but the test for numbers
         // too high runs before the one for missing records.
         Put32(b, static_cast<const Ctx*>(c)->leaf_item1 + 4, 301); }, "record 301 is indexed, the table has 300"},
  };
  for (const Case& c : cases) {
    std::string b = good;
    c.damage(b, &ctx);
    const Report r = Check(b, {.records = 300});
    EXPECT_FALSE(r.ok()) << c.what;
    // The text is matched too, so a case fails when its damage is caught for some other reason.
    EXPECT_NE(r.error.find(c.found), std::string::npos) << c.what << ": " << r.error;
  }
  // What the caller expects of an undamaged file.
  EXPECT_NE(Check(good, {.records = 301}).error.find("record 301 of 301 is not indexed"), std::string::npos);
  EXPECT_NE(Check(good, {.records = 299}).error.find("the table has 299"), std::string::npos);
  EXPECT_NE(Check(good, {.key_size = 10}).error.find("key size 20, 10 expected"), std::string::npos);
  EXPECT_EQ(CheckFile(Fixture("xbase/nothing.ntx")).error, Fixture("xbase/nothing.ntx") + ": cannot be read");
  EXPECT_NE(NtxProblems(Fixture("xbase/big.dbf")), "");
  EXPECT_EQ(NtxProblems(Fixture("xbase/big_nm.ntx"), {.records = 300}), "");
}

// A tree laid out here: pages 1.. at 1024 each, key size 4 (72 keys a page).
struct Item {
  unsigned child = 0;  // page number, 0 = none
  std::uint32_t recno = 0;
  // Must be exactly 4 bytes: Lay puts it in place of 4 bytes, and another length would shift all
  // that follows.
  std::string key;
};
struct Page {
  std::vector<Item> items;
  unsigned right = 0;
  bool reversed = false;  // items placed in reverse physical order
};

std::string Lay(const std::vector<Page>& pages, bool unique = false, bool descend = false) {
  // These have to agree with MaxItems(4) and with key size + 8, or ReadHeader rejects the tree
  // before the walk starts.
  constexpr unsigned ks = 4, max = 72, item = ks + 8;
  // The zero fill is relied on: it ends both expressions, says there is no free page, and leaves
  // the right-most link without record number or key bytes.
  std::string b(1024 * (pages.size() + 1), '\0');
  Put16(b, 0, 6);
  Put16(b, 2, 1);
  Put32(b, 4, 1024);
  Put16(b, 12, item);
  Put16(b, 14, ks);
  Put16(b, 18, max);
  Put16(b, 20, max / 2);
  b.replace(22, 3, "key");
  b[278] = unique;
  b[280] = descend;
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const std::size_t at = 1024 * (p + 1);
    const Page& pg = pages[p];
    Put16(b, at, static_cast<unsigned>(pg.items.size()));
    // All 73 entries are written, used or not, since the checker tests each one. Place 0 is at 148
    // and place 72 at 1012; in a reversed page item 0 takes 1012 and item 1 takes 1000.
    for (unsigned i = 0; i <= max; ++i) {
      const unsigned place = pg.reversed ? max - i : i;
      Put16(b, at + 2 + 2 * i, 2 * (max + 2) + place * item);
    }
    // Runs one step past the items: the slot after the last key takes the right-most link, which
    // is 0 for a leaf.
    for (std::size_t i = 0; i <= pg.items.size(); ++i) {
      const std::size_t s = at + Get16(b, at + 2 + 2 * i);
      if (i == pg.items.size()) {
        Put32(b, s, pg.right * 1024);
        continue;
      }
      Put32(b, s, pg.items[i].child * 1024);
      Put32(b, s + 4, pg.items[i].recno);
      b.replace(s + 8, ks, pg.items[i].key);
    }
  }
  return b;
}

TEST(NtxCheck, TreesLaidOutByHand) {
  // Root "m" over two leaves; the second leaf with its items stored backwards.
  const std::vector<Page> sound = {
      {{{2, 3, "mmmm"}}, 3},
      {{{0, 1, "aaaa"}, {0, 2, "bbbb"}}},
      {{{0, 4, "xxxx"}, {0, 5, "yyyy"}}, 0, true},
  };
  // The walk goes through page 2, the root's "mmmm", then page 3. The backward storage there does
  // not show in the entries, because items are read through the offset table.
  const Report r = Check(Lay(sound), {.records = 5});
  EXPECT_TRUE(r.ok()) << r.error;
  EXPECT_EQ(r.depth, 1);
  EXPECT_EQ(r.pages, 3u);
  EXPECT_EQ(r.entries, (std::vector<Entry>{{"aaaa", 1}, {"bbbb", 2}, {"mmmm", 3}, {"xxxx", 4}, {"yyyy", 5}}));
  EXPECT_NE(Listing(r).find("key_expr   'key'\n"), std::string::npos);
  EXPECT_NE(Listing(r).find("check: 5 keys, depth 1, order OK\naaaa\t1\nbbbb\t2\n"), std::string::npos);

  struct Case {
    const char* what;
    std::string bytes;
    const char* found;  // "" = sound
  };
  // In the first case page 3 is a branch, so its leaf on page 4 lies at depth 2 after page 2 has
  // set depth 1. In the two cases with \x82, that byte would be negative as a signed char, and a
  // signed comparison would swap their results.
  const Case cases[] = {
      {"leaves at two depths",
       Lay({{{{2, 3, "mmmm"}}, 3}, {{{0, 1, "aaaa"}}}, {{{4, 5, "xxxx"}}, 5}, {{{0, 4, "nnnn"}}}, {{{0, 6, "yyyy"}}}}),
       "a leaf at depth 2, another at 1"},
      {"equal keys in a unique index", Lay({{{{0, 1, "aaaa"}, {0, 2, "aaaa"}}}}, true), "repeats in a unique index"},
      {"equal keys otherwise", Lay({{{{0, 1, "aaaa"}, {0, 2, "aaaa"}}}}), ""},
      {"descending keys in a descending index", Lay({{{{0, 1, "bbbb"}, {0, 2, "aaaa"}}}}, false, true), ""},
      {"ascending keys in a descending index", Lay({{{{0, 1, "aaaa"}, {0, 2, "bbbb"}}}}, false, true),
       "out of order"},
      {"keys compare as unsigned bytes", Lay({{{{0, 1, "zzzz"}, {0, 2, "\x82zzz"}}}}), ""},
      {"a high byte before a low one", Lay({{{{0, 1, "\x82zzz"}, {0, 2, "zzzz"}}}}), "out of order"},
      {"empty root", Lay({{}}), ""},
  };
  for (const Case& c : cases) {
    const Report got = Check(c.bytes);
    if (*c.found == '\0') {
      EXPECT_TRUE(got.ok()) << c.what << ": " << got.error;
    } else {
      EXPECT_NE(got.error.find(c.found), std::string::npos) << c.what << ": " << got.error;
    }
  }
}

TEST(NtxCheck, MaximumKeysPerPageOfTheFamily) {
  // Key size, then maximum. For 7: 1022 / 17 = 60, less 1 is 59, made even gives 58. For 4: 1022 /
  // 14 = 73, less 1 is 72, already even.
  const unsigned want[][2] = {{4, 72}, {7, 58}, {8, 54}, {10, 50}, {20, 32}, {3, 76}, {9, 52}, {24, 28}};
  for (const auto& w : want) EXPECT_EQ(MaxItems(w[0]), w[1]) << w[0];
}

}  // namespace
}  // namespace ntx_check
