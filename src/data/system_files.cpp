/*
 * Looks up each file's path by slot and stops at the first one missing, naming it by its display
 * name instead of its path.
 */
#include "data/system_files.h"

#include <string>

#include "ui/alerts.h"

namespace pantrix {
namespace {
constexpr int kMissingSystemFileAlert = 0;
}  // namespace

bool SystemFilesThere(Session& s, std::initializer_list<SystemFile> files) {
  for (const SystemFile& f : files) {
    const auto slot = static_cast<std::size_t>(f.slot);
    const bool table = f.kind == SystemFile::kTable;
    const std::string& path = table ? s.g.FN[slot] : s.g.NX[slot];
    // A directory also passes Exists, hence the second test.
    if (s.fs.Exists(path) && !s.fs.IsDirectory(path)) continue;
    DO_ALERT(s, kMissingSystemFileAlert, table ? s.g.FILE_NAME[slot] : s.g.FILE_NAMTX[slot]);
    return false;
  }
  return true;
}

}  // namespace pantrix
