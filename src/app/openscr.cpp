// OPENSCR, TWINK1, TWINK2: the opening screen at rest.
//
//   row 1       double frame, columns 1 to 78, down to row 23
//   rows 3-8    the lettering, columns 15 to 48
//   row 5       "version 3.0" from column 53
//   row 7       the credits line from column 53
//   rows 11-20  the credits block, centred in columns 3 to 76
//   row 22      "-<PRESS ANY KEY>-", centred the same way
#include "app/openscr.h"

#include <string>

#include "console/screen.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

struct Note {
  double hertz;
  double ticks;
};

constexpr std::array<Note, 7> kTwink1 = {{
    {262, 3}, {262, 3}, {392, 3}, {392, 3}, {440, 3}, {440, 3}, {392, 6}}};
constexpr std::array<Note, 7> kTwink2 = {{
    {349, 3}, {349, 3}, {330, 3}, {330, 3}, {294, 3}, {294, 3}, {262, 6}}};

constexpr int kEntryCol = 78;  // where each lettering column appears
constexpr console::Rect kScrollArea{2, 2, 22, 78};
constexpr int kExtraScrolls = 29;
constexpr console::Rect kLiftArea{10, 18, 24, 50};
constexpr int kLiftRows = 14;
constexpr console::Rect kFrame{1, 1, 23, 78};

constexpr int kSideCol = 53;
constexpr int kVersionRow = 5;
constexpr int kCreditsLineRow = 7;
constexpr std::string_view kCreditsLine = "Plan meals, shop smarter";

constexpr int kBlockCol = 3;
constexpr int kBlockWidth = 74;
struct BlockLine {
  int row;
  std::string_view text;
};
constexpr std::array<BlockLine, 7> kCreditsBlock = {{
    {11, "YOUR KITCHEN PLANNER"},
    {14, "Keep your recipes in files of your own,"},
    {15, "plan the week's meals by date,"},
    {16, "and turn them into a shopping list"},
    {17, "sorted in the aisle order of your store."},
    {19, "Recipes, menus, groceries and aisles,"},
    {20, "all kept in plain dBASE III files."},
}};
constexpr int kPromptRow = 22;
constexpr std::string_view kPrompt = "-<PRESS ANY KEY>-";

// Each wait of the animation is also a wait for a key: true when a key
// (taken from the keyboard, not passed on) cut it short.
bool Play(Session& s, const std::array<Note, 7>& phrase) {
  for (const Note& n : phrase) {
    if (s.con.ToneUntilKey(n.hertz, n.ticks) != 0) return true;
  }
  return false;
}

// One step of the scroll-in: shown, then held for a moment (a key ends it).
bool ShowStep(Session& s) { return s.con.INKEY(kScrollStepSeconds) != 0; }

bool ScrollInLettering(Session& s) {
  const std::string dot(1, kDot);
  for (int col = 0; col < kLetteringWidth; ++col) {
    for (std::size_t row = 0; row < kLettering.size(); ++row) {
      if (kLettering[row][static_cast<std::size_t>(col)] == '#')
        s.con.Say(kLetteringTop + static_cast<int>(row), kEntryCol, dot);
    }
    s.con.VSCROLL(kScrollArea, 1);
    if (ShowStep(s)) return true;
  }
  for (int i = 0; i < kExtraScrolls; ++i) {
    s.con.VSCROLL(kScrollArea, 1);
    if (ShowStep(s)) return true;
  }
  return false;
}

void SayCentred(Session& s, int row, std::string_view text) {
  s.con.Say(row, kBlockCol, MESS_CENT(text, kBlockWidth));
}

// Steps 2 to 4, the animation: true when a key ended it early.
bool Animate(Session& s) {
  if (ScrollInLettering(s)) return true;
  s.con.Say(kVersionRow, kSideCol, "version " + s.g.VERNO);
  s.con.Say(kCreditsLineRow, kSideCol, kCreditsLine);
  if (TWINK1(s)) return true;
  s.con.SCROLL(kLiftArea, kLiftRows);
  return TWINK2(s);
}

}  // namespace

bool TWINK1(Session& s) { return Play(s, kTwink1); }
bool TWINK2(Session& s) { return Play(s, kTwink2); }

void OPENSCR(Session& s) {
  s.con.Clear();
  s.con.SetCursorOn(false);
  if (!Animate(s)) {
    s.con.Box(kFrame, console::kDoubleFrame);
    for (const BlockLine& line : kCreditsBlock) SayCentred(s, line.row, line.text);
    SayCentred(s, kPromptRow, kPrompt);
    (void)s.con.INKEY(kOpeningWaitSeconds);
  }
  s.con.Clear();
}

}  // namespace pantrix
