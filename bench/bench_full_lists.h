// An installed system directory whose master grocery list is full (43
// categories of 99 items) with every item on the shopping list, for the
// benchmarks of the lists and of their printout.
#pragma once
#include <string>

#include "bench_system_dir.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"

namespace bench_full_lists {

inline constexpr int kItemsPerCategory = 99;
inline constexpr int kCategories = 43;

// Item c * 100 + i for each category c and each i: a unit size on two of
// three, a price on four of five; each on the shopping list at 1.5.  No
// table is left open.
struct FullListsDir : bench_system_dir::InstalledDir {
  FullListsDir() {
    pantrix::Session& s = t->s;
    pantrix::masshop_table::Open(s, "BENCH");
    for (int c = 1; c <= kCategories; ++c) {
      for (int i = 1; i <= kItemsPerCategory; ++i) {
        (void)s.db.AppendBlank();
        (void)s.db.ReplaceNum(pantrix::masshop_table::ITEMNO, c * 100 + i);
        (void)s.db.ReplaceStr(pantrix::masshop_table::DESCRIP, "ITEM " + std::to_string(c * 100 + i));
        (void)s.db.ReplaceStr(pantrix::masshop_table::UNITSIZE, i % 3 ? "1 LB" : "");
        (void)s.db.ReplaceNum(pantrix::masshop_table::UNPRICE, i % 5 ? 1.25 : 0);
      }
    }
    pantrix::usrshop_table::Open(s, "BENCH");
    for (int c = 1; c <= kCategories; ++c) {
      for (int i = 1; i <= kItemsPerCategory; ++i) {
        (void)s.db.AppendBlank();
        (void)s.db.ReplaceNum(pantrix::usrshop_table::ITEMNO, c * 100 + i);
        (void)s.db.ReplaceNum(pantrix::usrshop_table::QUANTITY, 1.5);
      }
    }
    s.db.CloseAll();
  }
};

}  // namespace bench_full_lists
