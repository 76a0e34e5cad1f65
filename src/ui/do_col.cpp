// DO_COL: the colour dialog.
//
// Screen (columns 0-79):
//   rows 1-6    NORMAL box      labels at column 1, box columns 46-67,
//   rows 9-14   HIGHLIGHTED box   samples inside at column 47, the chosen
//   rows 17-22  ALTERNATE box     colour names at column 26 on the two
//                                 "... =" label rows
//   row 23      a horizontal line; row 24 the two ways out, centred.
#include <array>

#include "console/keys.h"
#include "console/screen.h"
#include "ui/colors.h"
#include "ui/messages.h"
#include "ui/screen_say.h"

namespace pantrix {
namespace {

constexpr std::string_view kLabelColor = "W+/N,N/W,,,W/N";

struct ColorEntry {
  std::string_view code;
  std::string_view name;  // 13 characters
};

// Index 1 to 16 as the dialog steps through them; the odd indexes are the
// eight colours a background can take.
constexpr std::array<ColorEntry, 17> kColors = {{
    {"", ""},
    {"N", "BLACK        "},
    {"N+", "GRAY         "},
    {"B", "BLUE         "},
    {"B+", "LIGHT BLUE   "},
    {"G", "GREEN        "},
    {"G+", "LIGHT GREEN  "},
    {"BG", "CYAN         "},
    {"BG+", "LIGHT CYAN   "},
    {"R", "RED          "},
    {"R+", "LIGHT RED    "},
    {"RB", "MAGENTA      "},
    {"RB+", "LIGHT MAGENTA"},
    {"GR", "BROWN        "},
    {"GR+", "YELLOW       "},
    {"W", "WHITE        "},
    {"W+", "BRIGHT WHITE "},
}};

// One colour set of the dialog: a text and a background index.
struct Pair {
  int text;
  int back;
  std::string Code() const {
    return std::string(kColors[text].code) + "/" + std::string(kColors[back].code);
  }
  void NextText() { text = text == 16 ? 1 : text + 1; }
  void NextBack() { back = back == 15 ? 1 : back + 2; }
};


void DrawLabels(Session& s) {
  const int col = 1;
  ScreenSay(s, 1, col, "This box contains the NORMAL color set.");
  ScreenSay(s, 2, col, "Press F3 to change the text color.");
  ScreenSay(s, 3, col, "Press F4 to change the background color.");
  ScreenSay(s, 5, col, "     NORMAL BACKGROUND =");
  ScreenSay(s, 6, col, "           NORMAL TEXT =");
  ScreenSay(s, 9, col, "This box contains the HIGHLIGHTED color set.");
  ScreenSay(s, 10, col, "Press F5 to change the text color.");
  ScreenSay(s, 11, col, "Press F6 to change the background color.");
  ScreenSay(s, 13, col, "HIGHLIGHTED BACKGROUND =");
  ScreenSay(s, 14, col, "      HIGHLIGHTED TEXT =");
  ScreenSay(s, 17, col, "This box contains the ALTERNATE color set.");
  ScreenSay(s, 18, col, "Press F7 to change the text color.");
  ScreenSay(s, 19, col, "Press F8 to change the background color.");
  ScreenSay(s, 21, col, " ALTERNATE BACKGROUND =");
  ScreenSay(s, 22, col, "       ALTERNATE TEXT =");
  const console::Attr label = s.con.colors().standard;
  for (int top : {1, 9, 17}) {
    s.con.screen().Box(console::Rect{top, 46, top + 5, 67}, console::kDoubleFrame, label);
  }
  ScreenSay(s, 23, 0, std::string(80, '\xC4'));
  ShowMessage(s, "ESC = QUIT-USE OLD COLORS          " + s.g.ENKEY + " = QUIT-USE NEW COLORS ");
}

// The four sample rows of the box whose frame starts at `top`, in the
// standard colour of `setting`, then the pair's names in the label colour.
void DrawSample(Session& s, int top, const std::string& setting, const Pair& pair) {
  s.con.SETCOLOR(setting);
  ScreenSay(s, top + 1, 47, std::string(20, ' '));
  ScreenSay(s, top + 2, 47, " abcdefghijklmnopqr ");
  ScreenSay(s, top + 3, 47, " stuvwxyz0123456789 ");
  ScreenSay(s, top + 4, 47, std::string(20, ' '));
  s.con.SETCOLOR(kLabelColor);
  ScreenSay(s, top + 4, 26, kColors[pair.back].name);
  ScreenSay(s, top + 5, 26, kColors[pair.text].name);
}

}  // namespace

std::string DO_COL(Session& s) {
  const std::string old_setting = s.con.SETCOLOR();
  s.con.SETCOLOR(kLabelColor);
  s.con.Clear();
  DrawLabels(s);

  Pair normal{15, 1}, highlighted{1, 15}, alternate{15, 1};
  std::string result;
  for (;;) {
    const std::string setting = normal.Code() + "," + highlighted.Code() + ",,," + alternate.Code();
    DrawSample(s, 1, setting, normal);
    DrawSample(s, 9, FlipColor(setting, 2), highlighted);
    DrawSample(s, 17, FlipColor(setting, 1), alternate);
    s.con.SETCOLOR(setting);
    const int key = s.con.INKEY(0);
    if (key == console::key::kEnter) { result = setting; break; }
    if (key == console::key::kEsc) { result = old_setting; break; }
    switch (key) {
      case console::key::kF3: normal.NextText(); break;
      case console::key::kF4: normal.NextBack(); break;
      case console::key::kF5: highlighted.NextText(); break;
      case console::key::kF6: highlighted.NextBack(); break;
      case console::key::kF7: alternate.NextText(); break;
      case console::key::kF8: alternate.NextBack(); break;
      default: break;
    }
  }
  s.con.SETCOLOR(result);
  return result;
}

}  // namespace pantrix
