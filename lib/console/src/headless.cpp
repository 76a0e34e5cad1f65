// The headless backend: a script of keys and checkpoints on a virtual clock.
#include "console/headless.h"

namespace console {
namespace {

// A look for a key costs this much virtual time (a real poll is not free
// either), so polling loops move the clock towards delayed keys.
constexpr double kPollCost = 0.001;
// Looks in a row at a dry script before the loop is taken to be endless.
constexpr int kMaxIdlePolls = 100000;

}  // namespace

void HeadlessBackend::Push(KeyEvent k, double delay) {
  script_.push_back(Entry{k, delay < 0 ? 0 : delay, nullptr});
}

void HeadlessBackend::Type(std::string_view chars) {
  for (char c : chars) Push(CharKey(static_cast<unsigned char>(c)));
}

void HeadlessBackend::Checkpoint(std::function<void(const Screen&)> check) {
  script_.push_back(Entry{KeyEvent{}, 0, std::move(check)});
}

bool HeadlessBackend::Finish() {
  while (!script_.empty() && script_.front().check) {
    auto check = std::move(script_.front().check);
    script_.pop_front();
    check(shown_);
  }
  return script_.empty();
}

std::optional<KeyEvent> HeadlessBackend::ReadKey(double seconds) {
  Finish();  // checkpoints due before the next key
  if (script_.empty()) {
    if (seconds < 0) throw ScriptExhausted("the key script ran dry while the program waits for a key");
    if (seconds == 0) {
      if (++idle_polls_ > kMaxIdlePolls) {
        throw ScriptExhausted("the program keeps looking for keys after the key script ran dry");
      }
      now_ += kPollCost;
    } else {
      now_ += seconds;
    }
    return std::nullopt;
  }
  idle_polls_ = 0;
  Entry& next = script_.front();
  const double wait = seconds == 0 ? kPollCost : seconds;
  if (seconds < 0 || next.delay <= wait) {
    now_ += next.delay;
    const KeyEvent k = next.key;
    script_.pop_front();
    return k;
  }
  now_ += wait;
  next.delay -= wait;
  return std::nullopt;
}

}  // namespace console
