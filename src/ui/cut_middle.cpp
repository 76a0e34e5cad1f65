/*
 * Shortens a text by replacing its middle with dots.
 */
#include "ui/messages.h"

namespace pantrix {

std::string CutMiddle(std::string_view text, std::size_t width, std::size_t head) {
  if (text.size() <= width) return std::string(text);
  // Width 20 and head 5 leave a tail of 12; head + 3 must not exceed width.
  const std::size_t tail = width - head - 3;
  std::string out(text.substr(0, head));
  out += "...";
  out += text.substr(text.size() - tail);
  return out;
}

}  // namespace pantrix
