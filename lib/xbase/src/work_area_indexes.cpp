// Indexes of a work area and the whole-table rewrites that rebuild them:
// SET INDEX, INDEX ON, PACK and ZAP.
//
// INDEX ON evaluates the key on every record (deleted ones included, as
// xBase does) and feeds each entry to an NtxBuilder as the record is read,
// so the memory of the build does not grow with the table; the builder
// sorts them in bounded runs and writes the new file beside the old one
// before renaming it over, and the result is opened.  PACK and ZAP build
// every open index anew the same way (keeping each file's key size and
// layout) from the records that remain, then rewrite the table
// (Table::Pack / Zap, each a whole-file rewrite), then put the new indexes
// in place.
#include <algorithm>
#include <cstdio>

#include "work_area_impl.h"

namespace xbase {

namespace {

Status NoTable(int area) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "no table in use in work area %d", area);
  return Status::InvalidArgument(buf);
}

Status InIndex(const std::string& path, const Status& s) {
  std::string msg = "index " + path + ": " + s.message();
  switch (s.code()) {
    case Status::Code::kInvalidArgument: return Status::InvalidArgument(msg);
    case Status::Code::kCorruption: return Status::Corruption(msg);
    default: return s;
  }
}

}  // namespace

Result<std::unique_ptr<AreaIndex>> Workspace::Impl::OpenIndex(int n, const std::string& path) {
  Result<std::unique_ptr<NtxIndex>> ntx = NtxIndex::Open(fs_, path, /*writable=*/true);
  if (!ntx.ok()) return ntx.status();
  const NtxHeader& h = ntx.value()->header();
  Result<Expr> key = Expr::Parse(h.key_expr);
  if (!key.ok()) return InIndex(path, key.status());
  Fields holder(*this, n, true);
  Result<KeyShape> shape = ShapeOf(*key, ContextFor(holder));
  if (!shape.ok()) return InIndex(path, shape.status());
  std::optional<Expr> for_cond;
  if (!h.for_expr.empty()) {
    Result<Expr> f = Expr::Parse(h.for_expr);
    if (!f.ok()) return InIndex(path, f.status());
    for_cond.emplace(std::move(f.value()));
  }
  return std::make_unique<AreaIndex>(std::move(ntx.value()), std::move(key.value()), shape->type,
                                     std::move(for_cond));
}

Result<std::unique_ptr<AreaIndex>> Workspace::Impl::BuildIndex(int n, const Expr& key,
                                                               const std::string& path,
                                                               const AreaIndex* like) {
  Area& a = area(n);
  Table& t = *a.table;
  Fields blank(*this, n, true);
  Result<KeyShape> shape = ShapeOf(key, ContextFor(blank));
  if (!shape.ok()) return shape.status();

  NtxSpec spec;
  spec.key_expr = key.text();
  std::optional<Expr> for_cond;
  if (like != nullptr) {
    const NtxHeader& h = like->header();
    spec.key_size = h.key_size;
    spec.decimals = h.decimals;
    spec.unique = h.unique;
    spec.descending = h.descending;
    spec.for_expr = h.for_expr;
    if (like->for_condition()) for_cond.emplace(*like->for_condition());
  } else {
    NtxKeyFormat format = NtxKeyFormatFor(*shape);
    spec.key_size = format.key_size;
    spec.decimals = format.decimals;
  }

  Result<std::unique_ptr<NtxBuilder>> builder = NtxBuilder::Start(fs_, path, spec);
  if (!builder.ok()) return builder.status();
  Fields record(*this, n);
  EvalContext ctx = ContextFor(record);
  for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
    Status s = t.Goto(r);
    if (!s.ok()) return s;
    if (for_cond) {
      Result<bool> in = for_cond->EvaluateLogical(ctx);
      if (!in.ok()) return in.status();
      if (!*in) continue;
    }
    Result<Value> v = key.Evaluate(ctx);
    if (!v.ok()) return v.status();
    if (v->type() != shape->type)
      return Status::InvalidArgument("index " + path + ": key \"" + key.text() + "\" gave a " +
                                     TypeName(v->type()) + " value on record " +
                                     std::to_string(r));
    s = (*builder)->Add(NtxKey(*v, spec.key_size, spec.decimals), r);
    if (!s.ok()) return s;
  }
  Result<std::unique_ptr<NtxIndex>> ntx = (*builder)->Finish();
  if (!ntx.ok()) return ntx.status();
  return std::make_unique<AreaIndex>(std::move(ntx.value()), key, shape->type, std::move(for_cond));
}

Status Workspace::SetIndex(const std::vector<std::string>& paths) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  a.indexes.clear();
  for (const std::string& p : paths) {
    Result<std::unique_ptr<AreaIndex>> index =
        impl_->OpenIndex(selected(), WithDefaultExtension(p, ".NTX"));
    if (!index.ok()) {
      a.indexes.clear();
      return index.status();
    }
    a.indexes.push_back(std::move(index.value()));
  }
  return impl_->GoTop(selected());
}

Status Workspace::IndexOn(std::string_view key_expr, const std::string& path) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Result<Expr> key = Expr::Parse(key_expr);
  if (!key.ok()) return key.status();
  const std::uint32_t saved = a.table->recno();
  Result<std::unique_ptr<AreaIndex>> index =
      impl_->BuildIndex(selected(), *key, WithDefaultExtension(path, ".NTX"), nullptr);
  if (!index.ok()) {
    Status back = a.table->Goto(saved);
    (void)back;  // the build's failure is the one to report
    return index.status();
  }
  a.indexes.clear();
  a.indexes.push_back(std::move(index.value()));
  return impl_->GoTop(selected());
}

// PACK (keep_records) and ZAP with the open indexes.  The new index files
// are built first, from the records that will remain and the numbers they
// will have, under scratch names beside the old ones; then the table is
// rewritten; only then are the new indexes renamed over the old ones.  A
// failure before the table's rewrite leaves table and indexes as they were.
// A crash after it, before the directory holding the renamed indexes is
// synced, can bring an old index back beside the new table: two files are
// never replaced as one.
Status Workspace::Impl::Rewrite(int n, bool keep_records) {
  Area& a = area(n);
  Table& t = *a.table;
  // One build per index, fed as the records are read.
  std::vector<std::unique_ptr<NtxBuilder>> builders;
  for (const std::unique_ptr<AreaIndex>& index : a.indexes) {
    const NtxHeader& h = index->header();
    NtxSpec spec;
    spec.key_expr = h.key_expr;
    spec.key_size = h.key_size;
    spec.decimals = h.decimals;
    spec.unique = h.unique;
    spec.descending = h.descending;
    spec.for_expr = h.for_expr;
    Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs_, index->path() + ".new", spec);
    if (!b.ok()) return b.status();
    builders.push_back(std::move(b.value()));
  }
  if (keep_records) {
    Fields record(*this, n);
    EvalContext ctx = ContextFor(record);
    std::uint32_t kept = 0;
    for (std::uint32_t r = 1; r <= t.record_count(); ++r) {
      Status s = t.Goto(r);
      if (!s.ok()) return s;
      if (t.deleted()) continue;
      ++kept;
      for (std::size_t k = 0; k < a.indexes.size(); ++k) {
        Result<std::optional<std::string>> key = EntryKey(n, *a.indexes[k]);
        if (!key.ok()) return key.status();
        if (!key->has_value()) continue;
        s = builders[k]->Add(**key, kept);
        if (!s.ok()) return s;
      }
    }
  }

  std::vector<std::string> scratch;
  auto discard = [&](Status s) {
    for (const std::string& p : scratch) (void)fs_.Remove(p);
    return s;
  };
  for (std::size_t k = 0; k < a.indexes.size(); ++k) {
    // Noted first: a build whose last directory sync fails leaves its file.
    scratch.push_back(a.indexes[k]->path() + ".new");
    Result<std::unique_ptr<NtxIndex>> built = builders[k]->Finish();
    builders[k].reset();
    if (!built.ok()) return discard(built.status());
  }

  Status s = keep_records ? t.Pack() : t.Zap();
  if (!s.ok()) return discard(s);

  // Past the table's commit: put every new index in place even when one
  // step fails (each failure is tried once more).  An old index that cannot
  // be replaced no longer matches the table; it is removed, so that it is
  // rebuilt as a missing index rather than used wrong.
  Status result;
  std::vector<std::string> paths;
  for (std::size_t k = 0; k < a.indexes.size(); ++k) {
    const std::string path = a.indexes[k]->path();
    Status r = fs_.Rename(scratch[k], path);
    if (!r.ok()) r = fs_.Rename(scratch[k], path);
    if (r.ok()) {
      paths.push_back(path);
      continue;
    }
    (void)fs_.Remove(scratch[k]);
    (void)fs_.Remove(path);
    if (result.ok())
      result = Status::IOError("index " + path + " could not be rebuilt and was removed after " +
                                   (keep_records ? "PACK" : "ZAP") + ": " + r.message(),
                               r.os_error());
  }
  std::vector<std::string> dirs;
  for (const std::string& path : paths) {
    std::string dir = DirectoryOf(path);
    if (std::find(dirs.begin(), dirs.end(), dir) != dirs.end()) continue;
    dirs.push_back(dir);
    Status r = fs_.SyncDir(dir);
    if (!r.ok()) r = fs_.SyncDir(dir);
    if (!r.ok() && result.ok()) result = r;
  }
  a.indexes.clear();
  for (const std::string& path : paths) {
    Result<std::unique_ptr<AreaIndex>> index = OpenIndex(n, path);
    if (!index.ok()) {
      a.indexes.clear();
      return index.status();
    }
    a.indexes.push_back(std::move(index.value()));
  }
  return result;
}

Status Workspace::Pack() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Status s = impl_->Rewrite(selected(), /*keep_records=*/true);
  Status top = impl_->GoTop(selected());
  return s.ok() ? top : s;
}

Status Workspace::Zap() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Status s = impl_->Rewrite(selected(), /*keep_records=*/false);
  Status top = impl_->GoTop(selected());
  return s.ok() ? top : s;
}

}  // namespace xbase
