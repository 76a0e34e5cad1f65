// PRN_SCTCH: Menus, "Scratch Sheet" -- a blank form for planning five days
// by hand: a header with the columns of a menu entry, then one block per
// day with a line each for the main dish, vegetable, side dish and dessert.
#pragma once
#include <array>
#include <string_view>

#include "calendar/date.h"
#include "core/session.h"

namespace pantrix {

// The ten texts of the form, in the order the sheet names them.
struct ScratchTexts {
  static constexpr std::string_view kBorder =
      "+--------------------------------------------------------------+";
  static constexpr std::string_view kTitle =
      "|                      MENU SCRATCH SHEET                      |";
  static constexpr std::string_view kColumns =
      "|  DATE  |  DAY  |           ITEM           |  RFILE  |  RNUM  |";
  static constexpr std::string_view kEmptyRow =
      "|        |       |                          |         |        |";
  static constexpr std::array<std::string_view, 4> kCourses = {
      "|main dish", "|vegetable", "|side dish", "| dessert "};
  static constexpr std::string_view kBlockRule =
      "+---------+--------------------------------------------------------------+";
  static constexpr std::string_view kCourseRule =
      "|         +--------------------------------------------------------------+";
};

// Asks for the device (WCH_DEV) and prints the sheet: on the printer with a
// left margin of 6 ("Sending SCRATCH SHEET to printer."), into a file
// (proposed SYS_DRV\SCRATCH.TXT, 6400 bytes free on the current drive) or on
// the screen block by block, with margin 0.  The header (rows 2 to 6) stands
// ten columns right of the blocks, which start at rows 8, 18, 28, 38 and 48
// (on the screen the first under the header, each further one alone at the
// top).  Returns -1 when nothing was printed (Esc at the device question,
// printer not ready, too little space, no file name), 1 otherwise.
int PRN_SCTCH(Session& s);

// The sheet once the device is known (1, 2 or 3); PRN_SCTCH's results
// but -1 for Esc at the device question.  With a `first` day (not blank)
// the five blocks are dated: each block's first line carries its day
// (first, first + 1, ...) as MM/DD/YY in the DATE column and the first
// three letters of its name under DAY.
int PrintScratchSheet(Session& s, int device, calendar::Date first = {});

}  // namespace pantrix
