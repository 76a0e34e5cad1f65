// For crash tests: every file of an in-memory directory by name with its
// bytes, a table's date of last update (header bytes 1 to 3) blanked so that
// two runs compare on any day.  Header only; included by *_test.cpp files.
#pragma once
#include <map>
#include <string>

#include "mem_file_system.h"

namespace pantrix::testing {

inline std::map<std::string, std::string> DirContents(xbase::MemFileSystem& mem,
                                                      const std::string& dir) {
  std::map<std::string, std::string> all;
  auto names = mem.List(dir);
  if (!names.ok()) return all;
  for (const std::string& name : *names) {
    std::string bytes = *mem.FileContents(dir + "/" + name);
    if (name.ends_with(".DBF") && bytes.size() > 4) bytes.replace(1, 3, 3, '\0');
    all[name] = std::move(bytes);
  }
  return all;
}

}  // namespace pantrix::testing
