/*
 * Splits imported recipe text into name, main ingredients and source, leaving the instructions in
 * the caller's string. Each header is sought in what the one before left, so the order matters.
 */
#include "recipes/mkhdr.h"

#include <string_view>

namespace pantrix {
namespace {

void DropLeadingControls(std::string& text) {
  // The unsigned comparison keeps bytes from 128 up, which could otherwise read as negative.
  std::size_t i = 0;
  while (i < text.size() && static_cast<unsigned char>(text[i]) < 33) ++i;
  text.erase(0, i);
}

std::string TrimBlanks(const std::string& value) {
  const std::size_t first = value.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  return value.substr(first, value.find_last_not_of(' ') - first + 1);
}

// The value of the header line `marker` (cut to `line_length` characters,
// marker included), taken out of `text`; nullopt when there is none.
std::optional<std::string> TakeHeader(std::string& text, std::string_view marker, std::size_t line_length) {
  const std::size_t at = text.find(marker);
  if (at == std::string::npos) return std::nullopt;
  std::size_t end = text.find_first_of("\r\n", at + marker.size());
  if (end == std::string::npos) end = text.size();
  // A CR LF end loses its LF here, before the cut, while `end` still points at the CR.
  if (end + 1 < text.size() && (text[end + 1] == '\r' || text[end + 1] == '\n')) text.erase(end + 1, 1);
  // The limit counts the marker: 45 less the 5 of NAME: leaves 40, and a blank after the colon
  // uses one.
  const std::size_t taken = std::min(end - at, line_length);
  std::string value;
  for (std::size_t i = at + marker.size(); i < at + taken; ++i) {
    const char c = text[i];
    if (c == '\t') value.push_back(' ');
    else if (static_cast<unsigned char>(c) >= 32) value.push_back(c);
  }
  text.erase(at, taken);
  return TrimBlanks(value);
}

}  // namespace

RecipeHeaders MKHDR(std::string& text) {
  RecipeHeaders h;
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
  // Drops the line end that a header at the top of the text leaves behind.
  DropLeadingControls(text);
  return h;
}

}  // namespace pantrix
