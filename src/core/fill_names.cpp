/*
 * Builds the paths by joining strings held in the globals, touching no disk; after a change of
 * SYS_DRV the paths are stale until a call with 0, after one of RFILE or DAT_DRV until a call with
 * 1.
 */
#include "core/fill_names.h"

namespace pantrix {

bool IsNoRecipeFile(const std::string& rfile) {
  return rfile.empty() || rfile.starts_with("NONE");
}

void FillNames(Globals& g, int which) {
  if (which == 0) {
    for (std::size_t k = 1; k <= 4; ++k) g.FN[k] = g.SYS_DRV + "\\" + g.FILE_NAME[k];
    for (std::size_t k = 1; k <= 5; ++k) g.NX[k] = g.SYS_DRV + "\\" + g.FILE_NAMTX[k];
    return;
  }
  if (which != 1) return;
  if (IsNoRecipeFile(g.RFILE)) {
    g.FILE_NAME[5].clear();
    g.FILE_NAME[6].clear();
    g.FILE_NAMTX[6].clear();
    g.FN[5].clear();
    g.FN[6].clear();
    g.NX[6].clear();
    g.RFILE = "NONE";
    return;
  }
  // The names are set first because the full paths below are joined from them.
  g.FILE_NAME[5] = g.RFILE + ".DBF";
  g.FILE_NAME[6] = g.RFILE + ".DBT";
  g.FILE_NAMTX[6] = g.RFILE + ".NTX";
  g.FN[5] = g.DAT_DRV + "\\" + g.FILE_NAME[5];
  g.FN[6] = g.DAT_DRV + "\\" + g.FILE_NAME[6];
  g.NX[6] = g.DAT_DRV + "\\" + g.FILE_NAMTX[6];
}

void FILL_NAMES(Session& s, int which) { FillNames(s.g, which); }

}  // namespace pantrix
