// The console check screen: every CP437 glyph, every colour, both box
// styles, and the number of each key pressed.  A diagnostic for trying a
// terminal by hand and the screen the end-to-end tests read back.
#pragma once
#include <cstdint>

#include "console/console.h"

namespace console::test_pattern {

// Where things are (row, column); the tests read the screen there.
inline constexpr int kTitleRow = 0;
constexpr int GlyphRow(int code) { return 2 + code / 32; }   // rows 2-9
constexpr int GlyphCol(int code) { return 4 + (code % 32) * 2; }
constexpr int ColorRow(int bg) { return 11 + bg; }            // rows 11-18
constexpr int ColorCol(int fg) { return 4 + fg * 4; }         // 3 cells " X "
inline constexpr int kBoxTop = 20;                            // rows 20-22
inline constexpr int kKeyRow = 23;
inline constexpr int kHelpRow = 24;
inline constexpr int kQuitKey = 'Q';
// A mark (CP437 254 in kCornerAttr) in the top-right and bottom-right
// corners, the cells terminals find hardest to draw.
inline constexpr std::uint8_t kCornerMark = 0xFE;
inline constexpr Attr kCornerAttr = MakeAttr(15, 4);

// Draws the whole check screen (cursor off).
void Draw(Console& console);

// Shows key `k`, the `count`-th pressed, on kKeyRow as
// "Key: <code> <named|ctrl|char> #<count>".
void ShowKey(Console& console, const KeyEvent& k, int count);

// Draws the screen, then echoes every key until Q; returns 0.
int Run(Console& console);

}  // namespace console::test_pattern
