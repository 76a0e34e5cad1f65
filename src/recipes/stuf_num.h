// STUF_NUM: the item-number picker of the recipe instructions editor, bound
// to F2 while the instructions are edited.
#pragma once
#include <string_view>

#include "core/session.h"

namespace pantrix {

// The message the instructions editor shows on row 24 while it runs, which
// STUF_NUM puts back.
inline constexpr const char* kInstructionsEditMessage =
    "F1 = HELP  ESC = EXIT(no save)  CTRL-W = EXIT(save)  F2 = Item Number";

// STUF_NUM(): runs inside MEMOEDIT (bind it with Console::SetKey to F2 for
// the editing only).  The cursor is hidden, the editor put in insert mode
// and the menu colour set; then the user picks a category (GET_CAT) and, in
// a double-line box (rows 9-23, columns 14-61), an entry of the master list
// ("1203 PEACHES ...", every record in item-number order), the highlight
// starting on the chosen category's row.  Enter on an item queues "@", its
// number and one blank as keys, which the memo editor then types at its
// cursor; a category row queues nothing and empties the key queue; Esc in
// either list queues nothing.  Afterwards the editing message is back on
// row 24, the colour in force on entry (the editor's highlight colour) is
// set again, area 5 (the recipe table) is selected, the box's screen area is
// restored and the cursor is visible at its place in the editor.
//
// `line` is the line of the text the cursor is in (MemoEditOptions::
// cursor_line).  When the ingredient-line matcher (item_match.h) finds the
// item it names, the category list starts on that item's category and the
// item list, when that category is chosen, on the item: Enter, Enter takes
// it.  A blank line, a line that already holds an item code, or one that
// names no item leaves both lists starting as above.
void STUF_NUM(Session& s, std::string_view line = "");

}  // namespace pantrix
