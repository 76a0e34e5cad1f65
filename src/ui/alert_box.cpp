// ALERT_BOX: a centred, framed box of text lines with a bottom prompt.
//
// Geometry (n lines of text, the widest line or prompt w characters):
//
//   frame row  top-1      ██████████████████
//   inner row  top        █                █   blank
//              top+1..    █ line 1         █
//              top+n      █ line n         █
//              top+n+1    █                █   blank
//   prompt row top+n+2    █  -<PROMPT>-    █   (= bottom)
//   frame row  bottom+1   ██████████████████
//
// with n+2 and w+1 in the centring formulas, computed with fractions and
// truncated at the end, so that odd sizes land where the old screens had
// them (a 30-character line: frame rows 9-14, columns 23-56).
#include <algorithm>

#include "ui/alerts.h"

#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/screen_say.h"

namespace pantrix {
namespace {

constexpr int kMaxRows = 20;     // n + 2 above this: not shown
constexpr int kMaxColumns = 76;  // w + 1 above this: not shown
constexpr std::string_view kBlockFrame = "\xDB\xDB\xDB\xDB\xDB\xDB\xDB\xDB";

int Trunc(double v) { return static_cast<int>(v); }

}  // namespace

std::optional<AlertLayout> LayoutAlert(std::string_view message,
                                       std::optional<std::string_view> prompt) {
  if (message.find_first_not_of(' ') == std::string_view::npos) return std::nullopt;
  AlertLayout lay;
  lay.prompt = std::string(prompt.value_or(kAnyKeyPrompt));
  std::string text(message);
  if (text.back() != '\r') text.push_back('\r');
  std::size_t start = 0;
  for (std::size_t cr = text.find('\r'); cr != std::string::npos; cr = text.find('\r', start)) {
    lay.lines.push_back(text.substr(start, cr - start));
    start = cr + 1;
  }
  std::size_t widest = lay.prompt.size();
  for (const std::string& line : lay.lines) widest = std::max(widest, line.size());

  const int n = static_cast<int>(lay.lines.size()) + 2;
  const int w = static_cast<int>(widest) + 1;
  if (n > kMaxRows || w > kMaxColumns) return std::nullopt;

  const double top = (24 - n) / 2.0;
  const double left = (79 - w) / 2.0;
  const double bottom = top + n;
  const double right = left + w;
  lay.frame = console::Rect{Trunc(top - 1), Trunc(left - 1), Trunc(bottom + 1), Trunc(right + 1)};
  lay.inner = console::Rect{Trunc(top), Trunc(left), Trunc(bottom), Trunc(right)};
  lay.first_line_row = Trunc(top + 1);
  lay.line_col = Trunc(left + 1);
  lay.prompt_row = Trunc(bottom);
  lay.prompt_col = Trunc(left + ((right - left) - static_cast<double>(lay.prompt.size())) / 2);
  return lay;
}

int ALERT_BOX(Session& s, std::string_view string, std::optional<std::string_view> wds) {
  const std::optional<AlertLayout> lay = LayoutAlert(string, wds);
  if (!lay) return -1;
  if (s.unattended != nullptr) {
    // No one to read it or to answer: the run ends with what it says.
    std::string said;
    for (const std::string& line : lay->lines) {
      const std::size_t first = line.find_first_not_of(' ');
      if (first == std::string::npos) continue;
      if (!said.empty()) said += ' ';
      said += line.substr(first, line.find_last_not_of(' ') - first + 1);
    }
    throw ProgramEnd{1, said};
  }

  console::Console& con = s.con;
  const bool cursor_was_on = con.CURSOR();
  const int cursor_row = con.ROW();
  const int cursor_col = con.COL();
  const std::string old_color = con.SETCOLOR();
  const console::SavedRegion saved = con.SAVESCREEN(lay->frame);
  if (cursor_was_on) con.SetCursorOn(false);

  con.SETCOLOR(FLIP_COLOR(s, 1));
  con.screen().Box(lay->frame, kBlockFrame, con.colors().standard);
  con.SETCOLOR(FLIP_COLOR(s, 2));
  con.screen().Fill(lay->inner, ' ', con.colors().standard);
  for (std::size_t i = 0; i < lay->lines.size(); ++i) {
    ScreenSay(s, lay->first_line_row + static_cast<int>(i), lay->line_col, lay->lines[i]);
  }
  ScreenSay(s, lay->prompt_row, lay->prompt_col, lay->prompt);

  con.SETCOLOR(old_color);
  con.INKEY(0);
  if (cursor_was_on) {
    con.SetPos(cursor_row, cursor_col);
    con.SetCursorOn(true);
  }
  con.RESTSCREEN(saved);
  return 0;
}

}  // namespace pantrix
