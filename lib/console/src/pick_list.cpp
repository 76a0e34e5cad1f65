// ACHOICE.  The state is the highlighted item `cur_` (-1 when nothing can be
// chosen) and the first item shown `top_`; every move goes through
// MoveTo(), which keeps the highlight inside the window.
#include "console/pick_list.h"

#include <algorithm>

#include "console/picture.h"

namespace console {
namespace {

// What Run() does after a key: wait for another, return 0, or return the highlighted item's
// number.
enum class Outcome { kGoOn, kEndZero, kEndItem };

// Refers to the caller's items and options without copying them, so it must not outlive the
// ACHOICE call that builds it.
class PickList {
 public:
  PickList(Console& c, const Rect& window, const std::vector<std::string>& items,
           const PickListOptions& options)
      : c_(c), window_(window), items_(items), options_(options) {
    n_ = static_cast<int>(items_.size());
    height_ = std::max(1, window_.bottom - window_.top + 1);
    width_ = std::max(1, window_.right - window_.left + 1);
    // first_item counts from 1. With 30 items, 99 becomes index 29 and 0 becomes index 0; the
    // inner max keeps the range valid for an empty list.
    int start = std::clamp(options_.first_item - 1, 0, std::max(0, n_ - 1));
    cur_ = -1;
    if (n_ > 0) {
      // An unselectable start moves down to the next item that can be chosen, and only if there is
      // none, up.
      cur_ = Selectable(start) ? start : Find(start, +1);
      if (cur_ < 0) cur_ = Find(start, -1);
    }
    if (cur_ >= 0) {
      const int row = std::clamp(options_.first_row, 0, height_ - 1);
      // Puts the highlight on the requested row unless that would leave blank rows at the end.
      // With 30 items, ten rows and first_row 0, index 28 gives top 20, not 28.
      top_ = std::clamp(cur_ - row, 0, std::max(0, n_ - height_));
      top_ = std::min(top_, cur_);
    }
  }

  int Run() {
    for (;;) {
      Draw();
      // Without a key function nothing could ever be chosen here, so it ends before waiting. With
      // one, the loop goes on until the function answers with abort or select.
      if (cur_ < 0 && !options_.key_function) return 0;
      const KeyEvent k = c_.WaitKey();
      Outcome o = cur_ < 0 ? NoItem() : Handle(k);
      if (o == Outcome::kEndZero) return 0;
      if (o == Outcome::kEndItem) return cur_ + 1;
    }
  }

 private:
  // Items beyond the end of `selectable` can be chosen, so an empty vector allows every item.
  bool Selectable(int i) const {
    const std::size_t u = static_cast<std::size_t>(i);
    return u >= options_.selectable.size() || options_.selectable[u];
  }

  // The nearest selectable item after (dir > 0) or before `from`, or -1.
  int Find(int from, int dir) const {
    // `from` itself is not tested; callers that accept it check it first.
    for (int i = from + dir; i >= 0 && i < n_; i += dir)
      if (Selectable(i)) return i;
    return -1;
  }
  // The selectable item nearest to `target`, looking first towards `dir`'s
  // opposite (so a page move never overshoots), then the other way.
  int Nearest(int target, int dir) const {
    target = std::clamp(target, 0, n_ - 1);
    if (Selectable(target)) return target;
    const int back = Find(target, -dir);
    return back >= 0 ? back : Find(target, dir);
  }

  // Scrolls no further than needed: with ten rows and top 0, moving to index 12 sets top to 3. A
  // negative index leaves everything as it was.
  void MoveTo(int i) {
    if (i < 0) return;
    cur_ = i;
    if (cur_ < top_) top_ = cur_;
    if (cur_ >= top_ + height_) top_ = cur_ - height_ + 1;
  }

  void Draw() {
    for (int r = 0; r < height_; ++r) {
      const int i = top_ + r;
      std::string text;
      Attr attr = c_.colors().standard;
      if (i < n_) {
        text = items_[static_cast<std::size_t>(i)];
        if (i == cur_) attr = c_.colors().enhanced;
        else if (!Selectable(i)) attr = c_.colors().unselected;
      }
      // Pads short items and cuts long ones to the window's width, so the colour fills the row and
      // older text is overwritten. Rows past the last item come out blank.
      text.resize(static_cast<std::size_t>(width_), ' ');
      c_.screen().Put(window_.top + r, window_.left, text, attr);
    }
  }

  // The item is passed counting from 1, with 0 for none; the row counts from 0 at the window's
  // top.
  int Call(PickMode mode) {
    const int item = cur_ >= 0 ? cur_ + 1 : 0;
    const int row = cur_ >= 0 ? cur_ - top_ : 0;
    return options_.key_function(mode, item, row);
  }

  Outcome Answer(int answer) {
    switch (answer) {
      case pick_answer::kAbort: return Outcome::kEndZero;
      case pick_answer::kSelect: return cur_ >= 0 ? Outcome::kEndItem : Outcome::kEndZero;
      // The letter is the console's last key, not an argument. The jump bypasses Navigate(), so no
      // kIdle call follows it.
      case pick_answer::kGoto: GotoLetter(c_.LASTKEY()); return Outcome::kGoOn;
      default: return Outcome::kGoOn;
    }
  }

  // A kGoto answer is ignored here, since there is no item to jump to, and select ends with 0 just
  // as abort does.
  Outcome NoItem() {
    const int answer = Call(PickMode::kNoItem);
    return (answer == pick_answer::kAbort || answer == pick_answer::kSelect) ? Outcome::kEndZero
                                                                             : Outcome::kGoOn;
  }

  // The next selectable item (after the highlight, round to the top) whose
  // first non-blank character is `code`.
  void GotoLetter(int code) {
    // Leaves out codes that are not single characters, and the empty list, for which the modulo
    // below would divide by zero.
    if (code < 32 || code > 255 || n_ == 0) return;
    const char wanted = UpperChar(static_cast<char>(code));
    // The last step comes back to the highlighted item, so a letter that only it starts with
    // leaves the highlight in place.
    for (int step = 1; step <= n_; ++step) {
      const int i = (cur_ + step) % n_;
      if (!Selectable(i)) continue;
      const std::string& t = items_[static_cast<std::size_t>(i)];
      const std::size_t first = t.find_first_not_of(' ');
      if (first != std::string::npos && UpperChar(t[first]) == wanted) {
        MoveTo(i);
        return;
      }
    }
  }

  // A move the list makes itself; hitting an end reports kTop or kBottom.
  Outcome Navigate(int target, PickMode end_mode) {
    if (target < 0) {
      if (options_.key_function) return Answer(Call(end_mode));
      return Outcome::kGoOn;
    }
    MoveTo(target);
    if (options_.key_function) {
      // Run() would redraw only after the key function returns; drawing now lets the function run
      // with the new highlight on the screen.
      Draw();
      return Answer(Call(PickMode::kIdle));
    }
    return Outcome::kGoOn;
  }

  // Called only while an item is highlighted, so the list is not empty and `first` and `last` both
  // exist.
  Outcome Handle(const KeyEvent& k) {
    const int first = Selectable(0) ? 0 : Find(0, +1);
    const int last = Selectable(n_ - 1) ? n_ - 1 : Find(n_ - 1, -1);
    switch (k.code) {
      case key::kUp: return Navigate(Find(cur_, -1), PickMode::kTop);
      case key::kDown: return Navigate(Find(cur_, +1), PickMode::kBottom);
      case key::kPgUp:
        if (cur_ == first) return Navigate(-1, PickMode::kTop);
        // The window moves a page before the highlight does, which keeps the highlight on its row
        // where possible. With 30 items and ten rows, PgUp from the end takes top from 20 to 10
        // and the highlight from index 29 to 19.
        top_ = std::max(0, top_ - height_);
        return Navigate(Nearest(cur_ - height_, -1), PickMode::kTop);
      case key::kPgDn:
        if (cur_ == last) return Navigate(-1, PickMode::kBottom);
        top_ = std::min(std::max(0, n_ - height_), top_ + height_);
        return Navigate(Nearest(cur_ + height_, +1), PickMode::kBottom);
      case key::kHome:
      case key::kCtrlPgUp:
        return Navigate(cur_ == first ? -1 : first, PickMode::kTop);
      case key::kEnd:
      case key::kCtrlPgDn:
        return Navigate(cur_ == last ? -1 : last, PickMode::kBottom);
      case key::kCtrlHome: {
        // Direction -1 makes Nearest() search downwards first, so it finds the first selectable
        // item from the top row on.
        const int t = Nearest(top_, -1);
        return Navigate(t >= top_ ? t : cur_, PickMode::kTop);
      }
      case key::kCtrlEnd: {
        // The min covers a list shorter than the window; the search then goes upwards from the
        // last visible item.
        const int b = Nearest(std::min(n_ - 1, top_ + height_ - 1), +1);
        return Navigate(b < top_ + height_ ? b : cur_, PickMode::kBottom);
      }
      default:
        break;
    }
    // With a key function, Enter, Esc, Left, Right and letters have no effect of their own; its
    // answer decides.
    if (options_.key_function) return Answer(Call(PickMode::kException));
    switch (k.code) {
      case key::kEnter: return Outcome::kEndItem;
      case key::kEsc:
      case key::kLeft:
      case key::kRight:
        return Outcome::kEndZero;
      default:
        GotoLetter(k.code);
        return Outcome::kGoOn;
    }
  }

  Console& c_;
  Rect window_;
  const std::vector<std::string>& items_;
  const PickListOptions& options_;
  int n_ = 0;
  int height_ = 1;
  int width_ = 1;
  int cur_ = -1;  // highlighted item, 0-based; -1 when none can be chosen
  int top_ = 0;   // first item shown
};

}  // namespace

// Returns the chosen item counting from 1, or 0 when the list ended without a choice; the caller
// can read LASTKEY() to learn which key ended it.
int ACHOICE(Console& console, const Rect& window, const std::vector<std::string>& items,
            const PickListOptions& options) {
  return PickList(console, window, items, options).Run();
}

}  // namespace console
