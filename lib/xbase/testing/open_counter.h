// OpenCounter: a file system that passes every call on and counts the opens
// of each file by its name (the last part of the path, in upper case), for
// tests and benchmarks that check how often a file is read.
#pragma once
#include <cctype>
#include <map>
#include <memory>
#include <string>

#include "forwarding_file_system.h"

namespace xbase {

class OpenCounter final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;

  // Opens so far of the file called `name` (any case), e.g. "RECIPES.DBF".
  int Opens(std::string name) const {
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const auto it = opens_.find(name);
    return it == opens_.end() ? 0 : it->second;
  }
  void Reset() { opens_.clear(); }

  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    std::string name = path.substr(path.find_last_of("/\\") + 1);
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    ++opens_[name];
    return ForwardingFileSystem::Open(path, mode);
  }

 private:
  std::map<std::string, int> opens_;
};

}  // namespace xbase
