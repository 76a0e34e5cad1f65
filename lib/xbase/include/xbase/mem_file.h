// Memory-variable files (.MEM): SAVE TO and RESTORE FROM.
//
// A file is a sequence of variable records, each a 32-byte header and its
// value, then one byte 0x1A:
//
//   0   11  name, upper case, NUL-terminated (at most 10 characters; bytes
//           after the NUL are not significant)
//   11  1   type letter with bit 7 set: 0xC3 C, 0xCE N, 0xC4 D, 0xCC L
//   12  4   reserved (zeros)
//   16  1   C: value length, low byte; N: display width; D, L: 1
//   17  1   C: value length, high byte; N: decimals; D, L: 0
//   18  14  reserved (zeros)
//   32  ..  C: the text and a NUL (counted in the length); N: an IEEE 754
//           double; D: a double holding the Julian day number (0 = blank);
//           L: one byte, 1 or 0
//
// Numbers are little-endian.
#pragma once
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "xbase/file_system.h"
#include "xbase/status.h"

namespace xbase {

// One memory variable as a .MEM file holds it.
struct MemVar {
  enum class Type : char {
    kCharacter = 'C',
    kNumeric = 'N',
    kDate = 'D',
    kLogical = 'L',
    kNone = 0,  // no value (or a type a .MEM file cannot hold): skipped by SaveMem
  };
  std::string name;  // upper case, at most 10 characters
  Type type = Type::kNone;
  std::string text;      // kCharacter (at most 65534 bytes, no NUL)
  double number = 0;     // kNumeric
  int width = 10;        // kNumeric: display width
  int decimals = 0;      // kNumeric
  calendar::Date date;   // kDate
  bool logical = false;  // kLogical

  static MemVar Character(std::string name, std::string text);
  static MemVar Numeric(std::string name, double number, int width = 10, int decimals = 0);
  static MemVar Dated(std::string name, calendar::Date date);
  static MemVar Logical(std::string name, bool value);
};

// The xBase skeleton match of SAVE ... LIKE: '*' any run of characters,
// '?' any one character, letters without regard to case.
bool MemNameMatches(std::string_view pattern, std::string_view name);

// SAVE TO path ALL LIKE pattern: one record for each variable of `vars` (in
// that order: the order the variables are known) whose name matches, skipping
// those without a value (kNone), then 0x1A.  The file is replaced as a
// whole-file rewrite.  InvalidArgument (nothing written) for a name that is
// empty or longer than 10 characters, or a text too long or holding a NUL.
Status SaveMem(FileSystem& fs, const std::string& path, const std::vector<MemVar>& vars,
               std::string_view pattern = "*");
// The bytes SaveMem writes (`path` names the file in errors), for a caller
// that writes them under a scratch name of its own and puts them in place.
Result<std::string> MemFileBytes(const std::string& path, const std::vector<MemVar>& vars,
                                 std::string_view pattern = "*");

// RESTORE FROM path: the variables the file holds, in file order.  A record
// of an unknown type reads no value bytes and yields a variable of type
// kNone.  Reading stops at the end byte or when no whole 32-byte header is
// left.  Corruption naming the file when a value runs past its end.
Result<std::vector<MemVar>> RestoreMem(FileSystem& fs, const std::string& path);
// The same, from the file's bytes (`name` names it in errors).
Result<std::vector<MemVar>> ParseMem(std::string_view bytes, const std::string& name);

}  // namespace xbase
