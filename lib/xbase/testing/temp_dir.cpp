/*
 * Makes and removes a uniquely named directory on the host, and copies fixtures as files that
 * tests may change.
 */
#include "temp_dir.h"

#include <stdlib.h>

#include <cstdio>
#include <filesystem>

namespace xbase {

ScopedTempDir::ScopedTempDir() {
  std::string templ = (std::filesystem::temp_directory_path() / "xbase-test-XXXXXX").string();
  // mkdtemp replaces the X's inside templ itself, so the string holds the real name only after
  // this call.
  if (::mkdtemp(templ.data()) == nullptr) {
    std::perror("mkdtemp");
    std::abort();
  }
  path_ = templ;
}

ScopedTempDir::~ScopedTempDir() {
  // The error_code overload reports failure without throwing, which matters inside a destructor.
  std::error_code ec;
  std::filesystem::remove_all(path_, ec);
}

bool CopyHostFile(const std::string& from, const std::string& to) {
  std::error_code ec;
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) return false;
  // Fixtures are read-only; the copy is for changing.
  std::filesystem::permissions(to, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write,
                               std::filesystem::perm_options::add, ec);
  return !ec;
}

}  // namespace xbase
