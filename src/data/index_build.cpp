#include "data/index_build.h"

#include "data/scratch_table.h"
#include "ui/error_report.h"

namespace pantrix {

void BuildIndexFile(Session& s, std::string_view proc, std::string_view key, const std::string& ntx) {
  ScratchTable scratch(s, proc, ntx);
  const std::string built = scratch.With(".NTX");
  RetryOpen(s, proc, ntx, [&] { return s.db.IndexOn(key, built); });
  // Closed before the rename: the area would otherwise hold it open under
  // the scratch name.
  Check(s, proc, s.db.SetIndex({}));
  PutInPlace(s, proc, built, ntx);
}

}  // namespace pantrix
