// A freshly installed system directory in a temporary host directory, for
// the benchmarks of the features that work on the system tables.
#pragma once
#include <memory>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/file_ck.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace bench_system_dir {

// SYS_DRV and DAT_DRV name the temporary directory (as C:\...), the path
// arrays are filled and every system table is installed with its starting
// contents; no table is left open.
struct InstalledDir {
  // `fs` is the file system the session works through (the host's, or a
  // layer over it that counts what is opened).
  explicit InstalledDir(xbase::FileSystem& fs = xbase::HostFileSystem())
      : t(std::make_unique<pantrix::testing::TestSession>(fs, dir.path())) {
    pantrix::Session& s = t->s;
    s.g.SYS_DRV = "C:" + dir.path();
    for (char& c : s.g.SYS_DRV) c = c == '/' ? '\\' : c;
    s.g.DAT_DRV = s.g.SYS_DRV;
    s.g.HARD_DRV = true;
    pantrix::FILL_NAMES(s, 0);
    pantrix::FILE_CK(s, 0);
  }

  xbase::ScopedTempDir dir;
  std::unique_ptr<pantrix::testing::TestSession> t;
};

}  // namespace bench_system_dir
