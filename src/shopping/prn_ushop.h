// The shopping list printout: the items to buy, category by category in the
// order of the aisles of the user's store, with the estimated cost.
#pragma once

#include <functional>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// PRN_USHOP(which): prints the shopping list to device `which` (1 printer,
// 2 file, 3 screen) through the output device protocol: printer message
// "Sending USHOP.DBF to printer.", file USHOP.TXT proposed in SYS_DRV
// ("Sending <name> to file."; the system drive must have the last row's
// record number x 80 bytes free), margins 6 / 0 / 2, title "USER SHOPPING
// LIST", a screen pause at line 22, a new printer page at line 60.
//
// Expects what the editor has set up: area 3 current with USRSHOP.DBF in
// UITEM.NTX order, rows marked deleted hidden, the relation on `itemno`
// into MASSHOP.DBF in area 2, area 1 free.  Reads the aisle order from
// AISLE.DBF with ASLE.NTX in area 1 (closed again).  For each category in
// aisle order its item rows in item-number order, one line each from line 3:
//   c      quantity: "1" below 1, else rounded to a whole number
//   c + 4  DESCRIP
//   c + 46 UNITSIZE, or 15 underscores when blank
//   c + 64 UNPRICE (5 wide, 2 decimals), or 5 underscores when 0
// and an empty line after each category that printed one.  Then, unless
// stopped at a screen pause, "Total estimated cost: $ " + the sum of
// UNPRICE x QUANTITY at column 5, two lines below the last line.  Moves the
// shopping list's pointer.  Returns -1 when the file name was given up,
// else 1 (also after alert 6 or 25).
int PRN_USHOP(Session& s, int which);

// One line of the shopping list printout: the shopping row, its master
// item (blank texts and no price when the master list has none) and where
// its category stands.  The texts point into the scan's own buffers.
struct ShoppingLine {
  int itemno = 0;
  double quantity = 0;          // as stored
  std::string_view descrip, unitsize;
  double unprice = 0;
  int category = 0;
  int aisle = 0;
};

// The lines PRN_USHOP prints, in its order: for each category in aisle
// order (ASLE.NTX), from the row after the first one numbered category x
// 100 or higher, the rows below the next category's number.  `each` gets
// every line and answers false to stop the scan; `category_done` follows
// the last line of each category that had one.  Expects what PRN_USHOP
// expects.
void ScanShoppingList(Session& s, const std::function<bool(const ShoppingLine&)>& each,
                      const std::function<void()>& category_done);

// The shopping list as its editor opens it: USRSHOP.DBF in area 3 with
// UITEM.NTX (rows marked deleted hidden), MASSHOP.DBF in area 2 with
// ITEMNO.NTX, area 3 current with the relation on `itemno` into area 2.
// Failures are those of `proc`.
void OpenShoppingList(Session& s, std::string_view proc);

// PRN_USHOP(which) on the shopping list opened as its editor has it
// (OpenShoppingList), both areas closed again.  Returns PRN_USHOP's result.
int PrintShoppingList(Session& s, int which);

}  // namespace pantrix
