// The light-bar menu: PROMPT items, then MENU TO.
//
// MENU TO draws every item in the standard colour and the highlighted one
// in the enhanced colour, and shows the highlighted item's message on the
// console's message row (Console::message_row, column 0, the text exactly as
// given: a caller that wants it centred passes it centred).  The message row
// is blanked before each message; when no item has a message it is left
// alone, and a message_row of 0 or less shows no messages.
// Keys:
//   Left, Up       previous item; nothing at the first (no wrapping)
//   Right, Down    next item; nothing at the last
//   Home, End      first, last item
//   Enter          chooses the highlighted item
//   a character    chooses at once the first item whose first non-blank
//                  character it is (letters in either case)
//   Esc            ends with 0
// Other keys are ignored; keys assigned with Console::SetKey run meanwhile.
// The result is the chosen item's number (1-based) or 0; LASTKEY() is the
// key that ended the menu.  The cursor is left as it was.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "console/console.h"

namespace console {

struct Prompt {
  int row = 0;
  int col = 0;
  std::string text;     // CP437
  std::string message;  // shown on the message row while highlighted
};

// Runs the menu over `prompts`, starting on item `initial` (1-based; a
// number out of range starts on item 1).  An empty list returns 0 at once.
int MENU_TO(Console& console, const std::vector<Prompt>& prompts, int initial = 1);

// @ row, col PROMPT text MESSAGE message ... MENU TO choice, step by step.
class PromptList {
 public:
  void PROMPT(int row, int col, std::string text, std::string message = "") {
    prompts_.push_back(Prompt{row, col, std::move(text), std::move(message)});
  }
  // Runs the menu and clears the list (the next menu starts afresh).
  int MENU_TO(Console& console, int initial = 1);
  const std::vector<Prompt>& prompts() const { return prompts_; }

 private:
  std::vector<Prompt> prompts_;
};

}  // namespace console
