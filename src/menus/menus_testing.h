// For the menu planning tests: a printer that writes into a host file, and
// printout text cut into its rows.  Included by *_test.cpp files alone.
#pragma once
#include <stdlib.h>

#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "temp_dir.h"

namespace pantrix::testing {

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
  // A printer that is not ready: the device is gone.
  void Unplug() { setenv("PANTRIX_PRINTER", dir_.File("missing/lp").c_str(), 1); }

 private:
  xbase::ScopedTempDir dir_;
  std::string path_;
};

// The rows of printer output (CR LF between rows).
inline std::vector<std::string> PrintedRows(const std::string& text) {
  std::vector<std::string> rows;
  std::size_t start = 0;
  for (std::size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", start)) {
    rows.push_back(text.substr(start, at - start));
    start = at + 2;
  }
  rows.push_back(text.substr(start));
  return rows;
}

}  // namespace pantrix::testing
