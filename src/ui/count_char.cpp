// COUNT_CHAR: counts non-overlapping occurrences of a text in a text.
#include "ui/messages.h"

namespace pantrix {

int COUNT_CHAR(std::string_view string, std::string_view letter) {
  if (letter.empty()) return 0;  // nothing to find; avoids an endless search
  int count = 0;
  for (std::size_t at = string.find(letter); at != std::string_view::npos;
       at = string.find(letter, at + letter.size())) {
    ++count;
  }
  return count;
}

}  // namespace pantrix
