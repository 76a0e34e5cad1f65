// libFuzzer target: a table and its memo file from any bytes.  The input is
// split in two at a point given by its first two bytes: the .DBF, then the
// .DBT.  See TableSurvives (fuzz_checks.h) for what is done and checked.
#include <cstdlib>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  const std::size_t split = std::min<std::size_t>(size - 2, data[0] | (data[1] << 8));
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  if (!xbase::fuzz::TableSurvives(bytes.substr(0, split), bytes.substr(split), data[0])) std::abort();
  return 0;
}
