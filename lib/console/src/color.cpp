// Colour settings: "fg/bg" pairs separated by commas.  A colour is a set of
// the letters B (blue, 1), G (green, 2) and R (red, 4), added up, so "BG" and
// "GB" are both cyan; W is all three and N none.  "+" in the foreground makes
// it bright; "*" (blink) is accepted and ignored.  Letters may be lower case
// and blanks around the parts are ignored.
//
// Anything else in a part (an unknown letter, a second "/") makes that part
// malformed; a malformed or empty part keeps the value it had.
#include "console/color.h"

#include <array>
#include <cctype>
#include <optional>

namespace console {
namespace {

std::string_view Trim(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// One colour: returns 0-7 (plus 8 when `allow_bright` and "+" is present),
// nullopt for an empty or malformed text.
std::optional<int> ParseColor(std::string_view text, bool allow_bright) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  int color = 0;
  bool bright = false;
  bool any_letter = false;
  for (char ch : text) {
    switch (std::toupper(static_cast<unsigned char>(ch))) {
      case 'N': any_letter = true; break;
      case 'B': color |= 1, any_letter = true; break;
      case 'G': color |= 2, any_letter = true; break;
      case 'R': color |= 4, any_letter = true; break;
      case 'W': color |= 7, any_letter = true; break;
      case '+': bright = true; break;
      case '*': break;
      default: return std::nullopt;
    }
  }
  if (!any_letter) return std::nullopt;
  return color | (bright && allow_bright ? 8 : 0);
}

// One "fg/bg" pair over `base`: the foreground and background each keep
// base's value when missing or malformed.
Attr ParsePair(std::string_view text, Attr base) {
  int fg = Foreground(base);
  int bg = Background(base);
  const std::size_t slash = text.find('/');
  const std::string_view fg_text = text.substr(0, slash);
  if (auto c = ParseColor(fg_text, true)) fg = *c;
  if (slash != std::string_view::npos) {
    const std::string_view bg_text = text.substr(slash + 1);
    if (bg_text.find('/') == std::string_view::npos) {
      if (auto c = ParseColor(bg_text, false)) bg = *c;
    }
  }
  return MakeAttr(fg, bg);
}

constexpr std::array<const char*, 8> kLetters = {"N", "B", "G", "BG", "R", "RB", "GR", "W"};

// Brightness (luma, 0.299 R + 0.587 G + 0.114 B, in thousandths of full
// scale) of the 16 colours of the PC's colour display: the dark ones at 2/3
// of full scale, brown with its green halved, the bright ones 1/3 higher.
constexpr int Luma(int color) {
  int r = (color & 4) ? 667 : 0;
  int g = (color & 2) ? 667 : 0;
  int b = (color & 1) ? 667 : 0;
  if (color == 6) g = 333;  // brown
  if (color & 8) r += 333, g += 333, b += 333;
  return (299 * r + 587 * g + 114 * b) / 1000;
}

}  // namespace

ColorSetting ParseColorSetting(std::string_view text, const ColorSetting& base) {
  ColorSetting result = base;
  Attr* slots[] = {&result.standard, &result.enhanced, &result.border, &result.background,
                   &result.unselected};
  std::size_t slot = 0;
  while (slot < 5) {
    const std::size_t comma = text.find(',');
    const std::string_view part = text.substr(0, comma);
    *slots[slot] = ParsePair(part, *slots[slot]);
    ++slot;
    if (comma == std::string_view::npos) break;
    text.remove_prefix(comma + 1);
  }
  return result;
}

std::string AttrText(Attr a) {
  std::string text = kLetters[Foreground(a) & 7];
  if (Foreground(a) & 8) text += '+';
  text += '/';
  text += kLetters[Background(a)];
  return text;
}

std::string ColorSettingText(const ColorSetting& s) {
  return AttrText(s.standard) + "," + AttrText(s.enhanced) + "," + AttrText(s.border) + "," +
         AttrText(s.background) + "," + AttrText(s.unselected);
}

bool ShowsReversed(Attr a) { return Luma(Background(a)) > Luma(Foreground(a)); }

}  // namespace console
