/*
 * Turns field lists into table headers, and numbers into the text of N fields and back. A field
 * list goes through ValidateFields first, and the list it returns goes to BuildHeader, which
 * copies names and lengths without checking them. PutDateAndCount fills its part of a new header
 * and can also update an existing one in place. FormatNumber reports a value that does not fit,
 * while ParseNumber has no failure result and gives 0. The functions share no state, so they need
 * no other order of calls.
 */
#include "dbf_format.h"

#include <charconv>
#include <cfloat>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <cstring>
#include <set>

namespace xbase::dbf_format {
namespace {

// Changes ASCII letters only and ignores the locale; bytes above 127 pass through unchanged.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Accepts upper-case letters only, so callers convert first. Ten characters is the limit because
// the descriptor has 11 bytes before the type, which leaves at least one zero after the name.
bool ValidName(const std::string& name) {
  if (name.empty() || name.size() > 10) return false;
  if (!(name[0] >= 'A' && name[0] <= 'Z')) return false;
  for (char c : name)
    if (!((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_')) return false;
  return true;
}

std::string Describe(const FieldDef& f) {
  char buf[64];
  std::snprintf(buf, sizeof buf, " %c %d.%d", f.type, f.len, f.dec);
  return f.name + buf;
}

}  // namespace

void PutDateAndCount(char* header, const calendar::Date& date, std::uint32_t count) {
  // A blank date leaves the three bytes as they are: zeros in a new header, the earlier date in a
  // copied one.
  if (!date.blank()) {
    // One byte holds the years since 1900: 2024 is stored as 124, and anything after 2155 stays at
    // 255.
    header[1] = static_cast<char>(std::min(255, std::max(0, date.year() - 1900)));
    header[2] = static_cast<char>(date.month());
    header[3] = static_cast<char>(date.day());
  }
  PutU32(header + 4, count);
}

std::string BuildHeader(const std::vector<FieldDef>& fields, std::uint32_t count,
                        const calendar::Date& date) {
  const std::size_t n = fields.size();
  // The zero fill supplies the padding after short names and the last byte of the header. Three
  // fields give 32 + 96 + 2 = 130 bytes, with the terminator at offset 128.
  std::string h(kHeaderSize + kDescriptorSize * n + 2, '\0');
  bool memo = false;
  // Starts at 1 for the deletion flag that stands before the fields in each record.
  int record_length = 1;
  for (std::size_t i = 0; i < n; ++i) {
    const FieldDef& f = fields[i];
    char* d = h.data() + kHeaderSize + kDescriptorSize * i;
    std::memcpy(d, f.name.data(), f.name.size());
    d[11] = f.type;
    if (f.type == 'C') {
      // A length of 300 is stored as 44 here and 1 in the next byte, since 1 * 256 + 44 = 300.
      d[16] = static_cast<char>(f.len & 0xFF);
      d[17] = static_cast<char>(f.len >> 8);  // C wider than 255: the high byte
    } else {
      d[16] = static_cast<char>(f.len);
      d[17] = static_cast<char>(f.dec);
    }
    memo = memo || f.type == 'M';
    record_length += f.len;
  }
  h[0] = static_cast<char>(memo ? kVersionMemo : kVersionPlain);
  PutDateAndCount(h.data(), date, count);
  PutU16(h.data() + 8, static_cast<std::uint16_t>(h.size()));
  PutU16(h.data() + 10, static_cast<std::uint16_t>(record_length));
  h[h.size() - 2] = kFieldTerminator;
  return h;
}

Result<std::vector<FieldDef>> ValidateFields(const std::vector<FieldDef>& fields,
                                             const std::string& path) {
  if (fields.empty()) return Status::InvalidArgument(path + ": a table needs at least one field");
  if (fields.size() > static_cast<std::size_t>(Table::kMaxFields))
    return Status::InvalidArgument(path + ": too many fields");
  std::vector<FieldDef> out;
  std::set<std::string> seen;
  long record_length = 1;
  // Works on a copy of each field, so the caller's list keeps its own spelling. The first bad
  // field ends the check.
  for (FieldDef f : fields) {
    for (char& c : f.name) c = Upper(c);
    f.type = Upper(f.type);
    if (!ValidName(f.name))
      return Status::InvalidArgument(path + ": invalid field name \"" + f.name + "\"");
    // Names are compared after the conversion to upper case, so "qty" and "QTY" count as the same
    // field.
    if (!seen.insert(f.name).second)
      return Status::InvalidArgument(path + ": field " + f.name + " appears twice");
    bool ok = false;
    switch (f.type) {
      case 'C':
        ok = f.len >= 1 && f.len <= 65535 && f.dec == 0;
        break;
      case 'N':
        ok = f.len >= 1 && f.len <= kMaxNumericWidth &&
             (f.dec == 0 || (f.dec >= 1 && f.dec <= f.len - 2));
        break;
      case 'L':
        ok = f.len == 1 && f.dec == 0;
        break;
      case 'D':
        ok = f.len == 8 && f.dec == 0;
        break;
      case 'M':
        ok = f.len == 10 && f.dec == 0;
        break;
      default:
        break;
    }
    if (!ok) return Status::InvalidArgument(path + ": invalid field " + Describe(f));
    record_length += f.len;
    out.push_back(std::move(f));
  }
  if (record_length > Table::kMaxRecordLength)
    return Status::InvalidArgument(path + ": records would be longer than 4000 bytes");
  return out;
}

bool FormatNumber(double value, int len, int dec, char* out) {
  // Values this large have at least 21 digits, more than the widest N field holds.
  if (!std::isfinite(value) || std::fabs(value) >= 1e20) return false;
  const double scale = std::pow(10.0, dec);
  const double scaled = value * scale;
  // Half away from zero, on the decimal value the user typed: 2.675 is held
  // as 2.67499999..., which a bare round() would take down.  Only a fraction
  // within a few units of the last place of one half counts as a half.
  const double whole = std::trunc(scaled);
  const double frac = std::fabs(scaled - whole);
  double rounded = std::round(scaled);
  if (std::fabs(scaled) < 1e15 && frac < 0.5 && frac >= 0.5 - std::fabs(scaled) * 8 * DBL_EPSILON)
    rounded = whole + std::copysign(1.0, scaled);
  // -0.0 compares equal to 0, so the assignment replaces it with a plain zero.
  if (rounded == 0) rounded = 0;  // no "-0.00"
  if (dec == 0 && std::fabs(rounded) < 1e15) {
    // A whole number (record numbers, counts): its digits written straight,
    // as "%*.0f" writes them, without the cost of a formatted print.
    const bool negative = rounded < 0;
    std::uint64_t digits = static_cast<std::uint64_t>(std::fabs(rounded));
    char buf[24];
    int at = sizeof buf;
    // Fills the buffer from its right end. The test comes after the first digit so that 0 still
    // gives "0".
    do {
      buf[--at] = static_cast<char>('0' + digits % 10);
      digits /= 10;
    } while (digits != 0);
    if (negative) buf[--at] = '-';
    const int n = static_cast<int>(sizeof buf) - at;
    // Checked before `out` is touched. With a width of 5, -42 has n = 3 and gets two leading
    // blanks; with a width of 2 it is refused.
    if (n > len) return false;
    std::memset(out, ' ', static_cast<std::size_t>(len - n));
    std::memcpy(out + (len - n), buf + at, static_cast<std::size_t>(n));
    return true;
  }
  char buf[64];
  // Prints the value already rounded: 3.14159 with 2 decimals becomes 314, then 3.14. The print
  // pads to at least `len`, so a result that passes the next test is exactly `len` long.
  const int n = std::snprintf(buf, sizeof buf, "%*.*f", len, dec, rounded / scale);
  if (n < 0 || n > len) return false;
  std::memcpy(out, buf, static_cast<std::size_t>(len));
  return true;
}

double ParseNumber(std::string_view raw) {
  std::size_t b = 0, e = raw.size();
  while (b < e && raw[b] == ' ') ++b;
  while (e > b && (raw[e - 1] == ' ' || raw[e - 1] == '\0')) --e;
  // from_chars does not accept a leading plus sign.
  if (b < e && raw[b] == '+') ++b;
  // Most stored numbers are plain digits with an optional point and sign:
  // digits / 10^decimals is the same correctly rounded double from_chars
  // gives while both are exact (below 2^53 and 10^15).
  {
    const char* p = raw.data() + b;
    const char* const end = raw.data() + e;
    const bool negative = p < end && *p == '-';
    if (negative) ++p;
    const char* const digits_from = p;
    std::uint64_t digits = 0;
    const char* point = nullptr;
    for (; p < end; ++p) {
      // Characters below '0' wrap round to large unsigned values, so the one test d < 10 finds the
      // digits.
      const unsigned d = static_cast<unsigned char>(*p) - static_cast<unsigned>('0');
      if (d < 10) {
        // Very long input can wrap this sum, but the limit of 15 digits below then discards it.
        digits = digits * 10 + d;
      } else if (*p == '.' && point == nullptr) {
        point = p;
      } else {
        break;
      }
    }
    const auto count = static_cast<std::size_t>(p - digits_from) - (point != nullptr ? 1 : 0);
    // "-12.50" gives digits 1250, count 4 and two decimals, so -12.5. A lone "-" or "." has count
    // 0, and "1e5" stops at the 'e'; these go on to from_chars.
    if (p == end && count > 0 && count <= 15) {
      static constexpr double kPow10[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
      const auto whole = static_cast<double>(digits);
      const auto decimals = point != nullptr ? static_cast<std::size_t>(end - point - 1) : 0;
      const double v = decimals == 0 ? whole : whole / kPow10[decimals];
      return negative ? -v : v;
    }
  }
  double v = 0;
  auto [ptr, ec] = std::from_chars(raw.data() + b, raw.data() + e, v);
  // Blank text and numbers out of range set `ec`, and "inf" or "nan" fail the second test; all
  // read as 0. Text after a valid number is ignored, so "12abc" reads as 12.
  if (ec != std::errc() || !std::isfinite(v)) return 0;
  (void)ptr;
  return v;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

}  // namespace xbase::dbf_format
