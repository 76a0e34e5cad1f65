// Menu entries that follow their recipes when recipes go.  A menu entry
// names a recipe by its file (RFILE, as N.DBF) and its number (RNUM), and a
// recipe's number is its place in the file, so deleting recipe k of N
// moves every later recipe down by one.  The entries that name N follow:
// those of a higher number move down by one, and those of recipe k keep
// their description (WORDS) but name no recipe any more (RFILE blank,
// RNUM 0).  When the whole file N goes, all its entries name no recipe.
//
// An entry names N when the name it holds, trimmed and without its
// extension (up to its last "."), is N in any case -- the file the menu's
// transfer to the shopping list would open for it.
//
// The new MENU.DBF is the old one with those fields changed in place, its
// date of last update today's: the records, their order and so MDATE.NTX
// stay as they are.  The caller commits it together with the recipe
// file's change (ScratchTable::CommitWith).
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "core/session.h"
#include "data/scratch_table.h"

namespace pantrix {

class MenuFollow {
 public:
  // Reads MENU.DBF (FN[4]) for the entries of recipe `gone` of the recipe
  // file `rfile` (a base name), or of the whole file when `gone` is 0.
  // MENU.DBF is opened in work area 4 and held (against other copies of the
  // program) until this is destroyed; one in use in another copy gives the
  // Retry question, and N ends the program before anything has changed.
  // Without MENU.DBF nothing is changed.  The current area is the same
  // afterwards.  Failures go to the error report as failures of `proc`.
  MenuFollow(Session& s, std::string_view proc, std::string_view rfile, std::uint32_t gone);
  // Closes area 4.
  ~MenuFollow();
  MenuFollow(const MenuFollow&) = delete;
  MenuFollow& operator=(const MenuFollow&) = delete;

  // The entries that change.
  int changed() const { return changed_; }
  // "3 menu entries changed." ("1 menu entry changed.").
  std::string Message() const;

  // Writes the new MENU.DBF as the stem's table (stem.path(), reserved
  // beside FN[4]) and returns its move.  REQUIRES: changed() > 0.
  ScratchTable::Move WriteTo(ScratchTable& stem);

 private:
  Session& s_;
  std::string proc_;
  std::string table_;
  std::string bytes_;  // the new file
  int changed_ = 0;
  bool open_ = false;
};

// Whether the RFILE value `entry` of a menu entry names the recipe file
// `rfile` (a base name), as above.
bool NamesRecipeFile(std::string_view entry, std::string_view rfile);

}  // namespace pantrix
