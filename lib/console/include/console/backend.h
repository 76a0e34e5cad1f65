// The seam between the console and a terminal.  The ncurses backend drives a
// real terminal; the headless backend (console/headless.h) runs tests.
#pragma once
#include <optional>

#include "console/keys.h"
#include "console/screen.h"

namespace console {

class Backend {
 public:
  virtual ~Backend() = default;
  // Makes the terminal show `screen` (only what changed needs redrawing).
  virtual void Show(const Screen& screen) = 0;
  // Waits up to `seconds` for a key (< 0: for ever; 0: only look).
  // nullopt when the time ran out.
  virtual std::optional<KeyEvent> ReadKey(double seconds) = 0;
  // Lets `seconds` pass (used for TONE's timing).
  virtual void Sleep(double seconds) = 0;
  virtual void Beep() = 0;
  // Seconds on a clock that only moves forward (the headless backend's is
  // virtual); the console measures timed waits with it.  The default is the
  // host's steady clock.
  virtual double Now() const;
};

}  // namespace console
