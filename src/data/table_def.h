// What the system knows of each of its four tables: the FN / FILE_NAME /
// TFILE slot, the fixed work area, the fields in their order on disk, and the
// indexes (NX slot and key expression).  The per-table headers
// (aisle_table.h, masshop_table.h, usrshop_table.h, menu_table.h) each hold
// one TableDef; installation (install.h), the system-file check
// (file_ck.h) and the features' opening code read them, so a table's layout
// is written down once.
//
// TO CHANGE A TABLE'S LAYOUT: its header's field constants and kFields, and
// the starting rows in install.cpp.  Old users' files keep the old layout,
// so the readers must still accept it.
#pragma once
#include <initializer_list>
#include <source_location>
#include <span>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// One field of a table's structure (a record of the structure table the
// table is created from).
struct FieldSpec {
  std::string_view name;  // upper case, at most 10 characters
  char type;              // 'C', 'N', 'L', 'D' or 'M'
  int len;
  int dec = 0;
};

// One index file of a table.
struct IndexDef {
  int nx_slot;           // NX / FILE_NAMTX slot
  std::string_view key;  // key expression, as the system writes it
};

struct TableDef {
  int slot;  // FN, FILE_NAME and TFILE slot (1 to 4)
  int area;  // the table's fixed work area (1 to 4)
  std::span<const FieldSpec> fields;
  std::span<const IndexDef> indexes;  // in the order they are built
};

// Opens the table in its work area (the area becomes current), then the
// index files of the given NX slots (the first controls the order; none:
// record order), and goes to the top.  A file that cannot be opened goes to
// the system-wide error report as a failure of `proc` at `where` (Retry?
// (Y/N): Y tries again, N ends the program), so on return the table is open.
void OpenSystemTable(Session& s, std::string_view proc, const TableDef& table,
                     std::initializer_list<int> nx_slots,
                     std::source_location where = std::source_location::current());

}  // namespace pantrix
