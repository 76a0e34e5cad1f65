/*
 * Checks import bytes for valid UTF-8 and turns UTF-8 text into CP437 codes. The checker and the
 * decoder each keep their open sequence between calls, so input may be cut into blocks anywhere.
 * Both jump over ASCII runs with the same search, but only while no sequence is open. Decoded
 * characters outside ASCII go through a reverse table first and the console's look-alikes second.
 * Finish must follow the last Decode, or a character cut off at the end leaves no trace.
 */
#include "recipes/import_charset.h"

#include <array>
#include <cstring>
#include <memory>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

#include "console/screen.h"
#include "recipes/import_bytes.h"

namespace pantrix {
namespace {

constexpr char32_t kByteOrderMark = 0xFEFF;

#if defined(__x86_64__) && defined(__GNUC__)
// From `at`, past the 64-byte blocks that hold no byte of 128 or more, on a
// processor with AVX2: where the byte-wise search goes on.
__attribute__((target("avx2"))) std::size_t PastAsciiBlocksAvx2(const char* p, std::size_t at, std::size_t n) {
  for (; at + 64 <= n; at += 64) {
    const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
    const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at + 32));
    // The sign bit of a byte survives the OR, so one mask answers for all 64 bytes. It doesn't say
    // where the high byte is: `at` stays at the block's start and FindFirst locates it.
    if (_mm256_movemask_epi8(_mm256_or_si256(a, b)) != 0) break;
  }
  return at;
}
#endif

// The offset of the first byte from `at` of 128 or more (or the size).
std::size_t AsciiRun(std::string_view s, std::size_t at) {
  using namespace import_bytes;
#if defined(__x86_64__) && defined(__GNUC__)
  static const bool avx2 = __builtin_cpu_supports("avx2");
  if (avx2) at = PastAsciiBlocksAvx2(s.data(), at, s.size());
#endif
#if defined(__SSE2__)
  const auto vec = [](__m128i v) { return HighBytes(v); };
#else
  const int vec = 0;
#endif
  return FindFirst(s.data(), at, s.size(), vec, [](unsigned char b) { return b >= 0x80; });
}

// The CP437 code (128-255) of each character of the Basic Multilingual
// Plane that has one, 0 for the others.
const std::array<unsigned char, 0x10000>& HighCodes() {
  // Filled on the first call and kept on the heap, as 64 KiB is much for a stack frame.
  static const std::unique_ptr<std::array<unsigned char, 0x10000>> table = [] {
    auto t = std::make_unique<std::array<unsigned char, 0x10000>>();
    t->fill(0);
    for (int code = 0x80; code <= 0xFF; ++code) {
      const char32_t ch = console::Cp437ToUnicode(static_cast<std::uint8_t>(code));
      if (ch < 0x10000) (*t)[ch] = static_cast<unsigned char>(code);
    }
    return t;
  }();
  return *table;
}

}  // namespace

unsigned char Cp437Form(char32_t ch) {
  if (ch < 0x10000) {
    const unsigned char code = HighCodes()[ch];
    if (code != 0) return code;
  }
  const int other = console::UnicodeToCp437(ch);  // the look-alikes CP437 shows for others (β for ß)
  // Results below 0x80 become '?' too, so no control code can slip into the text by this way.
  return other >= 0x80 ? static_cast<unsigned char>(other) : '?';
}

// ---- Checking -------------------------------------------------------------

void Utf8Check::Feed(std::string_view bytes) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n && valid_) {
    // Inside a sequence an ASCII byte is an error, so it must reach the range test below and not
    // be skipped.
    if (need_ == 0) {
      i = AsciiRun(bytes, i);
      if (i == n) break;
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i++]);
    if (need_ > 0) {
      if (b < low_ || b > high_limit_) {
        valid_ = false;
        break;
      }
      // Only the byte right after the lead has a narrowed range: after E0 it is A0-BF, and the
      // third byte is back to 80-BF.
      low_ = 0x80;
      high_limit_ = 0xBF;
      --need_;
      continue;
    }
    high_ = true;
    low_ = 0x80;
    high_limit_ = 0xBF;
    if (b >= 0xC2 && b <= 0xDF) {
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      need_ = 2;
      if (b == 0xE0) low_ = 0xA0;         // no overlong form
      if (b == 0xED) high_limit_ = 0x9F;  // no surrogate
    } else if (b >= 0xF0 && b <= 0xF4) {
      need_ = 3;
      if (b == 0xF0) low_ = 0x90;
      if (b == 0xF4) high_limit_ = 0x8F;  // nothing past U+10FFFF
    } else {
      // 80-C1 and F5-FF can't begin a character; C0 and C1 would only start overlong forms.
      valid_ = false;
    }
  }
}

ImportCharset Utf8Check::Charset() const {
  return high_ && valid_ && need_ == 0 ? ImportCharset::kUtf8 : ImportCharset::kSevenBit;
}

// ---- Decoding -------------------------------------------------------------

void Utf8ToCp437::Put(char32_t ch, std::string& out) {
  const bool first = at_start_;
  at_start_ = false;
  if (first && ch == kByteOrderMark) return;
  out.push_back(static_cast<char>(Cp437Form(ch)));
}

void Utf8ToCp437::Decode(std::string_view bytes, std::string& out) {
  std::size_t i = 0;
  const std::size_t n = bytes.size();
  while (i < n) {
    if (need_ == 0) {
      const std::size_t end = AsciiRun(bytes, i);
      if (end > i) {
        out.append(bytes.data() + i, end - i);
        at_start_ = false;
        i = end;
        if (i == n) break;
      }
    }
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (need_ > 0) {
      // `i` stays put, so C3 41 gives "?A": the 41 is read again as ASCII.
      if ((b & 0xC0) != 0x80) {  // broken: the character is lost, the byte read afresh
        out.push_back('?');
        need_ = 0;
        at_start_ = false;
        continue;
      }
      // Six bits per continuation byte: E2 82 AC goes 0x2, 0x82, 0x20AC.
      partial_ = (partial_ << 6) | (b & 0x3F);
      ++i;
      if (--need_ == 0) Put(partial_, out);
      continue;
    }
    ++i;
    if (b >= 0xC0 && b <= 0xDF) {
      partial_ = b & 0x1F;
      need_ = 1;
    } else if (b >= 0xE0 && b <= 0xEF) {
      partial_ = b & 0x0F;
      need_ = 2;
    } else if (b >= 0xF0 && b <= 0xF7) {
      partial_ = b & 0x07;
      need_ = 3;
    } else {
      out.push_back('?');
      at_start_ = false;
    }
  }
}

void Utf8ToCp437::Finish(std::string& out) {
  // One '?' stands for the whole cut character, however many of its bytes had come.
  if (need_ > 0) out.push_back('?');
  need_ = 0;
}

}  // namespace pantrix
