// SAVE TO / RESTORE FROM; the layout is in mem_file.h.
#include "xbase/mem_file.h"

#include <cmath>
#include <cstring>

namespace xbase {
namespace {

// Each variable is a header of this size followed directly by its value; the end byte stands where
// the next header would begin.
constexpr std::size_t kHeader = 32;
constexpr char kEnd = 0x1A;

// Changes ASCII letters only, whatever the locale; other bytes pass through.
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

// Writes the low byte first on any host, so the file does not depend on the machine's byte order:
// 1.0 becomes six zero bytes, then F0 3F.
void PutDouble(std::string* out, double v) {
  std::uint64_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  for (int i = 0; i < 8; ++i) out->push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

double GetDouble(const char* p) {
  std::uint64_t bits = 0;
  for (int i = 0; i < 8; ++i) bits |= std::uint64_t{static_cast<unsigned char>(p[i])} << (8 * i);
  double v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

}  // namespace

MemVar MemVar::Character(std::string name, std::string text) {
  MemVar v;
  v.name = std::move(name);
  v.type = Type::kCharacter;
  v.text = std::move(text);
  return v;
}

MemVar MemVar::Numeric(std::string name, double number, int width, int decimals) {
  MemVar v;
  v.name = std::move(name);
  v.type = Type::kNumeric;
  v.number = number;
  v.width = width;
  v.decimals = decimals;
  return v;
}

MemVar MemVar::Dated(std::string name, calendar::Date date) {
  MemVar v;
  v.name = std::move(name);
  v.type = Type::kDate;
  v.date = date;
  return v;
}

MemVar MemVar::Logical(std::string name, bool value) {
  MemVar v;
  v.name = std::move(name);
  v.type = Type::kLogical;
  v.logical = value;
  return v;
}

bool MemNameMatches(std::string_view pattern, std::string_view name) {
  return WildcardMatch(pattern, name);
}

// Variables the pattern leaves out are not checked, but one bad variable among the chosen ones
// fails the whole call. If none is chosen, the result is the end byte alone.
Result<std::string> MemFileBytes(const std::string& path, const std::vector<MemVar>& vars,
                                 std::string_view pattern) {
  std::string out;
  for (const MemVar& v : vars) {
    if (v.type == MemVar::Type::kNone || !WildcardMatch(pattern, v.name)) continue;
    // The name has bytes 0 to 9 of the header, so ten characters still leave byte 10 as a NUL
    // before the type at 11.
    if (v.name.empty() || v.name.size() > 10)
      return Status::InvalidArgument(path + ": bad variable name \"" + v.name + "\"");
    const std::size_t at = out.size();
    out.append(kHeader, '\0');
    // Points into `out`, so the header must be complete before the value is appended: growing the
    // string may move its bytes.
    char* h = out.data() + at;
    for (std::size_t i = 0; i < v.name.size(); ++i) h[i] = Upper(v.name[i]);
    h[11] = static_cast<char>(static_cast<unsigned char>(v.type) | 0x80);
    switch (v.type) {
      case MemVar::Type::kCharacter: {
        // With its closing NUL the text must fit a two-byte length, so 65534 + 1 = 65535 is the
        // most. A NUL inside is refused.
        if (v.text.size() > 65534 || v.text.find('\0') != std::string::npos)
          return Status::InvalidArgument(path + ": the text of " + v.name + " cannot be saved");
        const std::size_t len = v.text.size() + 1;
        // Low byte first: 299 characters give a length of 300, stored as 2C 01.
        h[16] = static_cast<char>(len & 0xFF);
        h[17] = static_cast<char>(len >> 8);
        out.append(v.text);
        out.push_back('\0');
        break;
      }
      case MemVar::Type::kNumeric:
        // Width and decimals have one byte each, so values outside 0 to 255 are clamped, not
        // refused.
        h[16] = static_cast<char>(std::min(255, std::max(0, v.width)));
        h[17] = static_cast<char>(std::min(255, std::max(0, v.decimals)));
        PutDouble(&out, v.number);
        break;
      case MemVar::Type::kDate:
        h[16] = 1;
        // A blank date is stored as 0, which ParseMem leaves as a default date because it takes
        // day numbers from 1 up.
        PutDouble(&out, v.date.blank() ? 0.0 : static_cast<double>(v.date.julian()));
        break;
      case MemVar::Type::kLogical:
        h[16] = 1;
        out.push_back(v.logical ? 1 : 0);
        break;
      case MemVar::Type::kNone:
        break;
    }
  }
  out.push_back(kEnd);
  return out;
}

// All bytes are built before the file is touched, so a variable that cannot be saved leaves an
// existing file as it was.
Status SaveMem(FileSystem& fs, const std::string& path, const std::vector<MemVar>& vars,
               std::string_view pattern) {
  Result<std::string> bytes = MemFileBytes(path, vars, pattern);
  if (!bytes.ok()) return bytes.status();
  return WriteFileAtomically(fs, path, *bytes);
}

// A value cut short fails the whole parse, but a tail shorter than a header just ends it. `name`
// serves only the error messages.
Result<std::vector<MemVar>> ParseMem(std::string_view bytes, const std::string& name) {
  std::vector<MemVar> vars;
  std::size_t pos = 0;
  // The end byte stops the loop as surely as the end of the file does:
  // whatever follows it is not part of the file's variables.
  while (bytes.size() - pos >= kHeader && bytes[pos] != '\x1A') {
    const char* h = bytes.data() + pos;
    MemVar v;
    v.name.assign(h, strnlen(h, 10));
    for (char& c : v.name) c = Upper(c);
    const char type = static_cast<char>(h[11] & 0x7F);
    // The meaning depends on the type: a length for text, width and decimals for a number. Going
    // through unsigned char keeps bytes above 7F from turning negative.
    const unsigned lo = static_cast<unsigned char>(h[16]), hi = static_cast<unsigned char>(h[17]);
    pos += kHeader;
    // Must pass before a value is read. `pos` never exceeds the size, so the subtraction cannot
    // wrap.
    auto need = [&](std::size_t n) -> Status {
      if (bytes.size() - pos < n)
        return Status::Corruption(name + ": the value of " + v.name + " runs past the end of the file");
      return Status::Ok();
    };
    switch (type) {
      case 'C': {
        const std::size_t len = lo | (hi << 8);
        Status s = need(len);
        if (!s.ok()) return s;
        v.type = MemVar::Type::kCharacter;
        // The stored length counts the closing NUL.
        v.text.assign(bytes.data() + pos, len == 0 ? 0 : len - 1);
        pos += len;
        break;
      }
      case 'N': {
        Status s = need(8);
        if (!s.ok()) return s;
        v.type = MemVar::Type::kNumeric;
        v.number = GetDouble(bytes.data() + pos);
        v.width = static_cast<int>(lo);
        v.decimals = static_cast<int>(hi);
        pos += 8;
        break;
      }
      case 'D': {
        Status s = need(8);
        if (!s.ok()) return s;
        v.type = MemVar::Type::kDate;
        const double jdn = GetDouble(bytes.data() + pos);
        // Converting a NaN or a double too large for int32 is undefined, so such values leave the
        // date at its default.
        if (std::isfinite(jdn) && jdn >= 1 && jdn < 1e8)
          v.date = calendar::Date::FromJulian(static_cast<std::int32_t>(jdn));
        pos += 8;
        break;
      }
      case 'L': {
        Status s = need(1);
        if (!s.ok()) return s;
        v.type = MemVar::Type::kLogical;
        v.logical = bytes[pos] != 0;
        pos += 1;
        break;
      }
      default:
        // The entry is still returned, and MemFileBytes skips it when saving.
        v.type = MemVar::Type::kNone;  // no value bytes follow
        break;
    }
    vars.push_back(std::move(v));
  }
  return vars;
}

Result<std::vector<MemVar>> RestoreMem(FileSystem& fs, const std::string& path) {
  auto bytes = ReadWholeFile(fs, path);
  if (!bytes.ok()) return bytes.status();
  return ParseMem(*bytes, path);
}

}  // namespace xbase
