// Turns the bytes a terminal sends into key events.
//
// Knows the sequences of xterm and its relatives (including the modified
// forms ESC [ 1 ; 5 D), rxvt, the Linux console, GNU screen and tmux; the
// terminal backend adds the sequences its terminal description names with
// Define().  Characters come as UTF-8 and become their CP437 codes.
//
// The decoder holds bytes that may begin a longer sequence: a lone Esc byte
// stays pending until the next byte shows what it was or the caller, after a
// short quiet time, calls Flush().  Pure logic, no I/O.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/keys.h"

namespace console {

struct DecodedKey {
  KeyEvent key;
  // A character was typed that the PC character set lacks: no key, the
  // terminal should beep.
  bool unmapped = false;
};

class KeyDecoder {
 public:
  KeyDecoder();

  // Gives `sequence` (starting with ESC) the meaning `key`, in place of the
  // built-in one if any.  Empty or ESC-less sequences are ignored.
  void Define(std::string_view sequence, KeyEvent key);

  // Appends bytes read from the terminal.
  void Feed(std::string_view bytes);

  // The next complete key; nullopt when the bytes held are none or only the
  // beginning of a sequence.  Sequences the decoder does not know (F11,
  // Alt combinations, mouse reports) are skipped silently.
  std::optional<DecodedKey> Next();

  // True when bytes are held that may still grow into a longer sequence.
  bool Pending() const { return !buffer_.empty(); }

  // No more bytes came in time: the bytes held are decoded as they stand
  // (a lone ESC is the Esc key), by the following calls of Next().
  void Flush() { flushing_ = !buffer_.empty(); }

 private:
  std::optional<DecodedKey> NextEscape();
  // Longest defined sequence at the head of the buffer.
  const std::pair<std::string, KeyEvent>* LongestDefined() const;
  bool PrefixOfDefined() const;
  void Consume(std::size_t n);

  std::string buffer_;
  bool flushing_ = false;
  std::vector<std::pair<std::string, KeyEvent>> defined_;
};

}  // namespace console
