// Helpers for tests of anything that draws on the console: the screen read
// back as text and as colour letters, and a console over a headless backend.
#pragma once
#include <map>
#include <string>
#include <vector>

#include "console/attr.h"
#include "console/console.h"
#include "console/headless.h"
#include "console/screen.h"

namespace console {

// Rows top..bottom (inclusive, clipped to the screen) as UTF-8 with the
// CP437 glyphs decoded, trailing blanks removed.
std::vector<std::string> ScreenRows(const Screen& screen, int top, int bottom);
std::string ScreenRow(const Screen& screen, int row);
// Every row as ScreenRows gives it, each followed by "\n": the whole screen
// as one text to search.
std::string ScreenLines(const Screen& screen);
// The `len` cells from (row, col) as UTF-8, blanks kept.
std::string ScreenText(const Screen& screen, int row, int col, int len);

// Rows top..bottom as one letter per cell: legend[attr], '?' for an
// attribute the legend lacks.  All 80 columns (no trimming), or the columns
// left..right.
std::vector<std::string> AttrRows(const Screen& screen, int top, int bottom,
                                  const std::map<Attr, char>& legend, int left = 0,
                                  int right = Screen::kCols - 1);

// A console over a headless backend, for tests of widgets and features:
//   HeadlessConsole hc;  hc.backend.Type("abc\r");  RunTheThing(hc.console);
struct HeadlessConsole {
  HeadlessBackend backend;
  Console console{backend};
};

}  // namespace console
