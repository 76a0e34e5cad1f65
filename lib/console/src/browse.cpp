// DBEDIT: the table browse (browse.h).
//
// Window layout, top to bottom: the heading lines (as many as the column with
// the most ';'-separated lines), the heading separator row (when there is a
// separator), then the data rows.  Columns run from the first visible one
// rightwards as far as they fit, each followed by the column separator.
//
// The browse keeps no rows of its own: every redraw walks the source from
// the row at the window's top, then steps back to the current row, so what
// the window shows is always what the source holds now.
#include "console/browse.h"

#include <algorithm>

#include "console/keys.h"

namespace console {

namespace {

std::vector<std::string> HeadingLines(const std::string& heading) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (true) {
    std::size_t semi = heading.find(';', start);
    lines.push_back(heading.substr(start, semi == std::string::npos ? std::string::npos : semi - start));
    if (semi == std::string::npos) return lines;
    start = semi + 1;
  }
}

std::string Fit(std::string s, int width) {
  s.resize(static_cast<std::size_t>(std::max(0, width)), ' ');
  return s;
}

bool IsMoveKey(int code) {
  switch (code) {
    case key::kUp: case key::kDown: case key::kPgUp: case key::kPgDn:
    case key::kCtrlPgUp: case key::kCtrlPgDn: case key::kLeft: case key::kRight:
    case key::kHome: case key::kEnd: case key::kCtrlHome: case key::kCtrlEnd:
      return true;
    default:
      return false;
  }
}

class Browser {
 public:
  Browser(Console& console, BrowseSource& source, const BrowseOptions& options,
          const BrowseKeyFunction& key_function)
      : con_(console), src_(source), opt_(options), fn_(key_function) {
    const int count = static_cast<int>(opt_.columns.size());
    col_ = std::clamp(opt_.first_column - 1, 0, std::max(0, count - 1));
    for (const BrowseColumn& c : opt_.columns) {
      headings_.push_back(HeadingLines(c.heading));
      heading_lines_ = std::max(heading_lines_, static_cast<int>(headings_.back().size()));
    }
    data_top_ = opt_.rect.top + heading_lines_ + (opt_.heading_separator.empty() ? 0 : 1);
    rows_ = std::max(1, opt_.rect.bottom - data_top_ + 1);
    MeasureColumns();
  }

  void Run();

 private:
  void MeasureColumns();
  int WindowWidth() const { return opt_.rect.right - opt_.rect.left + 1; }
  int Separator() const { return static_cast<int>(opt_.column_separator.size()); }
  int LastVisible() const;
  void ShowColumn();
  void Refresh();
  void DrawHeadings();
  void DrawRow(int r, bool current);
  void BlankRow(int r);
  int MoveRow(int code);   // browse::kTop / kBottom when the move hit an end, else -1
  void MoveColumn(int code);
  // Calls the key function; false when it closed the browse.
  bool Call(int mode, bool* idle_due);

  Console& con_;
  BrowseSource& src_;
  const BrowseOptions& opt_;
  const BrowseKeyFunction& fn_;
  std::vector<std::vector<std::string>> headings_;
  std::vector<int> widths_;
  int heading_lines_ = 0;
  int data_top_ = 0;  // screen row of the first data row
  int rows_ = 1;      // data rows in the window
  int row_ = 0;       // the current row's place among the data rows
  int col_ = 0;       // current column, 0-based
  int first_col_ = 0; // leftmost column shown
  bool empty_ = false;
};

void Browser::MeasureColumns() {
  const bool have_row = !src_.Empty() && !src_.AtEof();
  for (std::size_t i = 0; i < opt_.columns.size(); ++i) {
    int w = opt_.columns[i].width;
    if (w <= 0) {
      for (const std::string& h : headings_[i]) w = std::max(w, static_cast<int>(h.size()));
      if (have_row && opt_.columns[i].cell) w = std::max(w, static_cast<int>(opt_.columns[i].cell().size()));
      w = std::max(w, 1);
    }
    widths_.push_back(w);
  }
}

int Browser::LastVisible() const {
  int used = widths_[static_cast<std::size_t>(first_col_)];
  int last = first_col_;
  while (last + 1 < static_cast<int>(widths_.size()) &&
         used + Separator() + widths_[static_cast<std::size_t>(last + 1)] <= WindowWidth()) {
    ++last;
    used += Separator() + widths_[static_cast<std::size_t>(last)];
  }
  return last;
}

void Browser::ShowColumn() {
  if (col_ < first_col_) first_col_ = col_;
  while (col_ > LastVisible()) ++first_col_;
}

void Browser::DrawHeadings() {
  Screen& s = con_.screen();
  const Attr attr = con_.colors().standard;
  const Rect& r = opt_.rect;
  const int last = LastVisible();
  for (int line = 0; line < heading_lines_; ++line) {
    std::string row;
    for (int c = first_col_; c <= last; ++c) {
      if (c > first_col_) row += opt_.column_separator;
      const auto& lines = headings_[static_cast<std::size_t>(c)];
      row += Fit(line < static_cast<int>(lines.size()) ? lines[static_cast<std::size_t>(line)] : "",
                 widths_[static_cast<std::size_t>(c)]);
    }
    s.Put(r.top + line, r.left, Fit(row, WindowWidth()), attr);
  }
  if (!opt_.heading_separator.empty()) {
    s.Put(r.top + heading_lines_, r.left,
          std::string(static_cast<std::size_t>(WindowWidth()), opt_.heading_separator[0]), attr);
  }
}

void Browser::DrawRow(int r, bool current) {
  Screen& s = con_.screen();
  const Attr normal = con_.colors().standard;
  const Rect& rect = opt_.rect;
  const int y = data_top_ + r;
  int x = rect.left;
  s.Put(y, rect.left, std::string(static_cast<std::size_t>(WindowWidth()), ' '), normal);
  const int last = LastVisible();
  for (int c = first_col_; c <= last; ++c) {
    const auto ci = static_cast<std::size_t>(c);
    if (c > first_col_) {
      s.Put(y, x, opt_.column_separator, normal);
      x += Separator();
    }
    // A single column wider than the window is cut at its right edge.
    const int width = std::min(widths_[ci], rect.right - x + 1);
    const std::string text = opt_.columns[ci].cell ? opt_.columns[ci].cell() : std::string();
    const bool highlight = current && c == col_;
    s.Put(y, x, Fit(text, width), highlight ? con_.colors().enhanced : normal);
    if (highlight) con_.SetPos(y, x);
    x += widths_[ci];
  }
}

void Browser::BlankRow(int r) {
  con_.screen().Put(data_top_ + r, opt_.rect.left, std::string(static_cast<std::size_t>(WindowWidth()), ' '),
                    con_.colors().standard);
}

void Browser::Refresh() {
  ShowColumn();
  DrawHeadings();
  empty_ = src_.Empty();
  if (empty_) {
    for (int r = 0; r < rows_; ++r) BlankRow(r);
    con_.SetPos(data_top_, opt_.rect.left);
    return;
  }
  if (src_.AtEof()) src_.GoBottom();
  // Keep the current row at its place, unless that would leave blank rows
  // at the bottom while rows above could fill the window.
  int want = std::clamp(row_, 0, rows_ - 1);
  const int need_below = rows_ - 1 - want;
  long below = need_below > 0 ? src_.Skip(need_below) : 0;
  if (below > 0) src_.Skip(-below);
  if (below < need_below) want = rows_ - 1 - static_cast<int>(below);
  long above = want > 0 ? -src_.Skip(-want) : 0;
  row_ = static_cast<int>(above);
  // Now on the top row of the window.
  int last = 0;
  for (int r = 0; r < rows_; ++r) {
    if (r > 0 && src_.Skip(1) != 1) {
      for (int b = r; b < rows_; ++b) BlankRow(b);
      break;
    }
    DrawRow(r, r == row_);
    last = r;
  }
  if (last != row_) src_.Skip(row_ - last);
}

int Browser::MoveRow(int code) {
  switch (code) {
    case key::kDown:
      if (src_.Skip(1) != 1) return browse::kBottom;
      ++row_;
      break;
    case key::kUp:
      if (src_.Skip(-1) != -1) return browse::kTop;
      --row_;
      break;
    case key::kPgDn:
      if (src_.Skip(rows_) == 0) return browse::kBottom;
      break;
    case key::kPgUp:
      if (src_.Skip(-rows_) == 0) return browse::kTop;
      break;
    case key::kCtrlPgDn:
      if (src_.Skip(1) == 0) return browse::kBottom;
      src_.GoBottom();
      row_ = rows_ - 1;
      break;
    case key::kCtrlPgUp:
      if (src_.Skip(-1) == 0) return browse::kTop;
      src_.GoTop();
      row_ = 0;
      break;
    default:
      break;
  }
  return -1;
}

void Browser::MoveColumn(int code) {
  const int count = static_cast<int>(widths_.size());
  switch (code) {
    case key::kLeft: if (col_ > 0) --col_; break;
    case key::kRight: if (col_ + 1 < count) ++col_; break;
    case key::kHome: col_ = first_col_; break;
    case key::kEnd: col_ = LastVisible(); break;
    case key::kCtrlHome: col_ = 0; break;
    case key::kCtrlEnd: col_ = count - 1; break;
    default: break;
  }
}

bool Browser::Call(int mode, bool* idle_due) {
  if (!fn_) return true;
  const bool was_empty = empty_;
  const std::uint64_t before = was_empty ? 0 : src_.Position();
  const int answer = fn_(mode, col_ + 1);
  if (answer == browse::kClose) return false;
  if (answer == browse::kRedraw) {
    Refresh();
    // After a redraw asked for by the idle call itself, the next idle call
    // waits for a key, so a function that always redraws cannot spin.
    *idle_due = mode != browse::kIdle && mode != browse::kEmpty;
    return true;
  }
  // "Go on": the window follows a pointer the function moved.
  const bool now_empty = src_.Empty();
  if (now_empty != was_empty || (!now_empty && (src_.AtEof() || src_.Position() != before))) Refresh();
  return true;
}

void Browser::Run() {
  Refresh();
  bool idle_due = true;
  while (true) {
    KeyEvent k;
    if (idle_due) {
      k = con_.WaitKeyFor(0);
      if (k.code == 0) {
        idle_due = false;
        if (!Call(empty_ ? browse::kEmpty : browse::kIdle, &idle_due)) return;
        continue;
      }
    } else {
      k = con_.WaitKey();
    }
    if (!fn_ && (k.code == key::kEsc || k.code == key::kEnter)) return;
    if (!IsMoveKey(k.code)) {
      if (!Call(browse::kException, &idle_due)) return;
      continue;
    }
    int hit = -1;
    if (!empty_) {
      hit = MoveRow(k.code);
      MoveColumn(k.code);
    }
    if (hit >= 0) {
      if (!Call(hit, &idle_due)) return;
      continue;
    }
    Refresh();
    idle_due = true;
  }
}

}  // namespace

void DBEDIT(Console& console, BrowseSource& source, const BrowseOptions& options,
            const BrowseKeyFunction& key_function) {
  if (options.columns.empty()) return;
  Browser(console, source, options, key_function).Run();
}

}  // namespace console
