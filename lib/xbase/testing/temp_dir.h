// ScopedTempDir: a fresh directory on the host for tests that need real
// files (locks, the independent readers); removed with everything in it
// when the object goes.
#pragma once
#include <string>

namespace xbase {

class ScopedTempDir {
 public:
  ScopedTempDir();  // aborts the test program when no directory can be made
  ~ScopedTempDir();
  ScopedTempDir(const ScopedTempDir&) = delete;
  ScopedTempDir& operator=(const ScopedTempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string File(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

// Copies a host file (a fixture) into `to`; false on failure.
bool CopyHostFile(const std::string& from, const std::string& to);

}  // namespace xbase
