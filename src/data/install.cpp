// The four installation procedures share one sequence of steps; what differs
// (the table, its messages, its starting rows) is an Installation record.
//
//   1. TFILE[slot] set: alert 10 until Enter (go on) or Esc (return).
//   2. Select area 1 and close it.
//   3. "Creating temporary file.": a scratch structure table with one record
//      per field: FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC.
//   4. "Creating file: " + name: the new table made from it, under a
//      scratch name of its own.
//   5. Except MENU.DBF: "Adding records to " + name (+ "."), the starting
//      rows appended.
//   6. The table's old index files (if any) removed, the new table synced
//      and renamed to its real name: complete or not there at all.
//   7. Its indexes, each built beside and renamed over (with "Creating index
//      file." except AISLE.DBF).
//   8. Close all, "Deleting temporary file.", the scratch files removed,
//      row 24 blanked.
// Stopped before step 6, nothing of the table exists under its real name
// and the next check installs it from the start; stopped after, the check
// builds whatever index is missing.
#include "data/install.h"

#include <functional>
#include <string>

#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/categories.h"
#include "data/index_build.h"
#include "data/masshop_table.h"
#include "data/menu_table.h"
#include "data/scratch_table.h"
#include "data/usrshop_table.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

struct Installation {
  std::string_view proc;
  const TableDef* table;
  bool add_rows;               // step 6 (false: the table stays open, empty)
  std::string_view rows_end;   // after "Adding records to " + name
  bool index_message;          // "Creating index file." before step 7
  std::function<void(Session&, std::string_view proc)> append_rows;
};

// Step 1: true when the installation may go on.
bool ConfirmReinstall(Session& s, const std::string& file_name) {
  namespace key = console::key;
  return ChooseWithAlert(s, 10, {key::kEsc, key::kEnter}, file_name) == key::kEnter;
}

void BuildStructure(Session& s, std::string_view proc, const ScratchTable& scratch,
                    const TableDef& table) {
  RetryOpen(s, proc, scratch.path(), [&] { return s.db.Create(scratch.path()); });
  AppendStructureRecords(s, proc, table.fields);
  s.db.CloseArea();
}

bool Install(Session& s, const Installation& in) {
  const TableDef& t = *in.table;
  const std::size_t slot = static_cast<std::size_t>(t.slot);
  const std::string& name = s.g.FILE_NAME[slot];
  const std::string& path = s.g.FN[slot];

  if (s.g.TFILE[slot] && !ConfirmReinstall(s, name)) return true;

  Check(s, in.proc, s.db.Select(1));
  s.db.CloseArea();

  ShowMessage(s, "Creating temporary file.");
  ScratchTable structure(s, in.proc, path);
  BuildStructure(s, in.proc, structure, t);

  ShowMessage(s, "Creating file: " + name);
  ScratchTable table(s, in.proc, path);
  RetryOpen(s, in.proc, path, [&] { return s.db.CreateFrom(table.path(), structure.path()); });
  if (in.add_rows) {
    ShowMessage(s, "Adding records to " + name + std::string(in.rows_end));
    in.append_rows(s, in.proc);
  }
  s.db.CloseAll();

  // An index left from an earlier table of the name would not fit the new
  // one; gone first, the check builds it again should we stop meanwhile.
  for (const IndexDef& ix : t.indexes) {
    const std::string& ntx = s.g.NX[static_cast<std::size_t>(ix.nx_slot)];
    if (s.fs.Exists(ntx)) RetryOpen(s, in.proc, ntx, [&] { return s.fs.Remove(ntx); });
  }
  PutInPlace(s, in.proc, table.path(), path);

  if (in.index_message) ShowMessage(s, "Creating index file.");
  RetryOpen(s, in.proc, path, [&] { return s.db.Use(path); });
  for (const IndexDef& ix : t.indexes) {
    BuildIndexFile(s, in.proc, ix.key, s.g.NX[static_cast<std::size_t>(ix.nx_slot)]);
  }

  s.db.CloseAll();
  ShowMessage(s, "Deleting temporary file.");
  table.Erase();
  structure.Erase();
  BLANKLINE(s);
  return true;
}

void AppendAisleRows(Session& s, std::string_view proc) {
  for (int c = 1; c <= kCategoryCount; ++c) {
    Check(s, proc, s.db.AppendBlank());
    Check(s, proc, s.db.ReplaceNum(aisle_table::CATEGORY, c));
    Check(s, proc, s.db.ReplaceStr(aisle_table::TITLE, CategoryName(c)));
  }
}

void AppendMasshopRows(Session& s, std::string_view proc) {
  for (int c = 1; c <= kCategoryCount; ++c) {
    Check(s, proc, s.db.AppendBlank());
    Check(s, proc, s.db.ReplaceNum(masshop_table::ITEMNO, CategoryRowNumber(c)));
    Check(s, proc, s.db.ReplaceStr(masshop_table::UNITSIZE, masshop_table::kCategoryUnitSize));
    Check(s, proc, s.db.ReplaceStr(masshop_table::DESCRIP,
                                   std::string(masshop_table::kCategoryIndent) +
                                       std::string(CategoryName(c))));
  }
}

void AppendUsrshopRows(Session& s, std::string_view proc) {
  for (int c = 1; c <= kCategoryCount; ++c) {
    Check(s, proc, s.db.AppendBlank());
    Check(s, proc, s.db.ReplaceNum(usrshop_table::ITEMNO, CategoryRowNumber(c)));
  }
}

}  // namespace

bool IN_AISL(Session& s) {
  return Install(s, {"IN_AISL", &aisle_table::kTable, true, "", false, AppendAisleRows});
}

bool IN_MSHOP(Session& s) {
  return Install(s, {"IN_MSHOP", &masshop_table::kTable, true, ".", true, AppendMasshopRows});
}

bool IN_USHOP(Session& s) {
  return Install(s, {"IN_USHOP", &usrshop_table::kTable, true, ".", true, AppendUsrshopRows});
}

bool IN_MENU(Session& s) {
  return Install(s, {"IN_MENU", &menu_table::kTable, false, "", true, nullptr});
}

}  // namespace pantrix
