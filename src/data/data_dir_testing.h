// For feature tests: a session whose system and recipe directory is C:\FOOD,
// either on an in-memory disk or on a real temporary directory (for the
// independent readers and for locks), holding either a fresh installation
// made by the system-file check or the old program's data directory
// (tests/fixtures/legacy).  Header only; included by *_test.cpp files alone.
#pragma once
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "console_testing.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/file_ck.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix::testing {

// The old data directory's files (tests/fixtures/legacy), SYSPARM.MEM aside.
inline constexpr const char* kLegacyFiles[] = {
    "AISLE.DBF",   "ASLE.NTX",    "CATEG.NTX", "ITEMNO.NTX",  "MASSHOP.DBF", "MDATE.NTX",
    "MENU.DBF",    "RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX", "UITEM.NTX",  "USRSHOP.DBF"};

class DataDir {
 public:
  enum class Disk { kMemory, kHost };

  explicit DataDir(Disk disk = Disk::kMemory) : disk_(disk) {
    if (disk_ == Disk::kHost) {
      host_dir_.emplace();
      session_ = std::make_unique<TestSession>(xbase::HostFileSystem(), host_dir_->path());
      dir_value_ = "C:" + host_dir_->path();
      std::replace(dir_value_.begin(), dir_value_.end(), '/', '\\');
    } else {
      (void)mem_.MakeDir("/FOOD");
      session_ = std::make_unique<TestSession>(mem_, "/FOOD");
      dir_value_ = "C:\\FOOD";
    }
    Session& ss = s();
    ss.g.SYS_DRV = dir_value_;
    ss.g.DAT_DRV = dir_value_;
    ss.g.HARD_DRV = true;
    FILL_NAMES(ss, 0);
  }

  // The system-file check as start-up runs it: the four tables with their
  // starting rows, the five indexes and the empty recipe file RECIPES.
  void InstallFresh() { ASSERT_TRUE(FILE_CK(s(), 0)); }

  // Copies the old program's data directory in (names as the old program
  // wrote them, in upper case).
  void LoadLegacy() {
    for (const char* name : kLegacyFiles) PutFile(name, xbase::FixtureBytes(std::string("legacy/") + name));
  }

  // A file of the directory: its bytes, or nullopt when it is missing.
  std::optional<std::string> FileBytes(const std::string& name) {
    if (disk_ == Disk::kMemory) return mem_.FileContents("/FOOD/" + name);
    auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), HostPath(name));
    if (!bytes.ok()) return std::nullopt;
    return *bytes;
  }
  void PutFile(const std::string& name, const std::string& bytes) {
    if (disk_ == Disk::kMemory) {
      mem_.SetFile("/FOOD/" + name, bytes);
      return;
    }
    auto file = xbase::HostFileSystem().Open(HostPath(name), xbase::OpenMode::kCreate);
    ASSERT_TRUE(file.ok()) << name;
    ASSERT_TRUE((*file)->WriteAt(0, bytes).ok()) << name;
  }

  // The host path of a file of the directory (Disk::kHost only).
  std::string HostPath(const std::string& name) const { return host_dir_->File(name); }
  // The directory value, C:\FOOD or C:\tmp\...
  const std::string& dir_value() const { return dir_value_; }

  // Runs `feature` with the keys queued so far up to a message that waits
  // for a key, and answers it with one; returns the screen at that wait
  // (console::ScreenLines).  `feature` must return `result`, every key used.
  std::string RunToMessage(const std::function<int(Session&)>& feature, int result = 0) {
    std::string shown;
    keys().Checkpoint([&](const console::Screen& sc) { shown = console::ScreenLines(sc); });
    keys().Type("x");
    EXPECT_EQ(feature(s()), result);
    EXPECT_TRUE(keys().Finish());
    return shown;
  }

  Session& s() { return session_->s; }
  console::HeadlessBackend& keys() { return session_->keys(); }
  const console::Screen& screen() const { return session_->screen(); }
  std::string Row(int row) const { return console::ScreenRow(screen(), row); }
  xbase::MemFileSystem& mem() { return mem_; }

 private:
  Disk disk_;
  xbase::MemFileSystem mem_;
  std::optional<xbase::ScopedTempDir> host_dir_;
  std::unique_ptr<TestSession> session_;
  std::string dir_value_;
};

}  // namespace pantrix::testing
