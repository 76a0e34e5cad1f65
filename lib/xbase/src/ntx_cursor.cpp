// NtxCursor: in-order moves through an index.  The path holds, for every
// level from the root, the page and the child followed; its last level holds
// the page and the entry the cursor is on (entries sit in branches too).
//   Next from an entry of a branch: down its right child to the left-most
//   leaf.  Next past the end of a page: up to the first ancestor whose
//   followed child is not its right-most link; the entry there is next.
// Prev mirrors it.  When the index has changed since the cursor last moved,
// the cursor first finds its entry again by key and record number.
#include "ntx_format.h"
#include "xbase/ntx.h"

namespace xbase {

Status NtxCursor::Fail(Status s) {
  state_ = State::kUnset;
  path_.clear();
  return s;
}

Status NtxCursor::Push(std::uint32_t offset) {
  Result<std::shared_ptr<const NtxPage>> p = index_->Page(offset, path_.size());
  if (!p.ok()) return p.status();
  path_.push_back({*p, 0});
  return Status::Ok();
}

void NtxCursor::Settle() {
  const Level& l = path_.back();
  const NtxItem& it = l.page->items[static_cast<std::size_t>(l.idx)];
  key_ = it.key;
  recno_ = it.recno;
  state_ = State::kOn;
  generation_ = index_->generation();
}

// The subtree at the path's end is done: the next entry is in the first
// ancestor that followed a child left of its right-most link.
void NtxCursor::AdvanceFromChild() {
  path_.pop_back();
  while (!path_.empty()) {
    Level& l = path_.back();
    if (static_cast<std::size_t>(l.idx) < l.page->items.size()) {
      Settle();
      return;
    }
    path_.pop_back();
  }
  state_ = State::kAfterLast;
  generation_ = index_->generation();
}

void NtxCursor::RetreatFromChild() {
  path_.pop_back();
  while (!path_.empty()) {
    Level& l = path_.back();
    if (l.idx > 0) {
      --l.idx;
      Settle();
      return;
    }
    path_.pop_back();
  }
  state_ = State::kBeforeFirst;
  generation_ = index_->generation();
}

Status NtxCursor::DescendLeftmost(std::uint32_t offset) {
  while (true) {
    if (Status s = Push(offset); !s.ok()) return Fail(s);
    Level& l = path_.back();
    l.idx = 0;
    if (l.page->leaf()) break;
    offset = l.page->child(0);
  }
  if (path_.back().page->items.empty()) {
    AdvanceFromChild();
  } else {
    Settle();
  }
  return Status::Ok();
}

Status NtxCursor::DescendRightmost(std::uint32_t offset) {
  while (true) {
    if (Status s = Push(offset); !s.ok()) return Fail(s);
    Level& l = path_.back();
    l.idx = static_cast<int>(l.page->items.size());
    if (l.page->leaf()) break;
    offset = l.page->right;
  }
  // The leaf's idx is one past its last entry: step back onto it.
  Level& leaf = path_.back();
  if (leaf.idx > 0) {
    --leaf.idx;
    Settle();
  } else {
    RetreatFromChild();
  }
  return Status::Ok();
}

Status NtxCursor::First() {
  path_.clear();
  return DescendLeftmost(index_->header_.root);
}

Status NtxCursor::Last() {
  path_.clear();
  return DescendRightmost(index_->header_.root);
}

Status NtxCursor::StepNext() {
  Level& l = path_.back();
  const auto e = static_cast<std::size_t>(l.idx);
  if (!l.page->leaf()) {
    l.idx = static_cast<int>(e + 1);
    return DescendLeftmost(l.page->child(e + 1));
  }
  if (e + 1 < l.page->items.size()) {
    l.idx = static_cast<int>(e + 1);
    Settle();
  } else {
    AdvanceFromChild();
  }
  return Status::Ok();
}

Status NtxCursor::StepPrev() {
  Level& l = path_.back();
  const auto e = static_cast<std::size_t>(l.idx);
  if (!l.page->leaf()) {
    // idx becomes the child followed; the rightmost descent ends one past
    // that subtree's last entry and steps back onto it.
    return DescendRightmost(l.page->child(e));
  }
  if (e > 0) {
    l.idx = static_cast<int>(e - 1);
    Settle();
  } else {
    RetreatFromChild();
  }
  return Status::Ok();
}

Status NtxCursor::Next() {
  switch (state_) {
    case State::kUnset:
    case State::kBeforeFirst:
      return First();
    case State::kAfterLast:
      return Status::Ok();
    case State::kOn:
      break;
  }
  if (generation_ != index_->generation()) {
    bool exact = false;
    if (Status s = Relocate(&exact); !s.ok()) return s;
    if (!exact) return Status::Ok();  // already on the entry after the removed one
  }
  return StepNext();
}

Status NtxCursor::Prev() {
  switch (state_) {
    case State::kUnset:
    case State::kAfterLast:
      return Last();
    case State::kBeforeFirst:
      return Status::Ok();
    case State::kOn:
      break;
  }
  if (generation_ != index_->generation()) {
    bool exact = false;
    if (Status s = Relocate(&exact); !s.ok()) return s;
    if (!exact) {
      // On the entry after the place of the removed one (or after the last).
      if (state_ == State::kAfterLast) return Last();
      if (state_ != State::kOn) return Status::Ok();
    }
  }
  return StepPrev();
}

// Finds the cursor's entry again after a change of the index.  Not there any
// more: the cursor is on the first entry not below its key instead.
Status NtxCursor::Relocate(bool* exact) {
  const std::string key = key_;
  const std::uint32_t recno = recno_;
  Result<bool> found = Find(key, recno);
  if (!found.ok()) return found.status();
  *exact = *found;
  if (*found) return Status::Ok();
  return LowerBound(key);
}

Status NtxCursor::LowerBound(std::string_view key) {
  path_.clear();
  std::uint32_t offset = index_->header_.root;
  while (true) {
    if (Status s = Push(offset); !s.ok()) return Fail(s);
    Level& l = path_.back();
    const NtxPage& page = *l.page;
    std::size_t lo = 0, hi = page.items.size();
    while (lo < hi) {
      const std::size_t mid = (lo + hi) / 2;
      if (index_->Compare(page.items[mid].key, key) < 0)
        lo = mid + 1;
      else
        hi = mid;
    }
    l.idx = static_cast<int>(lo);
    if (page.leaf()) break;
    offset = page.child(lo);
  }
  Level& leaf = path_.back();
  if (static_cast<std::size_t>(leaf.idx) < leaf.page->items.size())
    Settle();
  else
    AdvanceFromChild();
  return Status::Ok();
}

Result<bool> NtxCursor::Seek(std::string_view key) {
  key = key.substr(0, index_->header_.key_size);
  if (Status s = LowerBound(key); !s.ok()) return s;
  return state_ == State::kOn && index_->Compare(key_, key) == 0;
}

Result<bool> NtxCursor::Find(std::string_view key, std::uint32_t recno) {
  const std::string k = index_->Normalize(key);
  if (Status s = LowerBound(k); !s.ok()) return s;
  while (state_ == State::kOn && key_ == k) {
    if (recno_ == recno) return true;
    if (Status s = StepNext(); !s.ok()) return s;
  }
  if (state_ == State::kOn) {
    path_.clear();
    state_ = State::kAfterLast;
  }
  return false;
}

}  // namespace xbase
