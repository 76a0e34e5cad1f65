// The digit text a number under a picture is built from: a whole number
// written in decimal, and the powers of ten its rounding scales by.
#pragma once
#include <string>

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

}  // namespace console::picture
