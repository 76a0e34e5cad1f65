// A scratch table file under a name nobody else uses: reserved by an
// exclusive create in a given directory, removed when the object goes away
// (also while the error report unwinds the program).
#pragma once
#include <span>
#include <string>
#include <string_view>

#include "core/session.h"
#include "data/table_def.h"

namespace pantrix {

class ScratchTable {
 public:
  // Reserves DIR\PXnnnnnn.DBF (n hexadecimal digits) in the directory value
  // `dir` (C:\FOOD or C:).  A file that cannot be created goes to the error
  // report with its Retry question, named after `proc`.
  ScratchTable(Session& s, std::string_view proc, std::string_view dir);
  ~ScratchTable();
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;

  // The DOS path of the reserved file (a table path, with ".DBF").
  const std::string& path() const { return path_; }

  // Removes the file now (reporting nothing); the destructor then does
  // nothing.
  void Erase();

 private:
  Session& s_;
  std::string path_;
  bool erased_ = false;
};

// Appends one record per field to the structure-extended table open in the
// current work area: FIELD_NAME, FIELD_TYPE, FIELD_LEN, and FIELD_DEC where
// the field has decimals (otherwise it stays 0).  Failures go to the error
// report as failures of `proc`.
void AppendStructureRecords(Session& s, std::string_view proc, std::span<const FieldSpec> fields);

}  // namespace pantrix
