// INDEX ON: a whole index file built from its entries.  The entries are
// sorted, then the tree is laid out bottom-up with the page counts known in
// advance, so every page but the root is at least half full:
//   leaves  L = ceil((N + 1) / (M + 1)), N - (L - 1) keys spread evenly over
//           them, one key between each two leaves going up a level;
//   a level of C children needs P = ceil(C / (M + 1)) pages; children are
//           spread evenly, each page takes the keys between its children,
//           and the key between two pages goes up again, until one page,
//           the root, is left.
// Pages are written in order (leaves first, the root last) to a new file
// beside the old one, which is synced and renamed over it.
#include <algorithm>

#include "ntx_format.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

struct NtxBuilder {
  NtxBuilder(File& f, const NtxHeader& h) : file(f), header(h) {}
  File& file;
  const NtxHeader& header;
  std::uint32_t next = kNtxPageSize;  // offset of the next page
  std::string buffer;                 // pages not yet written, from buffer_start
  std::uint32_t buffer_start = kNtxPageSize;

  Result<std::uint32_t> Emit(const NtxPage& page) {
    const std::uint32_t offset = next;
    next += kNtxPageSize;
    buffer += EncodeNtxPage(page, header);
    if (buffer.size() >= 64 * kNtxPageSize) {
      if (Status s = Flush(); !s.ok()) return s;
    }
    return offset;
  }
  Status Flush() {
    if (buffer.empty()) return Status::Ok();
    Status s = file.WriteAt(buffer_start, buffer);
    buffer_start += static_cast<std::uint32_t>(buffer.size());
    buffer.clear();
    return s;
  }
};

std::size_t CeilDiv(std::size_t a, std::size_t b) { return (a + b - 1) / b; }

std::string DirOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// Writes the tree of the sorted entries; returns the root's offset.
Result<std::uint32_t> WriteTree(NtxBuilder& b, std::vector<NtxEntry>& entries) {
  const std::size_t m = b.header.max_keys;
  const std::size_t n = entries.size();
  const std::size_t leaves = n == 0 ? 1 : CeilDiv(n + 1, m + 1);
  const std::size_t leaf_keys = n - (leaves - 1);

  std::vector<std::uint32_t> children;  // pages of the level just written
  std::vector<NtxItem> between;         // the keys between them
  children.reserve(leaves);
  between.reserve(leaves);
  std::size_t at = 0;
  NtxPage page;
  for (std::size_t i = 0; i < leaves; ++i) {
    const std::size_t count = leaf_keys / leaves + (i < leaf_keys % leaves ? 1 : 0);
    page.items.clear();
    page.right = 0;
    for (std::size_t k = 0; k < count; ++k, ++at)
      page.items.push_back(NtxItem{0, entries[at].recno, std::move(entries[at].key)});
    Result<std::uint32_t> off = b.Emit(page);
    if (!off.ok()) return off.status();
    children.push_back(*off);
    if (i + 1 < leaves) {
      between.push_back(NtxItem{0, entries[at].recno, std::move(entries[at].key)});
      ++at;
    }
  }
  while (children.size() > 1) {
    const std::size_t c = children.size();
    const std::size_t pages = CeilDiv(c, m + 1);
    std::vector<std::uint32_t> up_children;
    std::vector<NtxItem> up_between;
    std::size_t child = 0;
    for (std::size_t i = 0; i < pages; ++i) {
      const std::size_t count = c / pages + (i < c % pages ? 1 : 0);
      page.items.clear();
      for (std::size_t k = 0; k + 1 < count; ++k, ++child) {
        NtxItem item = std::move(between[child]);
        item.child = children[child];
        page.items.push_back(std::move(item));
      }
      page.right = children[child];
      Result<std::uint32_t> off = b.Emit(page);
      if (!off.ok()) return off.status();
      up_children.push_back(*off);
      if (i + 1 < pages) up_between.push_back(std::move(between[child]));
      ++child;
    }
    children = std::move(up_children);
    between = std::move(up_between);
  }
  if (Status s = b.Flush(); !s.ok()) return s;
  return children[0];
}

}  // namespace

Result<std::unique_ptr<NtxIndex>> NtxIndex::Create(FileSystem& fs, const std::string& path,
                                                   const NtxSpec& spec,
                                                   std::vector<NtxEntry> entries) {
  if (spec.key_size == 0 || spec.key_size > kNtxMaxKeySize)
    return Status::InvalidArgument(path + ": key size " + std::to_string(spec.key_size) +
                                   " is not 1 to " + std::to_string(kNtxMaxKeySize));
  if (spec.key_expr.size() > 255 || spec.for_expr.size() > 255)
    return Status::InvalidArgument(path + ": key or FOR expression longer than 255 bytes");
  if (entries.size() > 0xFFFFFFFFull / 16)
    return Status::InvalidArgument(path + ": too many keys for one index file");
  NtxHeader h;
  h.signature = spec.for_expr.empty() ? 6 : 7;
  h.key_size = spec.key_size;
  h.decimals = spec.decimals;
  h.max_keys = NtxMaxKeys(spec.key_size);
  h.half_keys = static_cast<std::uint16_t>(h.max_keys / 2);
  h.key_expr = spec.key_expr;
  h.unique = spec.unique;
  h.descending = spec.descending;
  h.for_expr = spec.for_expr;

  for (NtxEntry& e : entries) e.key.resize(spec.key_size, ' ');
  const bool desc = spec.descending;
  std::sort(entries.begin(), entries.end(), [desc](const NtxEntry& a, const NtxEntry& b) {
    const int r = a.key.compare(b.key);
    const int c = ((r > 0) - (r < 0)) * (desc ? -1 : 1);
    return c != 0 ? c < 0 : a.recno < b.recno;
  });
  if (spec.unique) {
    auto same = [](const NtxEntry& a, const NtxEntry& b) { return a.key == b.key; };
    entries.erase(std::unique(entries.begin(), entries.end(), same), entries.end());
  }

  const std::string temp = path + ".tmp";
  Result<std::unique_ptr<File>> file = fs.Open(temp, OpenMode::kCreate);
  if (!file.ok()) return file.status();
  Status s;
  {
    NtxBuilder b(**file, h);
    Result<std::uint32_t> root = WriteTree(b, entries);
    if (!root.ok()) s = root.status();
    if (s.ok()) {
      h.root = *root;
      s = (*file)->WriteAt(0, EncodeNtxHeader(h));
    }
  }
  if (s.ok()) s = (*file)->Sync();
  file->reset();
  if (s.ok()) s = fs.Rename(temp, path);
  if (!s.ok()) {
    (void)fs.Remove(temp);
    return s;
  }
  if (Status d = fs.SyncDir(DirOf(path)); !d.ok()) return d;
  return OpenFile(fs, path, true, false);
}

}  // namespace xbase
