// The widget check: the console's interactive pieces on a real terminal,
// started as "console_check widgets".  A light-bar menu on kMenuRow offers
//   Fields  a READ over three fields (text "@!", number 5.2, date
//           "99/99/99"), then the values and how the READ ended
//   List    an ACHOICE over 40 items in a box, section headings unselectable
//   Browse  a DBEDIT over 50 rows x 4 columns (wider than its window) whose
//           key function writes its mode and column on kStatusRow
//   Memo    a MEMOEDIT of MemoText() (some 3 KiB in paragraphs) at line
//           length 70, then the text's length and first line
//   Quit    ends the program (so does Esc in the menu)
// Each piece starts from the same values and clears rows kWorkTop to
// kResultRow + 1 first; when it ends, its outcome stays on the two result
// rows (and its window as it was left) until the next piece starts.  The
// cursor is off except while a field or the memo editor takes typing.
// The end-to-end tests read the screen at the positions below.
#pragma once
#include <array>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/screen.h"

namespace widget_demo {

// --- Layout ---------------------------------------------------------------------
inline constexpr int kTitleRow = 0;
inline constexpr int kMenuRow = 1;
inline constexpr int kWorkTop = 2;
inline constexpr int kStatusRow = 21;  // the browse's key function, the memo editor's help
inline constexpr int kResultRow = 22;  // "READ ended ...", "ACHOICE returned ..." ...
inline constexpr int kResult2Row = 23;
// Row 24 is the menu's message row.

// Fields: labels at kLabelCol, entry areas at kFieldCol.
inline constexpr int kLabelCol = 4;
inline constexpr int kFieldCol = 12;
inline constexpr int kNameRow = 4;
inline constexpr int kPriceRow = 6;
inline constexpr int kDateRow = 8;
inline constexpr std::string_view kNameStart = "apples              ";  // 20 columns, "@!"
inline constexpr double kPriceStart = 1.25;                             // width 5, 2 decimals
inline constexpr int kDateStart[3] = {2026, 3, 15};                     // shown 03/15/26

// The pick list: a single box around the window, item 1 at the start.
inline constexpr console::Rect kListWindow{4, 30, 13, 51};
inline constexpr std::array<std::string_view, 40> kListItems = {
    "-- Fruit --",  "Apples",   "Bananas", "Cherries",    "Dates",
    "Grapes",       "Lemons",   "Oranges", "Pears",       "-- Vegetables --",
    "Beans",        "Carrots",  "Garlic",  "Leeks",       "Onions",
    "Peas",         "Potatoes", "Spinach", "-- Dairy --", "Butter",
    "Cheese",       "Cream",    "Eggs",    "Milk",        "Yogurt",
    "-- Bakery --", "Bagels",   "Bread",   "Muffins",     "Rolls",
    "-- Pantry --", "Flour",    "Honey",   "Oats",        "Pasta",
    "Rice",         "Salt",     "Sugar",   "Tea",         "-- End of list --"};
// Items starting with "--" cannot be chosen.
constexpr bool ListItemSelectable(std::string_view item) { return !item.starts_with("--"); }

// The browse: headings on two lines ("Unit;price"), a separator row, then
// kBrowseRows data rows from kBrowseDataTop.  Columns: No (3), Name (20),
// Aisle (10), Unit price (8), separated by a bar: 44 columns in a window of
// 40, so the last column only shows once the window has scrolled sideways.
inline constexpr console::Rect kBrowseRect{3, 2, 17, 41};
inline constexpr int kBrowseDataTop = 6;
inline constexpr int kBrowseRows = 12;
inline constexpr int kBrowseRowCount = 50;

// The memo editor: a double box around the window, wrapping at 70.
inline constexpr console::Rect kMemoWindow{3, 4, 17, 75};
inline constexpr int kMemoLineLength = 70;

// The paragraphs of the memo editor's text (ASCII, single blanks).
inline constexpr std::array<std::string_view, 8> kMemoParagraphs = {
    "A typewriter rings a small bell a few characters before the right margin, and the typist "
    "decides where the line ends: finish the word, break it with a hyphen, or throw the "
    "carriage back at once. Every line end on the page is a decision somebody made by hand, "
    "and a page retyped with wider margins has to be typed again from the first letter to the "
    "last, because the old line ends are part of the paper and cannot be moved.",
    "Word wrap changed that bargain. The writer presses the return key only where a paragraph "
    "ends, and the editor breaks every other line at the last blank that still fits. Change "
    "the width and the lines flow again, each paragraph reformed as a whole, so a text written "
    "for a narrow window reads just as well in a wide one and nothing needs to be retyped "
    "when the layout of the screen or of the printed page changes later on.",
    "The rule itself is short. A line takes the characters that fit in the line length. When "
    "the first character that does not fit is a blank, the line breaks there and the blank is "
    "used up by the break. Otherwise the line breaks after its last blank, and a single word "
    "longer than a whole line is cut at the line length so that it cannot push the window "
    "sideways. The screen and the printer follow the same rule, so both show the same lines.",
    "Keys move through such a text by what they name. Home goes to the start of the line the "
    "cursor is on and End to its end; a word left and a word right jump over blanks and line "
    "ends alike; the top and the end of the window stay where the window is, while the pages "
    "go a whole window up or down. A key that only moves never changes a single character of "
    "the text, however often it is pressed and in whatever order the keys arrive.",
    "Two ways out are always there. One keeps everything that was typed and hands the new text "
    "back to whoever asked for it. The other forgets every change since the editor opened and "
    "returns the text exactly as it was, byte for byte, line end for line end, which is what a "
    "user expects from the key that cancels: nothing typed by mistake survives it, and nothing "
    "that was there before is lost on the way out either.",
    "A long text is no harder than a short one. The window shows a few lines of it at a time "
    "and scrolls as the cursor moves past its top or its bottom, and an edit in the middle "
    "wraps only the lines it touches until a line starts where one started before. Typing "
    "into a text of many pages therefore feels as quick as typing into a single line.",
    "Tabs are the one exception to a character taking one column. A tab advances to the next "
    "stop, a fixed number of columns apart, and counts for as many columns as it covers when "
    "a line is measured against the line length. Typed into the editor, the tab key writes "
    "blanks up to the next stop instead, so that the text looks the same wherever it is shown "
    "later, whatever tab size another program happens to assume for it.",
    "Older files sometimes carry soft line ends of their own, written by an editor that stored "
    "its wrapped lines as it showed them. Those marks are not where the writer pressed the "
    "return key, so they are dropped when the text is loaded and the paragraph is wrapped anew "
    "at the current line length. The hard line ends stay exactly where they were, and a "
    "paragraph that was typed as one paragraph stays one paragraph from then on."};

// The text the memo editor starts with: the paragraphs with hard line ends
// (CR LF) between them and an empty line after each but the last.
inline std::string MemoText() {
  std::string text;
  for (std::string_view p : kMemoParagraphs) {
    if (!text.empty()) text += "\r\n\r\n";
    text += p;
  }
  return text;
}

// The program: the menu and the pieces on `backend`; returns 0.
int Run(console::Backend& backend);

}  // namespace widget_demo
