// MessageSpy: a file system that remembers what the message row showed
// while files were made, for tests of procedures that report each step on
// row 24 (installation, new recipe files).  Test-only.
#pragma once
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "console/screen.h"
#include "console_testing.h"
#include "forwarding_file_system.h"
#include "ui/messages.h"

namespace pantrix::testing {

// Remembers what row 24 showed when each file was created or renamed into
// place (the engine writes whole files under a scratch name first), and
// rows 24 and 22 at every file operation and write.
class MessageSpy final : public xbase::ForwardingFileSystem {
 public:
  using xbase::ForwardingFileSystem::ForwardingFileSystem;
  const console::Screen* screen = nullptr;
  std::map<std::string, std::string> message_at;  // file name -> row 24 when first created
  std::vector<std::string> messages;  // row 24 at each file operation, repeats dropped
  bool all_centred = true;            // each of them centred in 80 columns
  std::set<std::string> row22;        // row 22 at each file operation

  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path,
                                                   xbase::OpenMode mode) override {
    Seen();
    if (mode == xbase::OpenMode::kCreate || mode == xbase::OpenMode::kCreateExclusive) Note(path);
    auto file = ForwardingFileSystem::Open(path, mode);
    if (!file.ok()) return file;
    return std::unique_ptr<xbase::File>(new SpyFile(*this, std::move(file.value())));
  }
  xbase::Status Rename(const std::string& from, const std::string& to) override {
    Seen();
    Note(to);
    return ForwardingFileSystem::Rename(from, to);
  }
  xbase::Status Remove(const std::string& p) override {
    Seen();
    return ForwardingFileSystem::Remove(p);
  }

 private:
  // A file whose writes are seen as well (a step may only write to files
  // that are already open).
  class SpyFile final : public xbase::File {
   public:
    SpyFile(MessageSpy& spy, std::unique_ptr<xbase::File> f) : spy_(spy), f_(std::move(f)) {}
    xbase::Status ReadAt(std::uint64_t o, std::size_t n, std::string* out) override {
      return f_->ReadAt(o, n, out);
    }
    xbase::Status WriteAt(std::uint64_t o, std::string_view d) override {
      spy_.Seen();
      return f_->WriteAt(o, d);
    }
    xbase::Status Truncate(std::uint64_t n) override {
      spy_.Seen();
      return f_->Truncate(n);
    }
    xbase::Status Sync() override { return f_->Sync(); }
    xbase::Result<std::uint64_t> Size() override { return f_->Size(); }
    xbase::Status Lock(bool exclusive) override { return f_->Lock(exclusive); }

   private:
    MessageSpy& spy_;
    std::unique_ptr<xbase::File> f_;
  };

  std::string Row() const {
    std::string row = screen ? console::ScreenRow(*screen, 24) : "";
    row.erase(0, row.find_first_not_of(' '));
    return row;
  }
  void Seen() {
    if (screen) row22.insert(screen->RowText(22));
    const std::string row = Row();
    if (screen && !row.empty() && screen->RowText(24) != MESS_CENT(row, 80)) all_centred = false;
    if (!row.empty() && (messages.empty() || messages.back() != row)) messages.push_back(row);
  }
  void Note(const std::string& path) { message_at.emplace(path.substr(path.rfind('/') + 1), Row()); }
};

}  // namespace pantrix::testing
