// A Backend without a terminal, for tests: keys come from a script, time is
// a virtual clock (a 20-second wait costs nothing), and the screen shown last
// can be read back.  A wait for ever with the script empty throws
// ScriptExhausted, so a modal loop that never ends fails its test instead of
// hanging.  A look for a key (ReadKey(0)) costs a virtual millisecond, so a
// loop that polls also reaches keys scripted with a delay; a loop that keeps
// polling a dry script throws ScriptExhausted as well.
#pragma once
#include <deque>
#include <functional>
#include <stdexcept>
#include <string_view>

#include "console/backend.h"

namespace console {

struct ScriptExhausted : std::runtime_error {
  using std::runtime_error::runtime_error;
};

class HeadlessBackend : public Backend {
 public:
  // Queues a key that arrives `delay` virtual seconds after the program
  // starts waiting for it; waits that time out before it arrives use up
  // part of the delay.
  void Push(KeyEvent k, double delay = 0);
  void PushCode(int code, double delay = 0) { Push(KeyEvent{code, Physical::kOther}, delay); }
  // Queues each CP437 character of `chars` as a key.
  void Type(std::string_view chars);
  // Runs `check` when the script reaches this point (before the next key is
  // delivered), with the screen as last shown.
  void Checkpoint(std::function<void(const Screen&)> check);
  bool ScriptEmpty() const { return script_.empty(); }
  // Runs the checkpoints left at the head of the script (those after the
  // last key); returns true when no keys are left over either.
  bool Finish();

  const Screen& shown() const { return shown_; }
  double now() const { return now_; }   // virtual seconds since start
  int beeps() const { return beeps_; }
  int shows() const { return shows_; }

  void Show(const Screen& screen) override { shown_ = screen; ++shows_; }
  std::optional<KeyEvent> ReadKey(double seconds) override;
  void Sleep(double seconds) override { if (seconds > 0) now_ += seconds; }
  void Beep() override { ++beeps_; }
  double Now() const override { return now_; }

 private:
  struct Entry {
    KeyEvent key;
    double delay = 0;
    std::function<void(const Screen&)> check;  // set for a checkpoint
  };
  std::deque<Entry> script_;
  Screen shown_;
  double now_ = 0;
  int beeps_ = 0;
  int shows_ = 0;
  int idle_polls_ = 0;  // looks for a key in a row that found the script dry
};

}  // namespace console
