// NtxIndex: opening an index file, reading its pages through a small cache,
// and changing it one entry at a time (B-tree insert with page splits,
// delete with borrowing from and merging with a sibling).  Every change is
// first made on copies of the pages it touches (an Edit); only when all the
// pages it needs have been read and checked are they written, so a damaged
// page found on the way leaves the file as it was.
#include <algorithm>
#include <cstring>
#include <map>

#include "ntx_format.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

// Pages kept decoded in memory; the cache is dropped whole when it grows
// past this, so memory does not grow with the index.
constexpr std::size_t kCachePages = 512;
// Deeper trees are taken for damage (a B-tree of 1024-byte pages with two
// keys a page holds 2^32 keys in 32 levels).
constexpr std::size_t kMaxHeight = 40;

}  // namespace

struct NtxIndex::Edit {
  struct Changed {
    NtxPage page;
    std::size_t depth;
  };
  std::map<std::uint32_t, Changed> pages;  // copies of the pages changed, by offset
  std::vector<std::uint32_t> created;      // new pages (written first)
  std::vector<std::uint32_t> freed;        // pages no longer in the tree
  std::uint32_t root = 0;                  // the new root, 0 = unchanged
  std::size_t height = 0;
  std::uint64_t end = 0;                   // where the next new page goes

  NtxPage& Mutable(const NtxPage& original, std::size_t depth) {
    auto it = pages.find(original.offset);
    if (it == pages.end()) it = pages.emplace(original.offset, Changed{original, depth}).first;
    return it->second.page;
  }
};

NtxIndex::NtxIndex(FileSystem& fs, std::string path, std::unique_ptr<File> file, bool writable)
    : fs_(fs), path_(std::move(path)), file_(std::move(file)), writable_(writable) {}

NtxIndex::~NtxIndex() = default;

Result<std::unique_ptr<NtxIndex>> NtxIndex::Open(FileSystem& fs, const std::string& path,
                                                 bool writable) {
  return OpenFile(fs, path, writable, true);
}

Result<std::unique_ptr<NtxIndex>> NtxIndex::OpenFile(FileSystem& fs, const std::string& path,
                                                     bool writable, bool check) {
  Result<std::unique_ptr<File>> file = fs.Open(path, writable ? OpenMode::kReadWrite : OpenMode::kRead);
  if (!file.ok()) return file.status();
  if (writable) {
    if (Status s = (*file)->Lock(true); !s.ok()) return s;
  }
  std::unique_ptr<NtxIndex> index(new NtxIndex(fs, path, std::move(*file), writable));
  if (Status s = index->Init(check && writable); !s.ok()) return s;
  return index;
}

Status NtxIndex::Init(bool check) {
  Result<std::uint64_t> size = file_->Size();
  if (!size.ok()) return size.status();
  file_size_ = *size;
  std::string raw;
  if (Status s = file_->ReadAt(0, kNtxPageSize, &raw); !s.ok()) return s;
  Result<NtxHeader> h = DecodeNtxHeader(raw, path_, file_size_);
  if (!h.ok()) return h.status();
  header_ = std::move(*h);
  // The height: down the left edge to a leaf.
  std::uint32_t offset = header_.root;
  for (height_ = 1;; ++height_) {
    if (height_ > kMaxHeight) return NtxCorruption(path_, offset, "the tree is too deep (a cycle?)");
    if (Status s = file_->ReadAt(offset, kNtxPageSize, &raw); !s.ok()) return s;
    Result<NtxPage> page = DecodeNtxPage(raw, offset, header_, file_size_, path_);
    if (!page.ok()) return page.status();
    if (page->leaf()) break;
    offset = page->child(0);
  }
  if (check) {
    Result<std::uint64_t> keys = Verify();
    if (!keys.ok()) return keys.status();
  }
  return Status::Ok();
}

std::string NtxIndex::Normalize(std::string_view key) const {
  std::string k(key.substr(0, header_.key_size));
  k.resize(header_.key_size, ' ');
  return k;
}

int NtxIndex::Compare(std::string_view page_key, std::string_view key) const {
  const std::size_t n = std::min(page_key.size(), key.size());
  int c = n ? std::memcmp(page_key.data(), key.data(), n) : 0;
  c = c < 0 ? -1 : (c > 0 ? 1 : 0);
  return header_.descending ? -c : c;
}

Status NtxIndex::Fail(Status s) {
  if (!s.ok() && (s.IsCorruption() || s.IsIOError()) && broken_.ok()) broken_ = s;
  return s;
}

Status NtxIndex::Writable() const {
  if (!broken_.ok()) return broken_;
  if (!writable_) return Status::InvalidArgument(path_ + ": index is open read-only");
  return Status::Ok();
}

Result<std::shared_ptr<const NtxPage>> NtxIndex::Page(std::uint32_t offset, std::size_t depth) {
  std::shared_ptr<const NtxPage> page;
  if (auto it = cache_.find(offset); it != cache_.end()) {
    page = it->second;
  } else {
    if (offset < kNtxPageSize || offset % kNtxPageSize != 0 ||
        static_cast<std::uint64_t>(offset) + kNtxPageSize > file_size_)
      return Fail(NtxCorruption(path_, offset, "the page is outside the file"));
    std::string raw;
    if (Status s = file_->ReadAt(offset, kNtxPageSize, &raw); !s.ok()) return Fail(s);
    Result<NtxPage> decoded = DecodeNtxPage(raw, offset, header_, file_size_, path_);
    if (!decoded.ok()) return Fail(decoded.status());
    if (cache_.size() >= kCachePages) cache_.clear();
    page = std::make_shared<const NtxPage>(std::move(*decoded));
    cache_[offset] = page;
  }
  if (page->leaf() != (depth + 1 == height_))
    return Fail(NtxCorruption(path_, offset, "leaves at different depths"));
  return page;
}

Status NtxIndex::WalkInOrder(const std::function<bool(std::uint32_t recno)>& each) {
  bool go_on = true;
  return WalkFrom(header_.root, 0, each, &go_on);
}

// A page's subtrees and entries in turn: child 0, entry 0, child 1 ... the
// right-most child.  Page() refuses a page deeper than the leaves, so a
// damaged link cannot send the walk round for ever.
Status NtxIndex::WalkFrom(std::uint32_t offset, std::size_t depth,
                          const std::function<bool(std::uint32_t recno)>& each, bool* go_on) {
  Result<std::shared_ptr<const NtxPage>> read = Page(offset, depth);
  if (!read.ok()) return read.status();
  const std::shared_ptr<const NtxPage> page = *read;  // held while the cache may drop it
  const bool leaf = page->leaf();
  const std::size_t n = page->items.size();
  for (std::size_t i = 0; i <= n; ++i) {
    if (!leaf) {
      if (Status s = WalkFrom(page->child(i), depth + 1, each, go_on); !s.ok()) return s;
      if (!*go_on) return Status::Ok();
    }
    if (i < n && !(*go_on = each(page->items[i].recno))) return Status::Ok();
  }
  return Status::Ok();
}

Status NtxIndex::Insert(std::string_view key, std::uint32_t recno) {
  if (Status s = Writable(); !s.ok()) return s;
  const std::string k = Normalize(key);
  if (header_.unique) {
    NtxCursor c(*this);
    Result<bool> found = c.Seek(k);
    if (!found.ok()) return found.status();
    if (*found) return Status::Ok();
  }
  // Down to the leaf, in each page past the keys not above the new one.
  struct Step {
    std::shared_ptr<const NtxPage> page;
    std::size_t idx;
  };
  std::vector<Step> path;
  std::uint32_t offset = header_.root;
  for (std::size_t depth = 0;; ++depth) {
    Result<std::shared_ptr<const NtxPage>> p = Page(offset, depth);
    if (!p.ok()) return p.status();
    const NtxPage& page = **p;
    std::size_t i = 0;
    while (i < page.items.size() && Compare(page.items[i].key, k) <= 0) ++i;
    path.push_back({*p, i});
    if (page.leaf()) break;
    offset = page.child(i);
  }

  Edit edit;
  edit.end = (file_size_ + kNtxPageSize - 1) / kNtxPageSize * kNtxPageSize;
  auto allocate = [&]() -> std::uint32_t {
    if (!free_pages_.empty()) {
      const std::uint32_t off = free_pages_.back();
      free_pages_.pop_back();
      return off;
    }
    const auto off = static_cast<std::uint32_t>(edit.end);
    edit.end += kNtxPageSize;
    return off;
  };
  if (edit.end + 2 * height_ * kNtxPageSize + kNtxPageSize > 0xFFFFFFFFull)
    return Status::IOError(path_ + ": index file is full (4 GiB)");

  NtxItem carry{0, recno, k};
  std::uint32_t carry_right = 0;  // the page split off, which follows `carry`
  std::size_t level = path.size() - 1;
  while (true) {
    NtxPage& page = edit.Mutable(*path[level].page, level);
    const std::size_t i = path[level].idx;
    page.items.insert(page.items.begin() + static_cast<long>(i), carry);
    if (carry_right != 0) page.set_child(i + 1, carry_right);
    if (page.items.size() <= header_.max_keys) break;
    // Split: the lower half stays, the middle key goes up, the upper half
    // moves to a new page.
    const std::size_t half = header_.max_keys / 2;
    NtxPage right;
    right.offset = allocate();
    right.items.assign(page.items.begin() + static_cast<long>(half) + 1, page.items.end());
    right.right = page.right;
    NtxItem middle = page.items[half];
    page.items.resize(half);
    page.right = middle.child;
    middle.child = page.offset;
    carry = std::move(middle);
    carry_right = right.offset;
    edit.created.push_back(right.offset);
    edit.pages.emplace(right.offset, Edit::Changed{std::move(right), level});
    if (level == 0) {
      NtxPage root;
      root.offset = allocate();
      root.items.push_back(carry);
      root.right = carry_right;
      edit.root = root.offset;
      edit.height = height_ + 1;
      edit.created.push_back(root.offset);
      edit.pages.emplace(root.offset, Edit::Changed{std::move(root), 0});
      break;
    }
    --level;
  }
  return Commit(edit);
}

Status NtxIndex::Remove(std::string_view key, std::uint32_t recno) {
  if (Status s = Writable(); !s.ok()) return s;
  const std::string k = Normalize(key);
  NtxCursor cursor(*this);
  Result<bool> found = cursor.Find(k, recno);
  if (!found.ok()) return found.status();
  if (!*found)
    return Status::NotFound(path_ + ": no index entry for record " + std::to_string(recno));
  std::vector<NtxCursor::Level> path = cursor.path_;

  Edit edit;
  std::size_t level = path.size() - 1;
  NtxPage* target = &edit.Mutable(*path[level].page, level);
  const auto e = static_cast<std::size_t>(path[level].idx);
  if (target->leaf()) {
    target->items.erase(target->items.begin() + static_cast<long>(e));
  } else {
    // A branch key is replaced by the one before it, the last key of the
    // right-most leaf of its left subtree.
    path[level].idx = static_cast<int>(e);
    std::uint32_t offset = target->child(e);
    while (true) {
      Result<std::shared_ptr<const NtxPage>> p = Page(offset, path.size());
      if (!p.ok()) return p.status();
      const NtxPage& page = **p;
      path.push_back({*p, static_cast<int>(page.items.size())});
      if (page.leaf()) break;
      offset = page.right;
    }
    NtxPage& leaf = edit.Mutable(*path.back().page, path.size() - 1);
    if (leaf.items.empty()) return Fail(NtxCorruption(path_, leaf.offset, "an empty leaf page"));
    const NtxItem before = leaf.items.back();
    leaf.items.pop_back();
    target->items[e].key = before.key;
    target->items[e].recno = before.recno;
    level = path.size() - 1;
  }

  // Refill pages that fell below half: borrow a key through the parent from
  // a sibling that can spare one, else merge with the sibling.
  const std::size_t half = header_.max_keys / 2;
  for (; level > 0; --level) {
    NtxPage& node = edit.Mutable(*path[level].page, level);
    if (node.items.size() >= half) break;
    NtxPage& parent = edit.Mutable(*path[level - 1].page, level - 1);
    const auto ci = static_cast<std::size_t>(path[level - 1].idx);
    const bool has_left = ci > 0;
    if (!has_left && parent.items.empty()) continue;  // a damaged-but-readable parent
    const std::uint32_t sib_offset = parent.child(has_left ? ci - 1 : ci + 1);
    Result<std::shared_ptr<const NtxPage>> sp = Page(sib_offset, level);
    if (!sp.ok()) return sp.status();
    NtxPage& sib = edit.Mutable(**sp, level);
    const std::size_t j = has_left ? ci - 1 : ci;  // the key between the two
    NtxItem& sep = parent.items[j];
    if (sib.items.size() > half) {
      if (has_left) {
        node.items.insert(node.items.begin(), NtxItem{sib.right, sep.recno, sep.key});
        sib.right = sib.items.back().child;
        sep.key = sib.items.back().key;
        sep.recno = sib.items.back().recno;
        sib.items.pop_back();
      } else {
        node.items.push_back(NtxItem{node.right, sep.recno, sep.key});
        node.right = sib.items.front().child;
        sep.key = sib.items.front().key;
        sep.recno = sib.items.front().recno;
        sib.items.erase(sib.items.begin());
      }
      break;
    }
    NtxPage& left = has_left ? sib : node;
    NtxPage& right = has_left ? node : sib;
    left.items.push_back(NtxItem{left.right, sep.recno, sep.key});
    left.items.insert(left.items.end(), right.items.begin(), right.items.end());
    left.right = right.right;
    const std::uint32_t gone = right.offset;
    const std::uint32_t kept = left.offset;
    parent.items.erase(parent.items.begin() + static_cast<long>(j));
    parent.set_child(j, kept);
    edit.pages.erase(gone);
    edit.freed.push_back(gone);
  }

  // A root branch left without keys gives way to its only child.
  const NtxPage* root = path[0].page.get();
  if (auto it = edit.pages.find(root->offset); it != edit.pages.end()) root = &it->second.page;
  if (!root->leaf() && root->items.empty()) {
    edit.root = root->right;
    edit.height = height_ - 1;
    edit.freed.push_back(root->offset);
    edit.pages.erase(root->offset);
  }
  return Commit(edit);
}

Status NtxIndex::Commit(Edit& edit) {
  auto write_page = [&](std::uint32_t offset) -> Status {
    auto it = edit.pages.find(offset);
    if (it == edit.pages.end()) return Status::Ok();
    return file_->WriteAt(offset, EncodeNtxPage(it->second.page, header_));
  };
  auto write_header = [&]() -> Status {
    NtxHeader h = header_;
    h.root = edit.root;
    ++h.version;
    Status s = file_->WriteAt(0, EncodeNtxHeader(h));
    if (s.ok()) header_ = h;
    return s;
  };
  const bool grew = edit.root != 0 && std::find(edit.created.begin(), edit.created.end(), edit.root) != edit.created.end();
  Status s;
  // New pages first, so nothing points at a page before it is there; then
  // the header when the tree grew a level; then the changed pages, parents
  // before children; the header last when the tree lost a level.
  for (std::uint32_t off : edit.created)
    if (s.ok()) s = write_page(off);
  if (s.ok() && grew) s = write_header();
  std::vector<std::pair<std::size_t, std::uint32_t>> order;
  for (const auto& [off, changed] : edit.pages)
    if (std::find(edit.created.begin(), edit.created.end(), off) == edit.created.end())
      order.emplace_back(changed.depth, off);
  std::sort(order.begin(), order.end());
  for (const auto& [depth, off] : order)
    if (s.ok()) s = write_page(off);
  if (s.ok() && edit.root != 0 && !grew) s = write_header();

  ++generation_;
  if (!s.ok()) {
    cache_.clear();
    return Fail(s);
  }
  if (edit.height != 0) height_ = edit.height;
  file_size_ = std::max(file_size_, edit.end);
  for (auto& [off, changed] : edit.pages)
    cache_[off] = std::make_shared<const NtxPage>(std::move(changed.page));
  for (std::uint32_t off : edit.freed) {
    cache_.erase(off);
    free_pages_.push_back(off);
  }
  if (cache_.size() > kCachePages) cache_.clear();
  return Status::Ok();
}

Result<std::uint64_t> NtxIndex::Verify() {
  std::vector<bool> seen(file_size_ / kNtxPageSize + 1, false);
  std::string last_key;
  std::uint64_t count = 0;
  if (Status s = CheckSubtree(header_.root, 0, seen, &last_key, &count); !s.ok()) return s;
  return count;
}

Status NtxIndex::CheckSubtree(std::uint32_t offset, std::size_t depth, std::vector<bool>& seen,
                              std::string* last_key, std::uint64_t* count) {
  const std::size_t slot = offset / kNtxPageSize;
  if (slot < seen.size() && seen[slot]) return Fail(NtxCorruption(path_, offset, "the page is reached twice"));
  if (slot < seen.size()) seen[slot] = true;
  Result<std::shared_ptr<const NtxPage>> p = Page(offset, depth);
  if (!p.ok()) return p.status();
  const std::shared_ptr<const NtxPage> page = *p;  // the cache may drop it meanwhile
  for (std::size_t i = 0; i <= page->items.size(); ++i) {
    if (!page->leaf()) {
      if (Status s = CheckSubtree(page->child(i), depth + 1, seen, last_key, count); !s.ok()) return s;
    }
    if (i == page->items.size()) break;
    const std::string& key = page->items[i].key;
    if (*count > 0 && Compare(key, *last_key) < 0)
      return Fail(NtxCorruption(path_, offset, "keys out of order"));
    *last_key = key;
    ++*count;
  }
  return Status::Ok();
}

}  // namespace xbase
