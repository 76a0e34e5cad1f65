// The dBASE III table layout shared by the reader (dbf.cpp), the creator
// (dbf_create.cpp) and the rewrites (dbf_pack.cpp); the layout itself is
// described at the top of dbf.cpp.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "xbase/dbf.h"

namespace xbase::dbf_format {

inline constexpr int kHeaderSize = 32;
inline constexpr int kDescriptorSize = 32;
inline constexpr char kFieldTerminator = 0x0D;
inline constexpr char kEndOfFile = 0x1A;
inline constexpr char kLive = ' ';
inline constexpr char kDeletedFlag = '*';
inline constexpr std::uint8_t kVersionPlain = 0x03;
inline constexpr std::uint8_t kVersionMemo = 0x83;
inline constexpr int kMaxNumericWidth = 19;

inline std::uint16_t GetU16(const char* p) {
  return static_cast<std::uint16_t>(static_cast<unsigned char>(p[0]) |
                                    (static_cast<unsigned char>(p[1]) << 8));
}
inline std::uint32_t GetU32(const char* p) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(p[0])) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[1])) << 8) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[2])) << 16) |
         (static_cast<std::uint32_t>(static_cast<unsigned char>(p[3])) << 24);
}
inline void PutU16(char* p, std::uint16_t v) {
  p[0] = static_cast<char>(v & 0xFF);
  p[1] = static_cast<char>(v >> 8);
}
inline void PutU32(char* p, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Header bytes 1-3 (the date of last update) and 4-7 (the record count).
void PutDateAndCount(char* header, const calendar::Date& date, std::uint32_t count);

// The header (32 bytes, descriptors, 0x0D 0x00) of a new table.
// REQUIRES: ValidateFields accepted `fields`.
std::string BuildHeader(const std::vector<FieldDef>& fields, std::uint32_t count,
                        const calendar::Date& date);

// Checks a field list for a table we create and returns it with upper-case
// names.  InvalidArgument naming `path` and the field otherwise.
Result<std::vector<FieldDef>> ValidateFields(const std::vector<FieldDef>& fields,
                                             const std::string& path);

// Writes `value` into out[0 .. len) as an N field stores it: right-aligned,
// exactly `dec` decimals, rounded half away from zero.  False (out left
// alone) when it does not fit.
bool FormatNumber(double value, int len, int dec, char* out);
// An N field's number; blank or unreadable text reads as 0.
double ParseNumber(std::string_view raw);

// True for the ASCII letters of a case-insensitive name match.
bool EqualsIgnoreCase(std::string_view a, std::string_view b);

}  // namespace xbase::dbf_format
