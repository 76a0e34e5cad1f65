// FLIP_COLOR: the frame/help and highlight variants of a colour setting.
#include "ui/colors.h"

namespace pantrix {

std::string FlipColor(std::string_view setting, int which) {
  if (which != 1 && which != 2) return "";
  std::string_view standard = setting;
  std::string_view rest;
  if (std::size_t comma = setting.find(','); comma != std::string_view::npos) {
    standard = setting.substr(0, comma);
    rest = setting.substr(comma + 1);
  }
  // Without a further comma this takes all of the rest, so in "W/B,R/W" both enhanced and
  // unselected are R/W.
  std::string_view enhanced = rest.substr(0, rest.find(','));
  std::string_view unselected = rest;
  if (std::size_t last = rest.rfind(','); last != std::string_view::npos) {
    unselected = rest.substr(last + 1);
  }
  std::string out;
  if (which == 1) {
    // "W+/N,N/W,,,W/N" has standard W+/N, enhanced N/W and unselected W/N, which gives
    // "W/N,N/W,,,N/W" here.
    out.append(unselected).append(",").append(enhanced).append(",,,").append(enhanced);
  } else {
    out.append(enhanced).append(",").append(standard).append(",,,").append(unselected);
  }
  return out;
}

// Only derives the string from the current colours; the caller must pass it to SETCOLOR to apply
// it.
std::string FLIP_COLOR(Session& s, int which) { return FlipColor(s.con.SETCOLOR(), which); }

}  // namespace pantrix
