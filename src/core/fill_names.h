// FILL_NAMES: turns the two directory settings and the current recipe file
// name into the full paths every feature opens (FN and NX of the globals).
#pragma once

#include "core/session.h"

namespace pantrix {

// FILL_NAMES(which):
//   0: FN[1..4] and NX[1..5] = SYS_DRV + "\" + FILE_NAME / FILE_NAMTX of the
//      same slot; FN[5], FN[6], NX[6] are left alone.
//   1: when RFILE is empty or begins with "NONE" (the ordinary, non-exact
//      text comparison: NONESUCH counts as NONE), FILE_NAME[5], FILE_NAME[6],
//      FILE_NAMTX[6], FN[5], FN[6] and NX[6] become empty and RFILE "NONE";
//      otherwise they become RFILE + ".DBF" / ".DBT" / ".NTX" and those names
//      prefixed by DAT_DRV + "\".
//   any other value: nothing.
void FILL_NAMES(Session& s, int which);

// The same on the globals alone (FILL_NAMES touches nothing else).
void FillNames(Globals& g, int which);

// True when RFILE names no recipe file: empty, or "NONE" under the ordinary
// text comparison.
bool IsNoRecipeFile(const std::string& rfile);

}  // namespace pantrix
