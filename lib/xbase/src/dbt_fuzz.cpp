// libFuzzer target: a memo file from any bytes (MemoFileSurvives,
// fuzz_checks.h).
#include <cstdlib>

#include "fuzz_checks.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (!xbase::fuzz::MemoFileSurvives(std::string_view(reinterpret_cast<const char*>(data), size)))
    std::abort();
  return 0;
}
