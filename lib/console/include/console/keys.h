// Key codes.  Every key is one int, the numbers DOS xBase programs compare
// against: characters are their CP437 codes, the named keys below are control
// codes or negative numbers.  Two physical keys may share a number (Home and
// Ctrl-A, Ctrl-W and Ctrl-End); a KeyEvent keeps which one it was.
#pragma once

namespace console {

namespace key {
inline constexpr int kEnter = 13;
inline constexpr int kEsc = 27;
inline constexpr int kUp = 5;
inline constexpr int kDown = 24;
inline constexpr int kLeft = 19;
inline constexpr int kRight = 4;
inline constexpr int kPgUp = 18;
inline constexpr int kPgDn = 3;
inline constexpr int kTab = 9;
inline constexpr int kShiftTab = 271;
inline constexpr int kHome = 1;
inline constexpr int kEnd = 6;
inline constexpr int kIns = 22;
inline constexpr int kDel = 7;
inline constexpr int kBackspace = 8;
inline constexpr int kCtrlLeft = 26;
inline constexpr int kCtrlRight = 2;
inline constexpr int kCtrlHome = 29;
inline constexpr int kCtrlEnd = 23;
inline constexpr int kCtrlPgUp = 31;
inline constexpr int kCtrlPgDn = 30;
inline constexpr int kCtrlW = 23;
inline constexpr int kCtrlY = 25;
inline constexpr int kCtrlT = 20;
inline constexpr int kCtrlB = 2;
inline constexpr int kF1 = 28;
inline constexpr int kF2 = -1;
inline constexpr int kF3 = -2;
inline constexpr int kF4 = -3;
inline constexpr int kF5 = -4;
inline constexpr int kF6 = -5;
inline constexpr int kF7 = -6;
inline constexpr int kF8 = -7;
inline constexpr int kF9 = -8;
inline constexpr int kF10 = -9;
// Shift-F1..F10 are -10..-19, Ctrl-F1..F10 -20..-29, Alt-F1..F10 -30..-39.
constexpr int ShiftF(int n) { return -9 - n; }
constexpr int CtrlF(int n) { return -19 - n; }
constexpr int AltF(int n) { return -29 - n; }
// F1..F10 by number (F1 is 28, F2..F10 are -1..-9).
constexpr int F(int n) { return n == 1 ? 28 : 1 - n; }
// Ctrl-A .. Ctrl-Z are 1 .. 26.
constexpr int Ctrl(char letter) { return (letter | 0x20) - 'a' + 1; }
}  // namespace key

// Which physical key produced a code, where the code alone is ambiguous.
enum class Physical {
  kOther,      // a character or a key whose code says it all
  kCtrlLetter, // Ctrl-A .. Ctrl-Z typed as such (code 1 .. 26)
  kNamed,      // Home, End, arrows, Ctrl-End ... (a named key sharing a control code)
};

struct KeyEvent {
  int code = 0;
  Physical physical = Physical::kOther;

  bool operator==(const KeyEvent&) const = default;
  // True when this is the named key (Home, Ctrl-End, ...) rather than the
  // Ctrl-letter that shares its code.
  bool IsNamed() const { return physical == Physical::kNamed; }
};

// Shorthands for building key events (tests, key scripts, the decoder).
constexpr KeyEvent CharKey(int code) { return KeyEvent{code, Physical::kOther}; }
constexpr KeyEvent NamedKey(int code) { return KeyEvent{code, Physical::kNamed}; }
constexpr KeyEvent CtrlKey(char letter) { return KeyEvent{key::Ctrl(letter), Physical::kCtrlLetter}; }

}  // namespace console
