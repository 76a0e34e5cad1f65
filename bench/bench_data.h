// Helpers for the data the benchmarks make up: the same every run, spread
// like random data.
#pragma once
#include <cstdint>

namespace bench_data {

// A 32-bit integer hash (xor-shift and multiply rounds): nearby inputs give
// unrelated outputs.
inline std::uint32_t Mix(std::uint32_t x) {
  x ^= x >> 16;
  x *= 0x7feb352dU;
  x ^= x >> 15;
  x *= 0x846ca68bU;
  x ^= x >> 16;
  return x;
}

}  // namespace bench_data
