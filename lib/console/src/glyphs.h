// Private helpers of the console library around the PC character set.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>

namespace console {

// The printable ASCII character that best stands in for a CP437 glyph on a
// terminal that cannot show Unicode (lines become + - | =, blocks #).
char AsciiLookAlike(std::uint8_t code);

// Decodes the UTF-8 character at the start of `bytes` into *ch.  Returns its
// length in bytes, 0 when `bytes` is empty or holds only the beginning of a
// character, -1 when the bytes are not valid UTF-8.
int DecodeUtf8(std::string_view bytes, char32_t* ch);

}  // namespace console
