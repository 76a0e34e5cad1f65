// The aisle order editor: the categories in the order of the user's store,
// each with its aisle number, which is the one thing the user changes here.
#pragma once

#include "core/session.h"

namespace pantrix {

// ED_ASLE(): runs the system-file check for AISLE.DBF (returns 0 when it
// fails), opens it in area 1 with ASLE.NTX then CATEG.NTX and runs the
// browse of the categories in aisle order:
//
//   row 2   ╔════════════════════════════════════════════╗  The items at the left
//   row 3   ║AISLE # CATEGORY DESCRIPTION                ║  ...help text at column 48
//   row 4   ║════════════════════════════════════════════║
//   row 5   ║             1  VEGETABLES - FRESH          ║  (aisle 0 shows blank)
//   row 21  ╚════════════════════════════════════════════╝  legend at column 50, rows 17-20
//
// The highlight stays on the aisle number.  E asks "Enter new aisle number: "
// on row 24 and the category moves to its place in aisle order; P prints
// the list (WCH_DEV, PRN_ASLE); Esc closes.  Area 1 is closed on return.
// Returns 1.
int ED_ASLE(Session& s);

// UED_ASLE(ed_mode, ed_field): the browse's key function; answers 0 (close),
// 1 (continue) or 2 (redraw and continue).
int UED_ASLE(Session& s, int ed_mode, int ed_field);

}  // namespace pantrix
