// The pick list (ACHOICE): a window over a list of texts, one highlighted;
// the user moves the highlight and chooses an item.
//
// Drawing: one item per row of the window, cut or padded to its width; the
// highlighted item in the enhanced colour, the other selectable items in the
// standard colour, items that cannot be chosen in the unselected colour.
// Rows below the last item are blank.  The window scrolls to keep the
// highlight in view.  Items that cannot be chosen are never highlighted.
//
// Keys the list always handles:
//   Up, Down                 previous, next selectable item
//   PgUp, PgDn               one window up, down
//   Home, Ctrl-PgUp          first selectable item
//   End, Ctrl-PgDn           last selectable item
//   Ctrl-Home, Ctrl-End      first, last selectable item in the window
// Without a key function:
//   Enter chooses the highlighted item; Esc, Left and Right end the list
//   with 0 (LASTKEY() tells which); a character moves the highlight to the
//   next selectable item whose first non-blank character it is (letters in
//   either case, searching on from the highlight and round to the top);
//   other keys are ignored.
// With a key function, it is called
//   - with kException for every other key (Enter and Esc included),
//   - with kTop or kBottom when Up/PgUp/Home or Down/PgDn/End find no item
//     further that way,
//   - with kIdle after each key the list handled itself,
//   - with kNoItem for every key while no item can be chosen,
// and gets the highlighted item (1-based; 0 with kNoItem) and its row in the
// window (0-based).  LASTKEY() is the key.  Its answer: kAbort ends the list
// with 0, kSelect ends it with the highlighted item, kGoto moves to the next
// item starting with LASTKEY() (as above) and goes on, anything else goes on.
// Keys assigned with Console::SetKey run while the list waits.  The cursor is
// left as it was.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"

namespace console {

enum class PickMode { kIdle = 0, kTop = 1, kBottom = 2, kNoItem = 3, kException = 4 };

// Answers of a key function.
namespace pick_answer {
inline constexpr int kAbort = 0;
inline constexpr int kSelect = 1;
inline constexpr int kContinue = 2;
inline constexpr int kGoto = 3;
}  // namespace pick_answer

// (mode, highlighted item 1-based, its window row 0-based) -> answer.
using PickKeyFunction = std::function<int(PickMode mode, int item, int row)>;

struct PickListOptions {
  std::vector<bool> selectable;  // one flag per item; empty (or short): the rest can be chosen
  PickKeyFunction key_function;  // empty: the list's own keys only
  int first_item = 1;            // highlighted at the start; out of range: the nearest end
  int first_row = 0;             // the window row it starts on, where the list allows
};

// Runs the list in `window` (corners inclusive) over `items` (CP437).
// Returns the chosen item's number (1-based) or 0.  With no item that can be
// chosen and no key function it returns 0 at once.
int ACHOICE(Console& console, const Rect& window, const std::vector<std::string>& items,
            const PickListOptions& options = {});

}  // namespace console
