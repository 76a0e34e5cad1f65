// The 80x25 cell grid.  Every drawing call clips its rectangle to the screen
// first, so callers may pass any coordinates.
#include "console/screen.h"

#include <algorithm>

namespace console {
namespace {

// The rectangle clipped to the screen; false when nothing of it is left
// (including rectangles whose corners are the wrong way round).
bool Clip(const Rect& r, Rect* out) {
  // All four edges are inclusive. Rows -2 to 5 and columns 70 to 90 become rows 0 to 5 and columns
  // 70 to 79.
  Rect c{std::max(r.top, 0), std::max(r.left, 0), std::min(r.bottom, Screen::kRows - 1),
         std::min(r.right, Screen::kCols - 1)};
  if (c.top > c.bottom || c.left > c.right) return false;
  *out = c;
  return true;
}

bool OnScreen(int row, int col) {
  return row >= 0 && row < Screen::kRows && col >= 0 && col < Screen::kCols;
}

}  // namespace

Screen::Screen() { cells_.fill(Cell{}); }

// Cells lie row after row, so row 1, column 5 is index 85. There is no range check here: each
// caller clips or tests its coordinates first.
const Cell& Screen::At(int row, int col) const { return cells_[row * kCols + col]; }
Cell& Screen::At(int row, int col) { return cells_[row * kCols + col]; }

void Screen::Put(int row, int col, std::string_view text, Attr attr) {
  if (row < 0 || row >= kRows) return;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const int c = col + static_cast<int>(i);
    if (c >= kCols) break;
    // Characters left of the screen are skipped but still use up their column: "ABCD" at column -2
    // shows C at 0 and D at 1.
    if (c < 0) continue;
    At(row, c) = Cell{static_cast<std::uint8_t>(text[i]), attr};
  }
  Written(row, row);
}

// Expects a rectangle that is already clipped, and does not call Written; the callers do that once
// for everything they changed.
void Screen::FillClipped(const Rect& c, std::uint8_t ch, Attr attr) {
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int col = c.left; col <= c.right; ++col) At(row, col) = Cell{ch, attr};
  }
}

void Screen::Fill(const Rect& r, std::uint8_t ch, Attr attr) {
  Rect c;
  if (!Clip(r, &c)) return;
  FillClipped(c, ch, attr);
  Written(c.top, c.bottom);
}

// The first eight frame characters run clockwise from the top left corner: corner, top, corner,
// right, corner, bottom, corner, left. The ninth fills the inside. Positions come from the
// unclipped rectangle, so an edge beyond the screen is not drawn instead of moving to the border.
void Screen::Box(const Rect& r, std::string_view frame, Attr attr) {
  if (r.top > r.bottom || r.left > r.right) return;
  // A frame string shorter than 8 characters leaves the missing parts blank.
  auto part = [&](std::size_t i) -> std::uint8_t {
    return i < frame.size() ? static_cast<std::uint8_t>(frame[i]) : ' ';
  };
  auto put = [&](int row, int col, std::uint8_t ch) {
    if (OnScreen(row, col)) At(row, col) = Cell{ch, attr};
  };
  Rect inside;
  // With only eight characters the inside keeps what it showed. A box of fewer than three rows or
  // columns has no inside.
  if (frame.size() > 8 && r.bottom - r.top >= 2 && r.right - r.left >= 2 &&
      Clip(Rect{r.top + 1, r.left + 1, r.bottom - 1, r.right - 1}, &inside)) {
    FillClipped(inside, part(8), attr);
  }
  // The order settles what a flat box shows: later parts overwrite earlier ones, so in a box of
  // one row the top edge wins over the bottom, and a box of one cell shows the top left corner.
  for (int row = r.top + 1; row < r.bottom; ++row) {
    put(row, r.left, part(7));
    put(row, r.right, part(3));
  }
  for (int col = r.left + 1; col < r.right; ++col) {
    put(r.bottom, col, part(5));
    put(r.top, col, part(1));
  }
  put(r.bottom, r.left, part(6));
  put(r.bottom, r.right, part(4));
  put(r.top, r.right, part(2));
  put(r.top, r.left, part(0));
  Rect c;
  if (Clip(r, &c)) Written(c.top, c.bottom);
}

// A positive n moves the contents up, a negative one down; 0, or a distance of the full height or
// more, blanks the whole rectangle.
void Screen::Scroll(const Rect& r, int n, Attr attr) {
  Rect c;
  if (!Clip(r, &c)) return;
  const int height = c.bottom - c.top + 1;
  const int width = c.right - c.left + 1;
  if (n == 0 || n >= height || -n >= height) {
    FillClipped(c, ' ', attr);
  } else if (n > 0) {
    // Goes from the top down so that each row is read before it is overwritten. With n = 1 on rows
    // 2 to 5, row 3 goes to 2, 4 to 3 and 5 to 4, and row 5 is blanked.
    for (int row = c.top; row <= c.bottom - n; ++row) {
      std::copy_n(&At(row + n, c.left), width, &At(row, c.left));
    }
    FillClipped(Rect{c.bottom - n + 1, c.left, c.bottom, c.right}, ' ', attr);
  } else {
    const int m = -n;
    // Moving down needs the opposite order, from the bottom up, for the same reason.
    for (int row = c.bottom; row >= c.top + m; --row) {
      std::copy_n(&At(row - m, c.left), width, &At(row, c.left));
    }
    FillClipped(Rect{c.top, c.left, c.top + m - 1, c.right}, ' ', attr);
  }
  Written(c.top, c.bottom);
}

// The sideways counterpart of Scroll: a positive n moves the contents left, a negative one right,
// measured against the width of the clipped rectangle.
void Screen::VScroll(const Rect& r, int n, Attr attr) {
  Rect c;
  if (!Clip(r, &c)) return;
  const int width = c.right - c.left + 1;
  if (n == 0 || n >= width || -n >= width) {
    FillClipped(c, ' ', attr);
    Written(c.top, c.bottom);
    return;
  }
  for (int row = c.top; row <= c.bottom; ++row) {
    Cell* line = &At(row, c.left);
    if (n > 0) {
      std::copy(line + n, line + width, line);
      std::fill(line + width - n, line + width, Cell{' ', attr});
    } else {
      const int m = -n;
      // Source and target overlap with the target further right, so the copy has to start at the
      // right end.
      std::copy_backward(line, line + width - m, line + width);
      std::fill(line, line + m, Cell{' ', attr});
    }
  }
  Written(c.top, c.bottom);
}

SavedRegion Screen::Save(const Rect& r) const {
  SavedRegion saved;
  if (!Clip(r, &saved.rect)) {
    // A rectangle that ends before it begins marks an empty save; Restore fails to clip it and
    // does nothing.
    saved.rect = Rect{0, 0, -1, -1};
    return saved;
  }
  const Rect& c = saved.rect;
  // The cells are stored row by row, the order in which Restore reads them back.
  saved.cells.reserve(static_cast<std::size_t>((c.bottom - c.top + 1) * (c.right - c.left + 1)));
  for (int row = c.top; row <= c.bottom; ++row) {
    for (int col = c.left; col <= c.right; ++col) saved.cells.push_back(At(row, col));
  }
  return saved;
}

void Screen::Restore(const SavedRegion& saved) {
  Rect c;
  if (!Clip(saved.rect, &c) || c != saved.rect) return;  // not made by Save
  const std::size_t width = static_cast<std::size_t>(c.right - c.left + 1);
  std::size_t i = 0;
  // The count of saved cells limits both loops: if there are fewer than the rectangle needs, the
  // remaining cells keep what they show.
  for (int row = c.top; row <= c.bottom && i < saved.cells.size(); ++row) {
    for (std::size_t col = 0; col < width && i < saved.cells.size(); ++col, ++i) {
      At(row, c.left + static_cast<int>(col)) = saved.cells[i];
    }
  }
  Written(c.top, c.bottom);
}

// Coordinates off the screen move to the nearest edge: row 30, column -1 becomes row 24, column 0.
void Screen::SetCursor(int row, int col) {
  cursor_row_ = std::clamp(row, 0, kRows - 1);
  cursor_col_ = std::clamp(col, 0, kCols - 1);
}

// One raw byte per cell without its attribute, so a valid row gives exactly 80 characters,
// trailing blanks included; a row off the screen gives an empty string.
std::string Screen::RowText(int row) const {
  std::string text;
  if (row < 0 || row >= kRows) return text;
  text.reserve(kCols);
  for (int col = 0; col < kCols; ++col) text += static_cast<char>(At(row, col).ch);
  return text;
}

}  // namespace console
