// CREATE and CREATE ... FROM: new tables left open in the current area.
// The table layer writes them as whole-file rewrites; here we only manage
// the areas (closing the current one first, and reading a structure table
// that is open in another area through that area, since a second open of
// it would conflict with that area's lock).
#include <cstdio>

#include "work_area_impl.h"

namespace xbase {

namespace {

// True when both paths name the same file as far as their text tells
// (letters compared without regard to case, as the DOS layer does).
bool SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    auto fold = [](char c) {
      if (c == '\\') return '/';
      return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c;
    };
    if (fold(a[i]) != fold(b[i])) return false;
  }
  return true;
}

}  // namespace

Status Workspace::Create(const std::string& path) {
  CloseArea();
  std::string full = WithDefaultExtension(path, ".DBF");
  Result<std::unique_ptr<Table>> t = Table::CreateStructure(impl_->fs(), full);
  if (!t.ok()) return t.status();
  Area& a = impl_->current();
  a.table = std::move(t.value());
  a.alias = AliasOf(full);
  return impl_->GoTop(selected());
}

Status Workspace::CreateFrom(const std::string& path, const std::string& structure_path) {
  CloseArea();
  std::string full = WithDefaultExtension(path, ".DBF");
  std::string structure = WithDefaultExtension(structure_path, ".DBF");

  Result<std::unique_ptr<Table>> t = Status::NotFound(structure);
  int holder = 0;
  for (int n = 1; n <= kAreas; ++n) {
    const Area& other = impl_->area(n);
    if (other.used() && SamePath(other.table->path(), structure)) holder = n;
  }
  if (holder != 0) {
    Area& other = impl_->area(holder);
    const std::uint32_t saved = other.table->recno();
    Result<std::vector<FieldDef>> fields = Table::FieldsFromStructure(*other.table);
    Status back = other.table->Goto(saved);
    if (!fields.ok()) return fields.status();
    if (!back.ok()) return back;
    t = Table::Create(impl_->fs(), full, *fields);
  } else {
    t = Table::CreateFrom(impl_->fs(), full, structure);
  }
  if (!t.ok()) return t.status();
  Area& a = impl_->current();
  a.table = std::move(t.value());
  a.alias = AliasOf(full);
  return impl_->GoTop(selected());
}

}  // namespace xbase
