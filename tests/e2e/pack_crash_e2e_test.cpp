// The real program killed while the master grocery list editor packs:
// strace's fault injection sends it SIGKILL at the N-th rename, fsync or
// pwrite64 (a sample of them) of a session on the old data directory that deletes ONIONS
// (102, on the shopping list) and COLA (4301, on it too) and presses Esc.
// The program is then started again and quit, and the directory must hold
// exactly the files from before the pack (the two items marked deleted) or
// those of a session that was never stopped (MASSHOP.DBF, ITEMNO.NTX,
// USRSHOP.DBF and UITEM.NTX all packed), with no scratch file; dbfread
// reads every table whole, and the NTX checker and Perl XBase::Index (when
// installed) find each index of the two tables sound and in step with it.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "crash_steps.h"
#include "pty_harness.h"
#include "shell_steps.h"

namespace {

using e2e::shell::kMenuBar;

using namespace e2e::crash;

e2e::PtyProgram Start(const e2e::shell::EmptyDir& dir, const std::string& syscall = "", int when = 0) {
  return e2e::crash::Start(dir.path(), syscall, when);
}

// Every file of the directory, SYSPARM.MEM too.
State Contents(const std::string& dir) { return e2e::crash::Contents(dir, Sysparm::kKept); }

// Grocery, Edit: ONIONS and COLA deleted, Esc.  With `pack` false the
// program is killed before Esc instead (the marks made, nothing packed).
// True when the main menu came back.
bool DeleteTwoItems(e2e::PtyProgram& p, bool pack = true) {
  p.Send("g");
  p.Send(e2e::xterm::kEnter);
  if (!Alive(p, "A = ADD NEW ITEM")) return false;
  for (const char* n : {"102", "4301"}) {
    p.Send("g");
    if (!Alive(p, "Item number:")) return false;
    p.Send(n);
    p.Send(e2e::xterm::kEnter);
    p.Send("d");
    if (!Alive(p, std::string("Delete item number ") + n)) return false;
    p.Send("y");
    p.Send(e2e::xterm::kEnter);
    if (!p.WaitUntil([&] { return !p.running() || p.RowText(24).find("Delete item") == std::string::npos; }))
      return false;
  }
  if (!pack) return true;
  p.Send(e2e::xterm::kEsc);
  return Alive(p, kMenuBar);
}

// "" when the readers find the two tables whole (deleted records may stay)
// and their indexes sound, each with one key per record, walked in
// ascending order by Perl.
std::string ReadersProblems(const std::string& dir) {
  std::string problems;
  for (const auto& [table, index] : {std::pair{"MASSHOP.DBF", "ITEMNO.NTX"}, {"USRSHOP.DBF", "UITEM.NTX"}}) {
    std::string error;
    const auto count = DbfreadCount(dir + "/" + table, "cp437", &error);
    if (!count) {
      problems += std::string(table) + " unreadable: " + error + "; ";
      continue;
    }
    problems += IndexProblems(dir + "/" + index, index, 'N', count->records + count->deleted);
  }
  return problems;
}

class PackCrashE2e : public CrashTest {
 protected:
  void SetUp() override {
    CrashTest::SetUp();
    if (IsSkipped()) return;
    // The files before the pack (the marks made, then the program killed)
    // and after a whole session.
    {
      e2e::shell::EmptyDir dir;
      ASSERT_NO_FATAL_FAILURE(e2e::shell::CopyLegacyFiles(dir));
      e2e::PtyProgram p = Start(dir);
      ASSERT_TRUE(ToMainMenu(p) && DeleteTwoItems(p, /*pack=*/false)) << p.ScreenText();
      // The question leaves row 24 before the second mark is written: the
      // kill waits for both marks, or the state before the pack would be
      // taken with one of them missing.
      const std::string masshop = dir.path() + "/MASSHOP.DBF";
      ASSERT_TRUE(p.WaitUntil([&] {
        std::string error;
        const std::optional<DbfCount> count = DbfreadCount(masshop, "cp437", &error);
        return count && count->deleted == 2;
      })) << "the two marks never reached MASSHOP.DBF";
      p.Signal(SIGKILL);
      ASSERT_TRUE(p.WaitForExit());
      marked_ = Contents(dir.path());
    }
    {
      e2e::shell::EmptyDir dir;
      ASSERT_NO_FATAL_FAILURE(e2e::shell::CopyLegacyFiles(dir));
      e2e::PtyProgram p = Start(dir);
      ASSERT_TRUE(ToMainMenu(p) && DeleteTwoItems(p) && Quit(p)) << p.ScreenText();
      packed_ = Contents(dir.path());
      ASSERT_EQ(ReadersProblems(dir.path()), "");
      ASSERT_NE(packed_, marked_);
    }
  }

  // The session killed at the `when`-th `syscall`, then a start and Quit.
  // "" when the directory is as it should be.
  std::string KillAt(const std::string& syscall, int when, bool* killed, bool* packed) {
    e2e::shell::EmptyDir dir;
    CopyLegacyFilesOrFail(dir);
    {
      e2e::PtyProgram p = Start(dir, syscall, when);
      if (ToMainMenu(p) && DeleteTwoItems(p)) {
        (void)Quit(p);
      } else {
        p.WaitForExit();
        *killed = p.exit_status() == 128 + 9;
      }
    }
    if (const std::string again = RunAgain(dir.path()); !again.empty()) return again;
    const auto files = Contents(dir.path());
    *packed = files == packed_;
    if (files != marked_ && files != packed_) return "neither before nor after: " + Names(files);
    return ReadersProblems(dir.path());
  }

  static void CopyLegacyFilesOrFail(const e2e::shell::EmptyDir& dir) {
    e2e::shell::CopyLegacyFiles(dir);
  }

  void Expect(const std::string& syscall, const std::vector<int>& points) {
    int killed_count = 0, packed_count = 0;
    for (int n : points) {
      bool killed = false, packed = false;
      EXPECT_EQ(KillAt(syscall, n, &killed, &packed), "") << syscall << " " << n;
      killed_count += killed;
      packed_count += packed;
    }
    EXPECT_GT(killed_count, 0) << syscall;
    std::printf("master-list pack, %s: %zu points tried, %d killed there, %d left packed\n", syscall.c_str(),
                points.size(), killed_count, packed_count);
  }

  State marked_, packed_;
};

// The pack's renames: the commit's four (after its list is synced).
TEST_F(PackCrashE2e, KilledAtARename) { Expect("rename", {1, 2, 3, 4}); }

// Its fsyncs: the new files, the commit's list and the directory.
TEST_F(PackCrashE2e, KilledAtAnFsync) { Expect("fsync", {1, 3, 5, 7, 9, 11}); }

// Its writes, past the session's first three (the two marks and the
// header's date): the new tables and indexes, and the commit's list.
TEST_F(PackCrashE2e, KilledAtAWrite) { Expect("pwrite64", {4, 6, 9, 13}); }

}  // namespace
