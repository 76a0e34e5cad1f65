// MENU TO: one key table over the prompts; the bar never wraps.
#include "console/menu.h"

#include <utility>

#include "console/picture.h"

namespace console {
namespace {

// The first non-blank character of an item, in upper case ('\0' if none).
char Initial(const std::string& text) {
  for (char c : text)
    if (c != ' ') return UpperChar(c);
  return '\0';
}

void DrawItem(Console& c, const Prompt& p, bool highlighted) {
  c.screen().Put(p.row, p.col, p.text, highlighted ? c.colors().enhanced : c.colors().standard);
}

// A message row of 0 or less, or one below the screen, turns messages off. The row is also left
// untouched when no prompt has a message.
void ShowMessage(Console& c, const std::vector<Prompt>& prompts, int current) {
  if (c.message_row <= 0 || c.message_row >= Screen::kRows) return;
  bool any = false;
  for (const Prompt& p : prompts)
    if (!p.message.empty()) any = true;
  if (!any) return;
  const Rect row{c.message_row, 0, c.message_row, Screen::kCols - 1};
  // The whole row is blanked first, so a shorter or empty message leaves nothing of the previous
  // one.
  c.screen().Fill(row, ' ', c.colors().standard);
  c.screen().Put(c.message_row, 0, prompts[static_cast<std::size_t>(current)].message,
                 c.colors().standard);
}

}  // namespace

// Returns the chosen prompt counted from 1, or 0 for Esc or an empty list. Inside, `cur` counts
// from 0.
int MENU_TO(Console& console, const std::vector<Prompt>& prompts, int initial) {
  if (prompts.empty()) return 0;
  const int n = static_cast<int>(prompts.size());
  // A start outside 1 to n falls back to the first prompt.
  int cur = (initial >= 1 && initial <= n) ? initial - 1 : 0;
  for (int i = 0; i < n; ++i) DrawItem(console, prompts[static_cast<std::size_t>(i)], false);
  for (;;) {
    DrawItem(console, prompts[static_cast<std::size_t>(cur)], true);
    ShowMessage(console, prompts, cur);
    const KeyEvent k = console.WaitKey();
    int next = cur;
    switch (k.code) {
      case key::kEsc: return 0;
      case key::kEnter: return cur + 1;
      case key::kLeft:
      case key::kUp:
        if (cur > 0) next = cur - 1;
        break;
      case key::kRight:
      case key::kDown:
        if (cur < n - 1) next = cur + 1;
        break;
      case key::kHome: next = 0; break;
      case key::kEnd: next = n - 1; break;
      default:
        if (k.code >= 32 && k.code <= 255) {
          const char wanted = UpperChar(static_cast<char>(k.code));
          // The search starts at the first prompt, not at the bar, and a match is chosen at once
          // without Enter. Of two prompts with the same initial, the letter reaches only the
          // first.
          for (int i = 0; i < n; ++i) {
            if (Initial(prompts[static_cast<std::size_t>(i)].text) == wanted) {
              // The old item is drawn plain before the new one is highlighted. When both are the
              // same item, this order leaves it highlighted.
              DrawItem(console, prompts[static_cast<std::size_t>(cur)], false);
              DrawItem(console, prompts[static_cast<std::size_t>(i)], true);
              ShowMessage(console, prompts, i);
              return i + 1;
            }
          }
        }
        break;
    }
    if (next != cur) {
      DrawItem(console, prompts[static_cast<std::size_t>(cur)], false);
      cur = next;
    }
  }
}

// The list is emptied before the menu waits for keys, so the next menu starts with no prompts even
// if the wait throws. The clear is needed because a moved-from vector has no specified content.
int PromptList::MENU_TO(Console& console, int initial) {
  std::vector<Prompt> prompts = std::move(prompts_);
  prompts_.clear();
  return console::MENU_TO(console, prompts, initial);
}

}  // namespace console
