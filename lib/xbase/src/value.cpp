// Values of the expression language and the xBase rules for comparing and
// printing them.
#include "xbase/value.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace xbase {
namespace {

// Relative nudge for FormatNumber, multiplied by the scaled value: 1.005 with 2 decimals scales to
// 100.49999999999999, which plain rounding takes to 100; the nudge lifts it over the half, giving
// 1.01.
constexpr double kNudge = 8 * std::numeric_limits<double>::epsilon();

std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Orders by unsigned byte values; on a tie over the common length the shorter text comes first.
// memcmp is skipped for length 0, since an empty view may hold a null pointer.
int CompareBytes(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  const int c = n ? std::memcmp(a.data(), b.data(), n) : 0;
  if (c != 0) return c < 0 ? -1 : 1;
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

template <typename T>
int Sign(T a, T b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

Value Value::Text(std::string text) {
  Value v;
  v.type_ = ValueType::kText;
  v.text_ = std::move(text);
  return v;
}

// Width and decimals are clamped, not refused. A width of 0 means none is known, and
// DefaultStrWidth then computes one.
Value Value::Number(double number, int width, int decimals) {
  Value v;
  v.type_ = ValueType::kNumber;
  v.number_ = number;
  v.width_ = std::clamp(width, 0, 255);
  v.decimals_ = std::clamp(decimals, 0, 15);
  return v;
}

Value Value::Date(calendar::Date date) {
  Value v;
  v.type_ = ValueType::kDate;
  v.date_ = date;
  return v;
}

Value Value::Logical(bool flag) {
  Value v;
  v.type_ = ValueType::kLogical;
  v.flag_ = flag;
  return v;
}

std::string Value::DebugString() const {
  switch (type_) {
    case ValueType::kText:
      return "\"" + text_ + "\"";
    case ValueType::kNumber: {
      std::string s = FormatNumber(number_, 40, decimals_);
      return s.substr(s.find_first_not_of(' '));
    }
    case ValueType::kDate: {
      if (date_.blank()) return "blank date";
      char buf[16];
      std::snprintf(buf, sizeof buf, "%04d-%02d-%02d", date_.year(), date_.month(), date_.day());
      return buf;
    }
    case ValueType::kLogical:
      return flag_ ? ".T." : ".F.";
  }
  return "";
}

const char* TypeName(ValueType type) {
  switch (type) {
    case ValueType::kText:
      return "character";
    case ValueType::kNumber:
      return "numeric";
    case ValueType::kDate:
      return "date";
    case ValueType::kLogical:
      return "logical";
  }
  return "unknown";
}

// Returns -1, 0 or 1. Values of different types also give 0, so a caller must check the types
// before reading 0 as equal.
int CompareValues(const Value& a, const Value& b, TextCompare mode) {
  if (a.type() != b.type()) return 0;
  switch (a.type()) {
    case ValueType::kText: {
      std::string_view x = a.text(), y = b.text();
      switch (mode) {
        // Not symmetric: "SMITH" against "SM" gives 0, but "SM" against "SMITH" gives -1. An empty
        // right operand matches any text.
        case TextCompare::kPrefix:
          // Compare over the right operand's length only; a shorter left
          // operand is compared as it is (and so sorts first).
          if (x.size() > y.size()) x = x.substr(0, y.size());
          return CompareBytes(x, y);
        case TextCompare::kTrimmed:
          return CompareBytes(TrimRight(x), TrimRight(y));
        case TextCompare::kExact:
          return CompareBytes(x, y);
      }
      return 0;
    }
    case ValueType::kNumber:
      return Sign(a.number(), b.number());
    case ValueType::kDate:
      return Sign(a.date().julian(), b.date().julian());
    case ValueType::kLogical:
      return Sign(a.logical(), b.logical());
  }
  return 0;
}

// Right-aligns in exactly the clamped width; a number that does not fit, such as 12345 in width 4,
// or is not finite becomes all asterisks.
std::string FormatNumber(double number, int width, int decimals) {
  width = std::clamp(width, 1, 255);
  decimals = std::clamp(decimals, 0, 15);
  if (!std::isfinite(number)) return std::string(width, '*');
  const double scaled = std::fabs(number) * std::pow(10.0, decimals);
  std::string body;
  bool nonzero = false;
  // Below 1e18 the rounded value fits unsigned long long, so the point can be placed in its digits
  // by hand; larger numbers go through snprintf.
  if (scaled < 1e18) {
    // Half away from zero; the nudge of a few units in the last place makes
    // 2.675 (stored as 2.67499999...) print as 2.68, as the decimal text it
    // came from says.
    const double rounded = std::floor(scaled + 0.5 + scaled * kNudge);
    auto digits_value = static_cast<unsigned long long>(rounded);
    nonzero = digits_value != 0;
    std::string digits = std::to_string(digits_value);
    if (decimals > 0) {
      // Pads so that a digit stands before the point: 0.05 with 2 decimals gives 5, then 005, then
      // 0.05.
      if (digits.size() < static_cast<std::size_t>(decimals) + 1)
        digits.insert(0, decimals + 1 - digits.size(), '0');
      digits.insert(digits.size() - decimals, 1, '.');
    }
    body = digits;
  } else {
    char buf[400];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, std::fabs(number));
    body = buf;
    nonzero = true;
  }
  // The sign waits for the rounded digits, so -0.004 with 2 decimals prints 0.00 without a minus.
  if (number < 0 && nonzero) body.insert(0, 1, '-');
  if (body.size() > static_cast<std::size_t>(width)) return std::string(width, '*');
  return std::string(width - body.size(), ' ') + body;
}

// Without a stored width, allows 10 places plus the point and the decimals: 2 decimals give 13.
int DefaultStrWidth(const Value& number) {
  if (number.width() > 0) return number.width();
  return 10 + (number.decimals() > 0 ? number.decimals() + 1 : 0);
}

}  // namespace xbase
