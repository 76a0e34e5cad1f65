// Value: one value of the key and filter language and of a table field --
// a text (C), a number (N), a date (D) or a logical (L) -- with the xBase
// rules for comparing and printing them.
//
// Text is a string of CP437 bytes, never re-encoded.  A number is a double;
// when it comes from an N field it also carries the field's width and
// decimals, which STR() uses when it is given no width (STR(ORDER) of an
// N(2,0) field is two characters wide).  Numbers made by arithmetic or
// literals carry no width, only the decimals to print.
//
// Values are small, copyable and immutable; no method throws.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

#include "calendar/date.h"

namespace xbase {

enum class ValueType : char {
  kText = 'C',
  kNumber = 'N',
  kDate = 'D',
  kLogical = 'L',
};

class Value {
 public:
  Value() = default;  // the empty text ""
  static Value Text(std::string text);
  // `width` 0 = not from a field (STR then uses 10); `decimals` are the
  // digits after the point that STR prints by default.
  static Value Number(double number, int width = 0, int decimals = 0);
  static Value Date(calendar::Date date);
  static Value Logical(bool flag);

  ValueType type() const { return type_; }
  bool is_text() const { return type_ == ValueType::kText; }
  bool is_number() const { return type_ == ValueType::kNumber; }
  bool is_date() const { return type_ == ValueType::kDate; }
  bool is_logical() const { return type_ == ValueType::kLogical; }

  // Accessors.  REQUIRES: the value is of that type (otherwise they return
  // the blank value of the type: "", 0, the blank date, false).
  const std::string& text() const { return text_; }
  double number() const { return type_ == ValueType::kNumber ? number_ : 0; }
  int width() const { return width_; }        // 0 unless from an N field
  int decimals() const { return decimals_; }  // numbers only
  calendar::Date date() const { return type_ == ValueType::kDate ? date_ : calendar::Date(); }
  bool logical() const { return type_ == ValueType::kLogical && flag_; }

  // A readable form for messages and tests: "abc", 12.5, 2024-01-15, .T.
  std::string DebugString() const;

 private:
  ValueType type_ = ValueType::kText;
  std::string text_;
  double number_ = 0;
  int width_ = 0;
  int decimals_ = 0;
  calendar::Date date_;
  bool flag_ = false;
};

// The name of a type for messages: "character", "numeric", "date", "logical".
const char* TypeName(ValueType type);

// How two texts compare (the `=` family of operators):
//  kPrefix: SET EXACT OFF.  Only as many bytes as the right operand has are
//           compared, so "NONESUCH" = "NONE" and anything = "" are equal; a
//           left operand shorter than the right one is less when it is a
//           prefix of it ("NO" < "NONE").
//  kTrimmed: SET EXACT ON.  Trailing blanks of both are ignored, then the
//           whole texts compare ("abc  " = "abc", "abcd" > "abc").
//  kExact:  the `==` operator: same length and the same bytes.
// Bytes compare as unsigned (CP437 order).
enum class TextCompare { kPrefix, kTrimmed, kExact };

// Three-way comparison of two values of the same type: negative, 0 or
// positive.  Dates: the blank date is before every day.  Logicals: false
// before true.  REQUIRES: a.type() == b.type() (otherwise 0).
int CompareValues(const Value& a, const Value& b, TextCompare mode);

// STR(number, width, decimals): the number rounded half away from zero to
// `decimals` digits, right-aligned in `width` characters; `width` asterisks
// when it does not fit.  `width` is clamped to 1..255 and `decimals` to
// 0..(width - 2 or 0).
std::string FormatNumber(double number, int width, int decimals);

// The default STR width of a value: its field width, else 10 (plus room for
// the point and decimals when it has any).
int DefaultStrWidth(const Value& number);

}  // namespace xbase
