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
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "ntx_check.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace {

namespace fs = std::filesystem;
using e2e::shell::kMenuBar;

const char* const kStrace = "/usr/bin/strace";

e2e::PtyProgram Start(const e2e::shell::EmptyDir& dir, const std::string& syscall = "", int when = 0) {
  if (when == 0) return e2e::shell::StartIn(dir);
  e2e::PtyOptions options;
  options.cwd = dir.path();
  return e2e::PtyProgram(kStrace,
                         {"-f", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                          "inject=" + syscall + ":signal=KILL:when=" + std::to_string(when),
                          E2E_PANTRIX_PATH},
                         options);
}

// Waits for `text` on the screen; false when the program ended first.
bool Alive(e2e::PtyProgram& p, const std::string& text) {
  return p.WaitUntil([&] { return !p.running() || p.ScreenText().find(text) != std::string::npos; }, 20) &&
         p.running();
}

// A key as soon as the opening screen shows (it ends the animation), again
// at its closing prompt if it came too early.
bool ToMainMenu(e2e::PtyProgram& p) {
  if (!p.WaitUntil([&] { return !p.running() || !p.RowText(12).empty(); }, 20) || !p.running()) return false;
  p.Send(" ");
  auto menu = [&] { return p.RowText(1).find(kMenuBar) != std::string::npos; };
  if (!p.WaitUntil([&] { return !p.running() || menu() || p.ScreenText().find("-<PRESS ANY KEY>-") != std::string::npos; },
                   20) ||
      !p.running())
    return false;
  if (menu()) return true;
  p.Send(" ");
  return Alive(p, kMenuBar);
}

bool Quit(e2e::PtyProgram& p) {
  p.Send(e2e::xterm::kEsc);
  p.Send("q");
  if (!Alive(p, "│Yes")) return false;
  p.Send("y");
  p.Send(e2e::xterm::kEnter);
  return p.WaitForExit() && p.exit_status() == 0;
}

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

// Every file of the directory with its bytes; a table's date of last
// update blanked.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string b = bytes.str();
    if (name.ends_with(".DBF") && b.size() > 4) b.replace(1, 3, 3, '\0');
    all[name] = std::move(b);
  }
  return all;
}

std::string Names(const std::map<std::string, std::string>& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += name + " ";
  return out;
}

// dbfread's record count of a table (deleted ones included), or -1.
int Records(const std::string& table) {
  const interop::CommandResult r = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "t = dbfread.DBF(sys.argv[1], load=True, encoding='cp437', char_decode_errors='strict')\n"
       "print(len(t.records) + len(t.deleted))",
       table});
  return r.exit_code == 0 ? std::stoi(r.out) : -1;
}

// "" when the readers find the two tables whole and their indexes sound,
// each with one key per record, walked in ascending order by Perl.
std::string ReadersProblems(const std::string& dir) {
  std::string problems;
  for (const auto& [table, index] : {std::pair{"MASSHOP.DBF", "ITEMNO.NTX"}, {"USRSHOP.DBF", "UITEM.NTX"}}) {
    const int records = Records(dir + "/" + table);
    if (records < 0) {
      problems += std::string(table) + " unreadable; ";
      continue;
    }
    const std::string path = dir + "/" + index;
    const std::string bad = ntx_check::NtxProblems(path, {.records = static_cast<std::uint32_t>(records)});
    if (!bad.empty()) problems += std::string(index) + ": " + bad + "; ";
    if (!interop::HavePerlXBase()) continue;
    const interop::CommandResult walked = interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, path, "N"});
    std::istringstream lines(walked.out);
    int keys = 0;
    double last = -1e300;
    for (std::string line; std::getline(lines, line); ++keys) {
      const double key = std::stod(line.substr(0, line.find('\t')));
      if (key < last) problems += std::string(index) + " out of order in Perl; ";
      last = key;
    }
    if (walked.exit_code != 0 || keys != records)
      problems += std::string(index) + " in Perl: " + std::to_string(keys) + " keys " + walked.err + "; ";
  }
  return problems;
}

class PackCrashE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kStrace)) GTEST_SKIP() << "strace missing (tools/deps.sh installs it)";
    if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
    // The files before the pack (the marks made, then the program killed)
    // and after a whole session.
    {
      e2e::shell::EmptyDir dir;
      ASSERT_NO_FATAL_FAILURE(e2e::shell::CopyLegacyFiles(dir));
      e2e::PtyProgram p = Start(dir);
      ASSERT_TRUE(ToMainMenu(p) && DeleteTwoItems(p, /*pack=*/false)) << p.ScreenText();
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
    {
      e2e::PtyProgram p = Start(dir);
      if (!ToMainMenu(p) || !Quit(p)) return "the next start did not reach Quit: " + p.ScreenText();
    }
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

  std::map<std::string, std::string> marked_, packed_;
};

// The pack's renames: the commit's four (after its list is synced).
TEST_F(PackCrashE2e, KilledAtARename) { Expect("rename", {1, 2, 3, 4}); }

// Its fsyncs: the new files, the commit's list and the directory.
TEST_F(PackCrashE2e, KilledAtAnFsync) { Expect("fsync", {1, 3, 5, 7, 9, 11}); }

// Its writes, past the session's first three (the two marks and the
// header's date): the new tables and indexes, and the commit's list.
TEST_F(PackCrashE2e, KilledAtAWrite) { Expect("pwrite64", {4, 6, 9, 13}); }

}  // namespace
