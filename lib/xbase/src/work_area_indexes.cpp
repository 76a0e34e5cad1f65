// Indexes of a work area and the whole-table rewrites that rebuild them:
// SET INDEX, INDEX ON, PACK and ZAP.
//
// INDEX ON evaluates the key on every record (deleted ones included, as
// xBase does) and feeds each entry to an NtxBuilder as the record is read,
// so the memory of the build does not grow with the table; the builder
// sorts them in bounded runs and writes the new file under a scratch name,
// and the result is opened.  PACK and ZAP build every open index anew the
// same way (keeping each file's key size and layout) from the records that
// remain, and write the table anew (Table::PackTo / ZapTo), all as new
// files under scratch names.  The ...Aside operations leave them there for
// their caller to put in place as one; Pack, Zap and IndexOn rename them
// over the old files at once.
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
                                                               const AreaIndex* like,
                                                               bool new_file) {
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
  Result<std::unique_ptr<NtxIndex>> ntx = new_file ? (*builder)->FinishNew() : (*builder)->Finish();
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

Status Workspace::IndexAside(std::string_view key_expr, const std::string& path, ScratchNamer& namer,
                             std::vector<FileMove>* moves) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Result<Expr> key = Expr::Parse(key_expr);
  if (!key.ok()) return key.status();
  const std::string real = WithDefaultExtension(path, ".NTX");
  const std::string scratch = namer.ScratchFor(real);
  const std::uint32_t saved = a.table->recno();
  Result<std::unique_ptr<AreaIndex>> index =
      impl_->BuildIndex(selected(), *key, scratch, nullptr, /*new_file=*/true);
  Status back = a.table->Goto(saved);
  if (!index.ok()) return index.status();
  a.pending_indexes.push_back(std::move(index.value()));
  a.pending_index_paths.push_back(real);
  moves->push_back({scratch, real});
  return back;
}

// The new index files are built first, from the records that will remain
// and the numbers they will have, then the table; every one is a new file
// under its scratch name, synced.  A failure removes them and leaves the
// area on its old files.
Status Workspace::Impl::WriteAside(int n, bool keep_records, ScratchNamer& namer,
                                   std::vector<FileMove>* moves, const RecordFilter& keep) {
  Area& a = area(n);
  Table& t = *a.table;
  if (a.pending_table)
    return Status::InvalidArgument("work area " + std::to_string(n) +
                                   " has a rewrite waiting to be put in place");
  std::vector<std::string> scratch;
  for (const std::unique_ptr<AreaIndex>& index : a.indexes) scratch.push_back(namer.ScratchFor(index->path()));
  const std::string table_scratch = namer.ScratchFor(t.path());
  // One build per index, fed as the records are read.
  std::vector<std::unique_ptr<NtxBuilder>> builders;
  for (std::size_t k = 0; k < a.indexes.size(); ++k) {
    const NtxHeader& h = a.indexes[k]->header();
    NtxSpec spec;
    spec.key_expr = h.key_expr;
    spec.key_size = h.key_size;
    spec.decimals = h.decimals;
    spec.unique = h.unique;
    spec.descending = h.descending;
    spec.for_expr = h.for_expr;
    Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs_, scratch[k], spec);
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
      if (keep && !keep(r, t.record())) continue;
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

  std::vector<std::unique_ptr<AreaIndex>> built;
  auto discard = [&](Status s) {
    built.clear();
    for (std::size_t k = 0; k < builders.size(); ++k) {
      if (builders[k] == nullptr) (void)fs_.Remove(scratch[k]);  // finished: the file is ours
    }
    return s;
  };
  for (std::size_t k = 0; k < a.indexes.size(); ++k) {
    Result<std::unique_ptr<NtxIndex>> ntx = builders[k]->FinishNew();
    if (!ntx.ok()) {
      builders[k].reset();  // FinishNew left nothing
      builders.resize(k);
      return discard(ntx.status());
    }
    builders[k].reset();
    const AreaIndex& old = *a.indexes[k];
    std::optional<Expr> for_cond;
    if (old.for_condition()) for_cond.emplace(*old.for_condition());
    built.push_back(std::make_unique<AreaIndex>(std::move(ntx.value()), old.key(), old.type(),
                                                std::move(for_cond)));
  }
  std::vector<FileMove> table_moves;
  Result<std::unique_ptr<Table>> rewritten =
      keep_records ? t.PackTo(table_scratch, &table_moves, keep) : t.ZapTo(table_scratch, &table_moves);
  if (!rewritten.ok()) return discard(rewritten.status());

  for (std::size_t k = 0; k < a.indexes.size(); ++k) moves->push_back({scratch[k], a.indexes[k]->path()});
  for (FileMove& m : table_moves) moves->push_back(std::move(m));
  a.pending_table = std::move(rewritten.value());
  a.pending_indexes = std::move(built);
  a.pending_index_paths.clear();
  for (const std::unique_ptr<AreaIndex>& index : a.indexes) a.pending_index_paths.push_back(index->path());
  return Status::Ok();
}

Status Workspace::Impl::TakeRewritten(int n) {
  Area& a = area(n);
  Status s;
  if (a.pending_table) s = a.table->TakeOver(std::move(a.pending_table));
  a.pending_table.reset();
  for (std::size_t k = 0; k < a.pending_indexes.size(); ++k) a.pending_indexes[k]->Renamed(a.pending_index_paths[k]);
  if (!a.pending_indexes.empty() || s.ok()) a.indexes = std::move(a.pending_indexes);
  a.pending_indexes.clear();
  a.pending_index_paths.clear();
  return s;
}

// PACK and ZAP put in place by the engine itself: the table (memo file
// first) is renamed first, then each index.  A failure before the table's
// rename leaves table and indexes as they were.  After it, every new index
// is put in place even when one step fails (each failure is tried once
// more); an old index that cannot be replaced no longer matches the table,
// so it is removed, to be rebuilt as a missing index rather than used wrong.
// Two files are never replaced as one here: a caller that needs that uses
// PackAside / ZapAside with a commit of its own.
Status Workspace::Impl::Rewrite(int n, bool keep_records) {
  Area& a = area(n);
  RandomScratchNamer namer(fs_);
  std::vector<FileMove> moves;
  Status s = WriteAside(n, keep_records, namer, &moves, {});
  if (!s.ok()) return s;
  const std::size_t indexes = a.pending_indexes.size();
  const std::vector<FileMove> index_moves(moves.begin(), moves.begin() + static_cast<long>(indexes));
  const std::vector<FileMove> table_moves(moves.begin() + static_cast<long>(indexes), moves.end());
  s = RenameAll(fs_, table_moves);
  if (!s.ok() && fs_.Exists(table_moves.back().from)) {
    a.pending_table.reset();
    a.pending_indexes.clear();
    a.pending_index_paths.clear();
    for (const FileMove& m : moves) {
      if (fs_.Exists(m.from)) (void)fs_.Remove(m.from);
    }
    return s;
  }
  Status result = s;
  std::vector<std::size_t> placed;
  for (std::size_t k = 0; k < index_moves.size(); ++k) {
    const FileMove& m = index_moves[k];
    Status r = fs_.Rename(m.from, m.to);
    if (!r.ok()) r = fs_.Rename(m.from, m.to);
    if (r.ok()) {
      placed.push_back(k);
      continue;
    }
    (void)fs_.Remove(m.from);
    (void)fs_.Remove(m.to);
    if (result.ok())
      result = Status::IOError("index " + m.to + " could not be rebuilt and was removed after " +
                                   (keep_records ? "PACK" : "ZAP") + ": " + r.message(),
                               r.os_error());
  }
  std::vector<std::string> dirs;
  for (std::size_t k : placed) {
    std::string dir = DirectoryOf(index_moves[k].to);
    if (std::find(dirs.begin(), dirs.end(), dir) != dirs.end()) continue;
    dirs.push_back(dir);
    Status r = fs_.SyncDir(dir);
    if (!r.ok()) r = fs_.SyncDir(dir);
    if (!r.ok() && result.ok()) result = r;
  }
  // Only the indexes put in place stay open.
  std::vector<std::unique_ptr<AreaIndex>> kept;
  std::vector<std::string> kept_paths;
  for (std::size_t k : placed) {
    kept.push_back(std::move(a.pending_indexes[k]));
    kept_paths.push_back(a.pending_index_paths[k]);
  }
  a.pending_indexes = std::move(kept);
  a.pending_index_paths = std::move(kept_paths);
  Status taken = TakeRewritten(n);
  return result.ok() ? taken : result;
}

Status Workspace::PackAside(ScratchNamer& namer, std::vector<FileMove>* moves, const RecordFilter& keep) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  const std::uint32_t saved = a.table->recno();
  Status s = impl_->WriteAside(selected(), /*keep_records=*/true, namer, moves, keep);
  Status back = impl_->Goto(selected(), saved);
  return s.ok() ? back : s;
}

Status Workspace::ZapAside(ScratchNamer& namer, std::vector<FileMove>* moves) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  const std::uint32_t saved = a.table->recno();
  Status s = impl_->WriteAside(selected(), /*keep_records=*/false, namer, moves, {});
  Status back = impl_->Goto(selected(), saved);
  return s.ok() ? back : s;
}

Status Workspace::TakeRewritten() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Status s = impl_->TakeRewritten(selected());
  Status top = impl_->GoTop(selected());
  return s.ok() ? top : s;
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
