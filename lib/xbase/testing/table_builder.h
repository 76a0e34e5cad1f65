// TableBuilder: small .DBF (and .DBT) files for tests, written through the
// engine itself.
//
//   TableBuilder(fs, "/t/food.dbf")
//       .Field("NAME", 'C', 20).Field("KCAL", 'N', 7, 1).Field("NOTES", 'M', 10)
//       .Row({"Apple", "52", "crisp"})
//       .Row({"Gone", "1", ""}, /*deleted=*/true)
//       .Build();
//
// Row values are text, one per field in order: C as is, N a number ("" leaves
// it blank), L "T" or "F" ("" blank), D "YYYYMMDD" ("" blank), M the memo
// text.  Missing trailing values stay blank.
#pragma once
#include <string>
#include <vector>

#include "xbase/dbf.h"

namespace xbase {

class TableBuilder {
 public:
  TableBuilder(FileSystem& fs, std::string path) : fs_(fs), path_(std::move(path)) {}
  TableBuilder& Field(std::string name, char type, int len, int dec = 0);
  TableBuilder& Row(std::vector<std::string> values, bool deleted = false);
  // Creates the table (replacing any) with every row; the table is closed.
  Status Build();
  // The same, leaving the table open.
  Result<std::unique_ptr<Table>> BuildOpen();

 private:
  struct RowData {
    std::vector<std::string> values;
    bool deleted;
  };
  FileSystem& fs_;
  std::string path_;
  std::vector<FieldDef> fields_;
  std::vector<RowData> rows_;
};

}  // namespace xbase
