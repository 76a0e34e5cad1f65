// HELP: the recipe help menu and its six subjects.
#include "recipes/help.h"

#include <cctype>
#include <initializer_list>
#include <string>

#include "console/keys.h"
#include "ui/alerts.h"

namespace pantrix {
namespace {

// Answers F1 according to the session's HTEST value with an alert on the memo keys, a menu loop
// over six subject texts, or nothing. HELP clears HTEST while its boxes are up and puts it back
// afterwards. The menu loop turns the key that closed the menu into a subject's text, shows it and
// returns to the menu until Esc.
constexpr int kMemoKeysAlert = 26;

// Ends each line with a carriage return, the last one too: the entries "a" and "" give "a\r\r".
std::string Lines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) text.append(line).push_back('\r');
  return text;
}

const std::string& MenuText() {
  static const std::string text = Lines({
      "Choose the subject you want more information for.",
      "",
      "  [M] = movement functions",
      "  [E] = editing functions",
      "  [S] = search functions",
      "  [G] = menu and grocery shopping functions",
      "  [T] = tag functions",
      "  [P] = printing functions.",
      "[ESC] = aborts this help and returns to recipe functions.",
  });
  return text;
}

// The subject text of key `k` (upper case), or "" for any other key.
std::string SubjectText(int k) {
  // An empty result tells HelpMenu that the key has no subject, so no case may return an empty
  // text.
  switch (k) {
    case 'M':
      return Lines({
          "[TAB] [RIGHT-ARROW] [DOWN-ARROW] = move to next field",
          "         [LEFT-ARROW] [UP-ARROW] = move to previous field",
          "           [PAGE-UP] [PAGE-DOWN] = scroll thru the instructions portion",
          "                     [+]  or [-] = next or previous recipe",
          "                             [G] = goto a specific recipe number",
      });
    case 'E':
      return Lines({
          "To edit a field, move the highlighted bar to the field and press [E].",
          "(To toggle the TAG field, simply press [T].)",
          "",
          "[E] = edit the highlighted field.",
          "[D] = delete the recipe entirely.",
          "[A] = add a new recipe to the file.",
      });
    case 'T':
      return Lines({
          "To change the TAG field from 'Y' or 'N', simply press [T].",
          "",
          "           [T] = toggle",
          "           [U] = untag ALL the recipes in the file.",
          "           [X] = tag ALL the recipes in the file.",
      });
    case 'P':
      return Lines({
          "When you choose [P] to print you are given a choice of printing to",
          "the printer, the screen or a disk file. If your printer is not",
          "turned on, PANTRIX will let you know. If you choose to print to",
          "the screen, PANTRIX will pause and show you only one screen-full at",
          "a time. If you choose to print to a file, PANTRIX will ask you for",
          "the directory path and file name.",
          "",
          "You may print a single recipe, ALL the recipes or only",
          "the TAGGED recipes. You may also print a TABLE of CONTENTS which",
          "lists only the names of the recipes in your file.",
      });
    case 'S':
      return Lines({
          "To search for text within your file, first choose [F] to tell",
          "PANTRIX what you want to look for. After you have done this,",
          "you may choose [L] to see the next match.",
          "",
          "If you add or delete a recipe FIND forgets what it was looking",
          "for and you will have to fill it in again. It also forgets if",
          "you change to a different recipe file.",
      });
    case 'G':
      return Lines({
          "To add a recipe to your MENU area, simply press [M].",
          "",
          "To add the items from your recipe to your shopping list,",
          "you must first enter the 'codes' for the items. (See your",
          "manual for complete instructions.) If you have done this,",
          "pressing [S] will add all the items to your shopping list.",
      });
    default: return "";
  }
}

void HelpMenu(Session& s) {
  for (;;) {
    ALERT_BOX(s, MenuText(), kChooseOptionPrompt);
    // Read before the subject's box opens, because that box takes a key of its own.
    const int k = s.con.LASTKEY();
    if (k == console::key::kEsc) return;
    // toupper is defined only for unsigned char values and EOF, so codes outside 1 to 255 pass
    // unchanged and match no subject. A typed m, 109, becomes M, 77.
    const int letter = (k > 0 && k < 256) ? std::toupper(k) : k;
    const std::string subject = SubjectText(letter);
    if (!subject.empty()) ALERT_BOX(s, subject);
  }
}

}  // namespace

void HELP(Session& s) {
  // The tests below use this copy because HTEST is already 0 by then. A nested call copies 0,
  // shows nothing and puts 0 back.
  const int was = s.g.HTEST;
  s.g.HTEST = 0;
  if (was == 1) DO_ALERT(s, kMemoKeysAlert);
  if (was == 2) HelpMenu(s);
  // Without this the next F1 would find 0 and show nothing, so a new branch must not return before
  // it.
  s.g.HTEST = was;
}

void BindHelpKey(Session& s) {
  // The handler keeps a reference to the session, which must therefore outlive the binding.
  s.con.SetKey(console::key::kF1, [&s] { HELP(s); });
}

}  // namespace pantrix
