// Workspace: the areas, USE and closing, the settings, and the public
// methods, which check that the current area holds a table and hand the
// work to Workspace::Impl (moves in work_area_move.cpp, fields in
// work_area_fields.cpp, indexes and rewrites in work_area_indexes.cpp,
// CREATE in work_area_create.cpp).
#include "xbase/work_area.h"

#include <cctype>
#include <cstdio>

#include "work_area_impl.h"

namespace xbase {

// The last separator is found first, so a dot in a directory name is not taken for an extension:
// "C:\DATA.1\menu.dbf" gives "MENU". The upper case matters, as AreaForAlias folds only the text
// it is given.
std::string AliasOf(std::string_view path) {
  std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::size_t dot = name.find_last_of('.');
  if (dot != std::string_view::npos) name = name.substr(0, dot);
  std::string alias(name);
  for (char& c : alias) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return alias;
}

// A dot anywhere in the file name, even a final one, keeps the extension off: with ".DBF", "MENU"
// becomes "MENU.DBF" while "MENU." stays as it is.
std::string WithDefaultExtension(std::string_view path, std::string_view ext) {
  std::size_t slash = path.find_last_of("\\/:");
  std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
  std::string out(path);
  if (name.find('.') == std::string_view::npos) out += ext;
  return out;
}

namespace {

Status NoTable(int area) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "no table in use in work area %d", area);
  return Status::InvalidArgument(buf);
}

}  // namespace

// Returns an area number from 1, or 0 when nothing matches. A single letter within the area range
// names the area itself, used or not, before aliases are looked at: "b" gives 2 even if another
// area's alias is B.
int Workspace::Impl::AreaForAlias(std::string_view alias) const {
  if (alias.size() == 1) {
    int c = std::toupper(static_cast<unsigned char>(alias[0]));
    if (c >= 'A' && c < 'A' + kAreas) return c - 'A' + 1;
  }
  for (int n = 1; n <= kAreas; ++n) {
    const Area& a = area(n);
    if (a.used() && alias.size() == a.alias.size()) {
      bool same = true;
      for (std::size_t i = 0; i < alias.size() && same; ++i)
        same = std::toupper(static_cast<unsigned char>(alias[i])) == a.alias[i];
      if (same) return n;
    }
  }
  return 0;
}

// Relations from other areas into this one go first; left in place, they would point at an area
// with no table. Assigning a fresh Area then drops the table, alias, filter and this area's own
// relation together.
void Workspace::Impl::Close(int n) {
  Area& a = area(n);
  for (int k = 1; k <= kAreas; ++k) {
    Area& other = area(k);
    if (other.relation && other.relation_into == n) {
      other.relation.reset();
      other.relation_into = 0;
    }
  }
  a = Area();
}

Workspace::Workspace(FileSystem& fs) : impl_(std::make_unique<Impl>(fs)) {}
Workspace::~Workspace() { CloseAll(); }

// An empty area may be selected; a number out of range leaves the selection unchanged.
Status Workspace::Select(int area) {
  if (area < 1 || area > kAreas) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "no work area %d (1 to %d)", area, kAreas);
    return Status::InvalidArgument(buf);
  }
  impl_->selected_ = area;
  return Status::Ok();
}

int Workspace::selected() const { return impl_->selected_; }
bool Workspace::Used() const { return impl_->current().used(); }
std::string Workspace::Alias() const { return impl_->current().alias; }

// The old table is closed before the new one is opened, so a table can be reopened in its own area
// without meeting its own lock. If the open fails, the area is left empty.
Status Workspace::Use(const std::string& path) {
  CloseArea();
  std::string full = WithDefaultExtension(path, ".DBF");
  Result<std::unique_ptr<Table>> t = Table::Open(impl_->fs(), full);
  if (!t.ok()) return t.status();
  Area& a = impl_->current();
  a.table = std::move(t.value());
  a.alias = AliasOf(full);
  return impl_->GoTop(impl_->selected_);
}

void Workspace::CloseArea() { impl_->Close(impl_->selected_); }

void Workspace::CloseAll() {
  for (int n = 1; n <= kAreas; ++n) impl_->Close(n);
  impl_->selected_ = 1;
}

// ---- Moving ------------------------------------------------------------------

Status Workspace::GoTop() {
  if (!Used()) return NoTable(selected());
  return impl_->GoTop(selected());
}

Status Workspace::GoBottom() {
  if (!Used()) return NoTable(selected());
  return impl_->GoBottom(selected());
}

Status Workspace::Goto(std::uint32_t recno) {
  if (!Used()) return NoTable(selected());
  return impl_->Goto(selected(), recno);
}

Status Workspace::Skip(long n) {
  if (!Used()) return NoTable(selected());
  return impl_->Skip(selected(), n);
}

Result<bool> Workspace::Seek(const Value& key) {
  if (!Used()) return NoTable(selected());
  return impl_->Seek(selected(), key);
}

Status Workspace::ScanInOrder(const std::function<bool(std::uint32_t, std::string_view)>& each) {
  if (!Used()) return NoTable(selected());
  return impl_->ScanInOrder(selected(), each);
}

std::uint32_t Workspace::Recno() const {
  const Area& a = impl_->current();
  return a.used() ? a.table->recno() : 0;
}

std::uint32_t Workspace::LastRec() const {
  const Area& a = impl_->current();
  return a.used() ? a.table->record_count() : 0;
}

// An area without a table reports both Eof and Bof as true, so a loop that runs until Eof ends at
// once.
bool Workspace::Eof() const {
  const Area& a = impl_->current();
  return !a.used() || a.table->at_phantom();
}

bool Workspace::Bof() const {
  const Area& a = impl_->current();
  return !a.used() || a.bof;
}

int Workspace::RecSize() const {
  const Area& a = impl_->current();
  return a.used() ? a.table->record_length() : 0;
}

std::vector<FieldDef> Workspace::Fields() const {
  const Area& a = impl_->current();
  return a.used() ? a.table->fields() : std::vector<FieldDef>{};
}

bool Workspace::Deleted() const {
  const Area& a = impl_->current();
  return a.used() && !a.table->at_phantom() && a.table->deleted();
}

// On the phantom record there is nothing to mark, so the call succeeds without a change; Recall
// does the same.
Status Workspace::Delete() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  if (a.table->at_phantom()) return Status::Ok();
  return a.table->SetDeleted(true);
}

Status Workspace::Recall() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  if (a.table->at_phantom()) return Status::Ok();
  return a.table->SetDeleted(false);
}

// Counts the records that Visible accepts, by record number from 1 up rather than in index order.
// The scan moves the area's own table, so the record number and bof are saved first.
Result<std::uint32_t> Workspace::Count() {
  if (!Used()) return NoTable(selected());
  Area& a = impl_->current();
  std::uint32_t saved = a.table->recno();
  bool saved_bof = a.bof;
  std::uint32_t count = 0;
  Status s;
  for (std::uint32_t r = 1; r <= a.table->record_count() && s.ok(); ++r) {
    s = a.table->Goto(r);
    if (!s.ok()) break;
    Result<bool> v = impl_->Visible(selected());
    if (!v.ok()) s = v.status();
    else if (*v) ++count;
  }
  // Done before s is looked at, so a failed scan also tries to return to the old record; the
  // scan's error wins over one from the way back.
  Status back = a.table->Goto(saved);
  a.bof = saved_bof;
  if (!s.ok()) return s;
  if (!back.ok()) return back;
  return count;
}

// ---- Settings ----------------------------------------------------------------

void Workspace::SetDeleted(bool on) { impl_->deleted_hidden_ = on; }
bool Workspace::deleted_hidden() const { return impl_->deleted_hidden_; }
void Workspace::SetExact(bool on) { impl_->exact_ = on; }
bool Workspace::exact() const { return impl_->exact_; }
void Workspace::SetVariables(VariableLookup lookup) { impl_->variables_ = std::move(lookup); }

// An expression of nothing but spaces clears the filter. A new one is installed only after it
// parses and passes the probe, so a failure keeps the old filter. The current record is not moved,
// even if the new filter hides it.
Status Workspace::SetFilter(std::string_view expr) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  if (expr.find_first_not_of(' ') == std::string_view::npos) {
    a.filter.reset();
    return Status::Ok();
  }
  Result<Expr> e = Expr::Parse(expr);
  if (!e.ok()) return e.status();
  // The filter must give a logical on the blank record; a type error shows
  // now rather than on the first move.
  Impl::Fields holder(*impl_, selected(), true);
  EvalContext ctx = impl_->ContextFor(holder);
  Result<bool> probe = e->EvaluateLogical(ctx);
  if (!probe.ok()) return probe.status();
  a.filter.emplace(std::move(e.value()));
  return Status::Ok();
}

// A key of nothing but spaces clears the relation. Otherwise the area checks, the cycle check and
// the parse all come before anything is stored, so a refused call keeps the old relation.
Status Workspace::SetRelation(std::string_view key_expr, int into_area) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  if (key_expr.find_first_not_of(' ') == std::string_view::npos) {
    a.relation.reset();
    a.relation_into = 0;
    return Status::Ok();
  }
  if (into_area < 1 || into_area > kAreas || into_area == selected() ||
      !impl_->area(into_area).used()) {
    char buf[96];
    std::snprintf(buf, sizeof buf, "relation into work area %d: no table there, or the same area",
                  into_area);
    return Status::InvalidArgument(buf);
  }
  // A relation chain must not come back to this area.
  for (int k = into_area, steps = 0; k != 0 && steps <= kAreas; ++steps) {
    // With area 1 related into 2, asking for 2 into 1 walks from 1 to 2, the selected area, and is
    // refused. The step limit ends the walk in any case.
    if (k == selected()) return Status::InvalidArgument("relation would form a cycle");
    const Area& next = impl_->area(k);
    k = next.relation ? next.relation_into : 0;
  }
  Result<Expr> e = Expr::Parse(key_expr);
  if (!e.ok()) return e.status();
  a.relation.emplace(std::move(e.value()));
  a.relation_into = into_area;
  // The relation is already stored here, so it stays set even when this returns an error.
  return impl_->Moved(selected());
}

}  // namespace xbase
