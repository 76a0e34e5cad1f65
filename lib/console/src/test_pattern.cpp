// The console check screen.  Glyphs and colour samples sit at the positions
// test_pattern.h gives, so a test can find each one without parsing.
#include "console/test_pattern.h"

#include <cstdio>
#include <string>

namespace console::test_pattern {

void Draw(Console& console) {
  console.SETCOLOR("W/N,N/W,,,W/N");
  console.Clear();
  console.SetCursorOn(false);
  Screen& s = console.screen();
  s.Put(kTitleRow, 0, "Console check: every glyph, every colour, and the number of each key.",
        MakeAttr(15, 0));
  for (int code = 0; code < 256; ++code) {
    // One label per 32 glyphs, giving the row's first code in hex: code 64 starts the row labelled
    // "40".
    if (code % 32 == 0) {
      char label[8];
      std::snprintf(label, sizeof label, "%02X", code);
      s.Put(GlyphRow(code), 0, label, MakeAttr(7, 0));
    }
    s.At(GlyphRow(code), GlyphCol(code)) = Cell{static_cast<std::uint8_t>(code), MakeAttr(7, 0)};
  }
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      // The digit is the foreground number in hex, with a blank on each side to show the
      // background; it therefore sits one column right of ColorCol(fg).
      const char sample[4] = {' ', "0123456789ABCDEF"[fg], ' ', '\0'};
      s.Put(ColorRow(bg), ColorCol(fg), sample, MakeAttr(fg, bg));
    }
  }
  s.Box(Rect{kBoxTop, 0, kBoxTop + 2, 17}, kSingleFrame, MakeAttr(7, 0));
  s.Put(kBoxTop + 1, 2, "single frame", MakeAttr(7, 0));
  s.Box(Rect{kBoxTop, 20, kBoxTop + 2, 37}, kDoubleFrame, MakeAttr(14, 1));
  s.Put(kBoxTop + 1, 22, "double frame", MakeAttr(14, 1));
  // Eight equal border characters, then a ninth that fills the inside.
  s.Box(Rect{kBoxTop, 40, kBoxTop + 2, 57}, "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xB0", MakeAttr(10, 0));
  s.Put(kHelpRow, 0, "Press keys to see their numbers; Q quits.", MakeAttr(7, 0));
  s.At(0, Screen::kCols - 1) = Cell{kCornerMark, kCornerAttr};
  s.At(Screen::kRows - 1, Screen::kCols - 1) = Cell{kCornerMark, kCornerAttr};
  console.Say(kKeyRow, 0, "Key: none");
}

// Shows one key as code, kind and running count. The kind is needed because codes overlap:
// Ctrl-End and Ctrl-W both give 23.
void ShowKey(Console& console, const KeyEvent& k, int count) {
  const char* kind = k.physical == Physical::kNamed        ? "named"
                     : k.physical == Physical::kCtrlLetter ? "ctrl"
                                                           : "char";
  char text[64];
  std::snprintf(text, sizeof text, "Key: %d %s #%d", k.code, kind, count);
  // Without clearing, "Key: 23 ctrl #3" over "Key: 23 named #2" would keep the old last character
  // and read "#32".
  console.ClearEol(kKeyRow, 0);
  console.Say(kKeyRow, 0, text);
}

int Run(Console& console) {
  Draw(console);
  for (int count = 1;; ++count) {
    const KeyEvent k = console.WaitKey();
    // The key is shown before the quit test, so the quitting key is displayed and counted too.
    ShowKey(console, k, count);
    if (k.code == kQuitKey) {
      // No further WaitKey follows, so the last row is sent out here.
      console.Refresh();
      return 0;
    }
  }
}

}  // namespace console::test_pattern
