// The functions of the key and filter language.  Each takes its evaluated
// arguments (the parser has checked their number) and returns a value or
// the reason it cannot.  To add one: write the function below, add it to
// kFunctions (kept sorted by name), and add cases to expr_test.cpp.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include "expr_tree.h"

namespace xbase {
namespace {

constexpr std::size_t kMaxText = 65535;

Status Bad(std::string reason) { return Status::InvalidArgument(std::move(reason)); }

// The argument must be of type t; the reason names the function.
Status Need(const FnCall& c, std::size_t i, ValueType t, const char* fn) {
  // Argument numbers in the message count from 1, while i counts from 0.
  if (c.args[i].type() == t) return Status::Ok();
  return Bad("argument " + std::to_string(i + 1) + " of " + fn + " must be " + TypeName(t) +
             ", not " + TypeName(c.args[i].type()));
}

// A count argument as an int, clamped so that no arithmetic on it overflows.
long Count(const Value& v) {
  const double n = v.number();
  // NaN has to be caught first: std::clamp would pass it through, and converting NaN to an integer
  // is undefined.
  if (std::isnan(n)) return 0;
  // Clamping before the cast keeps the value inside the range of a 32-bit long. The fraction is
  // dropped toward zero, so 2.9 becomes 2 and -2.9 becomes -2.
  return static_cast<long>(std::trunc(std::clamp(n, -1e7, 1e7)));
}

// Only the space character is trimmed; tabs and other bytes stay. The result is a view into the
// caller's text and must not outlive it.
std::string_view TrimLeft(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  return s;
}
std::string_view TrimRight(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

calendar::Date Today(const FnCall& c) {
  // A date set in the context wins, so DATE() and the year handed to calendar::Ctod can be fixed
  // by the caller; the real current date is only the fallback.
  return c.context.today.blank() ? calendar::Date::Today() : c.context.today;
}

// Rounds half away from zero to `decimals` places (negative: tens, ...).
double RoundTo(double x, int decimals) {
  // With negative decimals p is below 1: for 1250 and -2, p is 0.01, scaled is 12.5, the floor of
  // 13.0 is 13, and 13 / 0.01 gives 1300.
  const double p = std::pow(10.0, decimals);
  const double scaled = std::fabs(x) * p;
  // The last term is a small allowance relative to the value, for decimals that binary cannot hold
  // exactly. 1.005 * 100 comes out just under 100.5, so plain floor(scaled + 0.5) would give 100;
  // the allowance lifts it to 101 and the result is 1.01.
  const double r = std::floor(scaled + 0.5 + scaled * 8 * std::numeric_limits<double>::epsilon()) / p;
  // The rounding worked on the magnitude, so putting the sign back makes halves move away from
  // zero on both sides: -2.5 becomes -3.
  return std::copysign(r, x);
}

Result<Value> Alltrim(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "ALLTRIM"); !s.ok()) return s;
  // With widest set the text is returned uncut. Trimming can only shorten it, so this gives the
  // longest result the argument allows; LTRIM and TRIM do the same.
  if (c.widest) return c.args[0];
  return Value::Text(std::string(TrimRight(TrimLeft(c.args[0].text()))));
}

Result<Value> Rtrim(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "TRIM"); !s.ok()) return s;
  if (c.widest) return c.args[0];
  return Value::Text(std::string(TrimRight(c.args[0].text())));
}

Result<Value> Ltrim(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "LTRIM"); !s.ok()) return s;
  if (c.widest) return c.args[0];
  return Value::Text(std::string(TrimLeft(c.args[0].text())));
}

Result<Value> Upper(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "UPPER"); !s.ok()) return s;
  std::string t = c.args[0].text();
  // Only the ASCII letters change, whatever the locale, and bytes above 127 pass through. The
  // length stays the same.
  for (char& ch : t)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return Value::Text(std::move(t));
}

Result<Value> Lower(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "LOWER"); !s.ok()) return s;
  std::string t = c.args[0].text();
  for (char& ch : t)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return Value::Text(std::move(t));
}

Result<Value> Len(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "LEN"); !s.ok()) return s;
  // The length is in bytes and counts trailing blanks.
  return Value::Number(static_cast<double>(c.args[0].text().size()));
}

// STR(n): the field's width and decimals (10 wide otherwise); STR(n, w): w
// wide, no decimals; STR(n, w, d).
Result<Value> Str(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "STR"); !s.ok()) return s;
  int width = DefaultStrWidth(c.args[0]);
  int decimals = c.args[0].decimals();
  if (c.args.size() >= 2) {
    if (Status s = Need(c, 1, ValueType::kNumber, "STR"); !s.ok()) return s;
    // Out-of-range widths are pulled into 1 to 255 rather than refused, so a width of 0 or below
    // becomes 1.
    width = static_cast<int>(std::clamp(Count(c.args[1]), 1L, 255L));
    // Giving a width discards the decimals the number carries: STR(2.5, 5) is formatted with none.
    // The third argument is read after this and can set them again.
    decimals = 0;
  }
  if (c.args.size() == 3) {
    if (Status s = Need(c, 2, ValueType::kNumber, "STR"); !s.ok()) return s;
    decimals = static_cast<int>(std::clamp(Count(c.args[2]), 0L, 15L));
  }
  return Value::Text(FormatNumber(c.args[0].number(), width, decimals));
}

Result<Value> Strzero(FnCall& c) {
  // Str does the argument checks and the formatting; only its leading blanks and minus sign are
  // rewritten here. "  -5" first becomes "0005" and then "-005".
  Result<Value> r = Str(c);
  if (!r.ok()) return r;
  std::string t = r->text();
  // The sign's position has to be looked up before the loop, which overwrites the minus with a
  // zero.
  const std::size_t minus = t.find('-');
  for (char& ch : t) {
    if (ch != ' ' && ch != '-') break;
    ch = '0';
  }
  // The sign goes into the first byte only where the loop has put a zero there, so no digit of the
  // number is lost. For "-5" the loop makes "05" and this restores "-5".
  if (minus != std::string::npos && t[0] == '0') t[0] = '-';
  return Value::Text(std::move(t));
}

Result<Value> Substr(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "SUBSTR"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kNumber, "SUBSTR"); !s.ok()) return s;
  const std::string& t = c.args[0].text();
  const long len = static_cast<long>(t.size());
  long start = Count(c.args[1]);
  // A negative start counts from the end: -2 in a text of 5 bytes gives 5 - 2 + 1 = 4, the last
  // two bytes. One that reaches before the text, such as -9, is raised to 1.
  if (start < 0) start = std::max(1L, len + start + 1);
  if (start == 0) start = 1;
  // This also catches the empty text, where start is at least 1 and len is 0. It keeps start - 1 a
  // valid position for substr below.
  if (start > len) return Value::Text("");
  long count = len - start + 1;
  if (c.args.size() == 3) {
    if (Status s = Need(c, 2, ValueType::kNumber, "SUBSTR"); !s.ok()) return s;
    // The count can only shorten the rest of the text, so asking for too many bytes is no error.
    count = std::min(count, Count(c.args[2]));
  }
  // A negative count must not reach substr, where it would turn into a huge unsigned length and
  // return the whole rest.
  if (count <= 0) return Value::Text("");
  return Value::Text(t.substr(start - 1, count));
}

Result<Value> Left(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "LEFT"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kNumber, "LEFT"); !s.ok()) return s;
  const long n = Count(c.args[1]);
  // Tested before substr because a negative n would become a huge unsigned length and return the
  // whole text. An n beyond the end needs no test, since substr stops at the end.
  if (n <= 0) return Value::Text("");
  return Value::Text(c.args[0].text().substr(0, n));
}

Result<Value> Right(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "RIGHT"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kNumber, "RIGHT"); !s.ok()) return s;
  const std::string& t = c.args[0].text();
  // Capping n at the size keeps t.size() - n below from wrapping around.
  const long n = std::min(Count(c.args[1]), static_cast<long>(t.size()));
  if (n <= 0) return Value::Text("");
  return Value::Text(t.substr(t.size() - n));
}

Result<Value> Space(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "SPACE"); !s.ok()) return s;
  const long n = Count(c.args[0]);
  // The limit is checked before the string is built, so a huge count costs no memory. A negative
  // count yields an empty text.
  if (n > static_cast<long>(kMaxText)) return Bad("text is too long");
  return Value::Text(std::string(std::max(0L, n), ' '));
}

Result<Value> Replicate(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "REPLICATE"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kNumber, "REPLICATE"); !s.ok()) return s;
  const std::string& t = c.args[0].text();
  const long n = Count(c.args[1]);
  if (n <= 0 || t.empty()) return Value::Text("");
  // The product is formed in double because n goes up to 10,000,000 and the integer product could
  // overflow where long is 32 bits. It comes before reserve, so a refused result allocates
  // nothing.
  if (static_cast<double>(n) * static_cast<double>(t.size()) > kMaxText) return Bad("text is too long");
  std::string out;
  out.reserve(t.size() * n);
  for (long i = 0; i < n; ++i) out += t;
  return Value::Text(std::move(out));
}

// PADL/PADR/PADC(value, n [, fill]): text, numbers (as STR, trimmed) and
// dates (as DTOC) padded or cut to n.
Result<Value> Pad(FnCall& c, const char* fn, char side) {
  std::string t;
  switch (c.args[0].type()) {
    case ValueType::kText: t = c.args[0].text(); break;
    case ValueType::kNumber:
      // The number is formatted at its default width and loses its leading blanks, because the
      // padding to n is added below with the caller's fill and side.
      t = std::string(TrimLeft(FormatNumber(c.args[0].number(), DefaultStrWidth(c.args[0]),
                                            c.args[0].decimals())));
      break;
    case ValueType::kDate: t = calendar::Dtoc(c.args[0].date()); break;
    case ValueType::kLogical: t.assign(1, c.args[0].logical() ? 'T' : 'F'); break;
  }
  if (Status s = Need(c, 1, ValueType::kNumber, fn); !s.ok()) return s;
  char fill = ' ';
  if (c.args.size() == 3) {
    if (Status s = Need(c, 2, ValueType::kText, fn); !s.ok()) return s;
    // Only the first byte of the fill text is used; an empty one leaves the blank.
    if (!c.args[2].text().empty()) fill = c.args[2].text()[0];
  }
  const long n = Count(c.args[1]);
  if (n <= 0) return Value::Text("");
  if (n > static_cast<long>(kMaxText)) return Bad("text is too long");
  const std::size_t width = static_cast<std::size_t>(n);
  // Text that is too long is cut on the side where padding would have gone for PADL, and at the
  // right end otherwise: "12345" to 3 gives "345" for PADL and "123" for PADR and PADC.
  if (t.size() >= width) return Value::Text(side == 'L' ? t.substr(t.size() - width) : t.substr(0, width));
  const std::size_t room = width - t.size();
  if (side == 'R') return Value::Text(t + std::string(room, fill));
  if (side == 'L') return Value::Text(std::string(room, fill) + t);
  // When the room is odd, the extra fill goes to the right: "ab" centred in 5 has room 3, one on
  // the left and two on the right.
  return Value::Text(std::string(room / 2, fill) + t + std::string(room - room / 2, fill));
}
Result<Value> Padl(FnCall& c) { return Pad(c, "PADL", 'L'); }
Result<Value> Padr(FnCall& c) { return Pad(c, "PADR", 'R'); }
Result<Value> Padc(FnCall& c) { return Pad(c, "PADC", 'C'); }

Result<Value> At(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "AT"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kText, "AT"); !s.ok()) return s;
  // The first argument is the text sought, the second the text searched. find() reports an empty
  // text at offset 0, which would come out as position 1, so that case answers 0 here.
  if (c.args[0].text().empty()) return Value::Number(0);
  const std::size_t at = c.args[1].text().find(c.args[0].text());
  // Positions count bytes from 1, which leaves 0 free to mean not found. The match is
  // case-sensitive.
  return Value::Number(at == std::string::npos ? 0 : static_cast<double>(at + 1));
}

// VAL(text): the number at the start of the text (after blanks), with as
// many decimals as it is written with; 0 when there is none.
Result<Value> Val(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "VAL"); !s.ok()) return s;
  const std::string_view t = TrimLeft(c.args[0].text());
  // The scan copies a sign, digits and at most one point into number and stops at anything else,
  // so strtod never sees an exponent or a hex prefix: "1E5" gives 1. " -12.50kg" gives -12.50 with
  // 2 decimals.
  std::size_t i = 0;
  std::string number;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) number += t[i++];
  int decimals = 0;
  bool dot = false, digits = false;
  for (; i < t.size(); ++i) {
    if (t[i] >= '0' && t[i] <= '9') {
      number += t[i];
      digits = true;
      if (dot) ++decimals;
    } else if (t[i] == '.' && !dot) {
      number += '.';
      dot = true;
    } else {
      break;
    }
  }
  // A lone sign or point has no digit and counts as no number.
  if (!digits) return Value::Number(0);
  return Value::Number(std::strtod(number.c_str(), nullptr), 0, decimals);
}

Result<Value> Ctod(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "CTOD"); !s.ok()) return s;
  std::optional<calendar::Date> d = calendar::Ctod(c.args[0].text(), Today(c).year());
  // Text that cannot be read as a date gives the blank date, not an error.
  return Value::Date(d ? *d : calendar::Date());
}

Result<Value> Dtoc(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kDate, "DTOC"); !s.ok()) return s;
  return Value::Text(calendar::Dtoc(c.args[0].date()));
}

Result<Value> Dtos(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kDate, "DTOS"); !s.ok()) return s;
  return Value::Text(calendar::Dtos(c.args[0].date()));
}

Result<Value> DateFn(FnCall& c) { return Value::Date(Today(c)); }

// Shared body of YEAR, MONTH, DAY and DOW: part is the Date member to call. A blank date answers 0
// without that member being called.
Result<Value> DatePart(FnCall& c, const char* fn, int (calendar::Date::*part)() const) {
  if (Status s = Need(c, 0, ValueType::kDate, fn); !s.ok()) return s;
  const calendar::Date d = c.args[0].date();
  return Value::Number(d.blank() ? 0 : (d.*part)());
}
Result<Value> Year(FnCall& c) { return DatePart(c, "YEAR", &calendar::Date::year); }
Result<Value> Month(FnCall& c) { return DatePart(c, "MONTH", &calendar::Date::month); }
Result<Value> Day(FnCall& c) { return DatePart(c, "DAY", &calendar::Date::day); }
Result<Value> Dow(FnCall& c) { return DatePart(c, "DOW", &calendar::Date::DayOfWeek); }

Result<Value> Cdow(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kDate, "CDOW"); !s.ok()) return s;
  return Value::Text(calendar::Cdow(c.args[0].date()));
}

Result<Value> Cmonth(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kDate, "CMONTH"); !s.ok()) return s;
  return Value::Text(calendar::Cmonth(c.args[0].date()));
}

Result<Value> Recno(FnCall& c) {
  // The context may have no field source; the record number is then 0, and DELETED() below is
  // false.
  return Value::Number(c.context.fields ? c.context.fields->Recno() : 0);
}

Result<Value> Deleted(FnCall& c) {
  return Value::Logical(c.context.fields ? c.context.fields->Deleted() : false);
}

Result<Value> Empty(FnCall& c) {
  const Value& v = c.args[0];
  switch (v.type()) {
    // Text of nothing but spaces counts as empty. Trimming one side is enough, because it removes
    // everything from such a text.
    case ValueType::kText: return Value::Logical(TrimLeft(v.text()).empty());
    case ValueType::kNumber: return Value::Logical(v.number() == 0);
    case ValueType::kDate: return Value::Logical(v.date().blank());
    case ValueType::kLogical: return Value::Logical(!v.logical());
  }
  return Value::Logical(true);
}

Result<Value> Int(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "INT"); !s.ok()) return s;
  // Cuts toward zero, so -2.7 gives -2 and not -3.
  return Value::Number(std::trunc(c.args[0].number()));
}

Result<Value> Round(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "ROUND"); !s.ok()) return s;
  if (Status s = Need(c, 1, ValueType::kNumber, "ROUND"); !s.ok()) return s;
  const int places = static_cast<int>(std::clamp(Count(c.args[1]), -15L, 15L));
  // The result carries as many decimals as were asked for. Rounding to tens or hundreds carries 0,
  // since a negative count of decimals has no meaning for display.
  return Value::Number(RoundTo(c.args[0].number(), places), 0, std::max(places, 0));
}

Result<Value> Abs(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "ABS"); !s.ok()) return s;
  return Value::Number(std::fabs(c.args[0].number()), c.args[0].width(), c.args[0].decimals());
}

Result<Value> Extreme(FnCall& c, const char* fn, bool want_max) {
  const Value& a = c.args[0];
  const Value& b = c.args[1];
  // The types must match before the values are compared; nothing is converted. Two logicals are
  // refused as well.
  if (a.type() != b.type() || a.is_logical())
    return Bad(std::string(fn) + " needs two numbers, two dates or two texts");
  const int cmp = CompareValues(a, b, TextCompare::kExact);
  // For MAX the first argument is picked when cmp >= 0, for MIN when cmp < 0. On a tie MAX
  // therefore returns the first and MIN the second.
  const Value& pick = (cmp >= 0) == want_max ? a : b;
  // A number is rebuilt with the larger count of decimals of the two, whichever is picked:
  // MAX(1.5, 2) is 2 with one decimal.
  if (a.is_number())
    return Value::Number(pick.number(), 0, std::max(a.decimals(), b.decimals()));
  return pick;
}
Result<Value> Max(FnCall& c) { return Extreme(c, "MAX", true); }
Result<Value> Min(FnCall& c) { return Extreme(c, "MIN", false); }

Result<Value> Chr(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kNumber, "CHR"); !s.ok()) return s;
  const long n = Count(c.args[0]);
  // In C++ the remainder of a negative number is negative or zero, so 256 is added and the
  // remainder taken again: -1 becomes 255, and 256 becomes 0.
  return Value::Text(std::string(1, static_cast<char>(static_cast<unsigned char>(((n % 256) + 256) % 256))));
}

Result<Value> Asc(FnCall& c) {
  if (Status s = Need(c, 0, ValueType::kText, "ASC"); !s.ok()) return s;
  const std::string& t = c.args[0].text();
  // The cast keeps bytes from 128 up positive where char is signed. Empty text gives 0.
  return Value::Number(t.empty() ? 0 : static_cast<unsigned char>(t[0]));
}

// Sorted by name for the binary search in FindFunction.
constexpr FunctionDef kFunctions[] = {
    {"ABS", 1, 1, Abs},        {"ALLTRIM", 1, 1, Alltrim}, {"ASC", 1, 1, Asc},
    {"AT", 2, 2, At},          {"CDOW", 1, 1, Cdow},       {"CHR", 1, 1, Chr},
    {"CMONTH", 1, 1, Cmonth},  {"CTOD", 1, 1, Ctod},       {"DATE", 0, 0, DateFn},
    {"DAY", 1, 1, Day},        {"DELETED", 0, 0, Deleted}, {"DOW", 1, 1, Dow},
    {"DTOC", 1, 1, Dtoc},      {"DTOS", 1, 1, Dtos},       {"EMPTY", 1, 1, Empty},
    {"IF", 3, 3, nullptr},     {"IIF", 3, 3, nullptr},     {"INT", 1, 1, Int},
    {"LEFT", 2, 2, Left},      {"LEN", 1, 1, Len},         {"LOWER", 1, 1, Lower},
    {"LTRIM", 1, 1, Ltrim},    {"MAX", 2, 2, Max},         {"MIN", 2, 2, Min},
    {"MONTH", 1, 1, Month},    {"PADC", 2, 3, Padc},       {"PADL", 2, 3, Padl},
    {"PADR", 2, 3, Padr},      {"RECNO", 0, 0, Recno},     {"REPLICATE", 2, 2, Replicate},
    {"RIGHT", 2, 2, Right},    {"ROUND", 2, 2, Round},     {"RTRIM", 1, 1, Rtrim},
    {"SPACE", 1, 1, Space},    {"STR", 1, 3, Str},         {"STRZERO", 1, 3, Strzero},
    {"SUBSTR", 2, 3, Substr},  {"TRIM", 1, 1, Rtrim},      {"UPPER", 1, 1, Upper},
    {"VAL", 1, 1, Val},        {"YEAR", 1, 1, Year},
};

}  // namespace

// Finds a function by name in any letter case, or returns null. The pointer refers to the static
// table, so the parser can keep it in the tree. The entries for IF and IIF hold a null function,
// so a caller must test for that before calling through the entry.
const FunctionDef* FindFunction(std::string_view name) {
  std::string upper(name);
  for (char& ch : upper) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
  const auto* end = std::end(kFunctions);
  const auto* it = std::lower_bound(std::begin(kFunctions), end, upper,
                                    [](const FunctionDef& f, const std::string& n) { return n > f.name; });
  // lower_bound stops at the first name that is not smaller, which need not be equal: "ABC" stops
  // at ABS. The comparison turns that into not found.
  if (it == end || upper != it->name) return nullptr;
  return it;
}

}  // namespace xbase
