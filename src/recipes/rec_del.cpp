// REC_DEL: deleting the recipe on the viewer's screen.  The recipe file is
// written anew without it and with every recipe renumbered to its new
// record number (so recipe k stays record k), and the menu entries that
// name the file follow (recipes/menu_follow.h); the new files are put in
// place by one commit, so a stop or a full disk at any moment leaves the
// old files or the whole new ones.
#include <string>
#include <vector>

#include "data/menu_table.h"
#include "recipes/menu_follow.h"
#include "recipes/recipe_file.h"
#include "recipes/recipe_scratch.h"
#include "recipes/viewer.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
constexpr std::string_view kProc = "REC_DEL";

// The records of the current area but `gone` (and any marked deleted),
// each RNUM its new record number, appended to the scratch table.
xbase::Status CopyAllBut(Session& s, xbase::TableAppender& append, std::uint32_t gone) {
  const std::vector<xbase::FieldDef> fields = s.db.Fields();
  const int rnum = append.FieldIndex(rf::RNUM);
  if (rnum < 0) return xbase::Status::InvalidArgument(s.g.FN[rf::kTableSlot] + " is not a recipe file (no RNUM)");
  std::vector<int> memos;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (fields[i].type == 'M') memos.push_back(static_cast<int>(i));
  }
  std::uint32_t n = 0;
  for (std::uint32_t r = 1; r <= s.db.LastRec(); ++r) {
    if (r == gone) continue;
    xbase::Status st = s.db.Goto(r);
    if (!st.ok()) return st;
    if (s.db.Deleted()) continue;
    st = append.SetRecord(s.db.RecordBytes());
    if (st.ok()) st = append.SetNumber(rnum, ++n);
    for (int m : memos) {
      if (!st.ok()) break;
      auto text = s.db.GetMemo(fields[static_cast<std::size_t>(m)].name);
      st = text.ok() ? append.SetMemo(m, *text) : text.status();
    }
    if (st.ok()) st = append.Add();
    if (!st.ok()) return st;
  }
  return xbase::Status::Ok();
}

// Deletes recipe k of the file open in area 5 (current); the area is open
// again on the new file afterwards, at no particular record.
void DeleteRecipe(Session& s, std::uint32_t k) {
  const std::string table = s.g.FN[rf::kTableSlot];
  const std::string index = s.g.NX[rf::kIndexSlot];
  MenuFollow menu(s, kProc, s.g.RFILE, k);
  {
    RecipeScratch scratch(s, kProc, table, s.g.FN[rf::kMemoSlot], index);
    xbase::Status st = scratch.Open(s.db.Fields());
    if (st.ok()) st = CopyAllBut(s, scratch.append(), k);
    if (st.ok()) st = scratch.Build();
    Check(s, kProc, st);
    if (menu.changed() > 0) {
      ScratchTable menu_scratch(s, kProc, s.g.FN[menu_table::kSlot]);
      const ScratchTable::Move moved = menu.WriteTo(menu_scratch);
      scratch.CommitWith(menu_scratch, {moved});
      menu_scratch.Erase();
    } else {
      scratch.Commit();
    }
    // The old files stay open, and so held, until the new ones are in.
    RetryOpen(s, kProc, table, [&] { return s.db.Use(table); });
    RetryOpen(s, kProc, index, [&] { return s.db.SetIndex({index}); });
  }
  if (menu.changed() > 0) FlashMessage(s, menu.Message(), 3);
}

}  // namespace

int REC_DEL(Session& s, Viewer& v) {
  v.HOWMANY = static_cast<int>(s.db.LastRec());
  if (YORN(s, "Delete recipe number: " + std::to_string(v.SHOW.RNUM))) {
    const std::uint32_t k = s.db.Recno();
    DeleteRecipe(s, k);
    v.HOWMANY = static_cast<int>(s.db.LastRec());
    if (k > s.db.LastRec()) {
      Check(s, kProc, s.db.GoBottom());
    } else {
      Check(s, kProc, s.db.Goto(k));
    }
  }
  BLANKLINE(s);
  return v.HOWMANY;
}

}  // namespace pantrix
