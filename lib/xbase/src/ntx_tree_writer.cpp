// NtxTreeWriter: the bottom-up page layout of a whole index (the shape and
// the page encoding are described in ntx_tree_writer.h).
#include "ntx_tree_writer.h"

#include <cstring>

namespace xbase {
namespace {

// Pages of one level queued before they are written together.
constexpr std::size_t kQueuePages = 64;

// Rounds up, so CeilDiv(11, 5) is 3. The sum is taken in 64 bits; b must not be 0.
std::size_t CeilDiv(std::uint64_t a, std::uint64_t b) { return static_cast<std::size_t>((a + b - 1) / b); }

void Put16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
void Put32(char* p, std::uint32_t v) {
  Put16(p, static_cast<std::uint16_t>(v & 0xFFFF));
  Put16(p + 2, static_cast<std::uint16_t>(v >> 16));
}

}  // namespace

// Plans every level before the first entry arrives. With 10 entries and 4 keys a page there are 3
// leaves holding 8 keys (3, 3 and 2), and the 2 keys between them go to a root with 3 children.
// The leaves then lie at 1024, 2048 and 3072, the root at 4096.
NtxTreeWriter::NtxTreeWriter(File& file, const NtxHeader& header, std::uint64_t count)
    : file_(file), max_keys_(header.max_keys), key_size_(header.key_size),
      item_size_(header.key_size + 8u), first_slot_(2 * (header.max_keys + 2u)), count_(count) {
  const std::uint64_t m = max_keys_;
  Level leaves;
  // An empty index still gets one leaf, which is its root.
  leaves.pages = count == 0 ? 1 : CeilDiv(count + 1, m + 1);
  leaves.total = static_cast<std::size_t>(count - (leaves.pages - 1));
  levels_.push_back(leaves);
  for (std::size_t c = leaves.pages; c > 1;) {
    Level up;
    up.pages = CeilDiv(c, m + 1);
    up.total = c;
    levels_.push_back(up);
    c = up.pages;
  }
  std::uint64_t at = kNtxPageSize;
  for (Level& l : levels_) {
    l.first = static_cast<std::uint32_t>(at);
    l.queue_at = l.first;
    at += static_cast<std::uint64_t>(l.pages) * kNtxPageSize;
  }
}

void NtxTreeWriter::PutItem(Level& l, std::uint32_t child, std::uint32_t recno, std::string_view key) {
  if (l.items == 0) l.queue.append(kNtxPageSize, '\0');  // a fresh page: all zero
  // The open page is the queue's last one, so the slot is found from the end, and only after the
  // append, which may move the buffer.
  char* slot = l.queue.data() + (l.queue.size() - kNtxPageSize) + first_slot_ + l.items * item_size_;
  Put32(slot, child);
  Put32(slot + 4, recno);
  std::memcpy(slot + 8, key.data(), key_size_);
  ++l.items;
}

Result<std::uint32_t> NtxTreeWriter::Close(std::size_t k, std::uint32_t right) {
  Level& l = levels_[k];
  if (l.index >= l.pages) return Status::InvalidArgument("index build: more pages than the tree has");
  // Without a key no page was begun; this makes the lone empty leaf of an index with no entries.
  if (l.items == 0) l.queue.append(kNtxPageSize, '\0');
  char* page = l.queue.data() + (l.queue.size() - kNtxPageSize);
  Put16(page, static_cast<std::uint16_t>(l.items));
  // All max_keys_ + 1 slot offsets are filled in, used or not. With the count in front they take 2
  // * (max_keys_ + 2) bytes, which is where slot 0 starts.
  for (std::size_t i = 0; i <= max_keys_; ++i)
    Put16(page + 2 + 2 * i, static_cast<std::uint16_t>(first_slot_ + i * item_size_));
  // The right-most link: its child only; record number and key stay zero.
  Put32(page + first_slot_ + l.items * item_size_, right);
  const auto offset = static_cast<std::uint32_t>(l.first + l.index * kNtxPageSize);
  ++l.index;
  l.items = 0;
  // Writing happens only here, just after a page is finished, so no half-filled page reaches the
  // file. The last page of a level forces its queue out.
  if (l.queue.size() >= kQueuePages * kNtxPageSize || l.index == l.pages) {
    if (Status s = Flush(l); !s.ok()) return s;
  }
  return offset;
}

Status NtxTreeWriter::Flush(Level& l) {
  if (l.queue.empty()) return Status::Ok();
  Status s = file_.WriteAt(l.queue_at, l.queue);
  // The offset moves on and the queue is emptied even when the write failed, so a later call does
  // not repeat it.
  l.queue_at += static_cast<std::uint32_t>(l.queue.size());
  l.queue.clear();
  return s;
}

Status NtxTreeWriter::Add(std::string_view key, std::uint32_t recno) {
  if (added_ >= count_) return Status::InvalidArgument("index build: more entries than announced");
  ++added_;
  Level& leaf = levels_[0];
  if (leaf.items < Quota(leaf)) {
    PutItem(leaf, 0, recno, key);
    return Status::Ok();
  }
  // The leaf is full: this entry is the key after it, in the lowest level
  // whose open page still wants a key.
  Result<std::uint32_t> child = Close(0, 0);
  for (std::size_t k = 1; child.ok() && k < levels_.size(); ++k) {
    Level& l = levels_[k];
    // A branch with Q children holds Q - 1 keys. Once those are in, the child becomes its
    // right-most link, the page closes, and the entry tries the next level with that page as its
    // child.
    if (l.items + 1 < Quota(l)) {
      PutItem(l, *child, recno, key);
      return Status::Ok();
    }
    child = Close(k, *child);
  }
  if (!child.ok()) return child.status();
  return Status::InvalidArgument("index build: more entries than the tree has room for");
}

Result<std::uint32_t> NtxTreeWriter::Finish() {
  if (added_ != count_) return Status::InvalidArgument("index build: fewer entries than announced");
  Result<std::uint32_t> child = Close(0, 0);
  // Each level's last page becomes the right-most link of the page above, so the last offset
  // obtained is the root's.
  for (std::size_t k = 1; child.ok() && k < levels_.size(); ++k) child = Close(k, *child);
  if (!child.ok()) return child.status();
  for (const Level& l : levels_)
    if (l.index != l.pages || !l.queue.empty())
      return Status::InvalidArgument("index build: the tree's pages did not come out as planned");
  return child;
}

}  // namespace xbase
