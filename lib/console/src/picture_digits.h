// The digit text a number under a picture is built from (a whole number
// written in decimal, the powers of ten its rounding scales by), and the
// short way for a template of digit positions beside the general one.
#pragma once
#include <string>

#include "console/picture.h"

namespace console::picture {

// 10 to the power `n` (n >= 0), as std::pow(10.0, n) gives it: from a
// table up to 10^22, the largest power of ten a double holds exactly.
double PowerOfTen(int n);

// The decimal digits of `whole` (an integral value >= 0), as
// printf("%.0f") writes them.  Below 2^53 every whole value is exactly an
// integer that std::to_chars writes directly; larger, infinite or NaN
// values, -0 and values with a fraction take printf.
std::string WholeDigits(double whole);
// The same through printf alone (the general way, kept for comparison).
std::string WholeDigitsPrintf(double whole);

// FormatNumber under a template of digit positions only ("9999", "@Z 999"):
// the number rounded to a whole one and written at the right, with a "-"
// before it, blanks before that; asterisks when it does not fit.  False
// (nothing written) for any other picture, or a number of 2^53 or more,
// infinite or NaN.  The same text as FormatNumberByParts.
bool FormatWholeNumber(double value, const Picture& picture, std::string* out);
// FormatNumber the general way: the digit text split into its integer and
// fraction parts, then the template filled from them.
std::string FormatNumberByParts(double value, const Picture& picture, int width, int decimals);

}  // namespace console::picture
