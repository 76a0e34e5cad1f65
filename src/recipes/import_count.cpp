/*
 * Formats the count and compares the text's length with the last whole drawing to choose between a
 * full redraw and rewriting the row's tail.
 */
#include "recipes/import_count.h"

#include <charconv>
#include <string_view>

#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr int kRow = 12;
constexpr int kWidth = 80;
constexpr std::string_view kText = "Appending recipe #: ";

}  // namespace

void ImportCount::Show(std::uint32_t count) {
  char line[kWidth];
  const auto [end, ec] = std::to_chars(line, line + sizeof line, count);
  (void)ec;  // ten digits at most
  const std::size_t digits = static_cast<std::size_t>(end - line);
  const std::size_t length = kText.size() + digits;
  // The text has at least 21 characters, so the initial length_ of 0 forces a whole drawing.
  if (length != length_) {
    s_.con.ClearEol(kRow, 0);
    std::string text(kText);
    text.append(line, digits);
    s_.con.Say(kRow, 0, MESS_CENT(text, kWidth));
    length_ = length;
    // Must match MESS_CENT's centring: count 7 gives (80 - 21) / 2 + 20 = 49.
    number_at_ = (kWidth - static_cast<int>(length)) / 2 + static_cast<int>(kText.size());
    return;
  }
  // The number and the blanks MESS_CENT puts after the text.
  const std::size_t tail = static_cast<std::size_t>(kWidth - number_at_);
  for (std::size_t i = digits; i < tail; ++i) line[i] = ' ';
  s_.con.Say(kRow, number_at_, std::string_view(line, tail));
}

}  // namespace pantrix
