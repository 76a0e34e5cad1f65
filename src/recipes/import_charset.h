// How the bytes of an import text file are read as characters.
//
// Two readings:
//   - seven-bit (kSevenBit): byte by byte, a byte of 128 or more lowered by
//     128 (import_text.h).  Old word processors set the high bit on
//     letters; the rule takes it off.
//   - UTF-8 (kUtf8): for a file that is valid UTF-8 and holds bytes above
//     127 (what editors write today).  Each character becomes its code in
//     the PC character set, CP437 ("é" is 0x82, "½" 0xAB); a character
//     CP437 lacks, or whose CP437 code is one of the control-code places
//     0x01-0x1F or 0x7F, becomes "?".  A byte order mark at the start of
//     the file is dropped.
// A file that is not valid UTF-8, and one of plain ASCII, is read the
// seven-bit way.  "Valid" is judged on the bytes before the first byte 0,
// where the input ends.
#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace pantrix {

enum class ImportCharset { kSevenBit, kUtf8 };

// Tells whether bytes fed in blocks of any size are valid UTF-8 (no
// overlong form, no surrogate, nothing above U+10FFFF, no sequence cut off
// at the end) and whether they hold a byte above 127.  Runs of ASCII are
// passed over eight bytes at a time.
class Utf8Check {
 public:
  void Feed(std::string_view bytes);
  // The reading the bytes fed so far call for; a sequence still open at
  // the end makes them invalid.
  ImportCharset Charset() const;
  // A byte above 127 was fed.
  bool high() const { return high_; }
  // No byte fed so far breaks UTF-8 (a sequence still open may yet be
  // completed).
  bool valid() const { return valid_; }

 private:
  bool high_ = false;   // a byte above 127 was seen
  bool valid_ = true;
  int need_ = 0;        // continuation bytes still due
  unsigned char low_ = 0x80, high_limit_ = 0xBF;  // range of the next continuation byte
};

// UTF-8 to CP437 across blocks: a character cut by the end of one block is
// completed by the next.  A broken sequence becomes one "?" per byte that
// cannot be part of a character (only a file that changed after it was
// checked holds one).
class Utf8ToCp437 {
 public:
  Utf8ToCp437() = default;
  // `at_start` false: the decoder takes over a file whose first bytes were
  // read another way, so a byte order mark it meets is no longer the
  // file's first character.
  explicit Utf8ToCp437(bool at_start) : at_start_(at_start) {}
  // Appends the CP437 form of `bytes` to `out`.
  void Decode(std::string_view bytes, std::string& out);
  // A character still incomplete at the end of the input becomes "?".
  void Finish(std::string& out);

 private:
  void Put(char32_t ch, std::string& out);

  bool at_start_ = true;  // the next character is the file's first
  char32_t partial_ = 0;
  int need_ = 0;          // continuation bytes still due
};

// The CP437 code of the Unicode character `ch`, 128-255 or '?' (the form
// Utf8ToCp437 gives a character outside ASCII).
unsigned char Cp437Form(char32_t ch);

}  // namespace pantrix
