// Encoding and decoding of NTX header pages and key pages (layout in
// ntx_format.h), and the key encoding of values.
#include "ntx_format.h"

#include <algorithm>
#include <cstring>

namespace xbase {
namespace {

// Converts between raw 1024-byte index pages and the NtxHeader and NtxPage structs, and turns
// values into the fixed-width keys those pages hold. The header has to be decoded first, because
// its key size and key limit set the geometry that page decoding checks and page encoding lays
// out. The decoders answer impossible input with Corruption and check an item offset before
// reading through it; the encoders report no errors and cut what does not fit. Nothing here does
// I/O or keeps state: callers supply the bytes and the file size.
std::uint16_t U16(std::string_view b, std::size_t o) {
  // Without the unsigned char casts a byte of 0x80 or more could sign-extend and spoil the other
  // half.
  return static_cast<std::uint16_t>(static_cast<unsigned char>(b[o]) |
                                    (static_cast<unsigned char>(b[o + 1]) << 8));
}
std::uint32_t U32(std::string_view b, std::size_t o) {
  return static_cast<std::uint32_t>(U16(b, o)) | (static_cast<std::uint32_t>(U16(b, o + 2)) << 16);
}
void Put16(std::string& b, std::size_t o, std::uint16_t v) {
  b[o] = static_cast<char>(v & 0xFF);
  b[o + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, std::size_t o, std::uint32_t v) {
  Put16(b, o, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(b, o + 2, static_cast<std::uint16_t>(v >> 16));
}

std::string CString(std::string_view b) { return std::string(b.substr(0, b.find('\0'))); }

// Item slots start after the offset table.
std::size_t FirstItem(std::uint16_t max_keys) { return 2 * (static_cast<std::size_t>(max_keys) + 2); }

// Offset 0 is refused because the header lives there. The sum is 64-bit because 0xFFFFFC00 + 1024
// would wrap to 0 in 32 bits and pass.
bool PageInFile(std::uint32_t offset, std::uint64_t file_size) {
  return offset >= kNtxPageSize && offset % kNtxPageSize == 0 &&
         static_cast<std::uint64_t>(offset) + kNtxPageSize <= file_size;
}

}  // namespace

Status NtxCorruption(const std::string& path, std::uint32_t offset, std::string_view what) {
  std::string msg = path + ": index page at " + std::to_string(offset) + ": ";
  msg.append(what);
  return Status::Corruption(std::move(msg));
}

// Each of the max + 1 items costs its key, 8 bytes of links and a 2-byte table entry, out of the
// 1022 bytes after the count. Key size 8 gives 1022 / 18 = 56, less the right-most link 55, made
// even as 54; key size 10 gives 50. An oversized key gives 0.
std::uint16_t NtxMaxKeys(std::uint16_t key_size) {
  int m = 1022 / (key_size + 10) - 1;
  if (m > 2 && m % 2 == 1) --m;
  return static_cast<std::uint16_t>(std::max(m, 0));
}

Result<NtxHeader> DecodeNtxHeader(std::string_view page, const std::string& path,
                                  std::uint64_t file_size) {
  if (page.size() < kNtxPageSize) return Status::Corruption(path + ": index header is short");
  NtxHeader h;
  h.signature = U16(page, 0);
  h.version = U16(page, 2);
  h.root = U32(page, 4);
  h.next_free = U32(page, 8);
  const std::uint16_t item_size = U16(page, 12);
  h.key_size = U16(page, 14);
  h.decimals = U16(page, 16);
  h.max_keys = U16(page, 18);
  h.half_keys = U16(page, 20);
  h.key_expr = CString(page.substr(22, 256));
  h.unique = page[278] != 0;
  h.descending = page[280] != 0;
  // The FOR text is read only under signature 7; for other signatures those bytes are ignored.
  if (h.signature == 7) h.for_expr = CString(page.substr(282, 256));
  auto bad = [&](const std::string& what) { return Status::Corruption(path + ": index header: " + what); };
  if (h.signature != 3 && h.signature != 6 && h.signature != 7)
    return bad("not an NTX index (signature " + std::to_string(h.signature) + ")");
  if (h.key_size == 0 || item_size != h.key_size + 8)
    return bad("key size " + std::to_string(h.key_size) + " and item size " +
               std::to_string(item_size) + " disagree");
  // The file's own key limit is accepted even if NtxMaxKeys would choose another, provided max + 1
  // items fit. With 50 keys of 10 bytes: 104 + 51 * 18 = 1022, within 1024.
  if (h.max_keys < 2 || FirstItem(h.max_keys) + (h.max_keys + 1ul) * item_size > kNtxPageSize)
    return bad(std::to_string(h.max_keys) + " keys of " + std::to_string(h.key_size) +
               " bytes do not fit in a page");
  if (!PageInFile(h.root, file_size))
    return bad("root page " + std::to_string(h.root) + " is outside the file");
  return h;
}

std::string EncodeNtxHeader(const NtxHeader& h) {
  std::string b(kNtxPageSize, '\0');
  Put16(b, 0, h.signature);
  Put16(b, 2, h.version);
  Put32(b, 4, h.root);
  Put32(b, 8, h.next_free);
  Put16(b, 12, static_cast<std::uint16_t>(h.key_size + 8));
  Put16(b, 14, h.key_size);
  Put16(b, 16, h.decimals);
  Put16(b, 18, h.max_keys);
  Put16(b, 20, h.half_keys);
  // Copying at most 255 of the 256 bytes leaves a zero from the fill as terminator, which CString
  // relies on.
  std::memcpy(&b[22], h.key_expr.data(), std::min<std::size_t>(h.key_expr.size(), 255));
  b[278] = h.unique ? 1 : 0;
  b[280] = h.descending ? 1 : 0;
  if (!h.for_expr.empty())
    std::memcpy(&b[282], h.for_expr.data(), std::min<std::size_t>(h.for_expr.size(), 255));
  return b;
}

Result<NtxPage> DecodeNtxPage(std::string_view raw, std::uint32_t offset, const NtxHeader& h,
                              std::uint64_t file_size, const std::string& path) {
  if (raw.size() < kNtxPageSize) return NtxCorruption(path, offset, "the page is cut short");
  const std::uint16_t n = U16(raw, 0);
  if (n > h.max_keys)
    return NtxCorruption(path, offset, std::to_string(n) + " keys, more than the " +
                                           std::to_string(h.max_keys) + " a page holds");
  const std::size_t item_size = h.key_size + 8u;
  // The first byte after the offset table, equal to FirstItem; a lower slot would overlap the
  // count or the table.
  const std::size_t lowest = 2 + 2 * (static_cast<std::size_t>(h.max_keys) + 1);
  NtxPage page;
  page.offset = offset;
  page.items.resize(n);
  // Runs to n inclusive, since item n carries the right-most link; only its child is taken. Going
  // through the offset table yields key order wherever the items physically lie.
  for (std::size_t i = 0; i <= n; ++i) {
    const std::size_t slot = U16(raw, 2 + 2 * i);
    if (slot < lowest || slot + item_size > kNtxPageSize)
      return NtxCorruption(path, offset, "item offset " + std::to_string(slot) + " is outside the page");
    const std::uint32_t child = U32(raw, slot);
    if (i == n) {
      page.right = child;
      break;
    }
    page.items[i].child = child;
    page.items[i].recno = U32(raw, slot + 4);
    page.items[i].key.assign(raw.substr(slot + 8, h.key_size));
  }
  // The first link decides the page kind, and the loops below hold the other links to it. An empty
  // page has only its right-most link to go by.
  const bool leaf = n > 0 ? page.items[0].child == 0 : page.right == 0;
  if (leaf) {
    // Clearing it matters beyond tidiness: NtxIndex::Remove copies a leaf's right link into the
    // child of an item it borrows or merges, where a stale value would look like a branch link.
    page.right = 0;  // the right-most link of a leaf is unused
    for (const NtxItem& it : page.items)
      if (it.child != 0) return NtxCorruption(path, offset, "the page mixes leaf and branch links");
  } else {
    for (std::size_t i = 0; i <= n; ++i) {
      const std::uint32_t c = page.child(i);
      if (c == 0) return NtxCorruption(path, offset, "the page mixes leaf and branch links");
      // Only a page linking to itself is caught here; longer cycles are left to the depth checks
      // in NtxIndex.
      if (!PageInFile(c, file_size) || c == offset)
        return NtxCorruption(path, offset, "child page " + std::to_string(c) + " is outside the file");
    }
  }
  return page;
}

std::string EncodeNtxPage(const NtxPage& page, const NtxHeader& h) {
  std::string b(kNtxPageSize, '\0');
  const std::size_t item_size = h.key_size + 8u;
  const std::size_t first = FirstItem(h.max_keys);
  const std::size_t n = std::min<std::size_t>(page.items.size(), h.max_keys);
  Put16(b, 0, static_cast<std::uint16_t>(n));
  // All max + 1 table entries are filled, not just the n + 1 in use, so every slot has a valid
  // offset.
  for (std::size_t i = 0; i <= h.max_keys; ++i)
    Put16(b, 2 + 2 * i, static_cast<std::uint16_t>(first + i * item_size));
  for (std::size_t i = 0; i < n; ++i) {
    const std::size_t slot = first + i * item_size;
    const NtxItem& it = page.items[i];
    Put32(b, slot, it.child);
    Put32(b, slot + 4, it.recno);
    std::memcpy(&b[slot + 8], it.key.data(), std::min<std::size_t>(it.key.size(), h.key_size));
  }
  // The link goes right behind the last key, at item n; its record number and key stay zero from
  // the fill.
  Put32(b, first + n * item_size, page.right);
  return b;
}

// Keys are compared bytewise, so each type is written in a form whose byte order is the value
// order, then brought to exactly key_size.
std::string NtxKey(const Value& value, std::uint16_t key_size, std::uint16_t decimals) {
  std::string key;
  switch (value.type()) {
    case ValueType::kText:
      key = value.text();
      break;
    case ValueType::kNumber: {
      key = FormatNumber(value.number(), key_size, decimals);
      const bool negative = key.find('-') != std::string::npos;
      // Negative digits are mirrored to 0x2C minus the digit, below '0', so larger magnitudes sort
      // lower. Blanks and the sign must become '0' first so they are mirrored too: "-12.50" turns
      // into ",+*.',". The decimal point is left alone.
      for (char& c : key) {
        if (c == ' ' || c == '-') c = '0';
        if (negative && c >= '0' && c <= '9') c = static_cast<char>(0x2C - (c - '0'));
      }
      break;
    }
    case ValueType::kDate:
      key = calendar::Dtos(value.date());
      break;
    case ValueType::kLogical:
      key.assign(1, value.logical() ? 'T' : 'F');
      break;
  }
  // Pads with blanks or cuts, matching NtxIndex::Normalize.
  key.resize(key_size, ' ');
  return key;
}

NtxKeyFormat NtxKeyFormatFor(const KeyShape& shape) {
  NtxKeyFormat f;
  // The lower bound of 1 avoids a zero key size, which DecodeNtxHeader rejects.
  const int width = std::clamp(shape.width, 1, static_cast<int>(kNtxMaxKeySize));
  f.key_size = static_cast<std::uint16_t>(width);
  if (shape.type == ValueType::kNumber) f.decimals = static_cast<std::uint16_t>(shape.decimals);
  return f;
}

}  // namespace xbase
