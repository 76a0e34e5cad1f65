// The main menu's definition and its passes.
//
//   row 1        Utility   Aisles    Grocery   Shopping  Recipes   Menus     Quit
//   row 2        ─── MSG_LINE ───  (submenu boxes hang from this row)
//   rows 10-20   help text for the bar or for the open submenu
//   row 23       ─── MSG_LINE ───
//   row 24       the highlighted entry's message
#include "app/main_menu.h"

#include <string>

#include "console/keys.h"
#include "console/menu.h"
#include "console/pick_list.h"
#include "ui/colors.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// Builds the table of menu texts, then loops for the rest of the run: draw the bar, wait for an
// entry, open its submenu, hand the entry and item numbers to MENU_ACT. Only the entry number is
// carried from pass to pass; a sideways move out of a submenu travels through the console's key
// queue, where the next pass's bar finds it. The screen is redrawn from nothing on each pass.
constexpr char kUpArrow = '\x18';
constexpr char kDownArrow = '\x19';
constexpr char kRightArrow = '\x1A';
constexpr char kLeftArrow = '\x1B';

struct EntryText {
  const char* name;
  const char* message;
  std::vector<std::string> items;
};

// Order is part of the contract: the position of a row and of an item, counted from 1, is the pair
// MENU_ACT looks up. Swapping Merge and Create New here alone would make each run the other.
const std::vector<EntryText>& Entries() {
  static const std::vector<EntryText> entries = {
      {" Utility ", "System utilities including defaults and installation.",
       {"Defaults", "Change Colors", "Rebuild Indexes"}},
      {" Aisles  ", "Change the order aisles are in, print categories.", {"Edit", "Print"}},
      {" Grocery ", "Maintain the Master Grocery List file.", {"Edit", "Print"}},
      {" Shopping", "Maintain the Shopping List file.", {"Edit", "Delete All"}},
      {" Recipes ", "Create and maintain recipe files.",
       {"Edit", "Merge", "Create New", "Delete", "Import"}},
      {" Menus   ", "Set up and maintain menu files.", {"Edit", "Delete All", "Scratch Sheet"}},
      {" Quit    ", "Quit program, return to DOS.", {"Yes", "No"}},
  };
  return entries;
}

// Writes `lines` (row, text) at column 1 in FLIP_COLOR(1), then returns to
// MENUCOLOR.
void HelpText(Session& s, int clear_left, const std::vector<std::pair<int, std::string>>& lines) {
  // The two help texts use different rows, so the area is blanked first; otherwise the bar's row
  // 10 would stay above the submenu's text, which starts at row 11.
  s.con.ClearRect(console::Rect{10, clear_left, 22, 79});
  s.con.SETCOLOR(FLIP_COLOR(s, 1));
  for (const auto& [row, text] : lines) s.con.Say(row, 1, text);
  s.con.SETCOLOR(s.g.MENUCOLOR);
}

void BarHelp(Session& s) {
  const std::string& enkey = s.g.ENKEY;
  HelpText(s, 1,
           {{10, std::string("To choose items from the menu, press ") + kLeftArrow + " or " +
                     kRightArrow + " to move the highlighted bar."},
            {11, "Press " + enkey + " to select."},
            {13, "You may also press the first letter of the menu item to select that item."}});
}

void SubmenuHelp(Session& s) {
  const std::string& enkey = s.g.ENKEY;
  HelpText(s, 0,
           {{11, std::string("To choose items from the submenu, use ") + kUpArrow + " or " +
                     kDownArrow + " to move the highlighted bar."},
            {12, "Press " + enkey + " to select."},
            {14, "You cannot choose items that are the same color as this text."},
            {16, "You may also press the first letter of the submenu item followed by " + enkey},
            {17, "to select the item. To choose a different item from the Main Menu,"},
            {18, std::string("Press ") + kRightArrow + " or " + kLeftArrow + " ."},
            {20, "Press [ESC] to make the submenus disappear."}});
}

// The submenu of entry c: its item, or 0.  Leaving it with Left or Right
// queues that key and Enter for the next pass's bar.
int RunSubmenu(Session& s, const MainMenuDef& menu, int c) {
  const console::Rect box = SubmenuBox(menu, c);
  // Saved before the box is drawn, because the box covers part of the line on row 2 and must give
  // it back.
  const console::SavedRegion under = s.con.SAVESCREEN(box);  // SAVEBOX
  s.con.ClearRect(box);
  s.con.Box(box, console::kSingleFrame);
  console::PickListOptions options;
  options.selectable = menu.AL[static_cast<std::size_t>(c)];
  const int item = console::ACHOICE(
      s.con, console::Rect{box.top + 1, box.left + 1, box.bottom - 1, box.right - 1},
      menu.AR[static_cast<std::size_t>(c)], options);
  const int last = s.con.LASTKEY();
  // With Right in submenu 5, the next bar starts on 5, reads Right and then Enter, and opens 6. On
  // 7 the bar cannot move, so Enter opens 7 again. Esc queues nothing.
  if (item == 0 && (last == console::key::kRight || last == console::key::kLeft)) {
    s.con.PushKey(console::KeyEvent{last, console::Physical::kNamed});
    s.con.PushKey(console::KeyEvent{console::key::kEnter, console::Physical::kOther});
  }
  s.con.RESTSCREEN(under);  // RESTBOX
  return item;
}

}  // namespace

MainMenuDef DefineMainMenu() {
  MainMenuDef menu;
  const std::vector<EntryText>& entries = Entries();
  for (int c = 1; c <= MainMenuDef::CH; ++c) {
    const EntryText& e = entries[static_cast<std::size_t>(c - 1)];
    const std::size_t k = static_cast<std::size_t>(c);
    menu.CNAME[k] = e.name;
    menu.CMSG[k] = MESS_CENT(e.message, 80);
    menu.AR[k] = e.items;
    menu.AL[k] = std::vector<bool>(e.items.size(), true);
    menu.SUBCH[k] = static_cast<int>(e.items.size());
  }
  return menu;
}

console::Rect SubmenuBox(const MainMenuDef& menu, int c) {
  const int left = (c - 1) * 10 + 3;
  // Five items give rows 3 to 7 and the bottom frame on row 8. Entry 7 reaches column 63 + 15 + 1
  // = 79, the last of 80, so MENUWIDTH has no room to grow.
  return console::Rect{2, left, 3 + menu.SUBCH[static_cast<std::size_t>(c)],
                       left + menu.MENUWIDTH + 1};
}

void MAIN_MENU(Session& s, const MainMenuDef& menu) {
  int choice = 1;  // CHOICE: the entry chosen last
  for (;;) {
    s.g.RFILE = "NONE";
    // Set on every pass, since Change Colors replaces MENUCOLOR and the new colours must be in
    // force before the screen is cleared.
    s.con.SETCOLOR(s.g.MENUCOLOR);
    s.con.Clear();
    s.con.Say(2, 0, s.g.MSG_LINE);
    s.con.Say(23, 0, s.g.MSG_LINE);
    std::vector<console::Prompt> bar;
    for (int c = 1; c <= MainMenuDef::CH; ++c) {
      const std::size_t k = static_cast<std::size_t>(c);
      bar.push_back(console::Prompt{menu.MENUTOP, EntryColumn(c), menu.CNAME[k], menu.CMSG[k]});
    }
    BarHelp(s);
    choice = console::MENU_TO(s.con, bar, choice);
    if (choice == 0) {
      // Esc on the bar gives 0, which is no entry number; SubmenuBox and the AR lookup need 1 to
      // 7.
      choice = 1;
      continue;
    }
    SubmenuHelp(s);
    const int item = RunSubmenu(s, menu, choice);
    // Item 0 goes through here too. The result is dropped, as a cancelled printout also just leads
    // to the next pass.
    MENU_ACT(s, choice, item);
  }
}

}  // namespace pantrix
