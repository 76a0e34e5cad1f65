// The reference files under tests/fixtures (legacy, xbase), for tests built
// with PANTRIX_FIXTURES (its path) defined.
#pragma once
#include <fstream>
#include <sstream>
#include <string>

#include "mem_file_system.h"

namespace xbase {

#ifdef PANTRIX_FIXTURES
// "xbase/small.dbf" -> its host path.
inline std::string FixturePath(const std::string& relative) {
  return std::string(PANTRIX_FIXTURES) + "/" + relative;
}

// The file's bytes ("" when it cannot be read).
inline std::string FixtureBytes(const std::string& relative) {
  std::ifstream in(FixturePath(relative), std::ios::binary);
  std::ostringstream out;
  out << in.rdbuf();
  return out.str();
}

// Copies fixture files into `fs` under `dir` ("/data/small.dbf" ...).
inline void LoadFixtures(MemFileSystem& fs, const std::string& dir, const std::string& folder,
                         std::initializer_list<const char*> names) {
  for (const char* n : names) fs.SetFile(dir + "/" + n, FixtureBytes(folder + "/" + n));
}
#endif

}  // namespace xbase
