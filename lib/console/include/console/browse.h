// The table browse (DBEDIT): rows of a data source in a window, one column
// per cell function, the current cell highlighted, driven by the keyboard and
// by the caller's key function.
//
// The source's current row is the browse's current row: the browse moves the
// source as the user moves, and the key function sees (and may move) the
// same row.  Which rows there are and in which order (index order, filters,
// hidden deleted rows) is the source's business.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/screen.h"

namespace console {

// The rows a browse shows, in the source's order.  All moves are relative to
// the current row; the browse never needs to know how many rows there are.
class BrowseSource {
 public:
  virtual ~BrowseSource() = default;
  virtual void GoTop() = 0;     // to the first row
  virtual void GoBottom() = 0;  // to the last row
  // Moves n rows down (up for n < 0) and returns how many it moved, with
  // sign: fewer when the first or last row came first.  Stops ON the first or
  // last row, never past it.  Not called with 0.
  virtual long Skip(long n) = 0;
  // True when there is no current row because the pointer is past the last
  // one (a failed search leaves it there); the browse then goes to the last.
  virtual bool AtEof() = 0;
  // True when the source has no rows at all.  Must not move the pointer.
  virtual bool Empty() = 0;
  // Identifies the current row (a record number).  The browse compares it to
  // notice that the key function moved the pointer.
  virtual std::uint64_t Position() = 0;
};

struct BrowseColumn {
  // CP437; a ';' starts another heading line.
  std::string heading;
  // Cell width in columns; 0: the widest of the heading and the first row's
  // cell.  Cells are cut or padded with blanks to it.
  int width = 0;
  // The cell of the source's current row, formatted (picture applied), CP437.
  std::function<std::string()> cell;
};

struct BrowseOptions {
  Rect rect;                         // the window, headings included
  std::vector<BrowseColumn> columns; // REQUIRES: at least one
  // One CP437 character repeated across the window under the headings
  // (e.g. "\xCD"); empty: no separator row.
  std::string heading_separator;
  // Between two columns, on heading and data rows.
  std::string column_separator = " ";
  int first_column = 1;              // 1-based column highlighted at the start
};

// The key function's modes and answers (the numbers the system compares).
namespace browse {
inline constexpr int kIdle = 0;       // keys handled and none waiting
inline constexpr int kTop = 1;        // a move up past the first row
inline constexpr int kBottom = 2;     // a move down past the last row
inline constexpr int kEmpty = 3;      // the source has no rows
inline constexpr int kException = 4;  // a key the browse does not handle
inline constexpr int kClose = 0;      // end the browse
inline constexpr int kContinue = 1;   // go on (any answer but 0 and 2)
inline constexpr int kRedraw = 2;     // re-read the rows, redraw, go on
}  // namespace browse

// key_function(mode, column): column is the current column, 1-based.  The key
// that led to the call is console.LASTKEY() (for kTop and kBottom the move
// key itself).  Any other answer than 0 and 2 goes on; when the function
// moved the source's pointer and answers "go on", the window follows it.
using BrowseKeyFunction = std::function<int(int mode, int column)>;

// DBEDIT: runs the browse until the key function answers 0 (without one:
// until Esc or Enter).  Keys the browse handles: Up, Down, PgUp, PgDn,
// Ctrl-PgUp (first row), Ctrl-PgDn (last row), Left, Right, Home and End
// (first and last column in the window), Ctrl-Home and Ctrl-End (first and
// last column); when the columns are wider than the window, it scrolls
// sideways to the current one.  Every other key goes to the key function in
// mode 4.  The key function is called:
//   - in mode 0 (3 when the source is empty) once the browse has drawn the
//     window after moves or a redraw and no key is waiting (keys queued with
//     KEYBOARD or by the key function are handled first); not again until
//     another key has been handled;
//   - in mode 1 / 2 for a move past the first / last row (no move happens);
//   - in mode 4 for any other key.
// Drawing: headings and cells in the standard colour, the current cell in
// the enhanced colour, as in force at each redraw.  A redraw keeps the
// current row at its place in the window where the rows allow, and keeps
// the window full.  Waits with Console::WaitKey (F1/F2 procedures run).
// The browse leaves the cursor at the current cell.
void DBEDIT(Console& console, BrowseSource& source, const BrowseOptions& options,
            const BrowseKeyFunction& key_function);

}  // namespace console
