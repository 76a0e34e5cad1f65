/*
 * Queues field definitions and rows in memory, then writes them as a table through the engine in
 * one pass. Field and Row only store their arguments and return the builder for chaining; nothing
 * reaches the file system before BuildOpen. Build runs BuildOpen and keeps just the status, so the
 * table object is destroyed on return.
 */
#include "table_builder.h"

#include <cstdlib>

namespace xbase {

TableBuilder& TableBuilder::Field(std::string name, char type, int len, int dec) {
  fields_.push_back({std::move(name), type, len, dec});
  return *this;
}

TableBuilder& TableBuilder::Row(std::vector<std::string> values, bool deleted) {
  rows_.push_back({std::move(values), deleted});
  return *this;
}

Result<std::unique_ptr<Table>> TableBuilder::BuildOpen() {
  auto table = Table::Create(fs_, path_, fields_);
  if (!table.ok()) return table.status();
  Table& t = **table;
  for (const RowData& row : rows_) {
    Status s = t.AppendBlank();
    // Values beyond the last field are ignored, and the first failing status ends the loop so that
    // a later success can't hide it.
    for (std::size_t i = 0; s.ok() && i < row.values.size() && i < fields_.size(); ++i) {
      const std::string& v = row.values[i];
      if (v.empty()) continue;
      const int f = static_cast<int>(i);
      switch (t.field(f).type) {
        case 'C':
          s = t.SetString(f, v);
          break;
        case 'N':
          // Text that doesn't start with a number is stored as 0, since strtod reports no error
          // here.
          s = t.SetNumber(f, std::strtod(v.c_str(), nullptr));
          break;
        case 'L':
          s = t.SetLogical(f, v == "T" || v == "t");
          break;
        case 'D': {
          auto d = calendar::FromDtos(v);
          s = d ? t.SetDate(f, *d) : Status::InvalidArgument("TableBuilder: bad date " + v);
          break;
        }
        case 'M':
          s = t.SetMemo(f, v);
          break;
      }
    }
    if (s.ok() && row.deleted) s = t.SetDeleted(true);
    if (!s.ok()) return s;
  }
  return table;
}

Status TableBuilder::Build() { return BuildOpen().status(); }

}  // namespace xbase
