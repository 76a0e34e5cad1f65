// Colour settings as the system writes them: up to five comma-separated
// slots "standard,enhanced,border,background,unselected", each
// "fg/bg" with the letters N B G BG R RB GR W (and "+" after the foreground
// for bright), e.g. "W+/N,N/W,,,W/N".  An empty or malformed slot keeps the
// value it had; parsing never fails.
#pragma once
#include <string>
#include <string_view>

#include "console/attr.h"

namespace console {

struct ColorSetting {
  Attr standard = MakeAttr(7, 0);
  Attr enhanced = MakeAttr(0, 7);
  Attr border = MakeAttr(0, 0);
  Attr background = MakeAttr(0, 0);
  Attr unselected = MakeAttr(7, 0);
};

// Applies `text` over `base`: slots given replace base's, others stay.
ColorSetting ParseColorSetting(std::string_view text, const ColorSetting& base = {});

// The setting as text, all five slots ("W/N,N/W,N/N,N/N,W/N").
std::string ColorSettingText(const ColorSetting& setting);

// One "fg/bg" pair as text ("W+/N").
std::string AttrText(Attr a);

// On a screen without colours (a monochrome terminal, or NO_COLOR): whether
// `a` shows in reverse video.  As a monochrome monitor shows a colour
// picture by its brightness, text on a background brighter than itself is
// reversed: N/W (the usual highlight) is, W/N and W+/B are not.  Bright
// text also shows bold.
bool ShowsReversed(Attr a);

}  // namespace console
