// The main menu: a light bar of seven entries on row 1, each opening a
// pull-down submenu, and the dispatch of a (entry, item) choice to one
// feature (MENU_ACT).
#pragma once
#include <string>
#include <vector>

#include "core/one_based.h"
#include "core/session.h"
#include "console/screen.h"

namespace pantrix {

// The menu definition, built once at start-up (DefineMainMenu).
struct MainMenuDef {
  static constexpr int CH = 7;  // main entries
  int MENUTOP = 1;              // row of the bar
  int MENUWIDTH = 15;           // inner width of the submenu boxes
  OneBased<int, CH> SUBCH;      // items of each submenu
  OneBased<std::string, CH> CNAME;  // entry texts, 9 characters each
  OneBased<std::string, CH> CMSG;   // entry messages, centred to 80 columns
  OneBased<std::vector<std::string>, CH> AR;  // submenu item texts (AR1 .. AR7)
  OneBased<std::vector<bool>, CH> AL;         // selectable flags (AL1 .. AL7)
};

MainMenuDef DefineMainMenu();

// The column of main entry c (1 to 7) on the bar: (c - 1) * 10 + 5.
constexpr int EntryColumn(int c) { return (c - 1) * 10 + 5; }

// The frame of entry c's submenu box: rows 2 to 3 + SUBCH[c], columns
// (c - 1) * 10 + 3 to that + MENUWIDTH + 1.  The items fill the inside.
console::Rect SubmenuBox(const MainMenuDef& menu, int c);

// MAIN_MENU: runs the menu for the rest of the run; never returns (the
// program ends through Quit, Yes, which throws ProgramEnd{0}).
//
// One pass: RFILE = "NONE"; the colour MENUCOLOR, the screen cleared,
// MSG_LINE on rows 2 and 23, the bar with its help text (rows 10 to 13 in
// FLIP_COLOR(1)).  The bar starts on the entry chosen last (entry 1 at first
// and after Esc); Left/Right move without wrapping, a letter chooses the
// entry at once, Enter chooses, Esc starts the next pass.  A chosen entry
// shows the submenu help (rows 11 to 20) and its box; Up/Down move, a letter
// moves to the next item starting with it, Enter chooses, Esc ends with no
// item, Left/Right end with no item and queue Left+Enter / Right+Enter so
// the next pass opens the neighbouring submenu (the same one at either end
// of the bar).  The box is removed and MENU_ACT runs.
[[noreturn]] void MAIN_MENU(Session& s, const MainMenuDef& menu);

// MENU_ACT(choice, subchoice): saves the whole screen and clears it, runs
// the feature of the (entry, item) pair, restores the screen.  Item 0 does
// nothing.  Returns -1 when a printout's device choice was cancelled,
// otherwise 0.  Quit, Yes: SYS_COLOR back in force, the screen cleared, the
// cursor shown, every table closed, then ProgramEnd{0} is thrown.
int MENU_ACT(Session& s, int choice, int subchoice);

}  // namespace pantrix
