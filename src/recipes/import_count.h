// The import's running count, "Appending recipe #: " + count centred on
// row 12, shown once per recipe.
//
// A large import shows it thousands of times, so it is drawn whole (the
// row cleared, the text centred in 80 columns) only the first time and
// whenever the text's length changes; otherwise the number and the blanks
// after it to the end of the row are written again.  Either way the row,
// its colours and the cursor end exactly as the whole drawing leaves them.
#pragma once
#include <cstdint>

#include "core/session.h"

namespace pantrix {

class ImportCount {
 public:
  explicit ImportCount(Session& s) : s_(s) {}
  void Show(std::uint32_t count);

 private:
  Session& s_;
  std::size_t length_ = 0;  // of the text last drawn whole; 0 before the first
  int number_at_ = 0;       // its number's column
};

}  // namespace pantrix
