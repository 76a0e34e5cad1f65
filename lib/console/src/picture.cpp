// Display pictures.  A number is first rounded to the decimals shown and
// turned into its digit text ("1234" and "56" for 1234.56 at two decimals);
// the template is then filled from the right of its integer part and from
// the left of its decimal part, so the template alone fixes the width.
#include "console/picture.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "picture_digits.h"

namespace console {

namespace picture {

double PowerOfTen(int n) {
  static constexpr double kExact[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                      1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                      1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  // A negative `n` or one above 22 goes to std::pow, so the index stays within the table.
  if (n >= 0 && n < static_cast<int>(sizeof kExact / sizeof kExact[0])) return kExact[n];
  return std::pow(10.0, n);
}

std::string WholeDigits(double whole) {
  constexpr double kTwoTo53 = 9007199254740992.0;
  // The test is negated so that NaN, which fails both comparisons, also goes to printf;
  // std::signbit catches -0, which passes >= 0 but prints as "-0".
  if (!(whole >= 0 && whole < kTwoTo53) || std::signbit(whole) || std::trunc(whole) != whole)
    return WholeDigitsPrintf(whole);
  // A value below 2^53 has at most 16 digits, so std::to_chars has room; it writes no terminating
  // null, hence the string is built from both ends.
  char buf[20];
  char* end = std::to_chars(buf, buf + sizeof buf, static_cast<std::uint64_t>(whole)).ptr;
  return std::string(buf, end);
}

std::string WholeDigitsPrintf(double whole) {
  // The largest double has 309 digits before the point, so the text, a sign and the terminating
  // null fit.
  char buf[400];
  std::snprintf(buf, sizeof buf, "%.0f", whole);
  return buf;
}

}  // namespace picture

namespace {

bool IsDigitSlot(char m) { return m == '9' || m == '#'; }

// |value| rounded to `decimals`, as its integer digits and `decimals`
// fraction digits.  `zero` is true when the rounded value is 0.
struct Digits {
  std::string all;        // the integer digits (at least "0"), then exactly `decimals` more
  std::size_t split = 0;  // where the fraction digits begin
  bool negative = false;
  bool zero = true;
  std::string_view integer() const { return std::string_view(all).substr(0, split); }
  std::string_view fraction() const { return std::string_view(all).substr(split); }
};

Digits SplitDigits(double value, int decimals) {
  Digits d;
  if (decimals < 0) decimals = 0;
  const double scaled = std::fabs(RoundHalfAway(value, decimals)) * picture::PowerOfTen(decimals);
  // Dividing by the scale in RoundHalfAway and multiplying again can miss the whole number by a
  // hair; std::round brings it back.
  d.all = picture::WholeDigits(std::round(scaled));
  // Pads until one integer digit remains: 0.05 at two decimals gives "5", padded to "005", which
  // splits into "0" and "05".
  if (d.all.size() < static_cast<std::size_t>(decimals) + 1)
    d.all.insert(0, static_cast<std::size_t>(decimals) + 1 - d.all.size(), '0');
  d.split = d.all.size() - static_cast<std::size_t>(decimals);
  d.zero = d.all.find_first_not_of('0') == std::string::npos;
  // Needs `zero` set first, so that -0.001 at two decimals shows as 0.00 without a minus.
  d.negative = value < 0 && !d.zero;
  return d;
}

// Keeps the leftmost `window` characters; 0 means no limit, and shorter text is not padded.
std::string ApplyWindow(std::string text, int window) {
  if (window > 0 && text.size() > static_cast<std::size_t>(window))
    text.resize(static_cast<std::size_t>(window));
  return text;
}

std::string FillNumberMask(const Digits& d, const std::string& mask) {
  const std::size_t dp = mask.find('.');
  const std::size_t int_end = dp == std::string::npos ? mask.size() : dp;
  int int_slots = 0;
  for (std::size_t i = 0; i < int_end; ++i)
    if (IsDigitSlot(mask[i])) ++int_slots;

  // Integer digits to show: a lone 0 only where an integer slot exists.
  std::string_view int_digits = d.integer();
  // 0.25 under ".99" has no slot for its leading 0; counting that digit would turn the result into
  // asterisks.
  if (int_digits == "0" && int_slots == 0) int_digits = {};
  // The sign is counted as a digit slot, though the loop below may put it on a comma: -123 under
  // "9,999" needs four slots of four and gives " -123".
  const int needed = static_cast<int>(int_digits.size()) + (d.negative ? 1 : 0);

  std::string out = mask;
  if (needed > int_slots) {
    // Fraction slots turn to asterisks too, while the point and other literals stay: 123.4 under
    // "99.99" gives "**.**".
    for (char& c : out)
      if (IsDigitSlot(c) || c == ',') c = '*';
    return out;
  }
  // Right to left over the integer part: digits, then the sign, then blanks.
  int next = static_cast<int>(int_digits.size()) - 1;
  bool sign_pending = d.negative;
  // The test runs before the decrement, so the unsigned index stops after 0 instead of wrapping
  // round.
  for (std::size_t k = int_end; k-- > 0;) {
    char& c = out[k];
    if (IsDigitSlot(c)) {
      if (next >= 0) {
        c = int_digits[static_cast<std::size_t>(next--)];
      } else if (sign_pending) {
        c = '-';
        sign_pending = false;
      } else {
        c = ' ';
      }
    } else if (c == ',') {
      if (next >= 0) {
        // stays a comma: a digit will stand left of it
      } else if (sign_pending) {
        c = '-';
        sign_pending = false;
      } else {
        // With no digit left to stand before it, the comma is blanked: 1234 under "9,999,999"
        // gives "    1,234".
        c = ' ';
      }
    }
  }
  if (dp != std::string::npos) {
    const std::string_view fraction = d.fraction();
    std::size_t f = 0;
    for (std::size_t k = dp + 1; k < out.size(); ++k)
      if (IsDigitSlot(out[k])) out[k] = f < fraction.size() ? fraction[f++] : '0';
  }
  return out;
}

// Counts slots by the same test FillNumberMask fills them by, so rounding yields one digit for
// each slot after the first point.
int MaskDecimals(const std::string& mask) {
  const std::size_t dp = mask.find('.');
  if (dp == std::string::npos) return 0;
  int n = 0;
  for (std::size_t k = dp + 1; k < mask.size(); ++k)
    if (IsDigitSlot(mask[k])) ++n;
  return n;
}

}  // namespace


Picture ParsePicture(std::string_view picture) {
  Picture p;
  std::string_view rest = picture;
  if (!rest.empty() && rest.front() == '@') {
    // The functions run up to the first space and the template follows it; without a space the
    // template is empty. "@S3! XXXXXX" gives window 3, `upper` set and mask "XXXXXX".
    std::size_t end = rest.find(' ');
    std::string_view funcs = rest.substr(1, end == std::string_view::npos ? std::string_view::npos : end - 1);
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
    for (std::size_t i = 0; i < funcs.size(); ++i) {
      switch (UpperChar(funcs[i])) {
        case '!': p.upper = true; break;
        case 'Z': p.blank_zero = true; break;
        case 'A': p.letters_only = true; break;
        case 'S': {
          int n = 0;
          // The bound stops the reading at 99999 at most, long before an int overflows; further
          // digits are skipped as unknown functions. A bare S leaves the window at 0.
          while (i + 1 < funcs.size() && IsDigit(funcs[i + 1]) && n < 10000)
            n = n * 10 + (funcs[++i] - '0');
          p.window = n;
          break;
        }
        default: break;  // functions this console does not offer
      }
    }
  }
  p.mask = std::string(rest);
  return p;
}

// Rounds the magnitude and restores the sign last, so halves move away from zero: -2.5 becomes -3.
// At two decimals 1.005 scales to just under 100.5, and the nudge lifts the sum past 101, giving
// 1.01.
double RoundHalfAway(double value, int decimals) {
  if (decimals < 0) decimals = 0;
  const double scale = picture::PowerOfTen(decimals);
  const double scaled = std::fabs(value) * scale;
  // The tiny relative nudge makes 2.675 (stored as 2.67499999...) round up
  // as the decimal text promises.
  const double rounded = std::floor(scaled + 0.5 + scaled * 1e-12);
  return std::copysign(rounded / scale, value);
}

std::string STR(double value, int width, int decimals) {
  if (width < 1) width = 1;
  if (decimals < 0) decimals = 0;
  const Digits d = SplitDigits(value, decimals);
  std::string s = d.negative ? "-" : "";
  s += d.integer();
  if (decimals > 0) {
    s += '.';
    s += d.fraction();
  }
  // The sign and the point count towards the width, and decimals are not dropped to make room:
  // 1000 in width 3 gives "***".
  if (s.size() > static_cast<std::size_t>(width)) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

std::string NumberMask(int width, int decimals) {
  if (width < 1) width = 1;
  if (decimals > 0 && width > decimals) {
    // The point takes one place of the width: 5 and 2 give 5 - 2 - 1 = 2 integer slots, "99.99".
    return std::string(static_cast<std::size_t>(width - decimals - 1), '9') + "." +
           std::string(static_cast<std::size_t>(decimals), '9');
  }
  return std::string(static_cast<std::size_t>(width), '9');
}

std::string FormatNumber(double value, std::string_view picture, int width, int decimals) {
  return FormatNumber(value, ParsePicture(picture), width, decimals);
}

namespace picture {

bool FormatWholeNumber(double value, const Picture& p, std::string* out) {
  for (const char m : p.mask)
    if (!IsDigitSlot(m)) return false;
  constexpr double kTwoTo53 = 9007199254740992.0;
  const double rounded = std::fabs(RoundHalfAway(value, 0));
  // An empty mask passes the loop above and is refused here. The negated comparison also refuses
  // NaN and infinity, whose conversion to an integer would be undefined.
  if (p.mask.empty() || !(rounded < kTwoTo53)) return false;
  char digits[20];
  const char* end = std::to_chars(digits, digits + sizeof digits, static_cast<std::uint64_t>(rounded)).ptr;
  const std::size_t count = static_cast<std::size_t>(end - digits);
  const bool zero = rounded == 0;
  const bool negative = value < 0 && !zero;
  const std::size_t slots = p.mask.size();
  if (p.blank_zero && zero) {
    out->assign(slots, ' ');
  } else if (count + (negative ? 1 : 0) > slots) {
    out->assign(slots, '*');
  } else {
    // Blanks, the sign, then the digits at the right.
    out->assign(slots - count, ' ');
    // The fit test has reserved a place for the sign, so at least one blank exists for back() to
    // replace: -5 under "999" goes from two blanks to " -" and then " -5".
    if (negative) out->back() = '-';
    out->append(digits, count);
  }
  if (p.window > 0 && out->size() > static_cast<std::size_t>(p.window))
    out->resize(static_cast<std::size_t>(p.window));
  return true;
}

std::string FormatNumberByParts(double value, const Picture& p, int width, int decimals) {
  std::string out;
  bool zero = false;
  // Width and decimals matter only without a template; otherwise the mask fixes both.
  if (p.mask.empty()) {
    out = STR(value, width, decimals);
    zero = SplitDigits(value, decimals).zero;
  } else {
    const Digits d = SplitDigits(value, MaskDecimals(p.mask));
    out = FillNumberMask(d, p.mask);
    zero = d.zero;
  }
  // Blanks the literals as well, and goes by the rounded value: under "@Z 99.99", 0.004 gives five
  // blanks but 0.005 gives " 0.01".
  if (p.blank_zero && zero) out.assign(out.size(), ' ');
  return ApplyWindow(std::move(out), p.window);
}

}  // namespace picture

std::string FormatNumber(double value, const Picture& p, int width, int decimals) {
  std::string out;
  if (picture::FormatWholeNumber(value, p, &out)) return out;
  return picture::FormatNumberByParts(value, p, width, decimals);
}

std::string FormatText(std::string_view text, std::string_view picture) {
  const Picture p = ParsePicture(picture);
  std::string out;
  if (p.mask.empty()) {
    out = std::string(text);
    if (p.upper)
      for (char& c : out) c = UpperChar(c);
  } else {
    // The mask fixes the length: short text is filled with blanks and long text is cut.
    out.resize(p.mask.size());
    for (std::size_t i = 0; i < p.mask.size(); ++i) {
      const char m = p.mask[i];
      const char c = i < text.size() ? text[i] : ' ';
      switch (m) {
        case 'X': case 'A': case 'N': case '9': case '#': case 'L':
          out[i] = p.upper ? UpperChar(c) : c;
          break;
        case '!': case 'Y':
          out[i] = UpperChar(c);
          break;
        // A literal replaces the character at its position instead of pushing it along: "abcdef"
        // under "XX-XX" gives "ab-de", without the c.
        default:
          out[i] = p.mask[i];
          break;
      }
    }
  }
  return ApplyWindow(out, p.window);
}

// The window is the one part of the picture applied here; the mask does not affect the layout.
std::string FormatDate(const calendar::Date& date, std::string_view picture) {
  const Picture p = ParsePicture(picture);
  return ApplyWindow(calendar::Dtoc(date), p.window);
}

std::string FormatLogical(bool value, std::string_view picture) {
  const Picture p = ParsePicture(picture);
  const bool yes_no = !p.mask.empty() && p.mask.front() == 'Y';
  if (yes_no) return value ? "Y" : "N";
  return value ? "T" : "F";
}

}  // namespace console
