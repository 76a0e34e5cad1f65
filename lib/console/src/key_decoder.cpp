// Key decoding.  The escape sequences terminals send:
//
//   CSI = ESC [     SS3 = ESC O     m = 1 + (1 shift | 2 alt | 4 ctrl)
//   arrows          CSI A B C D  or  SS3 A B C D  (modified: CSI 1;m A)
//   Home, End       CSI H F, SS3 H F, CSI 1~ 4~, CSI 7~ 8~ (rxvt)
//   Ins Del PgUp PgDn   CSI 2~ 3~ 5~ 6~          (modified: CSI 5;m ~)
//   F1-F4           SS3 P Q R S, CSI 11~-14~, CSI [A-[D (Linux console)
//   F5-F10          CSI 15~ 17~ 18~ 19~ 20~ 21~, CSI [E (Linux F5)
//   Shift-Tab       CSI Z
//   rxvt            CSI n^ (ctrl), CSI n$ (shift), CSI n@ (ctrl-shift),
//                   SS3 a b c d (ctrl arrows)
//   keypad          SS3 M (Enter), SS3 j..y (* + , - . / 0..9), SS3 X (=)
//   old xterm       CSI m A, SS3 m A (modifier without the leading 1)
//
// Bytes 1-26 are Ctrl-letters, except Tab (9) and Enter (13); 127 is
// Backspace; 28-31 (Ctrl-\ ] ^ _) and 0 are dropped, since 28 would read as F1.
#include "key_decoder.h"

#include <cstdlib>

#include "console/screen.h"
#include "glyphs.h"

namespace console {
namespace {

constexpr char kEscByte = '\x1b';

enum class Base { kNone, kUp, kDown, kLeft, kRight, kHome, kEnd, kIns, kDel, kPgUp, kPgDn, kF };

constexpr int kShift = 1, kAlt = 2, kCtrl = 4;

// A named key with modifier bits as DOS numbers it: Ctrl changes the
// horizontal arrows, Home, End, PgUp, PgDn and the F-keys; Shift and Alt only
// the F-keys.  fn is 1-10 for kF.
std::optional<DecodedKey> Compose(Base base, int fn, int mods) {
  auto named = [](int code) { return DecodedKey{NamedKey(code)}; };
  const bool ctrl = (mods & kCtrl) != 0;
  switch (base) {
    case Base::kNone: return std::nullopt;
    case Base::kUp: return named(key::kUp);
    case Base::kDown: return named(key::kDown);
    case Base::kLeft: return named(ctrl ? key::kCtrlLeft : key::kLeft);
    case Base::kRight: return named(ctrl ? key::kCtrlRight : key::kRight);
    case Base::kHome: return named(ctrl ? key::kCtrlHome : key::kHome);
    case Base::kEnd: return named(ctrl ? key::kCtrlEnd : key::kEnd);
    case Base::kIns: return named(key::kIns);
    case Base::kDel: return named(key::kDel);
    case Base::kPgUp: return named(ctrl ? key::kCtrlPgUp : key::kPgUp);
    case Base::kPgDn: return named(ctrl ? key::kCtrlPgDn : key::kPgDn);
    case Base::kF:
      if (fn < 1 || fn > 10) return std::nullopt;
      if (ctrl) return DecodedKey{CharKey(key::CtrlF(fn))};
      if (mods & kAlt) return DecodedKey{CharKey(key::AltF(fn))};
      if (mods & kShift) return DecodedKey{CharKey(key::ShiftF(fn))};
      return DecodedKey{CharKey(key::F(fn))};
  }
  return std::nullopt;
}

// The key of "CSI n ~" (and rxvt's n ^, n $, n @).
void TildeKey(int n, Base* base, int* fn) {
  *fn = 0;
  switch (n) {
    case 1: case 7: *base = Base::kHome; return;
    case 2: *base = Base::kIns; return;
    case 3: *base = Base::kDel; return;
    case 4: case 8: *base = Base::kEnd; return;
    case 5: *base = Base::kPgUp; return;
    case 6: *base = Base::kPgDn; return;
    case 11: case 12: case 13: case 14: case 15: *base = Base::kF, *fn = n - 10; return;
    case 17: case 18: case 19: case 20: case 21: *base = Base::kF, *fn = n - 11; return;
    default: *base = Base::kNone; return;
  }
}

// The key of a letter final (CSI A, SS3 P ...); kNone for letters that are
// not keys here.
void LetterKey(char final, Base* base, int* fn) {
  *fn = 0;
  switch (final) {
    case 'A': *base = Base::kUp; return;
    case 'B': *base = Base::kDown; return;
    case 'C': *base = Base::kRight; return;
    case 'D': *base = Base::kLeft; return;
    case 'H': *base = Base::kHome; return;
    case 'F': *base = Base::kEnd; return;
    case 'P': case 'Q': case 'R': case 'S': *base = Base::kF, *fn = final - 'P' + 1; return;
    default: *base = Base::kNone; return;
  }
}

// Numbers separated by ';' (missing numbers are 0 in the list).
std::vector<int> Params(std::string_view text) {
  std::vector<int> out;
  while (true) {
    const std::size_t semi = text.find(';');
    const std::string_view part = text.substr(0, semi);
    out.push_back(part.empty() ? 0 : std::atoi(std::string(part).c_str()));
    if (semi == std::string_view::npos) break;
    text.remove_prefix(semi + 1);
  }
  return out;
}

int ModsFrom(int m) { return m > 1 ? m - 1 : 0; }

// Keypad keys in application mode (SS3 j .. y, M, X).
int KeypadChar(char final) {
  if (final == 'M') return key::kEnter;
  if (final == 'X') return '=';
  if (final >= 'j' && final <= 'y') return "*+,-./0123456789"[final - 'j'];
  return 0;
}

}  // namespace

KeyDecoder::KeyDecoder() {
  // The Linux console's F1-F5, which break the CSI pattern.
  const char* linux_f[] = {"\x1b[[A", "\x1b[[B", "\x1b[[C", "\x1b[[D", "\x1b[[E"};
  for (int i = 0; i < 5; ++i) Define(linux_f[i], CharKey(key::F(i + 1)));
}

void KeyDecoder::Define(std::string_view sequence, KeyEvent key) {
  if (sequence.size() < 2 || sequence[0] != kEscByte) return;
  for (auto& d : defined_) {
    if (d.first == sequence) {
      d.second = key;
      return;
    }
  }
  defined_.emplace_back(std::string(sequence), key);
}

void KeyDecoder::Feed(std::string_view bytes) {
  buffer_.append(bytes);
  flushing_ = false;
}

void KeyDecoder::Consume(std::size_t n) {
  buffer_.erase(0, n);
  if (buffer_.empty()) flushing_ = false;
}

const std::pair<std::string, KeyEvent>* KeyDecoder::LongestDefined() const {
  const std::pair<std::string, KeyEvent>* best = nullptr;
  for (const auto& d : defined_) {
    if (buffer_.compare(0, d.first.size(), d.first) == 0 &&
        (best == nullptr || d.first.size() > best->first.size())) {
      best = &d;
    }
  }
  return best;
}

bool KeyDecoder::PrefixOfDefined() const {
  for (const auto& d : defined_) {
    if (d.first.size() > buffer_.size() && d.first.compare(0, buffer_.size(), buffer_) == 0) {
      return true;
    }
  }
  return false;
}

std::optional<DecodedKey> KeyDecoder::Next() {
  while (!buffer_.empty()) {
    const auto b = static_cast<unsigned char>(buffer_[0]);
    if (b == 0x1b) {
      const std::size_t before = buffer_.size();
      std::optional<DecodedKey> k = NextEscape();
      if (k) return k;
      if (buffer_.size() == before) return std::nullopt;  // waiting for more
      continue;                                           // skipped a sequence
    }
    if (b < 0x80) {
      Consume(1);
      if (b == 0 || (b >= 0x1c && b <= 0x1f)) continue;
      if (b == 0x7f) return DecodedKey{NamedKey(key::kBackspace)};
      if (b == key::kTab || b == key::kEnter) return DecodedKey{CharKey(b)};
      if (b < 0x20) return DecodedKey{KeyEvent{b, Physical::kCtrlLetter}};
      return DecodedKey{CharKey(b)};
    }
    char32_t ch = 0;
    const int n = DecodeUtf8(buffer_, &ch);
    if (n == 0) {
      if (!flushing_) return std::nullopt;
      Consume(1);
      return DecodedKey{KeyEvent{}, true};
    }
    if (n < 0) {
      Consume(1);
      return DecodedKey{KeyEvent{}, true};
    }
    Consume(static_cast<std::size_t>(n));
    const int code = UnicodeToCp437(ch);
    // Only the upper half: a typed smiley must not read as Ctrl-A.
    if (code < 0x80) return DecodedKey{KeyEvent{}, true};
    return DecodedKey{CharKey(code)};
  }
  return std::nullopt;
}

// The buffer starts with ESC.  Returns a key, or nullopt having either
// consumed an unknown sequence or (buffer unchanged) waiting for more bytes.
std::optional<DecodedKey> KeyDecoder::NextEscape() {
  auto lone_esc = [this]() {
    Consume(1);
    return DecodedKey{CharKey(key::kEsc)};
  };
  if (buffer_.size() == 1) {
    if (flushing_) return lone_esc();
    return std::nullopt;
  }
  if (!flushing_ && PrefixOfDefined()) return std::nullopt;
  if (const auto* d = LongestDefined()) {
    const KeyEvent k = d->second;
    Consume(d->first.size());
    return DecodedKey{k};
  }
  const char intro = buffer_[1];
  if (intro == '[') {
    // CSI: parameter bytes, intermediate bytes, one final byte.
    std::size_t i = 2;
    while (i < buffer_.size()) {
      const auto c = static_cast<unsigned char>(buffer_[i]);
      if (c >= 0x40 && c <= 0x7e) break;                 // final
      if (c == '$' && i > 2) break;                      // rxvt shifted keys
      if (c < 0x20 || c > 0x7e) return lone_esc();       // not a sequence after all
      ++i;
    }
    if (i >= buffer_.size()) {
      if (flushing_) return lone_esc();
      return std::nullopt;
    }
    const char final = buffer_[i];
    const std::string params_text = buffer_.substr(2, i - 2);
    Consume(i + 1);
    if (!params_text.empty() && (params_text[0] < '0' || params_text[0] > ';')) {
      return std::nullopt;  // private sequences (mouse reports and the like)
    }
    const std::vector<int> p = Params(params_text);
    Base base = Base::kNone;
    int fn = 0;
    int mods = 0;
    switch (final) {
      case '~': TildeKey(p[0], &base, &fn); mods = p.size() > 1 ? ModsFrom(p[1]) : 0; break;
      case '^': TildeKey(p[0], &base, &fn); mods = kCtrl; break;
      case '$': TildeKey(p[0], &base, &fn); mods = kShift; break;
      case '@': TildeKey(p[0], &base, &fn); mods = kCtrl | kShift; break;
      case 'Z': return DecodedKey{CharKey(key::kShiftTab)};
      case 'a': case 'b': case 'c': case 'd':  // rxvt shifted arrows
        LetterKey(static_cast<char>(final - 'a' + 'A'), &base, &fn);
        break;
      default:
        LetterKey(final, &base, &fn);
        mods = p.size() > 1 ? ModsFrom(p[1]) : ModsFrom(p[0]);
        break;
    }
    return Compose(base, fn, mods);
  }
  if (intro == 'O') {
    // SS3: optional modifier digits, then one letter.
    std::size_t i = 2;
    while (i < buffer_.size() && ((buffer_[i] >= '0' && buffer_[i] <= '9') || buffer_[i] == ';')) ++i;
    if (i >= buffer_.size()) {
      if (flushing_) return lone_esc();
      return std::nullopt;
    }
    const char final = buffer_[i];
    const std::vector<int> p = Params(buffer_.substr(2, i - 2));
    Consume(i + 1);
    if (const int c = KeypadChar(final)) return DecodedKey{CharKey(c)};
    if (final == 'c') return DecodedKey{NamedKey(key::kCtrlRight)};
    if (final == 'd') return DecodedKey{NamedKey(key::kCtrlLeft)};
    if (final == 'a') return DecodedKey{NamedKey(key::kUp)};
    if (final == 'b') return DecodedKey{NamedKey(key::kDown)};
    Base base = Base::kNone;
    int fn = 0;
    LetterKey(final, &base, &fn);
    return Compose(base, fn, ModsFrom(p.back()));
  }
  // ESC and an ordinary byte: Esc, then that byte on its own.
  return lone_esc();
}

}  // namespace console
