// The PC character set (code page 437): the Unicode character each of the
// 256 codes shows on a PC screen, the reverse mapping for typed characters,
// UTF-8 conversion, and plain ASCII look-alikes for terminals that cannot
// show Unicode.
//
// Codes 0x01-0x1F and 0x7F are the PC's graphic glyphs (smileys, card suits,
// arrows, the house), not control characters: a PC screen shows them as
// pictures.  Code 0 shows as a blank, 0xFF as a no-break space.
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "console/screen.h"
#include "glyphs.h"

namespace console {
namespace {

constexpr std::array<char16_t, 256> kCp437 = {
    // 0x00
    u' ', u'\u263A', u'\u263B', u'\u2665', u'\u2666', u'\u2663', u'\u2660', u'\u2022',
    u'\u25D8', u'\u25CB', u'\u25D9', u'\u2642', u'\u2640', u'\u266A', u'\u266B', u'\u263C',
    // 0x10
    u'\u25BA', u'\u25C4', u'\u2195', u'\u203C', u'\u00B6', u'\u00A7', u'\u25AC', u'\u21A8',
    u'\u2191', u'\u2193', u'\u2192', u'\u2190', u'\u221F', u'\u2194', u'\u25B2', u'\u25BC',
    // 0x20-0x7E: ASCII
    u' ', u'!', u'"', u'#', u'$', u'%', u'&', u'\'', u'(', u')', u'*', u'+', u',', u'-', u'.', u'/',
    u'0', u'1', u'2', u'3', u'4', u'5', u'6', u'7', u'8', u'9', u':', u';', u'<', u'=', u'>', u'?',
    u'@', u'A', u'B', u'C', u'D', u'E', u'F', u'G', u'H', u'I', u'J', u'K', u'L', u'M', u'N', u'O',
    u'P', u'Q', u'R', u'S', u'T', u'U', u'V', u'W', u'X', u'Y', u'Z', u'[', u'\\', u']', u'^', u'_',
    u'`', u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j', u'k', u'l', u'm', u'n', u'o',
    u'p', u'q', u'r', u's', u't', u'u', u'v', u'w', u'x', u'y', u'z', u'{', u'|', u'}', u'~',
    u'\u2302',
    // 0x80
    u'\u00C7', u'\u00FC', u'\u00E9', u'\u00E2', u'\u00E4', u'\u00E0', u'\u00E5', u'\u00E7',
    u'\u00EA', u'\u00EB', u'\u00E8', u'\u00EF', u'\u00EE', u'\u00EC', u'\u00C4', u'\u00C5',
    // 0x90
    u'\u00C9', u'\u00E6', u'\u00C6', u'\u00F4', u'\u00F6', u'\u00F2', u'\u00FB', u'\u00F9',
    u'\u00FF', u'\u00D6', u'\u00DC', u'\u00A2', u'\u00A3', u'\u00A5', u'\u20A7', u'\u0192',
    // 0xA0
    u'\u00E1', u'\u00ED', u'\u00F3', u'\u00FA', u'\u00F1', u'\u00D1', u'\u00AA', u'\u00BA',
    u'\u00BF', u'\u2310', u'\u00AC', u'\u00BD', u'\u00BC', u'\u00A1', u'\u00AB', u'\u00BB',
    // 0xB0
    u'\u2591', u'\u2592', u'\u2593', u'\u2502', u'\u2524', u'\u2561', u'\u2562', u'\u2556',
    u'\u2555', u'\u2563', u'\u2551', u'\u2557', u'\u255D', u'\u255C', u'\u255B', u'\u2510',
    // 0xC0
    u'\u2514', u'\u2534', u'\u252C', u'\u251C', u'\u2500', u'\u253C', u'\u255E', u'\u255F',
    u'\u255A', u'\u2554', u'\u2569', u'\u2566', u'\u2560', u'\u2550', u'\u256C', u'\u2567',
    // 0xD0
    u'\u2568', u'\u2564', u'\u2565', u'\u2559', u'\u2558', u'\u2552', u'\u2553', u'\u256B',
    u'\u256A', u'\u2518', u'\u250C', u'\u2588', u'\u2584', u'\u258C', u'\u2590', u'\u2580',
    // 0xE0
    u'\u03B1', u'\u00DF', u'\u0393', u'\u03C0', u'\u03A3', u'\u03C3', u'\u00B5', u'\u03C4',
    u'\u03A6', u'\u0398', u'\u03A9', u'\u03B4', u'\u221E', u'\u03C6', u'\u03B5', u'\u2229',
    // 0xF0
    u'\u2261', u'\u00B1', u'\u2265', u'\u2264', u'\u2320', u'\u2321', u'\u00F7', u'\u2248',
    u'\u00B0', u'\u2219', u'\u00B7', u'\u221A', u'\u207F', u'\u00B2', u'\u25A0', u'\u00A0',
};

// Characters that look the same as a CP437 glyph but have another code
// point (Greek beta for the sharp s, Greek mu for the micro sign ...).
struct Alias {
  char32_t ch;
  std::uint8_t code;
};
constexpr Alias kAliases[] = {
    {U'\u03B2', 0xE1}, {U'\u03BC', 0xE6}, {U'\u2126', 0xEA}, {U'\u2211', 0xE4},
    {U'\u2205', 0xED}, {U'\u2208', 0xEE}, {U'\u00F8', 0xED}, {U'\u220E', 0xFE},
};

// ASCII look-alikes, 0x80-0xFF (accented letters lose their accent, lines
// become + - | =, shades and blocks #).
constexpr std::string_view kAsciiHigh =
    "CueaaaaceeeiiiAA"   // 0x80
    "EaAooouuyOUcLYPf"   // 0x90
    "aiounNao?--24!<>"   // 0xA0
    "###|++++++|+++++"   // 0xB0
    "++++-++++++++=++"   // 0xC0
    "+++++++++++#####"   // 0xD0
    "aBGpSsutFTOd8fen"   // 0xE0
    "=+><||/~o..vn2# ";  // 0xF0

constexpr std::string_view kAsciiLow =
    " oo****.ooooo!!*"   // 0x00
    "><|!PS_|^v><L-^v";  // 0x10

static_assert(kAsciiHigh.size() == 128 && kAsciiLow.size() == 32);

}  // namespace

char32_t Cp437ToUnicode(std::uint8_t code) { return kCp437[code]; }

int UnicodeToCp437(char32_t ch) {
  if (ch == U' ') return 0x20;
  if (ch == 0) return 0;
  for (int code = 0; code < 256; ++code) {
    if (kCp437[code] == ch) return code;
  }
  for (const Alias& a : kAliases) {
    if (a.ch == ch) return a.code;
  }
  return -1;
}

char AsciiLookAlike(std::uint8_t code) {
  if (code >= 0x20 && code < 0x7F) return static_cast<char>(code);
  if (code < 0x20) return kAsciiLow[code];
  if (code == 0x7F) return '^';
  return kAsciiHigh[code - 0x80];
}

void AppendUtf8(std::string& out, char32_t ch) {
  if (ch < 0x80) {
    out += static_cast<char>(ch);
  } else if (ch < 0x800) {
    out += static_cast<char>(0xC0 | (ch >> 6));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else if (ch < 0x10000) {
    out += static_cast<char>(0xE0 | (ch >> 12));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (ch >> 18));
    out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (ch & 0x3F));
  }
}

int DecodeUtf8(std::string_view bytes, char32_t* ch) {
  if (bytes.empty()) return 0;
  const auto b0 = static_cast<unsigned char>(bytes[0]);
  int len;
  char32_t value;
  char32_t min;
  if (b0 < 0x80) {
    *ch = b0;
    return 1;
  } else if ((b0 & 0xE0) == 0xC0) {
    len = 2, value = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, value = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, value = b0 & 0x07, min = 0x10000;
  } else {
    return -1;
  }
  for (int i = 1; i < len; ++i) {
    if (i >= static_cast<int>(bytes.size())) return 0;  // incomplete so far
    const auto b = static_cast<unsigned char>(bytes[i]);
    if ((b & 0xC0) != 0x80) return -1;
    value = (value << 6) | (b & 0x3F);
  }
  if (value < min || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return -1;
  *ch = value;
  return len;
}

namespace {

// True when each of the eight bytes of `w` is printable ASCII (0x20 to
// 0x7E): none has its high bit set, none is below 0x20, none is 0x7F.  The
// borrow tricks are exact for "is there any such byte".
bool AllPrintable(std::uint64_t w) {
  constexpr std::uint64_t kOnes = 0x0101010101010101ULL;
  constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
  const std::uint64_t below_blank = (w - kOnes * 0x20) & ~w & kHighs;
  const std::uint64_t del = w ^ (kOnes * 0x7F);
  const std::uint64_t is_del = (del - kOnes) & ~del & kHighs;
  return ((w & kHighs) | below_blank | is_del) == 0;
}

// Where the run of printable ASCII that starts at `i` ends: eight bytes at
// a time while they all are, then byte by byte.
std::size_t PrintableRunEnd(std::string_view text, std::size_t i) {
  const std::size_t n = text.size();
#if defined(__SSE2__)
  // Sixteen at a time: x - 0x20 (wrapping) is below 0x5F, as signed bytes
  // after a shift by 0x80, only for 0x20 to 0x7E.
  const __m128i shift = _mm_set1_epi8(static_cast<char>(0x60));  // -0x20 + 0x80
  const __m128i limit = _mm_set1_epi8(static_cast<char>(0x80 + 0x5F));
  while (i + 16 <= n) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    const __m128i moved = _mm_add_epi8(v, shift);
    if (_mm_movemask_epi8(_mm_cmplt_epi8(moved, limit)) != 0xFFFF) break;
    i += 16;
  }
#endif
  while (i + 8 <= n) {
    std::uint64_t w;
    std::memcpy(&w, text.data() + i, sizeof w);
    if (!AllPrintable(w)) break;
    i += 8;
  }
  while (i < n && static_cast<std::uint8_t>(text[i]) - 0x20u < 0x5Fu) ++i;
  return i;
}

}  // namespace

void AppendCp437AsUtf8(std::string& out, std::string_view cp437) {
  const std::size_t n = cp437.size();
  std::size_t i = 0;
  while (i < n) {
    // Printable ASCII is itself: a run of it is copied at once.
    const std::size_t run = PrintableRunEnd(cp437, i);
    out.append(cp437.data() + i, run - i);
    if (run == n) return;
    AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(cp437[run])));
    i = run + 1;
  }
}

std::string Cp437ToUtf8(std::string_view cp437) {
  std::string out;
  out.reserve(cp437.size());
  AppendCp437AsUtf8(out, cp437);
  return out;
}

std::string Utf8ToCp437(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  while (!utf8.empty()) {
    char32_t ch = 0;
    int n = DecodeUtf8(utf8, &ch);
    if (n <= 0) {  // broken or cut-off sequence: one byte is lost
      out += '?';
      utf8.remove_prefix(1);
      continue;
    }
    utf8.remove_prefix(static_cast<std::size_t>(n));
    const int code = UnicodeToCp437(ch);
    out += code < 0 ? '?' : static_cast<char>(code);
  }
  return out;
}

}  // namespace console
