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

void Play(Session& s, const std::array<Note, 7>& phrase) {
  for (const Note& n : phrase) s.con.TONE(n.hertz, n.ticks);
}

// One step of the scroll-in: shown, then held for a moment.
void ShowStep(Session& s) {
  s.con.Refresh();
  s.con.backend().Sleep(kScrollStepSeconds);
}

void ScrollInLettering(Session& s) {
  const std::string dot(1, kDot);
  for (int col = 0; col < kLetteringWidth; ++col) {
    for (std::size_t row = 0; row < kLettering.size(); ++row) {
      if (kLettering[row][static_cast<std::size_t>(col)] == '#')
        s.con.Say(kLetteringTop + static_cast<int>(row), kEntryCol, dot);
    }
    s.con.VSCROLL(kScrollArea, 1);
    ShowStep(s);
  }
  for (int i = 0; i < kExtraScrolls; ++i) {
    s.con.VSCROLL(kScrollArea, 1);
    ShowStep(s);
  }
}

void SayCentred(Session& s, int row, std::string_view text) {
  s.con.Say(row, kBlockCol, MESS_CENT(text, kBlockWidth));
}

}  // namespace

void TWINK1(Session& s) { Play(s, kTwink1); }
void TWINK2(Session& s) { Play(s, kTwink2); }

void OPENSCR(Session& s) {
  s.con.Clear();
  s.con.SetCursorOn(false);
  ScrollInLettering(s);

  s.con.Say(kVersionRow, kSideCol, "version " + s.g.VERNO);
  s.con.Say(kCreditsLineRow, kSideCol, kCreditsLine);

  TWINK1(s);
  s.con.SCROLL(kLiftArea, kLiftRows);
  TWINK2(s);

  s.con.Box(kFrame, console::kDoubleFrame);
  for (const BlockLine& line : kCreditsBlock) SayCentred(s, line.row, line.text);
  SayCentred(s, kPromptRow, kPrompt);

  (void)s.con.INKEY(kOpeningWaitSeconds);
  s.con.Clear();
}

}  // namespace pantrix
