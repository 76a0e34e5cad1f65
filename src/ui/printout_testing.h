// For printout tests: a printer whose jobs land in a file, the rows of a
// printer file or printer job, and the heading line TOP_HEAD writes.
// Included by *_test.cpp files alone.
#pragma once
#include <stdlib.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "calendar/date.h"
#include "temp_dir.h"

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

// PANTRIX_PRINTER pointed at a file of a fresh temporary directory while
// the object lives: the printer is ready and every job lands in the file.
class FakePrinter {
 public:
  FakePrinter() : path_(dir_.File("lp")) {
    std::ofstream(path_).close();
    setenv("PANTRIX_PRINTER", path_.c_str(), 1);
  }
  ~FakePrinter() { unsetenv("PANTRIX_PRINTER"); }
  FakePrinter(const FakePrinter&) = delete;
  FakePrinter& operator=(const FakePrinter&) = delete;

  // Everything printed so far.
  std::string Printed() const {
    std::ifstream in(path_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // From now on the printer is not ready (its device is gone).
  void Unplug() { setenv("PANTRIX_PRINTER", dir_.File("missing/lp").c_str(), 1); }

 private:
  xbase::ScopedTempDir dir_;
  std::string path_;
};

}  // namespace pantrix::testing
