// AreaIndex: one index open in a work area -- the NTX file, its parsed key
// expression (and FOR condition) with the type of its keys, and the cursor
// that moves in index order step from.
//
// The cursor is trusted only while it sits on the current record's entry
// and the index has not changed since it was placed; otherwise the moves
// find the current record's entry again by its key (Locate).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "xbase/expr.h"
#include "xbase/ntx.h"
#include "xbase/status.h"
#include "xbase/value.h"

namespace xbase {

class AreaIndex {
 public:
  AreaIndex(std::unique_ptr<NtxIndex> ntx, Expr key, ValueType type, std::optional<Expr> for_cond)
      : ntx_(std::move(ntx)), cursor_(*ntx_), key_(std::move(key)), type_(type),
        for_(std::move(for_cond)) {}

  const std::string& path() const { return ntx_->path(); }
  // The file was renamed to `path` (NtxIndex::Renamed).
  void Renamed(std::string path) { ntx_->Renamed(std::move(path)); }
  const std::string& key_text() const { return ntx_->header().key_expr; }
  int key_size() const { return ntx_->key_size(); }
  ValueType type() const { return type_; }
  const Expr& key() const { return key_; }
  // The FOR condition of the index (a record is indexed only when true).
  const std::optional<Expr>& for_condition() const { return for_; }
  const NtxHeader& header() const { return ntx_->header(); }

  // The key bytes of a value as this index stores it.
  std::string KeyBytes(const Value& value) const {
    return NtxKey(value, ntx_->key_size(), ntx_->header().decimals);
  }

  Status Insert(const std::string& key, std::uint32_t recno) { return ntx_->Insert(key, recno); }
  Status Remove(const std::string& key, std::uint32_t recno) { return ntx_->Remove(key, recno); }

  // Cursor moves: true when the cursor is on an entry afterwards.
  Result<bool> First() { return Placed(cursor_.First()); }
  Result<bool> Last() { return Placed(cursor_.Last()); }
  Result<bool> Next() { return Placed(cursor_.Next()); }
  Result<bool> Prev() { return Placed(cursor_.Prev()); }
  // The first entry whose key is not below `prefix` over its length.
  Result<bool> SeekFirst(std::string_view prefix) {
    Result<bool> r = cursor_.Seek(prefix);
    if (!r.ok()) return r.status();
    return Placed(Status::Ok());
  }
  // The entry (key, recno) itself; false when the index does not hold it.
  Result<bool> Locate(const std::string& key, std::uint32_t recno) {
    Result<bool> r = cursor_.Find(key, recno);
    if (!r.ok()) return r.status();
    Result<bool> on = Placed(Status::Ok());
    if (!on.ok()) return on;
    return *on && *r;
  }
  // True when the cursor is on record `recno`'s entry of the unchanged index.
  bool CursorOn(std::uint32_t recno) const {
    return cursor_.valid() && cursor_.recno() == recno && generation_ == ntx_->generation();
  }
  bool cursor_valid() const { return cursor_.valid(); }
  const std::string& cursor_key() const { return cursor_.key(); }
  std::uint32_t cursor_recno() const { return cursor_.recno(); }

  NtxIndex& ntx() { return *ntx_; }

 private:
  Result<bool> Placed(Status s) {
    if (!s.ok()) return s;
    generation_ = ntx_->generation();
    return cursor_.valid();
  }

  std::unique_ptr<NtxIndex> ntx_;
  NtxCursor cursor_;
  Expr key_;
  ValueType type_;
  std::optional<Expr> for_;
  std::uint64_t generation_ = 0;
};

}  // namespace xbase
