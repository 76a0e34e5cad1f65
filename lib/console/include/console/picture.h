// Display pictures: how a number, date, logical or text is shown on the
// screen, in a browse column or on the printer, in the xBase way.
//
// A picture is an optional function part and an optional template:
//   "@Z 9999"  functions Z, template 9999
//   "@S50! XX" functions S50 and !, template XX
//   "@!"       function ! only
//   "99.99"    template only
// The function part starts with "@" and runs to the first blank (which is
// not part of the template).  Functions:
//   @!     letters in upper case
//   @Z     a number that is zero (at the decimals shown) shows as blanks
//   @A     letters only (entry fields; no effect on display)
//   @S<n>  show only n columns (entry fields scroll over the value)
// Template characters:
//   9 #    a digit (numbers: digit positions, the sign takes one)
//   .      the decimal point of a number
//   ,      a thousands separator of a number (blank until a digit is left of it)
//   X      any character        A  a letter        N  a letter or digit
//   !      any character, letters in upper case
//   Y      a logical as Y or N  L  a logical as T or F
// Any other template character is a literal and shows as itself.
// Unknown functions are ignored; formatting never fails.
//
// All text is CP437; upper case applies to the ASCII letters a-z.
#pragma once
#include <string>
#include <string_view>

#include "calendar/date.h"

namespace console {

struct Picture {
  bool upper = false;         // @!
  bool blank_zero = false;    // @Z
  bool letters_only = false;  // @A
  int window = 0;             // @S<n>: columns shown; 0 = all
  std::string mask;           // the template; "" = none
};

// Splits a picture text into functions and template.
Picture ParsePicture(std::string_view picture);

// STR(value, width, decimals): right-aligned in `width` columns, rounded
// half away from zero to `decimals`; `width` asterisks when it does not fit.
// REQUIRES: width >= 1, 0 <= decimals < width (or decimals == 0).
std::string STR(double value, int width = 10, int decimals = 0);

// A number under a picture.  With a template, the result has the template's
// length: digits right-aligned in the integer positions, rounded to the
// template's decimal positions, a leading "-" in the digit position left of
// the digits; when the number does not fit, every digit position (and
// separator) shows "*" and the decimal point stays.  Without a template the
// number shows as STR(value, width, decimals).  Under @Z a number that rounds
// to zero shows as blanks of the same length.
std::string FormatNumber(double value, std::string_view picture, int width = 10,
                         int decimals = 0);
// The same under a picture parsed once (a printout's column of numbers).
std::string FormatNumber(double value, const Picture& picture, int width = 10, int decimals = 0);

// A text under a picture.  With a template the result has the template's
// length (the text cut or padded with blanks); position i of the text shows
// at template position i, upper-cased under "!" or @!, and literal template
// characters replace the text there.  Without a template, the text itself
// (upper-cased under @!).  @S<n> cuts the result to n columns.
std::string FormatText(std::string_view text, std::string_view picture);

// A date as MM/DD/YY ("  /  /  " when blank), whatever the picture.
std::string FormatDate(const calendar::Date& date, std::string_view picture);

// A logical: "Y"/"N" under a template starting with Y, else "T"/"F".
std::string FormatLogical(bool value, std::string_view picture);

// The template an entry field or column uses for a number without one:
// width - decimals - 1 nines, ".", decimals nines (or width nines).
std::string NumberMask(int width, int decimals);

// Rounds half away from zero to `decimals` places (2.675 -> 2.68).
double RoundHalfAway(double value, int decimals);

// ASCII upper case of one CP437 character; others unchanged.
inline char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
inline bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }  // A-Z, a-z
inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }                               // 0-9

}  // namespace console
