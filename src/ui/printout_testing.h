// For printout tests: the rows of a printer file or printer job, and the
// heading line TOP_HEAD writes.  Included by *_test.cpp files alone.
#pragma once
#include <string>
#include <vector>

#include "calendar/date.h"

namespace pantrix::testing {

// `text` cut at every `sep` (CR LF between rows, form feeds between pages).
inline std::vector<std::string> SplitText(const std::string& text, const std::string& sep) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t at = text.find(sep); at != std::string::npos; at = text.find(sep, start)) {
    parts.push_back(text.substr(start, at - start));
    start = at + sep.size();
  }
  parts.push_back(text.substr(start));
  return parts;
}

// The heading row of page `page` at left margin 0: the title, today's date
// at column 40, "Page n" at column 70.
inline std::string HeadingLine(const std::string& title, int page) {
  std::string h = title;
  h.resize(40, ' ');
  h += calendar::Dtoc(calendar::Date::Today());
  h.resize(70, ' ');
  return h + "Page " + std::to_string(page);
}

// `text` padded with blanks to `width` (never cut).
inline std::string Padded(std::string text, std::size_t width) {
  if (text.size() < width) text.resize(width, ' ');
  return text;
}

}  // namespace pantrix::testing
