// CREATE: new empty tables from a field list, the structure-extended table,
// and CREATE ... FROM.  A new table is written as new files under scratch
// names and renamed over any old table of the same name, so the old table
// stays whole until the new one replaces it (table_rewrite.h).
#include <cmath>

#include "dbf_format.h"
#include "table_rewrite.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

// Makes the table under a name that must be free: a file already at `path` fails the exclusive
// open and is left alone. Any failure after that open removes the files made here. On success the
// open handle, with its lock, goes on to Load, so the table is never unlocked in between.
Result<std::unique_ptr<Table>> Table::CreateNew(FileSystem& fs, const std::string& path,
                                                const std::vector<FieldDef>& fields) {
  auto valid = ValidateFields(fields, path);
  if (!valid.ok()) return valid.status();
  bool with_memo = false;
  // Reads the validated list, not `fields`: types are upper-case there, so a field given as 'm'
  // also gets a memo file.
  for (const FieldDef& f : *valid) with_memo = with_memo || f.type == 'M';

  auto file = fs.Open(path, OpenMode::kCreateExclusive);
  if (!file.ok()) return file.status();
  Status s = (*file)->Lock(true);
  if (s.ok()) {
    std::string bytes = BuildHeader(*valid, 0, calendar::Date::Today());
    // An empty table is its header and this end mark; with one field that is 32 + 32 + 2 + 1 = 67
    // bytes.
    bytes.push_back(kEndOfFile);
    s = (*file)->WriteAt(0, bytes);
  }
  bool memo_made = false;
  if (s.ok() && with_memo) {
    auto m = MemoFile::Create(fs, MemoPathFor(path));
    // Set only when this call created the memo file, so the cleanup below does not delete one that
    // was there before.
    memo_made = m.ok();
    if (m.ok()) s = (*m)->Sync(); else s = m.status();
  }
  if (s.ok()) s = (*file)->Sync();
  if (!s.ok()) {
    file->reset();
    (void)fs.Remove(path);
    if (memo_made) (void)fs.Remove(MemoPathFor(path));
    return s;
  }
  return Load(fs, path, std::move(*file), /*read_only=*/false);
}

// Writes the whole new table under a scratch name first, so a bad field list or a failed write
// returns before anything at `path` has changed.
Result<std::unique_ptr<Table>> Table::Create(FileSystem& fs, const std::string& path,
                                             const std::vector<FieldDef>& fields) {
  // Replacing a table another program has open would pull it from under it.
  std::unique_ptr<File> old;
  if (fs.Exists(path)) {
    auto f = fs.Open(path, OpenMode::kReadWrite);
    if (!f.ok()) return f.status();
    Status s = f.value()->Lock(true);
    if (s.IsLocked()) return Status::Locked(path + " is in use by another program");
    if (!s.ok()) return s;
    old = std::move(*f);
  }
  const std::string scratch = RandomScratchNamer(fs).ScratchFor(path);
  auto made = CreateNew(fs, scratch, fields);
  if (!made.ok()) return made.status();
  const bool with_memo = (*made)->has_memo();
  const std::vector<FileMove> moves = TableMoves(scratch, path, with_memo, "");
  std::size_t placed = 0;
  Status s = RenameTableFiles(fs, moves, &placed);
  // Files already renamed have no scratch name left. With two moves and `placed` 1, only
  // moves[1].from is removed.
  if (placed < moves.size()) {
    made->reset();
    for (std::size_t k = placed; k < moves.size(); ++k) (void)fs.Remove(moves[k].from);
    return s;
  }
  // The lock on the old table is held up to here, past the renames.
  old.reset();
  // `made` still carries the scratch path; this reloads it under its final name on the same open
  // file.
  if (Status r = (*made)->Renamed(path); !r.ok()) return r;
  return std::move(*made);
}

Result<std::unique_ptr<Table>> Table::CreateStructure(FileSystem& fs, const std::string& path) {
  return Create(fs, path, StructureExtendedFields());
}

// Each undeleted record describes one field, in record order. The columns are found by name, so
// their order and any extra columns do not matter. Reading moves the record position of
// `structure`.
Result<std::vector<FieldDef>> Table::FieldsFromStructure(Table& structure) {
  const int name = structure.FieldIndex("FIELD_NAME");
  const int type = structure.FieldIndex("FIELD_TYPE");
  const int len = structure.FieldIndex("FIELD_LEN");
  const int dec = structure.FieldIndex("FIELD_DEC");
  if (name < 0 || type < 0 || len < 0 || dec < 0 || structure.field(name).type != 'C' ||
      structure.field(type).type != 'C' || structure.field(len).type != 'N' ||
      structure.field(dec).type != 'N')
    return Status::InvalidArgument(structure.path() + " is not a structure-extended table");
  std::vector<FieldDef> fields;
  auto to_int = [](double v) {
    // Clamped before rounding so that a huge number cannot overflow the int. As lengths, both
    // bounds are ones ValidateFields refuses.
    return static_cast<int>(std::lround(std::min(std::max(v, -1.0), 1e6)));
  };
  for (std::uint32_t r = 1; r <= structure.record_count(); ++r) {
    Status s = structure.Goto(r);
    if (!s.ok()) return s;
    if (structure.deleted()) continue;
    FieldDef f;
    const std::string_view raw_name = structure.Raw(name);
    const std::size_t b = raw_name.find_first_not_of(' ');
    const std::size_t e = raw_name.find_last_not_of(' ');
    // An all-blank name stays empty and is refused by ValidateFields, as is the ' ' type that a
    // blank FIELD_TYPE gives.
    if (b != std::string_view::npos) f.name.assign(raw_name.substr(b, e - b + 1));
    const std::string_view raw_type = structure.Raw(type);
    const std::size_t t = raw_type.find_first_not_of(' ');
    f.type = t == std::string_view::npos ? ' ' : raw_type[t];
    if (f.type >= 'a' && f.type <= 'z') f.type = static_cast<char>(f.type - 'a' + 'A');
    f.len = to_int(structure.GetNumber(len));
    f.dec = to_int(structure.GetNumber(dec));
    if (f.type == 'C') {
      // A length of 44 with 1 in FIELD_DEC means 44 + 256 = 300. The decimals are then cleared
      // because ValidateFields wants 0 for a C field.
      f.len += 256 * f.dec;  // C fields longer than 255 keep the high byte here
      f.dec = 0;
    }
    fields.push_back(std::move(f));
  }
  Status s = structure.Goto(0);
  if (!s.ok()) return s;
  return ValidateFields(fields, structure.path());
}

Result<std::unique_ptr<Table>> Table::CreateFrom(FileSystem& fs, const std::string& path,
                                                 const std::string& structure_path) {
  // Declared outside the block so that the list outlives the structure table, which is closed
  // before Create runs and starts replacing files.
  std::vector<FieldDef> fields;
  {
    auto structure = Open(fs, structure_path, OpenOptions{.read_only = true});
    if (!structure.ok()) return structure.status();
    auto f = FieldsFromStructure(**structure);
    if (!f.ok()) return f.status();
    fields = std::move(*f);
  }
  return Create(fs, path, fields);
}

}  // namespace xbase
