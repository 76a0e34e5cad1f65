// For crash tests of one operation on the data directory C:\FOOD (an
// in-memory /FOOD that is also the current directory): the operation runs
// from the same starting files again and again, killed after each of its
// changing file operations in turn (every later one fails and changes
// nothing, so none of its clean-up on the way out happens), and, in a
// second round, with the machine stopping there (what was never synced is
// lost too).  Then the program starts again: the start-up clean-up of the
// scratch files (RemoveLeftScratch) runs.  Every time the directory must
// hold, byte for byte, the files from before the operation or those of an
// uninterrupted run, and nothing else.  Header only; included by
// *_test.cpp files alone.
#pragma once
#include <functional>
#include <map>
#include <string>

#include <gtest/gtest.h>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/dir_contents_testing.h"
#include "data/scratch_table.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"

namespace pantrix::testing {

// Every file of /FOOD with its bytes as they are (for starting a copy).
inline std::map<std::string, std::string> RawFiles(xbase::MemFileSystem& mem) {
  std::map<std::string, std::string> all;
  auto names = mem.List("/FOOD");
  if (!names.ok()) return all;
  for (const std::string& name : *names) all[name] = *mem.FileContents("/FOOD/" + name);
  return all;
}

// A session whose current, system and recipe directory is the host
// directory `dir` (C:\FOOD for /FOOD) on `fs`.
struct FoodSession : TestSession {
  explicit FoodSession(xbase::FileSystem& fs, const std::string& dir = "/FOOD") : TestSession(fs, dir) {
    std::string value = "C:" + dir;
    for (char& c : value) c = c == '/' ? '\\' : c;
    s.g.SYS_DRV = value;
    s.g.DAT_DRV = value;
    s.g.HARD_DRV = true;
    FILL_NAMES(s, 0);
  }
};

struct CrashCount {
  int points = 0;      // stops tried, both rounds
  int before = 0;      // that left the files from before
  int after = 0;       // that left the files of a whole run
};

// `op` runs the operation on a fresh FoodSession (queuing its own keys; a
// key script that runs dry or a program end counts as the program stopping).
// The stops are counted from the moment `op` calls the `arm` it is given
// (before it starts the operation, or from a key checkpoint, so that only
// the part of a session after it is tried); "before" is the directory at
// that moment.  After its own keys `op` queues a few N, the answers to the
// Retry questions of the failures that follow a stop.
using ArmedOperation = std::function<void(FoodSession&, const std::function<void()>& arm)>;

inline CrashCount ExpectWholeOrNothing(const std::map<std::string, std::string>& start,
                                       const ArmedOperation& op) {
  auto fresh = [&](xbase::MemFileSystem& mem) {
    (void)mem.MakeDir("/FOOD");
    for (const auto& [name, bytes] : start) mem.SetFile("/FOOD/" + name, bytes);
  };
  // Runs `op`; `arm` is called once, when the counted part begins.
  auto run = [&](xbase::FileSystem& fs, const std::function<void()>& arm) {
    FoodSession t(fs);
    bool armed = false;
    auto arm_once = [&] {
      if (!armed) arm();
      armed = true;
    };
    try {
      op(t, arm_once);
    } catch (...) {
      // The program stopped (ProgramEnd, or it waited for a key no one typed).
    }
  };
  std::map<std::string, std::string> before, after;
  {
    xbase::MemFileSystem mem;
    fresh(mem);
    before = DirContents(mem, "/FOOD");
    run(mem, [&] { before = DirContents(mem, "/FOOD"); });
    after = DirContents(mem, "/FOOD");
  }
  CrashCount count;
  EXPECT_NE(before, after) << "the operation changed nothing";
  if (before == after) return count;
  // What a power cut at the very start leaves: "before" as far as it was
  // synced (changes of the session before `arm` may be lost).
  std::map<std::string, std::string> durable_before;
  {
    xbase::MemFileSystem mem;
    fresh(mem);
    xbase::FaultyFileSystem faulty(mem);
    run(faulty, [&] { faulty.CrashAfter(0); });
    EXPECT_TRUE(faulty.DropUnsyncedData().ok());
    FoodSession next(mem);
    RemoveLeftScratch(next.s, "C:\\FOOD");
    durable_before = DirContents(mem, "/FOOD");
  }
  for (const bool power_cut : {false, true}) {
    for (int n = 0;; ++n) {
      SCOPED_TRACE(::testing::Message() << (power_cut ? "power cut" : "killed") << " after operation " << n);
      xbase::MemFileSystem mem;
      fresh(mem);
      xbase::FaultyFileSystem faulty(mem);
      run(faulty, [&] { faulty.CrashAfter(n); });
      const bool stopped = faulty.fault_hit();
      if (power_cut) {
        EXPECT_TRUE(faulty.DropUnsyncedData().ok());
      }
      {
        FoodSession next(mem);
        RemoveLeftScratch(next.s, "C:\\FOOD");
      }
      const auto now = DirContents(mem, "/FOOD");
      ++count.points;
      if (now == before || (power_cut && now == durable_before)) {
        ++count.before;
      } else if (now == after) {
        ++count.after;
      } else {
        std::string names;
        for (const auto& [name, bytes] : now) {
          const auto b = before.find(name), a = after.find(name);
          names += name + (b != before.end() && b->second == bytes   ? "(old) "
                           : a != after.end() && a->second == bytes ? "(new) "
                                                                    : "(neither) ");
        }
        ADD_FAILURE() << "neither the files from before nor those after: " << names;
        return count;
      }
      if (!stopped) break;
    }
  }
  return count;
}

}  // namespace pantrix::testing
