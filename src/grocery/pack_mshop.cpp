/*
 * Packs the master list and takes the rows of its deleted items out of the shopping list. The
 * numbers of the marked records are gathered first and decide whether the shopping list is opened
 * at all. Both packs go through one TableCommit, whose Commit comes before the shopping list is
 * closed.
 */
#include "grocery/pack_mshop.h"

#include <cmath>
#include <set>
#include <string>

#include "data/masshop_table.h"
#include "data/table_commit.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"
#include "xbase/dbf.h"

namespace pantrix {
namespace {

// The item numbers of the records of the current area marked deleted.
std::set<int> DeletedItems(Session& s, std::string_view proc) {
  const xbase::RecordLayout layout(s.db.Fields());
  const int itemno = layout.Find(masshop_table::ITEMNO);
  std::set<int> gone;
  Check(s, proc, s.db.ScanRecords([&](std::uint32_t, std::string_view rec) {
    // A leading '*' marks a deleted record; the number is rounded to int here and in keep, so the
    // two match.
    if (rec[0] == '*') gone.insert(static_cast<int>(std::lround(layout.Number(rec, itemno))));
    return true;
  }));
  return gone;
}

}  // namespace

void PackMasterList(Session& s, std::string_view proc) {
  Check(s, proc, s.db.Select(masshop_table::kArea));
  // Must run before the pack, which drops the marked records and their numbers with them.
  const std::set<int> gone = DeletedItems(s, proc);
  TableCommit commit(s, proc, s.g.FN[masshop_table::kSlot]);
  commit.Pack(masshop_table::kArea);
  const std::string& shop = s.g.FN[usrshop_table::kSlot];
  const bool with_shop = !gone.empty() && s.fs.Exists(shop);
  if (with_shop) {
    Check(s, proc, s.db.Select(usrshop_table::kArea));
    RetryOpen(s, proc, shop, [&] { return s.db.Use(shop); });
    const std::string& uitem = s.g.NX[usrshop_table::kUitemSlot];
    if (s.fs.Exists(uitem)) RetryOpen(s, proc, uitem, [&] { return s.db.SetIndex({uitem}); });
    const xbase::RecordLayout layout(s.db.Fields());
    const int itemno = layout.Find(usrshop_table::ITEMNO);
    auto keep = [&](std::uint32_t, std::string_view rec) {
      return !gone.contains(static_cast<int>(std::lround(layout.Number(rec, itemno))));
    };
    // Rewritten only when it holds a row of a deleted item.
    bool any = false;
    Check(s, proc, s.db.ScanRecords([&](std::uint32_t r, std::string_view rec) {
      // Rows already marked deleted do not count. The scan stops at the first live row of a
      // deleted item, leaving any true.
      any = rec[0] != '*' && !keep(r, rec);
      return !any;
    }));
    if (any) commit.Pack(usrshop_table::kArea, keep);
  }
  commit.Commit();
  if (with_shop) {
    Check(s, proc, s.db.Select(usrshop_table::kArea));
    s.db.CloseArea();
  }
  Check(s, proc, s.db.Select(masshop_table::kArea));
}

}  // namespace pantrix
