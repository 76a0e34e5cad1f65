// Passing over runs of ordinary bytes of import text sixteen at a time:
// the readers stop only at the bytes that need care (line ends, "&", codes
// they drop, bytes of 128 and more).
#pragma once
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pantrix::import_bytes {

// The offset of the first byte from `at` (below n) for which `byte` is
// true, or n.  Where SSE2 is there, sixteen bytes are tested at once by
// `vec`, which must flag (all bits set) exactly the bytes `byte` is true
// for.
template <class Vec, class Byte>
std::size_t FindFirst(const char* p, std::size_t at, std::size_t n, Vec vec, Byte byte) {
#if defined(__SSE2__)
  while (at + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(vec(v)));
    if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
    at += 16;
  }
#else
  (void)vec;
#endif
  while (at < n && !byte(static_cast<unsigned char>(p[at]))) ++at;
  return at;
}

#if defined(__SSE2__)
inline __m128i Bytes(char c) { return _mm_set1_epi8(c); }
inline __m128i Eq(__m128i v, char c) { return _mm_cmpeq_epi8(v, Bytes(c)); }
// Bytes of 128 and more (negative as signed).
inline __m128i HighBytes(__m128i v) { return _mm_cmplt_epi8(v, _mm_setzero_si128()); }
// Bytes below 32 (and not 128 and more).
inline __m128i ControlBytes(__m128i v) {
  return _mm_andnot_si128(HighBytes(v), _mm_cmplt_epi8(v, Bytes(0x20)));
}
inline __m128i Or(__m128i a, __m128i b) { return _mm_or_si128(a, b); }
inline __m128i AndNot(__m128i a, __m128i b) { return _mm_andnot_si128(a, b); }  // b and not a
#endif

}  // namespace pantrix::import_bytes
