// Colour attributes: the DOS attribute byte, foreground 0-15 in the low
// nibble (8-15 bright), background 0-7 in bits 4-6.  DOS colour order:
// 0 black N, 1 blue B, 2 green G, 3 cyan BG, 4 red R, 5 magenta RB,
// 6 brown GR, 7 white W.
#pragma once
#include <cstdint>

namespace console {

using Attr = std::uint8_t;

constexpr Attr MakeAttr(int fg, int bg) {
  return static_cast<Attr>(((bg & 0x07) << 4) | (fg & 0x0F));
}
constexpr int Foreground(Attr a) { return a & 0x0F; }
constexpr int Background(Attr a) { return (a >> 4) & 0x07; }

inline constexpr Attr kDefaultAttr = MakeAttr(7, 0);  // W/N
inline constexpr Attr kReverseAttr = MakeAttr(0, 7);  // N/W

}  // namespace console
