// Word-at-a-time tests on import text, for passing over runs of ordinary
// bytes eight at a time: each test gives the high bit of every byte of a
// 64-bit word that meets it.  Only the lowest byte flagged is sure (a
// borrow may flag bytes above it), which is the one the callers want:
// std::countr_zero(mask) / 8 is the offset of the first byte that meets
// the test.
#pragma once
#include <bit>
#include <cstdint>
#include <cstring>

namespace pantrix::import_bytes {

static_assert(std::endian::native == std::endian::little, "the offsets count from the word's low byte");

inline constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

// The eight bytes at `p` as one word.
inline std::uint64_t Load(const char* p) {
  std::uint64_t w;
  std::memcpy(&w, p, 8);
  return w;
}

// Bytes equal to `c`.
constexpr std::uint64_t Equal(std::uint64_t w, unsigned char c) {
  const std::uint64_t x = w ^ (kOnes * c);
  return (x - kOnes) & ~x & kHighBits;
}

// Bytes below `c` (REQUIRES: c <= 128).
constexpr std::uint64_t Below(std::uint64_t w, unsigned char c) { return (w - kOnes * c) & ~w & kHighBits; }

// Bytes of 128 and more.
constexpr std::uint64_t High(std::uint64_t w) { return w & kHighBits; }

// The offset of the first flagged byte of a mask that is not 0.
inline std::size_t FirstFlagged(std::uint64_t mask) { return static_cast<std::size_t>(std::countr_zero(mask)) / 8; }

}  // namespace pantrix::import_bytes
