#include "recipes/case_fold_finder.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#define PANTRIX_FOLD_AVX2 1
#endif

namespace pantrix {
namespace {

unsigned char Upper(unsigned char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c); }
unsigned char Lower(unsigned char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// The text against the bytes from `hay` on, taken in upper case.
bool Equals(const unsigned char* hay, const unsigned char* needle, std::size_t m) {
  for (std::size_t i = 0; i < m; ++i) {
    if (Upper(hay[i]) != needle[i]) return false;
  }
  return true;
}

// The vector search looks first at the places whose first byte and one
// more (the one least common in recipe text, see SecondByte) fit "with
// bit 5 set": c | 0x20 == n | 0x20 holds whenever Upper(c) == n
// (c == n, or c a-z and n its capital), and rarely otherwise ('@' and '`',
// a control byte and a digit ...), so those places are then compared in
// full by the rule itself.
constexpr unsigned char kBit5 = 0x20;

// The places at which a text of m bytes fits in a field of n bytes (0 ..
// n-m), `width` at a time.  Each chunk reads bytes [start, start + width +
// m - 1) of the field; bytes up to `extent` may be read (the rest of the
// record after the field), so a chunk may run past the field with the
// places beyond it masked off.  Where it may not, the last chunk is moved
// back to end at the last place.  Not `ok` when neither fits (a field with
// fewer places than one chunk and nothing readable after it).
struct Plan {
  struct Chunk {
    std::size_t start = 0;
    std::uint32_t mask = 0;
  };
  std::array<Chunk, 20> chunks{};
  std::size_t count = 0;
  bool ok = false;
};

Plan PlanFor(std::size_t width, std::size_t n, std::size_t m, std::size_t extent) {
  Plan p;
  const std::uint32_t full = width >= 32 ? 0xFFFFFFFFu : (1u << width) - 1;
  if (m == 0 || n < m) {
    p.ok = true;  // nowhere to look: never found
    return p;
  }
  const std::size_t last = n - m;
  for (std::size_t s = 0; s <= last; s += width) {
    if (p.count == p.chunks.size()) return p;
    if (s + width + m - 1 <= extent) {
      const std::size_t places = std::min(width, last - s + 1);
      p.chunks[p.count++] = {s, places >= 32 ? full : ((1u << places) - 1) & full};
    } else if (last + 1 >= width) {
      p.chunks[p.count++] = {last + 1 - width, full};
      break;
    } else {
      return p;
    }
  }
  p.ok = true;
  return p;
}

#if defined(__SSE2__)
// The planned places of `field` sixteen at a time: those whose first and
// second bytes fit with bit 5 set, then each of them compared in full.
inline bool Holds16(const unsigned char* field, const Plan& plan, const unsigned char* needle, std::size_t m,
                    std::size_t second) {
  const __m128i bit5 = _mm_set1_epi8(static_cast<char>(kBit5));
  const __m128i first = _mm_set1_epi8(static_cast<char>(needle[0] | kBit5));
  const __m128i other = _mm_set1_epi8(static_cast<char>(needle[second] | kBit5));
  for (std::size_t c = 0; c < plan.count; ++c) {
    const unsigned char* at = field + plan.chunks[c].start;
    const __m128i a = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), bit5);
    const __m128i b = _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + second)), bit5);
    auto bits = static_cast<std::uint32_t>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, other))));
    bits &= plan.chunks[c].mask;
    while (bits != 0) {
      if (Equals(at + __builtin_ctz(bits), needle, m)) return true;
      bits &= bits - 1;
    }
  }
  return false;
}

// The text in a field of any length sixteen places at a time, the places
// left over looked at with some before them again.  REQUIRES: n >= m + 15.
bool Find16(const unsigned char* hay, std::size_t n, const unsigned char* needle, std::size_t m, std::size_t second) {
  Plan plan;
  plan.count = 1;
  plan.chunks[0].mask = 0xFFFF;
  const std::size_t last = n - m;
  std::size_t s = 0;
  for (; s + 15 <= last; s += 16) {
    plan.chunks[0].start = s;
    if (Holds16(hay, plan, needle, m, second)) return true;
  }
  plan.chunks[0].start = last - 15;
  return s <= last && Holds16(hay, plan, needle, m, second);
}
#endif

#if defined(PANTRIX_FOLD_AVX2)
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// The places s .. s+31 of `hay` whose first and second bytes fit with
// bit 5 set, then each of them compared in full.
__attribute__((target("avx2"))) inline bool From32(const unsigned char* hay, std::size_t s, const __m256i& first,
                                                   const __m256i& other, const unsigned char* needle, std::size_t m,
                                                   std::size_t second, std::uint32_t mask) {
  const __m256i bit5 = _mm256_set1_epi8(static_cast<char>(kBit5));
  const __m256i a = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + s)), bit5);
  const __m256i b = _mm256_or_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(hay + s + second)), bit5);
  auto bits = static_cast<std::uint32_t>(
      _mm256_movemask_epi8(_mm256_and_si256(_mm256_cmpeq_epi8(a, first), _mm256_cmpeq_epi8(b, other))));
  bits &= mask;
  while (bits != 0) {
    if (Equals(hay + s + __builtin_ctz(bits), needle, m)) return true;
    bits &= bits - 1;
  }
  return false;
}

// Find16 thirty-two places at a time.  REQUIRES: n >= m + 31.
__attribute__((target("avx2"))) bool Find32(const unsigned char* hay, std::size_t n, const unsigned char* needle,
                                            std::size_t m, std::size_t second) {
  const __m256i first = _mm256_set1_epi8(static_cast<char>(needle[0] | kBit5));
  const __m256i other = _mm256_set1_epi8(static_cast<char>(needle[second] | kBit5));
  const std::size_t last_place = n - m;
  std::size_t s = 0;
  for (; s + 31 <= last_place; s += 32) {
    if (From32(hay, s, first, other, needle, m, second, 0xFFFFFFFFu)) return true;
  }
  return s <= last_place && From32(hay, last_place - 31, first, other, needle, m, second, 0xFFFFFFFFu);
}

// MarkRecords thirty-two places at a time.
__attribute__((target("avx2"))) void Mark32(const unsigned char* records, std::size_t count, std::size_t record_len,
                                            std::size_t offset, const Plan& plan, const unsigned char* needle,
                                            std::size_t m, std::size_t second, char* marks) {
  const __m256i first = _mm256_set1_epi8(static_cast<char>(needle[0] | kBit5));
  const __m256i other = _mm256_set1_epi8(static_cast<char>(needle[second] | kBit5));
  const unsigned char* field = records + offset;
  for (std::size_t k = 0; k < count; ++k, field += record_len) {
    if (marks[k] != 0) continue;
    for (std::size_t c = 0; c < plan.count; ++c) {
      if (From32(field, plan.chunks[c].start, first, other, needle, m, second, plan.chunks[c].mask)) {
        marks[k] = 1;
        break;
      }
    }
  }
}
#endif

// The byte after the first that the vector search compares as well: the
// one least common in English text (letters by their frequency, blanks the
// most common, other bytes rare), the later one of equals.  Fewer places
// then pass to the full compare; the answer is the same for any choice.
std::size_t SecondByte(std::string_view text) {
  static constexpr std::string_view kCommonFirst = " ETAOINSHRDLCUMWFGYPBVKJXQZ";
  auto rarity = [](unsigned char c) {
    const std::size_t at = kCommonFirst.find(static_cast<char>(Upper(c)));
    return at == std::string_view::npos ? kCommonFirst.size() : at;
  };
  std::size_t best = text.size() > 1 ? 1 : 0;
  for (std::size_t i = 1; i < text.size(); ++i) {
    if (rarity(static_cast<unsigned char>(text[i])) >= rarity(static_cast<unsigned char>(text[best]))) best = i;
  }
  return best;
}

}  // namespace

CaseFoldFinder::CaseFoldFinder(std::string_view upper_text) : needle_(upper_text), second_(SecondByte(upper_text)) {
  const std::size_t m = needle_.size();
  skip_.fill(m);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const auto c = static_cast<unsigned char>(needle_[i]);
    skip_[c] = m - 1 - i;
    skip_[Lower(c)] = m - 1 - i;
  }
}

bool CaseFoldFinder::In(std::string_view field, Places places) const {
  const std::size_t m = needle_.size();
  [[maybe_unused]] const auto* hay = reinterpret_cast<const unsigned char*>(field.data());
  [[maybe_unused]] const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
#if defined(PANTRIX_FOLD_AVX2)
  if (places == Places::kWidest && m != 0 && field.size() >= m + 31 && HasAvx2()) {
    return Find32(hay, field.size(), needle, m, second_);
  }
#endif
#if defined(__SSE2__)
  if (places != Places::kOne && m != 0 && field.size() >= m + 15) return Find16(hay, field.size(), needle, m, second_);
#endif
  return InBytewise(field);
}

void CaseFoldFinder::MarkRecords(std::string_view records, std::size_t record_len, std::size_t offset,
                                 std::size_t len, char* marks, Places places) const {
  const std::size_t count = record_len == 0 ? 0 : records.size() / record_len;
  const std::size_t m = needle_.size();
  [[maybe_unused]] const auto* bytes = reinterpret_cast<const unsigned char*>(records.data());
  [[maybe_unused]] const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
  [[maybe_unused]] const std::size_t extent = record_len - offset;  // the rest of the record
#if defined(PANTRIX_FOLD_AVX2)
  if (places == Places::kWidest && m != 0 && HasAvx2()) {
    const Plan plan = PlanFor(32, len, m, extent);
    if (plan.ok) {
      Mark32(bytes, count, record_len, offset, plan, needle, m, second_, marks);
      return;
    }
  }
#endif
#if defined(__SSE2__)
  if (places != Places::kOne && m != 0) {
    const Plan plan = PlanFor(16, len, m, extent);
    if (plan.ok) {
      const unsigned char* field = bytes + offset;
      for (std::size_t k = 0; k < count; ++k, field += record_len) {
        if (marks[k] == 0 && Holds16(field, plan, needle, m, second_)) marks[k] = 1;
      }
      return;
    }
  }
#endif
  for (std::size_t k = 0; k < count; ++k) {
    if (marks[k] == 0 && InBytewise(records.substr(k * record_len + offset, len))) marks[k] = 1;
  }
}

bool CaseFoldFinder::InBytewise(std::string_view field) const {
  const std::size_t m = needle_.size();
  if (m == 0 || field.size() < m) return false;
  const auto* hay = reinterpret_cast<const unsigned char*>(field.data());
  const auto* needle = reinterpret_cast<const unsigned char*>(needle_.data());
  const unsigned char last = needle[m - 1];
  for (std::size_t pos = 0; pos + m <= field.size();) {
    const unsigned char c = hay[pos + m - 1];
    if (Upper(c) == last) {
      std::size_t i = 0;
      while (i + 1 < m && Upper(hay[pos + i]) == needle[i]) ++i;
      if (i + 1 == m) return true;
    }
    pos += skip_[c];
  }
  return false;
}

}  // namespace pantrix
