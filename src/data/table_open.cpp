// Opening the system tables in their work areas, as every feature does:
// select the area, USE the table's FN slot, SET INDEX TO the NX slots, go to
// the top.
#include <string>
#include <vector>

#include "data/aisle_table.h"
#include "data/masshop_table.h"
#include "data/menu_table.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"

namespace pantrix {

void OpenSystemTable(Session& s, std::string_view proc, const TableDef& table,
                     std::initializer_list<int> nx_slots, std::source_location where) {
  const std::string& path = s.g.FN[static_cast<std::size_t>(table.slot)];
  Check(s, proc, s.db.Select(table.area), where);
  RetryOpen(s, proc, path, [&] { return s.db.Use(path); }, where);
  std::vector<std::string> indexes;
  for (int slot : nx_slots) indexes.push_back(s.g.NX[static_cast<std::size_t>(slot)]);
  if (!indexes.empty()) {
    // SetIndex opens all of them or none; the report names the first.
    RetryOpen(s, proc, indexes.front(), [&] { return s.db.SetIndex(indexes); }, where);
  }
  Check(s, proc, s.db.GoTop(), where);
}

namespace aisle_table {
void Open(Session& s, std::string_view proc, Order order, std::source_location where) {
  switch (order) {
    case Order::kAisleThenCategory:
      OpenSystemTable(s, proc, kTable, {kAsleSlot, kCategSlot}, where);
      break;
    case Order::kAisleOnly: OpenSystemTable(s, proc, kTable, {kAsleSlot}, where); break;
    case Order::kCategoryOnly: OpenSystemTable(s, proc, kTable, {kCategSlot}, where); break;
  }
}
}  // namespace aisle_table

namespace masshop_table {
void Open(Session& s, std::string_view proc, std::source_location where) {
  OpenSystemTable(s, proc, kTable, {kItemnoSlot}, where);
}
}  // namespace masshop_table

namespace usrshop_table {
void Open(Session& s, std::string_view proc, std::source_location where) {
  OpenSystemTable(s, proc, kTable, {kUitemSlot}, where);
}
}  // namespace usrshop_table

namespace menu_table {
void Open(Session& s, std::string_view proc, std::source_location where) {
  OpenSystemTable(s, proc, kTable, {kMdateSlot}, where);
}
}  // namespace menu_table

}  // namespace pantrix
