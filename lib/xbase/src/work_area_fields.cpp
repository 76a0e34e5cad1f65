// Fields of the current record: reading them (also for expressions, through
// the FieldSource that resolves aliases and area letters), assigning them
// with every open index following the new key, APPEND BLANK and the
// batched append.
#include <cstdio>

#include "work_area_impl.h"

namespace xbase {

namespace {

// The longest text, 29 characters plus an int of at most 11, fits in the 64 bytes, so the message
// is not cut.
Status NoTable(int area) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "no table in use in work area %d", area);
  return Status::InvalidArgument(buf);
}

Status NoField(const Area& a, std::string_view name) {
  return Status::InvalidArgument("field does not exist: " + a.alias + "->" + std::string(name));
}

Status WrongType(const Area& a, const FieldDef& f, const char* wanted) {
  return Status::InvalidArgument("field " + a.alias + "->" + f.name + " is of type " +
                                 std::string(1, f.type) + ", not " + wanted);
}

// A blank value of field f, as the phantom record reads it.
Value BlankValue(const FieldDef& f) {
  // Number and text keep the field's declared width, as FieldValue gives them for a real record: a
  // C field of length 10 reads as ten spaces. The default case also takes type letters not listed
  // here.
  switch (f.type) {
    case 'N': return Value::Number(0, f.len, f.dec);
    case 'D': return Value::Date(calendar::Date());
    case 'L': return Value::Logical(false);
    case 'M': return Value::Text("");
    default: return Value::Text(std::string(static_cast<std::size_t>(f.len), ' '));
  }
}

}  // namespace

// Returns nullopt when the alias names no area, the area has no table, or the table lacks the
// field. A failed read of an existing field gives empty text instead, so an expression can tell a
// wrong name from an unreadable value.
std::optional<Value> Workspace::Impl::Fields::Field(std::string_view alias,
                                                    std::string_view name) {
  int n = alias.empty() ? home_ : impl_.AreaForAlias(alias);
  if (n == 0) return std::nullopt;
  Area& a = impl_.area(n);
  if (!a.used()) return std::nullopt;
  int i = a.table->FieldIndex(name);
  if (i < 0) return std::nullopt;
  // Tests the resolved area number, so the home area reads blank whether it was named by an empty
  // alias, its letter or its table's alias. Other areas still give their current records.
  if (blank_ && n == home_) return BlankValue(a.table->field(i));
  Result<Value> v = impl_.FieldValue(a, i);
  if (!v.ok()) {
    // An unreadable memo reads as empty text in an expression; the
    // field getters report the error.
    return Value::Text("");
  }
  return std::move(v.value());
}

std::uint32_t Workspace::Impl::Fields::Recno() {
  Area& a = impl_.area(home_);
  return a.used() ? a.table->recno() : 0;
}

bool Workspace::Impl::Fields::Deleted() {
  Area& a = impl_.area(home_);
  // The order of the tests matters: used() guards the table pointer, and at_phantom() keeps the
  // deleted mark from being read where there is no record.
  return !blank_ && a.used() && !a.table->at_phantom() && a.table->deleted();
}

// The context holds a pointer to `fields`, so callers keep their Fields in a named local. The
// exact setting is taken as it stands now; a context is built afresh for each evaluation.
EvalContext Workspace::Impl::ContextFor(Fields& fields) {
  EvalContext ctx;
  ctx.fields = &fields;
  ctx.variables = variables_;
  ctx.exact = exact_;
  return ctx;
}

// Needs an area with a table and a valid field index; neither is checked here. Only the memo case
// can fail.
Result<Value> Workspace::Impl::FieldValue(Area& a, int i) {
  Table& t = *a.table;
  const FieldDef& f = t.field(i);
  switch (f.type) {
    case 'N': return Value::Number(t.GetNumber(i), f.len, f.dec);
    case 'D': return Value::Date(t.GetDate(i));
    case 'L': return Value::Logical(t.GetLogical(i));
    case 'M': {
      std::string text;
      Status s = t.ReadMemo(i, &text);
      if (!s.ok()) return s;
      return Value::Text(std::move(text));
    }
    default: return Value::Text(t.GetString(i));
  }
}

// Fields is bound to area n, not to the selected area, so unaliased names in the key mean n's own
// record even while another area is selected.
Result<std::string> Workspace::Impl::KeyOf(int n, const AreaIndex& index) {
  Fields holder(*this, n);
  Result<Value> v = index.key().Evaluate(ContextFor(holder));
  if (!v.ok()) return v.status();
  // The result type can depend on the data, so it is compared with the index's fixed type on each
  // evaluation, before KeyBytes turns the value into bytes.
  if (v->type() != index.type())
    return Status::InvalidArgument("index " + index.path() + ": key \"" + index.key_text() +
                                   "\" gave a " + TypeName(v->type()) + " value");
  // The bytes follow the file's key size, so different values can share a key: at size 9,
  // 1992122110 and 199212211 both become 199212211.
  return index.KeyBytes(*v);
}

// Has three outcomes: an error, an empty optional for a record the FOR condition leaves out, or
// the key. The condition runs first, so the key of an excluded record is not evaluated.
Result<std::optional<std::string>> Workspace::Impl::EntryKey(int n, const AreaIndex& index) {
  if (index.for_condition()) {
    Fields holder(*this, n);
    Result<bool> in = index.for_condition()->EvaluateLogical(ContextFor(holder));
    if (!in.ok()) return in.status();
    if (!*in) return std::optional<std::string>();
  }
  Result<std::string> key = KeyOf(n, index);
  if (!key.ok()) return key.status();
  return std::optional<std::string>(std::move(key.value()));
}

// The deleted test comes first, so the filter is not evaluated on a record that SET DELETED
// already hides.
Result<bool> Workspace::Impl::Visible(int n) {
  Area& a = area(n);
  if (deleted_hidden_ && a.table->deleted()) return false;
  if (!a.filter) return true;
  Fields holder(*this, n);
  return a.filter->EvaluateLogical(ContextFor(holder));
}

// ---- Reading -------------------------------------------------------------------

Result<Value> Workspace::Get(std::string_view field) const {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  int i = a.table->FieldIndex(field);
  if (i < 0) return NoField(a, field);
  return impl_->FieldValue(a, i);
}

Result<int> Workspace::Impl::TypedField(int n, std::string_view name, const char* types,
                                        const char* wanted) {
  Area& a = area(n);
  if (!a.used()) return NoTable(n);
  int i = a.table->FieldIndex(name);
  if (i < 0) return NoField(a, name);
  const FieldDef& f = a.table->field(i);
  // `types` is a set of letters, not a word: "CM" accepts either a C or an M field.
  if (std::string_view(types).find(f.type) == std::string_view::npos) return WrongType(a, f, wanted);
  return i;
}

// The typed getters read the field straight from the record (no Value in
// between: a memo scan copies each text once).
Result<std::string> Workspace::GetStr(std::string_view field) const {
  // TypedField has checked that the area is used, so the table can be dereferenced from here on.
  Result<int> i = impl_->TypedField(selected(), field, "CM", "text");
  if (!i.ok()) return i.status();
  Table& t = *impl_->current().table;
  if (t.field(*i).type == 'C') return t.GetString(*i);
  std::string text;
  Status s = t.ReadMemo(*i, &text);
  if (!s.ok()) return s;
  return text;
}

std::string_view Workspace::RecordBytes() const {
  // The view does not own its bytes; copy them if they are needed after the record changes or the
  // area closes. It is empty when no table is open.
  const Area& a = impl_->current();
  if (!a.used()) return {};
  return a.table->record();
}

Status Workspace::ScanRecords(const std::function<bool(std::uint32_t, std::string_view)>& each) {
  // Goes straight to the table: the filter, SET DELETED and the controlling index are not
  // consulted at this level.
  if (!Used()) return NoTable(selected());
  return impl_->current().table->ScanRecords(each);
}

Status Workspace::ScanBlocks(const std::function<bool(std::uint32_t, std::uint32_t, std::string_view)>& each) {
  if (!Used()) return NoTable(selected());
  return impl_->current().table->ScanBlocks(each);
}

Result<std::string> Workspace::GetMemo(std::string_view field) const {
  Result<int> i = impl_->TypedField(selected(), field, "M", "memo");
  if (!i.ok()) return i.status();
  std::string text;
  Status s = impl_->current().table->ReadMemo(*i, &text);
  if (!s.ok()) return s;
  return text;
}

Result<double> Workspace::GetNum(std::string_view field) const {
  Result<int> i = impl_->TypedField(selected(), field, "N", "number");
  if (!i.ok()) return i.status();
  return impl_->current().table->GetNumber(*i);
}

Result<calendar::Date> Workspace::GetDate(std::string_view field) const {
  Result<int> i = impl_->TypedField(selected(), field, "D", "date");
  if (!i.ok()) return i.status();
  return impl_->current().table->GetDate(*i);
}

Result<bool> Workspace::GetBool(std::string_view field) const {
  Result<int> i = impl_->TypedField(selected(), field, "L", "logical");
  if (!i.ok()) return i.status();
  return impl_->current().table->GetLogical(*i);
}

// ---- Assigning -------------------------------------------------------------------

Status Workspace::Replace(std::string_view field, const Value& value) {
  // Works in a fixed order: check the field and value, take the old keys, write the field, move
  // the index entries, then notify related areas. The old keys must come before the write, since
  // they are evaluated from the record itself.
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  int i = a.table->FieldIndex(field);
  if (i < 0) return NoField(a, field);
  const FieldDef& f = a.table->field(i);
  if (a.table->at_phantom())
    return Status::InvalidArgument("cannot assign " + a.alias + "->" + f.name + " at end of file");
  // Stays null when the value suits the field. An unknown type letter also passes here and is
  // refused by the default case of the write below.
  const char* wanted = nullptr;
  switch (f.type) {
    case 'C': case 'M': if (!value.is_text()) wanted = "text"; break;
    case 'N': if (!value.is_number()) wanted = "number"; break;
    case 'D': if (!value.is_date()) wanted = "date"; break;
    case 'L': if (!value.is_logical()) wanted = "logical"; break;
    default: break;
  }
  if (wanted != nullptr)
    return Status::InvalidArgument("cannot assign a " + std::string(TypeName(value.type())) +
                                   " value to " + a.alias + "->" + f.name + " (" + wanted + ")");

  // The keys before the change, so that each index can move the record.
  const int n = selected();
  // Runs parallel to a.indexes, with an empty entry where the FOR condition left the record out.
  // An error in this loop returns before the field is touched.
  std::vector<std::optional<std::string>> old_keys;
  for (const auto& index : a.indexes) {
    Result<std::optional<std::string>> k = impl_->EntryKey(n, *index);
    if (!k.ok()) return k.status();
    old_keys.push_back(std::move(k.value()));
  }

  Status s;
  switch (f.type) {
    case 'C': s = a.table->SetString(i, value.text()); break;
    case 'M': s = a.table->SetMemo(i, value.text()); break;
    case 'N': s = a.table->SetNumber(i, value.number()); break;
    case 'D': s = a.table->SetDate(i, value.date()); break;
    case 'L': s = a.table->SetLogical(i, value.logical()); break;
    default: s = Status::InvalidArgument("field " + f.name + " has an unknown type"); break;
  }
  if (!s.ok()) return s;

  const std::uint32_t recno = a.table->recno();
  for (std::size_t k = 0; k < a.indexes.size(); ++k) {
    AreaIndex& index = *a.indexes[k];
    Result<std::optional<std::string>> now = impl_->EntryKey(n, index);
    if (!now.ok()) return now.status();
    // Equal means the same key bytes, or left out both before and after. With key size 9, changing
    // order 1 to 10 on one date keeps 199212211, so the entry stays.
    if (*now == old_keys[k]) continue;
    // A change can also carry the record across the FOR condition: leaving it only removes,
    // entering it only inserts, and a plain key change does both.
    if (old_keys[k]) {
      Status r = index.Remove(*old_keys[k], recno);
      if (!r.ok()) return r;
    }
    if (*now) {
      Status r = index.Insert(**now, recno);
      if (!r.ok()) return r;
    }
  }
  // Runs even when no key changed, because a relation's expression may read the assigned field.
  return impl_->Moved(n);
}

Status Workspace::ReplaceStr(std::string_view field, std::string_view text) {
  return Replace(field, Value::Text(std::string(text)));
}
Status Workspace::ReplaceNum(std::string_view field, double number) {
  // No width is given: only the double is passed on to SetNumber.
  return Replace(field, Value::Number(number));
}
Status Workspace::ReplaceDate(std::string_view field, const calendar::Date& date) {
  return Replace(field, Value::Date(date));
}
Status Workspace::ReplaceBool(std::string_view field, bool flag) {
  return Replace(field, Value::Logical(flag));
}

Status Workspace::AppendBlank() {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  Status s = a.table->AppendBlank();
  if (!s.ok()) return s;
  a.bof = false;
  // Read after the append, when the new record is current: appending to a table of five gives 6.
  const std::uint32_t recno = a.table->recno();
  for (const auto& index : a.indexes) {
    Result<std::optional<std::string>> k = impl_->EntryKey(selected(), *index);
    if (!k.ok()) return k.status();
    // The FOR condition rejects the blank record, so it gets no entry yet; a later Replace inserts
    // it once the condition holds.
    if (!k->has_value()) continue;
    s = index->Insert(**k, recno);
    if (!s.ok()) return s;
  }
  return impl_->Moved(selected());
}

Result<TableAppender> Workspace::StartAppend(std::size_t batch_bytes) {
  Area& a = impl_->current();
  if (!a.used()) return NoTable(selected());
  // Replace and AppendBlank update index entries in this class, but the appender is handed only
  // the table, so open indexes would miss the new records.
  if (!a.indexes.empty())
    return Status::InvalidArgument("a batched append into " + a.alias + " needs its indexes closed");
  return TableAppender::Start(*a.table, batch_bytes);
}

}  // namespace xbase
