// The four installation procedures share one sequence of steps; what differs
// (the table, its messages, its starting rows) is an Installation record.
//
//   1. TFILE[slot] set: alert 10 until Enter (go on) or Esc (return).
//   2. Reserve the scratch structure table; select area 1 and close it.
//   3. "Creating temporary file.": create it as a structure table.
//   4. One record per field: FIELD_NAME, FIELD_TYPE, FIELD_LEN, FIELD_DEC.
//   5. "Creating file: " + name: create the table from it.
//   6. Except MENU.DBF: close, "Adding records to " + name (+ "."), reopen,
//      append the starting rows.  MENU.DBF stays open, empty.
//   7. Build the indexes (with "Creating index file." except AISLE.DBF).
//   8. Close all, "Deleting temporary file.", erase the scratch table,
//      blank row 24.
#include "data/install.h"

#include <functional>
#include <string>

#include "console/keys.h"
#include "data/aisle_table.h"
#include "data/categories.h"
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

// Removes the new table unless the installation reached its end, so that a
// half-filled table is never taken for an installed one.
class UnfinishedTable {
 public:
  UnfinishedTable(Session& s, std::string path) : s_(s), path_(std::move(path)) {}
  ~UnfinishedTable() {
    if (done_) return;
    s_.db.CloseAll();
    (void)s_.fs.Remove(path_);
  }
  UnfinishedTable(const UnfinishedTable&) = delete;
  UnfinishedTable& operator=(const UnfinishedTable&) = delete;
  void Done() { done_ = true; }

 private:
  Session& s_;
  std::string path_;
  bool done_ = false;
};

// Step 1: true when the installation may go on.
bool ConfirmReinstall(Session& s, const std::string& file_name) {
  for (;;) {
    DO_ALERT(s, 10, file_name);
    const int key = s.con.LASTKEY();
    if (key == console::key::kEsc) return false;
    if (key == console::key::kEnter) return true;
  }
}

void BuildStructure(Session& s, std::string_view proc, const ScratchTable& scratch,
                    const TableDef& table) {
  RetryOpen(s, proc, scratch.path(), [&] { return s.db.Create(scratch.path()); });
  s.db.CloseArea();
  RetryOpen(s, proc, scratch.path(), [&] { return s.db.Use(scratch.path()); });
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
  ScratchTable scratch(s, in.proc, s.g.SYS_DRV);
  BuildStructure(s, in.proc, scratch, t);

  ShowMessage(s, "Creating file: " + name);
  UnfinishedTable unfinished(s, path);
  RetryOpen(s, in.proc, path, [&] { return s.db.CreateFrom(path, scratch.path()); });

  if (in.add_rows) {
    s.db.CloseArea();
    ShowMessage(s, "Adding records to " + name + std::string(in.rows_end));
    RetryOpen(s, in.proc, path, [&] { return s.db.Use(path); });
    in.append_rows(s, in.proc);
  }

  if (in.index_message) ShowMessage(s, "Creating index file.");
  for (const IndexDef& ix : t.indexes) {
    const std::string& ntx = s.g.NX[static_cast<std::size_t>(ix.nx_slot)];
    RetryOpen(s, in.proc, ntx, [&] { return s.db.IndexOn(ix.key, ntx); });
  }

  s.db.CloseAll();
  unfinished.Done();
  ShowMessage(s, "Deleting temporary file.");
  scratch.Erase();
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
