// For the shopping list tests: reading and changing USRSHOP.DBF around a
// run of a feature, and keys pressed the way a user presses them.  Header
// only; included by *_test.cpp files alone.
#pragma once
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"

namespace pantrix::testing {

struct ShopRecord {
  int itemno;
  double quantity;
  bool deleted;
  bool operator==(const ShopRecord&) const = default;
};

inline std::ostream& operator<<(std::ostream& os, const ShopRecord& r) {
  return os << r.itemno << " x " << r.quantity << (r.deleted ? " (deleted)" : "");
}

// Every record of USRSHOP.DBF in record order, deleted ones included.
inline std::vector<ShopRecord> ShopRecords(Session& s) {
  std::vector<ShopRecord> rows;
  EXPECT_TRUE(s.db.Select(6).ok());
  EXPECT_TRUE(s.db.Use(s.g.FN[usrshop_table::kSlot]).ok());
  for (std::uint32_t r = 1; r <= s.db.LastRec(); ++r) {
    EXPECT_TRUE(s.db.Goto(r).ok());
    rows.push_back({static_cast<int>(s.db.GetNum(usrshop_table::ITEMNO).value()),
                    s.db.GetNum(usrshop_table::QUANTITY).value(), s.db.Deleted()});
  }
  s.db.CloseArea();
  return rows;
}

// The item rows (not category rows) in record order.
inline std::vector<ShopRecord> ShopItems(Session& s) {
  std::vector<ShopRecord> items;
  for (const ShopRecord& r : ShopRecords(s)) {
    if (r.itemno % 100 != 0) items.push_back(r);
  }
  return items;
}

// Puts item `itemno` on the list with `quantity` (its row changed, or a new
// row appended), keeping UITEM.NTX current.
inline void SetShopRow(Session& s, int itemno, double quantity) {
  usrshop_table::Open(s, "TEST");
  if (!s.db.Seek(xbase::Value::Number(itemno)).value()) {
    ASSERT_TRUE(s.db.AppendBlank().ok());
    ASSERT_TRUE(s.db.ReplaceNum(usrshop_table::ITEMNO, itemno).ok());
  }
  ASSERT_TRUE(s.db.ReplaceNum(usrshop_table::QUANTITY, quantity).ok());
  s.db.CloseArea();
}

// A key pressed a moment after the program has drawn its screen (so the
// browse's idle call comes first; a key scripted without a delay counts as
// typed ahead).
inline void Press(DataDir& d, int code) { d.keys().PushCode(code, 0.5); }
inline void Press(DataDir& d, std::string_view chars) {
  for (char c : chars) Press(d, static_cast<unsigned char>(c));
}
inline void PressTimes(DataDir& d, int code, int times) {
  for (int i = 0; i < times; ++i) Press(d, code);
}

}  // namespace pantrix::testing
