// The opening screen shown once at start-up: the product name in dot
// lettering scrolling in from the right, the version, a short tune, a
// double frame with our credits, and a wait for a key.
#pragma once
#include <array>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The dot lettering of "PANTRIX": six rows of 34 columns, '#' a dot
// (drawn as character 2), '.' an empty cell.  The first and the last
// column both hold dots, so the lettering rests in exactly columns 15 to 48.
inline constexpr int kLetteringTop = 3;  // rows 3 to 8
inline constexpr int kLetteringWidth = 34;
inline constexpr std::array<std::string_view, 6> kLettering = {{
    "###...##..#..#.#####.###..###.#..#",
    "#..#.#..#.##.#...#...#..#..#..#..#",
    "#..#.#..#.#.##...#...#..#..#...##.",
    "###..####.#..#...#...###...#...##.",
    "#....#..#.#..#...#...#.#...#..#..#",
    "#....#..#.#..#...#...#..#.###.#..#",
}};
inline constexpr char kDot = '\x02';

// Each step of the scroll-in is shown for this long, so that the lettering
// is seen moving on a machine of today (63 steps, a little over a second).
inline constexpr double kScrollStepSeconds = 0.02;
// The final wait for a key.
inline constexpr double kOpeningWaitSeconds = 20;

// OPENSCR():
//   1. the screen cleared, the cursor hidden (it stays hidden);
//   2. for each of the 34 lettering columns, left to right: its dots drawn
//      at column 78 on rows 3 to 8, then rows 2-22, columns 2-78 scrolled
//      one column left (VSCROLL); then 29 more such scrolls: the lettering
//      rests in columns 15 to 48;
//   3. "version " + VERNO at row 5, column 53; our credits line at row 7,
//      column 53;
//   4. TWINK1; rows 10-24, columns 18-50 scrolled up 14 rows; TWINK2;
//   5. a double frame from row 1, column 1 to row 23, column 78;
//   6. the credits block centred in 74 columns from column 3 on rows 11,
//      14 to 17, 19 and 20; "-<PRESS ANY KEY>-" centred the same way on
//      row 22;
//   7. INKEY(20): a key (taken from the keyboard) or 20 seconds; the screen
//      cleared.
// A key pressed during steps 2 to 4 (the scroll-in and the tune) ends the
// opening screen at once: it is taken, as in step 7, and the screen
// cleared.
// Everything in the standard colour of the setting in force.
void OPENSCR(Session& s);

// The two phrases of the opening tune (TONE: hertz, clock ticks of
// 1/18.2 second); each lasts 24 ticks.  A key (taken) stops the phrase:
// true when one did.
bool TWINK1(Session& s);
bool TWINK2(Session& s);

}  // namespace pantrix
