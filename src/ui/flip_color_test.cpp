#include <gtest/gtest.h>

#include "ui/colors.h"

namespace pantrix {
namespace {

struct FlipCase {
  const char* setting;
  int which;
  const char* expected;
};

TEST(FlipColor, DerivesFrameAndHighlightVariants) {
  const FlipCase cases[] = {
      {"W+/N,N/W,,,W/N", 1, "W/N,N/W,,,N/W"},
      {"W+/N,N/W,,,W/N", 2, "N/W,W+/N,,,W/N"},
      // Applied in a row, as the alert box and the file-name window do.
      {"W/N,N/W,,,N/W", 2, "N/W,W/N,,,N/W"},
      // The console reports all five slots; the middle ones do not matter.
      {"W+/N,N/W,N/N,N/N,W/N", 1, "W/N,N/W,,,N/W"},
      {"GR+/B,W+/R,N/N,N/N,BG/B", 1, "BG/B,W+/R,,,W+/R"},
      {"GR+/B,W+/R,N/N,N/N,BG/B", 2, "W+/R,GR+/B,,,BG/B"},
      // Only two slots: the unselected colour is the enhanced one.
      {"W/B,R/W", 1, "R/W,R/W,,,R/W"},
      {"W/B,R/W", 2, "R/W,W/B,,,R/W"},
      {"W+/N,N/W,,,W/N", 0, ""},
      {"W+/N,N/W,,,W/N", 3, ""},
  };
  for (const FlipCase& c : cases) {
    EXPECT_EQ(FlipColor(c.setting, c.which), c.expected) << c.setting << " which " << c.which;
  }
}

}  // namespace
}  // namespace pantrix
