#include "recipes/mkhdr.h"

#include <string_view>

namespace pantrix {
namespace {

// The text being worked on: `s` from `start` on.  Taking characters off
// its front moves `start`, so the headers at the top of a recipe (the
// usual place) cost no moving of the rest; only a removal further in
// moves what follows it.
struct Text {
  std::string& s;
  std::size_t start = 0;
};

void DropLeadingControls(Text& text) {
  while (text.start < text.s.size() && static_cast<unsigned char>(text.s[text.start]) < 33) ++text.start;
}

void Erase(Text& text, std::size_t at, std::size_t n) {
  if (at == text.start) text.start += n;
  else text.s.erase(at, n);
}

std::string TrimBlanks(const std::string& value) {
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// The value of the header line `marker` (cut to `line_length` characters,
// marker included), taken out of `text`; nullopt when there is none.
std::optional<std::string> TakeHeader(Text& text, std::string_view marker, std::size_t line_length) {
  std::string& s = text.s;
  const std::size_t at = s.find(marker, text.start);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = at + marker.size();
  while (end < s.size() && s[end] != '\r' && s[end] != '\n') ++end;
  const std::size_t taken = std::min(end - at, line_length);
  std::string value;
  for (std::size_t i = at + marker.size(); i < at + taken; ++i) {
    const char c = s[i];
    if (c == '\t') value.push_back(' ');
    else if (static_cast<unsigned char>(c) >= 32) value.push_back(c);
  }
  // The second half of a CR LF pair goes too.  At the front of the text,
  // with the whole line taken, it would lead the text with the line end
  // before it, where the leading controls are dropped next: no need to
  // move the text for it.
  const bool second_half = end + 1 < s.size() && (s[end + 1] == '\r' || s[end + 1] == '\n');
  if (second_half && !(at == text.start && taken == end - at)) s.erase(end + 1, 1);
  Erase(text, at, taken);
  return TrimBlanks(value);
}

}  // namespace

RecipeHeaders MKHDR(std::string& instructions) {
  RecipeHeaders h;
  Text text{instructions};
  DropLeadingControls(text);
  if (auto name = TakeHeader(text, "NAME:", 45)) {
    for (char& c : *name)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    h.name = name->substr(0, 40);
  }
  DropLeadingControls(text);
  if (auto king = TakeHeader(text, "KEY:", 34)) h.king = king->substr(0, 30);
  DropLeadingControls(text);
  if (auto source = TakeHeader(text, "SOURCE:", 47)) h.source = source->substr(0, 40);
  DropLeadingControls(text);
  instructions.erase(0, text.start);
  return h;
}

}  // namespace pantrix
