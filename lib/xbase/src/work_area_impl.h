// The inside of Workspace: six Area slots, the global settings, and the
// pieces every operation shares (visibility, expression contexts, the
// relation hook).  The public contract is in xbase/work_area.h.
//
// One Area holds:
//   table     the open Table; its buffer is the area's current record and
//             its recno() the record pointer (the phantom record is
//             record_count() + 1)
//   indexes   the open indexes, the first controlling the order
//   filter    SET FILTER's expression, or none
//   relation  SET RELATION's key and child area, or none
//   bof       BOF(): set by a move that fell off the top, cleared by others
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "work_area_index.h"
#include "xbase/dbf.h"
#include "xbase/expr.h"
#include "xbase/work_area.h"

namespace xbase {

struct Area {
  std::unique_ptr<Table> table;
  std::string alias;
  std::vector<std::unique_ptr<AreaIndex>> indexes;
  std::optional<Expr> filter;
  std::optional<Expr> relation;
  int relation_into = 0;  // child area (1 .. 6) of `relation`
  bool bof = false;
  // A rewrite written as new files (PackAside, ZapAside, IndexAside),
  // waiting for its caller to put them in place and call TakeRewritten:
  // the new table (none after IndexAside alone), the new indexes and the
  // names they will have.
  std::unique_ptr<Table> pending_table;
  std::vector<std::unique_ptr<AreaIndex>> pending_indexes;
  std::vector<std::string> pending_index_paths;

  bool used() const { return table != nullptr; }
  AreaIndex* order() const { return indexes.empty() ? nullptr : indexes.front().get(); }
};

class Workspace::Impl {
 public:
  explicit Impl(FileSystem& fs) : fs_(fs) {}

  FileSystem& fs() { return fs_; }
  Area& area(int n) { return areas_[static_cast<std::size_t>(n - 1)]; }
  const Area& area(int n) const { return areas_[static_cast<std::size_t>(n - 1)]; }
  Area& current() { return area(selected_); }
  const Area& current() const { return area(selected_); }

  int selected_ = 1;
  bool deleted_hidden_ = false;
  bool exact_ = false;
  VariableLookup variables_;

  // The area an alias names: the letters A .. F, else a table's alias (any
  // case); 0 when none.
  int AreaForAlias(std::string_view alias) const;

  // Context for evaluating an expression on the records `fields` presents
  // (which must outlive the evaluation).
  class Fields;
  EvalContext ContextFor(Fields& fields);

  // The value of field `i` of area n's current record (C blank-padded, N
  // with its width and decimals, M the memo's text).
  Result<Value> FieldValue(Area& a, int i);
  // The index of field `name` of area n, whose type letter must be one of
  // `types` (InvalidArgument naming `wanted` otherwise).
  Result<int> TypedField(int n, std::string_view name, const char* types, const char* wanted);

  // Evaluates index `index`'s key on area n's current record as key bytes.
  Result<std::string> KeyOf(int n, const AreaIndex& index);
  // The key under which the index holds area n's current record: KeyOf, or
  // nullopt when the index's FOR condition leaves the record out.
  Result<std::optional<std::string>> EntryKey(int n, const AreaIndex& index);

  // True when area n's current record is visible (SET DELETED, filter).
  // REQUIRES: area n used, not on the phantom record.
  Result<bool> Visible(int n);

  // Moves (the xBase rules of work_area.h); each ends with Moved(n).
  Status GoTop(int n);
  Status GoBottom(int n);
  Status Goto(int n, std::uint32_t recno);
  Status Skip(int n, long count);
  Result<bool> Seek(int n, const Value& key);
  // ScanInOrder on area n (work_area.h).
  Status ScanInOrder(int n, const std::function<bool(std::uint32_t, std::string_view)>& each);

  // After area n moved or changed: every area related from it seeks again.
  Status Moved(int n, int depth = 0);

  // Closes area n (and the relations into it).
  void Close(int n);

  // Builds index `path` on `key` over area n's records and returns it open.
  // `like`: an open index whose key size and layout the new file keeps (for
  // PACK's rebuild); nullptr: sized for the expression.
  // With `new_file` the file is written at `path` itself, which must not
  // exist (NtxBuilder::FinishNew), else under a scratch name and renamed.
  Result<std::unique_ptr<AreaIndex>> BuildIndex(int n, const Expr& key, const std::string& path,
                                                const AreaIndex* like, bool new_file = false);
  // Opens index `path` for area n (writable, checked whole), parsing its key.
  Result<std::unique_ptr<AreaIndex>> OpenIndex(int n, const std::string& path);
  // PACK (keep_records, leaving out what `keep` refuses too) or ZAP of area
  // n's table, rebuilding its open indexes with their files' key sizes and
  // layouts, written as new files under `namer`'s names and left pending
  // in the area; *moves gets their renames, the indexes' first.
  Status WriteAside(int n, bool keep_records, ScratchNamer& namer, std::vector<FileMove>* moves,
                    const RecordFilter& keep);
  // The pending files of area n in use under their real names.
  Status TakeRewritten(int n);
  // PACK or ZAP put in place at once (Workspace::Pack, Zap).
  Status Rewrite(int n, bool keep_records);

 private:
  Status PhantomBoth(Area& a);
  Result<bool> StepRecordOrder(int n, bool forward);
  Result<bool> StepIndexOrder(int n, bool forward);
  Result<bool> FirstVisible(int n, bool from_top);

  FileSystem& fs_;
  std::array<Area, kAreas> areas_;
};

// Presents the records of the areas to an expression evaluated on area
// `home`: alias "" is home, letters A .. F and aliases name the others;
// with `blank` the home area presents its blank record.
class Workspace::Impl::Fields final : public FieldSource {
 public:
  Fields(Impl& impl, int home, bool blank = false) : impl_(impl), home_(home), blank_(blank) {}
  std::optional<Value> Field(std::string_view alias, std::string_view name) override;
  std::uint32_t Recno() override;
  bool Deleted() override;

 private:
  Impl& impl_;
  int home_;
  bool blank_;
};

// Path helpers: the base name in upper case ("C:\X\aisle.dbf" -> "AISLE"),
// and `path` with `ext` (".DBF") appended when its last component has none.
std::string AliasOf(std::string_view path);
std::string WithDefaultExtension(std::string_view path, std::string_view ext);

}  // namespace xbase
