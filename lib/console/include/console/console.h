// Console: the screen, the keyboard with its queue, the colour setting, the
// console modes and the output device, over one Backend.  Everything the
// widgets and the system draw goes into screen().  The backend is shown the
// screen whenever the program waits for a key or for time to pass, and also
// while the program works:
// - a message on the message row (a one-row write of row `message_row`) is
//   shown as soon as it is written, so every status message of a long task
//   reaches the terminal;
// - any other drawing is shown at once when the terminal has been up to date
//   for kProgressInterval, else by the first drawing call that comes
//   kProgressInterval after it (or the next wait), so a counter drawn per
//   record is seen moving while a redraw right after a key goes out whole.
// Drawing never throws: what the backend throws while showing from a
// drawing call (the terminal closed) is thrown by the next wait or Refresh.
// Single-threaded; the Console does not own the Backend.
#pragma once
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "console/backend.h"
#include "console/color.h"
#include "console/keys.h"
#include "console/screen.h"

namespace console {

// Where positioned output (Say) goes while the device is not the screen:
// the printer channel implements it.
class OutputDevice {
 public:
  virtual ~OutputDevice() = default;
  virtual void SayAt(int row, int col, std::string_view cp437_text) = 0;
};

class Console final : private ScreenWatcher {
 public:
  // Drawing in progress reaches the terminal at least this often (seconds).
  static constexpr double kProgressInterval = 0.05;

  explicit Console(Backend& backend);
  Console(const Console&) = delete;
  Console& operator=(const Console&) = delete;

  Screen& screen() { return screen_; }
  const Screen& screen() const { return screen_; }
  Backend& backend() { return backend_; }

  // --- Colours ---------------------------------------------------------
  // Returns the setting in force as text, then applies `text` (empty slots
  // and malformed parts keep their current values).
  std::string SETCOLOR(std::string_view text);
  std::string SETCOLOR() const;  // only returns it
  const ColorSetting& colors() const { return colors_; }

  // --- Output in the standard colour ---------------------------------------
  // @ row, col SAY text: on the screen (cursor left after the text) or, while
  // a device is set, on that device.
  void Say(int row, int col, std::string_view cp437_text);
  // The same in a given colour (screen only).
  void SayAttr(int row, int col, std::string_view cp437_text, Attr attr);
  // The clears blank with the standard colour and leave the cursor at the
  // first cell cleared.
  void Clear();                              // CLEAR SCREEN, cursor to 0,0
  void ClearEol(int row, int col);           // @ row, col (to end of row)
  void ClearEos(int row, int col);           // @ row, col CLEAR: rows row..24, columns col..79
  void ClearRect(const Rect& r);             // @ t, l CLEAR TO b, r
  void Box(const Rect& r, std::string_view frame);  // in the standard colour
  void SCROLL(const Rect& r, int n);         // up n rows, down for n < 0, clear for 0
  void VSCROLL(const Rect& r, int n);        // left n columns
  SavedRegion SAVESCREEN(const Rect& r = Rect{}) const { return screen_.Save(r); }
  void RESTSCREEN(const SavedRegion& saved) { screen_.Restore(saved); }

  int ROW() const { return screen_.cursor_row(); }
  int COL() const { return screen_.cursor_col(); }
  void SetPos(int row, int col) { screen_.SetCursor(row, col); }
  bool CURSOR() const { return screen_.cursor_visible(); }
  void SetCursorOn(bool on) { screen_.SetCursorVisible(on); }

  // --- Keyboard -------------------------------------------------------------
  // Waits up to `seconds` (fractions allowed; 0 = for ever; < 0 only looks)
  // for a key, taking queued keys first; returns its code or 0 when the time
  // ran out (LASTKEY() then keeps the key before).  Assigned procedures do
  // not run here.
  int INKEY(double seconds);
  // Returns a key already typed or queued, without waiting; 0 if none.
  int PollKey();
  int LASTKEY() const { return last_key_.code; }
  const KeyEvent& LastKeyEvent() const { return last_key_; }
  // Queues the characters of `text` as keys; "" empties the queue.
  void KEYBOARD(std::string_view text);
  void PushKey(const KeyEvent& k) { queue_.push_back(k); }
  // Puts a key back at the head of the queue: the next wait reads it again,
  // before any key queued or typed after it.
  void UngetKey(const KeyEvent& k) { queue_.push_front(k); }

  // The wait of the interactive pieces (entry fields, menus, lists, browse,
  // memo editor): waits for ever and returns the next key that is not
  // assigned to a procedure.  An assigned key runs its procedure (not
  // re-entered while it runs) and the wait goes on.
  KeyEvent WaitKey();
  // As WaitKey, but gives up `seconds` after the call (returns code 0); time
  // spent in assigned procedures counts.
  KeyEvent WaitKeyFor(double seconds);
  // SET KEY code TO procedure; an empty function removes the assignment.
  void SetKey(int code, std::function<void()> procedure);
  bool HasKey(int code) const { return procedures_.count(code) != 0; }

  // --- Modes ----------------------------------------------------------------
  bool confirm = true;    // typing to a field's end does not leave it
  bool insert = true;     // insert mode of entry fields and the memo editor
  int message_row = 24;   // row of the light-bar menu messages
  bool READINSERT(bool on) { bool old = insert; insert = on; return old; }

  // --- Sound and time ------------------------------------------------------
  // TONE(hertz, ticks): no speaker; keeps the tune's timing (ticks / 18.2 s).
  void TONE(double hertz, double ticks);
  // The same note, cut short by a key: returns the key's code (taken, as
  // INKEY takes it), or 0 when the note played to its end.
  int ToneUntilKey(double hertz, double ticks);
  void Beep() { backend_.Beep(); }
  // Shows the screen now (also done before every wait).
  void Refresh();

  // --- Output device -----------------------------------------------------
  // nullptr: the screen.  Not owned.
  void SetDevice(OutputDevice* device) { device_ = device; }
  OutputDevice* device() const { return device_; }

 private:
  // The next key from the queue or the backend, waiting up to `seconds`
  // (< 0: for ever, 0: only look); records it as the last key.
  std::optional<KeyEvent> NextKey(double seconds);
  // Waits for a key that is not assigned to a procedure, running the
  // procedures of those that are; `seconds` < 0 waits for ever.
  KeyEvent WaitUnassigned(double seconds);
  // A drawing call covered rows top..bottom of the screen.
  void Written(int top, int bottom) override;
  // Shows the screen from a drawing call (keeps what the backend throws).
  void Send();

  Backend& backend_;
  Screen screen_;
  ColorSetting colors_;
  std::deque<KeyEvent> queue_;
  KeyEvent last_key_;
  std::map<int, std::function<void()>> procedures_;
  std::map<int, bool> running_;  // procedures now running (never re-entered)
  OutputDevice* device_ = nullptr;
  bool pending_ = false;        // drawn since the terminal was last brought up to date
  double pending_since_ = 0;    // when that drawing began
  double current_since_ = 0;    // since when the terminal shows the screen as drawn
  std::exception_ptr deferred_; // thrown by the backend in Send, for the next wait
};

}  // namespace console
