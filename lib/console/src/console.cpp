// Console: output in the colour setting, the key queue and the waits.
//
// Every wait (INKEY, WaitKey, TONE) shows the screen first, so the user
// always sees what the program drew before it stops for the keyboard or the
// clock; between waits the screen watcher (Written) sends messages and
// progress as they are drawn.
#include "console/console.h"

#include <chrono>

namespace console {

double Backend::Now() const {
  using Clock = std::chrono::steady_clock;
  return std::chrono::duration<double>(Clock::now().time_since_epoch()).count();
}

Console::Console(Backend& backend) : backend_(backend) {
  screen_.Watch(this);
  current_since_ = backend_.Now();
}

void Console::Refresh() {
  if (deferred_) {
    const std::exception_ptr e = deferred_;
    deferred_ = nullptr;
    std::rethrow_exception(e);
  }
  pending_ = false;
  backend_.Show(screen_);
  current_since_ = backend_.Now();
}

void Console::Written(int top, int bottom) {
  if (top == message_row && bottom == message_row) {
    Send();
    return;
  }
  const double now = backend_.Now();
  if (!pending_) {
    if (now - current_since_ >= kProgressInterval) {
      Send();
      return;
    }
    pending_ = true;
    pending_since_ = now;
  } else if (now - pending_since_ >= kProgressInterval) {
    Send();
  }
}

void Console::Send() {
  pending_ = false;
  if (deferred_) return;  // the terminal is gone; the next wait says so
  try {
    backend_.Show(screen_);
  } catch (...) {
    deferred_ = std::current_exception();
  }
  current_since_ = backend_.Now();
}

std::string Console::SETCOLOR(std::string_view text) {
  std::string old = ColorSettingText(colors_);
  colors_ = ParseColorSetting(text, colors_);
  return old;
}

std::string Console::SETCOLOR() const { return ColorSettingText(colors_); }

void Console::Say(int row, int col, std::string_view cp437_text) {
  if (device_ != nullptr) {
    device_->SayAt(row, col, cp437_text);
    return;
  }
  SayAttr(row, col, cp437_text, colors_.standard);
}

void Console::SayAttr(int row, int col, std::string_view cp437_text, Attr attr) {
  screen_.Put(row, col, cp437_text, attr);
  screen_.SetCursor(row, col + static_cast<int>(cp437_text.size()));
}

void Console::Clear() {
  screen_.Fill(Rect{}, ' ', colors_.standard);
  screen_.SetCursor(0, 0);
}

void Console::ClearEol(int row, int col) {
  screen_.Fill(Rect{row, col, row, Screen::kCols - 1}, ' ', colors_.standard);
  screen_.SetCursor(row, col);
}

void Console::ClearEos(int row, int col) {
  ClearRect(Rect{row, col, Screen::kRows - 1, Screen::kCols - 1});
}

void Console::ClearRect(const Rect& r) {
  screen_.Fill(r, ' ', colors_.standard);
  screen_.SetCursor(r.top, r.left);
}

void Console::Box(const Rect& r, std::string_view frame) {
  screen_.Box(r, frame, colors_.standard);
  screen_.SetCursor(r.top + 1, r.left + 1);
}

void Console::SCROLL(const Rect& r, int n) { screen_.Scroll(r, n, colors_.standard); }

void Console::VSCROLL(const Rect& r, int n) { screen_.VScroll(r, n, colors_.standard); }

std::optional<KeyEvent> Console::NextKey(double seconds) {
  Refresh();
  std::optional<KeyEvent> k;
  if (!queue_.empty()) {
    k = queue_.front();
    queue_.pop_front();
  } else {
    k = backend_.ReadKey(seconds);
    current_since_ = backend_.Now();  // the terminal was up to date all along
  }
  if (k) last_key_ = *k;
  return k;
}

int Console::INKEY(double seconds) {
  const std::optional<KeyEvent> k = NextKey(seconds == 0 ? -1 : (seconds < 0 ? 0 : seconds));
  return k ? k->code : 0;
}

int Console::PollKey() {
  const std::optional<KeyEvent> k = NextKey(0);
  return k ? k->code : 0;
}

void Console::KEYBOARD(std::string_view text) {
  if (text.empty()) {
    queue_.clear();
    return;
  }
  for (char c : text) queue_.push_back(CharKey(static_cast<unsigned char>(c)));
}

KeyEvent Console::WaitUnassigned(double seconds) {
  const double deadline = backend_.Now() + seconds;
  for (;;) {
    double left = -1;
    if (seconds >= 0) {
      left = deadline - backend_.Now();
      if (left < 0) left = 0;
    }
    const std::optional<KeyEvent> k = NextKey(left);
    if (!k) return KeyEvent{};
    auto it = procedures_.find(k->code);
    if (it == procedures_.end() || running_[k->code]) return *k;
    // Run the procedure with its key marked busy, so the same key pressed
    // inside it reaches the procedure's own waits as an ordinary key.
    struct Busy {
      std::map<int, bool>& running;
      int code;
      ~Busy() { running[code] = false; }
    } busy{running_, k->code};
    running_[k->code] = true;
    std::function<void()> procedure = it->second;  // SetKey inside may replace it
    procedure();
    if (seconds >= 0 && backend_.Now() >= deadline) return KeyEvent{};
  }
}

KeyEvent Console::WaitKey() { return WaitUnassigned(-1); }

KeyEvent Console::WaitKeyFor(double seconds) { return WaitUnassigned(seconds < 0 ? 0 : seconds); }

void Console::SetKey(int code, std::function<void()> procedure) {
  if (procedure) {
    procedures_[code] = std::move(procedure);
  } else {
    procedures_.erase(code);
  }
}

void Console::TONE(double /*hertz*/, double ticks) {
  Refresh();
  if (ticks > 0) backend_.Sleep(ticks / 18.2);
  current_since_ = backend_.Now();
}

int Console::ToneUntilKey(double /*hertz*/, double ticks) {
  const std::optional<KeyEvent> k = NextKey(ticks > 0 ? ticks / 18.2 : 0);
  return k ? k->code : 0;
}

}  // namespace console
