/*
 * Joins drive and path, adding the backslash itself because CURDIR() comes without a leading one.
 */
#include "dos/current_dir.h"

namespace pantrix {

std::string CurrentDirectoryValue(const xbase::DosFileSystem& fs) {
  std::string value(1, static_cast<char>(fs.CURDRV()));
  value += ':';
  const std::string dir = fs.CURDIR();
  if (!dir.empty()) value += "\\" + dir;
  return value;
}

}  // namespace pantrix
