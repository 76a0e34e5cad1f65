#include "recipes/import_survey.h"

#include <cstring>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "recipes/import_bytes.h"
#include "recipes/meal_master.h"

namespace pantrix {
namespace {

constexpr unsigned char kBom[] = {0xEF, 0xBB, 0xBF};

// A character the line reader drops (meal_master.h): a control code other
// than tab (line ends are taken out before), and 127.
bool Dropped(unsigned char c) { return (c < 32 && c != 9) || c == 127; }

bool Continuation(unsigned char b) { return (b & 0xC0) == 0x80; }

// The first byte from `at` that is a CR, a LF or 128 or more (or n).
std::size_t NextLineEvent(const char* p, std::size_t at, std::size_t n) {
  using namespace import_bytes;
#if defined(__SSE2__)
  const auto vec = [](__m128i v) { return Or(Or(Eq(v, '\r'), Eq(v, '\n')), HighBytes(v)); };
#else
  const int vec = 0;
#endif
  return FindFirst(p, at, n, vec, [](unsigned char b) { return b == '\r' || b == '\n' || b >= 0x80; });
}

// A byte that may make the line it begins a start line, or the readings
// differ: "M", "-", a control code (but CR, LF and tab), 127, 128 and up.
bool MayBegin(unsigned char b) {
  return b == 'M' || b == '-' || (b < 0x20 && b != '\r' && b != '\n' && b != '\t') || b >= 0x7F;
}

// From `at`, inside a line that cannot be a start line and holds no byte
// of 128 or more so far: the first byte of 128 or more, or the first line
// end whose next byte MayBegin -- or is not in the block -- (or n).  The
// lines passed over are read alike both ways and none is a start line.
std::size_t SkipOrdinaryLinesBytes(const char* p, std::size_t at, std::size_t n) {
  const auto line_end = [](unsigned char b) { return b == '\r' || b == '\n'; };
#if defined(__SSE2__)
  using namespace import_bytes;
  for (; at + 17 <= n; at += 16) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const __m128i w = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at + 1));  // each byte's next
    const __m128i ends = Or(Eq(v, '\r'), Eq(v, '\n'));
    const __m128i kept = Or(Or(Eq(w, '\r'), Eq(w, '\n')), Eq(w, '\t'));
    // Below 32 taken as signed: the control codes and the bytes of 128 and up.
    const __m128i low_or_high = _mm_cmplt_epi8(w, Bytes(0x20));
    const __m128i may_begin = Or(Or(Eq(w, 'M'), Eq(w, '-')), Or(AndNot(kept, low_or_high), Eq(w, 0x7F)));
    const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(Or(_mm_and_si128(ends, may_begin), HighBytes(v))));
    if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
#endif
  for (; at < n; ++at) {
    const unsigned char b = static_cast<unsigned char>(p[at]);
    if (b >= 0x80) return at;
    if (line_end(b) && (at + 1 == n || MayBegin(static_cast<unsigned char>(p[at + 1])))) return at;
  }
  return n;
}

#if defined(__x86_64__) && defined(__GNUC__)
// The same, 32 bytes at a time, on a processor with AVX2.
__attribute__((target("avx2"))) std::size_t SkipOrdinaryLinesAvx2(const char* p, std::size_t at, std::size_t n) {
#define PANTRIX_EQ(x, c) _mm256_cmpeq_epi8((x), _mm256_set1_epi8(c))
  for (; at + 33 <= n; at += 32) {
    const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
    const __m256i w = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 1));
    const __m256i ends = _mm256_or_si256(PANTRIX_EQ(v, '\r'), PANTRIX_EQ(v, '\n'));
    const __m256i kept = _mm256_or_si256(_mm256_or_si256(PANTRIX_EQ(w, '\r'), PANTRIX_EQ(w, '\n')), PANTRIX_EQ(w, '\t'));
    const __m256i low_or_high = _mm256_cmpgt_epi8(_mm256_set1_epi8(0x20), w);
    const __m256i may_begin = _mm256_or_si256(_mm256_or_si256(PANTRIX_EQ(w, 'M'), PANTRIX_EQ(w, '-')),
                                              _mm256_or_si256(_mm256_andnot_si256(kept, low_or_high), PANTRIX_EQ(w, 0x7F)));
    const __m256i high = _mm256_cmpgt_epi8(_mm256_setzero_si256(), v);
    const unsigned mask =
        static_cast<unsigned>(_mm256_movemask_epi8(_mm256_or_si256(_mm256_and_si256(ends, may_begin), high)));
    if (mask != 0) return at + static_cast<std::size_t>(std::countr_zero(mask));
  }
#undef PANTRIX_EQ
  return SkipOrdinaryLinesBytes(p, at, n);
}
#endif

std::size_t SkipOrdinaryLines(const char* p, std::size_t at, std::size_t n) {
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) return SkipOrdinaryLinesAvx2(p, at, n);
#endif
  return SkipOrdinaryLinesBytes(p, at, n);
}

}  // namespace

// ---- Separators -----------------------------------------------------------

void ImportSurveyor::Separators::Feed(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  bool all_amps = amps;
  while (i < n) {
    if (taking == 0) {
      const void* amp = std::memchr(p + i, '&', n - i);
      if (amp == nullptr) break;
      i = static_cast<std::size_t>(static_cast<const char*>(amp) - p) + 1;
      taking = 2;
      all_amps = true;
      continue;
    }
    const unsigned char b = static_cast<unsigned char>(p[i++]);
    if (utf8 && Continuation(b)) continue;  // the rest of a character already taken
    all_amps = all_amps && b == '&';
    if (--taking == 0 && all_amps) ++count;
  }
  amps = all_amps;
}

// ---- Start lines ----------------------------------------------------------

void ImportSurveyor::StartLines::Char(unsigned char c) {
  if (state == State::kOther || Dropped(c)) return;
  if (state == State::kLineStart) {
    if (c != 'M' && c != '-') {
      state = State::kOther;
      return;
    }
    state = State::kCandidate;
  }
  if (c == '\t') {
    do {
      if (line.size() < kMealMasterLineLimit) line.push_back(' ');
      ++column;
    } while (column % 8 != 0);
    return;
  }
  if (line.size() < kMealMasterLineLimit) line.push_back(static_cast<char>(c));
  ++column;
}

void ImportSurveyor::StartLines::Run(std::string_view ascii) {
  if (state == State::kOther) return;
  std::size_t i = 0;
  if (state == State::kLineStart) {
    while (i < ascii.size() && Dropped(static_cast<unsigned char>(ascii[i]))) ++i;
    if (i == ascii.size()) return;
    if (ascii[i] != 'M' && ascii[i] != '-') {  // most lines: decided by their first character
      state = State::kOther;
      return;
    }
  }
  for (; i < ascii.size(); ++i) Char(static_cast<unsigned char>(ascii[i]));
}

void ImportSurveyor::StartLines::LineEnd() {
  if (state == State::kLineStart) return;  // an empty line (or the LF of a CR LF)
  if (state == State::kCandidate && IsMealMasterStart(line)) ++count;
  state = State::kLineStart;
  line.clear();
  column = 0;
}

// ---- The pass -------------------------------------------------------------

ImportSurveyor::ImportSurveyor() {
  utf8_amps_.utf8 = true;
  utf8_lines_.utf8 = true;
}

void ImportSurveyor::Lines(std::string_view bytes) {
  const char* p = bytes.data();
  const std::size_t n = bytes.size();
  std::size_t i = 0;
  // A byte order mark at the start of the file is no character read as
  // UTF-8.
  while (bom_ < 3 && i < n) {
    const unsigned char b = static_cast<unsigned char>(p[i]);
    if (b != kBom[bom_]) {
      if (bom_ > 0) utf8_lines_.Char(0x80);  // the character begun is another
      bom_ = 3;
      break;
    }
    Diverge();
    ++bom_;
    seven_lines_.Char(static_cast<unsigned char>(b - 128));
    ++i;
  }
  while (i < n) {
    if (same_ && seven_lines_.state == StartLines::State::kOther) {
      // Inside a line that is no start line, read alike both ways: on to
      // the next place that needs a look.
      i = SkipOrdinaryLines(p, i, n);
      if (i == n) break;
    }
    // One step: the characters up to the next CR, LF or byte of 128 or
    // more, and that byte.
    const std::size_t end = NextLineEvent(p, i, n);
    if (end > i) {
      const std::string_view ascii = bytes.substr(i, end - i);
      seven_lines_.Run(ascii);
      if (!same_) utf8_lines_.Run(ascii);
      if (end == n) break;
      if (same_ && seven_lines_.state == StartLines::State::kOther) {  // the skip takes it from here
        i = end;
        continue;
      }
    }
    i = end + 1;
    const unsigned char b = static_cast<unsigned char>(p[end]);
    if (b == '\r' || b == '\n') {
      LineEnd();
      continue;
    }
    Diverge();
    const unsigned char low = static_cast<unsigned char>(b - 128);
    if (low == '\r' || low == '\n') seven_lines_.LineEnd();
    else seven_lines_.Char(low);
    if (!Continuation(b)) utf8_lines_.Char(0x80);  // one character outside ASCII
  }
}

// The readings see the same lines until a byte of 128 or more: till then
// the seven-bit one stands for both.
void ImportSurveyor::Diverge() {
  if (!same_) return;
  const std::uint32_t count = utf8_lines_.count;
  utf8_lines_ = seven_lines_;
  utf8_lines_.utf8 = true;
  utf8_lines_.count = count;
  same_ = false;
}

void ImportSurveyor::LineEnd() {
  if (same_) {
    const std::uint32_t before = seven_lines_.count;
    seven_lines_.LineEnd();
    utf8_lines_.count += seven_lines_.count - before;
    return;
  }
  seven_lines_.LineEnd();
  utf8_lines_.LineEnd();
  same_ = true;  // both at the start of a line again
}

void ImportSurveyor::Feed(std::string_view bytes) {
  if (ended_) return;
  if (const void* zero = std::memchr(bytes.data(), '\0', bytes.size())) {
    bytes = bytes.substr(0, static_cast<std::size_t>(static_cast<const char*>(zero) - bytes.data()));
    ended_ = true;
  }
  check_.Feed(bytes);
  // A reading that has found a start line reads the file as a collection,
  // where separators do not count: they are counted no further.
  if (seven_lines_.count == 0) seven_amps_.Feed(bytes);
  if (utf8_lines_.count == 0) utf8_amps_.Feed(bytes);
  Lines(bytes);
}

ImportSurvey ImportSurveyor::Finish() {
  ended_ = true;
  if (bom_ > 0 && bom_ < 3) utf8_lines_.Char(0x80);
  bom_ = 3;
  LineEnd();
  ImportSurvey out;
  out.charset = check_.Charset();
  const bool utf8 = out.charset == ImportCharset::kUtf8;
  out.separators = (utf8 ? utf8_amps_ : seven_amps_).count;
  out.start_lines = (utf8 ? utf8_lines_ : seven_lines_).count;
  return out;
}

}  // namespace pantrix
