#include "recipes/case_fold_finder.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace pantrix {
namespace {

unsigned char Upper(unsigned char c) { return static_cast<unsigned char>(c >= 'a' && c <= 'z' ? c - 32 : c); }
unsigned char Lower(unsigned char c) { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); }

// Bytes 1 .. m-2 of the text against the field's bytes from `hay` on
// (the first and the last have been compared already).
bool MiddleEquals(const unsigned char* hay, const unsigned char* needle, std::size_t m) {
  for (std::size_t i = 1; i + 1 < m; ++i) {
    if (Upper(hay[i]) != needle[i]) return false;
  }
  return true;
}

#if defined(__SSE2__)
// Upper(c) for sixteen bytes: a-z lose 32, every other byte stays.
inline __m128i Upper16(__m128i x) {
  // 'a'..'z' become -128..-103 as signed bytes, everything else lies above.
  const __m128i shifted = _mm_add_epi8(x, _mm_set1_epi8(static_cast<char>(0x80 - 'a')));
  const __m128i lower = _mm_cmplt_epi8(shifted, _mm_set1_epi8(static_cast<char>(-128 + 26)));
  return _mm_sub_epi8(x, _mm_and_si128(lower, _mm_set1_epi8(0x20)));
}

// The text looked for sixteen places at a time: the places whose first and
// last bytes fit, then the rest of each of those compared.
class Search16 {
 public:
  Search16(const unsigned char* needle, std::size_t m)
      : needle_(needle),
        m_(m),
        first_(_mm_set1_epi8(static_cast<char>(needle[0]))),
        last_(_mm_set1_epi8(static_cast<char>(needle[m - 1]))) {}
  // REQUIRES: n >= m + 15 (sixteen places at which the text fits).
  bool In(const unsigned char* hay, std::size_t n) const {
    const std::size_t last_place = n - m_;
    std::size_t s = 0;
    for (; s + 15 <= last_place; s += 16) {
      if (From(hay, s)) return true;
    }
    // The places left over, looked at with some before them again.
    return s <= last_place && From(hay, last_place - 15);
  }

 private:
  bool From(const unsigned char* hay, std::size_t s) const {
    const __m128i a = Upper16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s)));
    const __m128i b = Upper16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hay + s + m_ - 1)));
    auto bits =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first_), _mm_cmpeq_epi8(b, last_))));
    while (bits != 0) {
      const auto i = static_cast<std::size_t>(__builtin_ctz(bits));
      if (MiddleEquals(hay + s + i, needle_, m_)) return true;
      bits &= bits - 1;
    }
    return false;
  }
  const unsigned char* needle_;
  std::size_t m_;
  __m128i first_, last_;
};
#endif

}  // namespace

CaseFoldFinder::CaseFoldFinder(std::string_view upper_text) : needle_(upper_text) {
  const std::size_t m = needle_.size();
  skip_.fill(m);
  for (std::size_t i = 0; i + 1 < m; ++i) {
    const auto c = static_cast<unsigned char>(needle_[i]);
    skip_[c] = m - 1 - i;
    skip_[Lower(c)] = m - 1 - i;
  }
}

bool CaseFoldFinder::In(std::string_view field) const {
#if defined(__SSE2__)
  const std::size_t m = needle_.size();
  if (m != 0 && field.size() >= m + 15) {
    return Search16(reinterpret_cast<const unsigned char*>(needle_.data()), m)
        .In(reinterpret_cast<const unsigned char*>(field.data()), field.size());
  }
#endif
  return InBytewise(field);
}

void CaseFoldFinder::MarkRecords(std::string_view records, std::size_t record_len, std::size_t offset,
                                 std::size_t len, char* marks) const {
  const std::size_t count = record_len == 0 ? 0 : records.size() / record_len;
#if defined(__SSE2__)
  const std::size_t m = needle_.size();
  if (m != 0 && len >= m + 15) {
    const Search16 search(reinterpret_cast<const unsigned char*>(needle_.data()), m);
    const auto* field = reinterpret_cast<const unsigned char*>(records.data()) + offset;
    for (std::size_t k = 0; k < count; ++k, field += record_len) {
      if (marks[k] == 0 && search.In(field, len)) marks[k] = 1;
    }
    return;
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
