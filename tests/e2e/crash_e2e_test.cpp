// The real program killed in the middle of writing its files, as a power
// cut, kill -9 or a closed terminal window does: strace's fault injection
// sends it SIGKILL at the N-th call of one file system call (rename, fsync,
// pwrite64), during a first run or during Recipes, Create New.  The program
// is then started again normally in the same directory and quit, and the
// directory is read with the independent readers: it must hold exactly the
// files of a run that was never stopped, every table whole in dbfread, every
// index sound in the tests' NTX checker and in order in Perl XBase::Index
// (when it is installed), and no scratch file.
//
// make test tries a sample of the kill points.  With E2E_KILL_ALL=1 in the
// environment every point is tried (every rename and fsync, every 11th
// pwrite64), as for a report of the outcomes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ntx_check.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;

const char* const kStrace = "/usr/bin/strace";
using e2e::shell::kMenuBar;

bool KillAll() {
  const char* all = std::getenv("E2E_KILL_ALL");
  return all != nullptr && std::string(all) == "1";
}

// The program, or the program under strace killing it at the `when`-th call
// of `syscall` (when 0: not traced).
e2e::PtyProgram Start(const std::string& dir, const std::string& syscall = "", int when = 0) {
  e2e::PtyOptions options;
  options.cwd = dir;
  if (when == 0) return e2e::PtyProgram(E2E_PANTRIX_PATH, {}, options);
  return e2e::PtyProgram(kStrace,
                         {"-f", "-o", "/dev/null", "-e", "trace=" + syscall, "-e",
                          "inject=" + syscall + ":signal=KILL:when=" + std::to_string(when),
                          E2E_PANTRIX_PATH},
                         options);
}

// Passes the opening screen; true once the main menu is up.  False when the
// program ended before (it was killed).
bool ToMainMenu(e2e::PtyProgram& p) {
  const bool prompt = p.WaitUntil([&] {
    return !p.running() || p.RowText(22).find("-<PRESS ANY KEY>-") != std::string::npos;
  }, 20);
  if (!prompt || !p.running()) return false;
  p.Send(" ");
  return p.WaitUntil([&] { return !p.running() || p.RowText(1).find(kMenuBar) != std::string::npos; },
                     20) &&
         p.running();
}

// Esc, Q, Yes: true when the program ended with status 0.
bool Quit(e2e::PtyProgram& p) {
  p.Send(e2e::xterm::kEsc);
  p.Send("q");
  if (!p.WaitUntil([&] { return !p.running() || p.RowText(3).find("│Yes") != std::string::npos; }))
    return false;
  p.Send("y");
  p.Send(e2e::xterm::kEnter);
  return p.WaitForExit() && p.exit_status() == 0;
}

// Recipes, Create New, SOUPS on a first run's directory (recipes on the
// hard disk: the name is asked at once).  True when the program said the
// file is ready; false when it ended before.
bool CreateSoups(e2e::PtyProgram& p) {
  auto alive_and = [&](const std::string& text) {
    return p.WaitUntil([&] { return !p.running() || p.ScreenText().find(text) != std::string::npos; }) &&
           p.running();
  };
  p.Send("r");
  if (!alive_and("│Create New")) return false;
  p.Send("c");
  p.Send(e2e::xterm::kEnter);
  if (!alive_and("Filename:")) return false;
  p.Send("soups");
  p.Send(e2e::xterm::kEnter);
  if (!alive_and("New recipe file ready to use.")) return false;
  p.Send("x");
  return p.WaitUntil([&] { return !p.running() || p.RowText(1).find(kMenuBar) != std::string::npos; }) &&
         p.running();
}

// Every file of the directory but SYSPARM.MEM (it holds the directory's own
// path) by name with its bytes; a table's date of last update (bytes 1 to
// 3) is blanked, so two runs compare on any day.
std::map<std::string, std::string> Contents(const std::string& dir) {
  std::map<std::string, std::string> all;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (name == "SYSPARM.MEM") continue;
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

// How many keys Perl XBase::Index walks in `index` (key type `type`), and
// whether numeric keys came in ascending order.
std::string PerlWalkProblems(const std::string& index, char type, std::uint32_t records) {
  const interop::CommandResult r =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, index, std::string(1, type)});
  if (r.exit_code != 0) return r.err;
  std::istringstream lines(r.out);
  std::string line;
  std::uint32_t keys = 0;
  double last = -1e300;
  while (std::getline(lines, line)) {
    ++keys;
    if (type != 'N') continue;
    const double key = std::stod(line.substr(0, line.find('\t')));
    if (key < last) return "keys out of order: " + r.out;
    last = key;
  }
  if (keys != records) return std::to_string(keys) + " keys walked";
  return "";
}

// What the independent readers say of the directory: each table's record
// count in dbfread (43 for the three tables installed with rows, 0 for the
// others), each index checked by the NTX checker against its table's count
// and walked in key order by Perl XBase::Index.  "" when all is well.
std::string ReadersProblems(const std::string& dir) {
  std::string problems;
  const bool perl = interop::HavePerlXBase();
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    const bool rows = name == "AISLE.DBF" || name == "MASSHOP.DBF" || name == "USRSHOP.DBF" ||
                      name == "ASLE.NTX" || name == "CATEG.NTX" || name == "ITEMNO.NTX" ||
                      name == "UITEM.NTX";
    const std::uint32_t records = rows ? 43 : 0;
    if (name.ends_with(".NTX")) {
      const std::string bad = ntx_check::NtxProblems(e.path().string(), {.records = records});
      if (!bad.empty()) problems += name + ": " + bad + "\n";
      const std::string walk =
          perl ? PerlWalkProblems(e.path().string(), name == "MDATE.NTX" ? 'C' : 'N', records) : "";
      if (!walk.empty()) problems += name + " in Perl: " + walk + "\n";
      continue;
    }
    if (!name.ends_with(".DBF")) continue;
    const interop::CommandResult r =
        interop::RunCommand({"/usr/bin/python3", "-c",
                             "import sys, dbfread\n"
                             "t = dbfread.DBF(sys.argv[1], load=True)\n"
                             "print(len(t.records), len(t.deleted))",
                             e.path().string()});
    if (r.exit_code != 0 || r.out != std::to_string(records) + " 0\n")
      problems += name + ": " + r.out + r.err + "\n";
  }
  return problems;
}

struct Outcome {
  int when = 0;
  bool killed = false;
  std::string problem;  // "" when the directory was as it should be
};

class CrashE2e : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!fs::exists(kStrace)) GTEST_SKIP() << "strace missing (tools/deps.sh installs it)";
    if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  }

  // An uninterrupted first run (and, with `soups`, Create New SOUPS): the
  // files every stopped run must come back to.
  static std::map<std::string, std::string> Reference(bool soups) {
    xbase::ScopedTempDir dir;
    e2e::PtyProgram p = Start(dir.path());
    EXPECT_TRUE(ToMainMenu(p)) << p.ScreenText();
    if (soups) {
      EXPECT_TRUE(CreateSoups(p)) << p.ScreenText();
    }
    EXPECT_TRUE(Quit(p)) << p.ScreenText();
    return Contents(dir.path());
  }

  // A first run killed at the `when`-th `syscall`, then a normal start and
  // Quit in the same directory.
  static Outcome KillFirstRun(const std::string& syscall, int when,
                              const std::map<std::string, std::string>& reference) {
    Outcome o;
    o.when = when;
    xbase::ScopedTempDir dir;
    {
      e2e::PtyProgram p = Start(dir.path(), syscall, when);
      if (ToMainMenu(p)) {
        (void)Quit(p);
      } else {
        p.WaitForExit();
        o.killed = p.exit_status() == 128 + 9;
      }
    }
    o.problem = RunAgain(dir.path());
    if (o.problem.empty()) o.problem = Problems(dir.path(), reference);
    return o;
  }

  // A first run, then a second one killed at the `when`-th `syscall` (the
  // start of an installed directory makes none of them) while it makes the
  // recipe file SOUPS, then a normal start and Quit: SOUPS is there whole or
  // not at all.
  static Outcome KillCreateNew(const std::string& syscall, int when,
                               const std::map<std::string, std::string>& reference,
                               const std::map<std::string, std::string>& with_soups) {
    Outcome o;
    o.when = when;
    xbase::ScopedTempDir dir;
    o.problem = RunAgain(dir.path());
    if (!o.problem.empty()) return o;
    {
      e2e::PtyProgram p = Start(dir.path(), syscall, when);
      if (ToMainMenu(p) && CreateSoups(p)) {
        (void)Quit(p);
      } else {
        p.WaitForExit();
        o.killed = p.exit_status() == 128 + 9;
      }
    }
    o.problem = RunAgain(dir.path());
    if (!o.problem.empty()) return o;
    const std::string without = Problems(dir.path(), reference);
    if (without.empty()) return o;
    const std::string with = Problems(dir.path(), with_soups);
    if (!with.empty()) o.problem = without + " / " + with;
    return o;
  }

  // Starts the program normally in `dir` and quits: "" when it went well.
  static std::string RunAgain(const std::string& dir) {
    e2e::PtyProgram p = Start(dir);
    if (!ToMainMenu(p) || !Quit(p)) return "the start did not reach Quit: " + p.ScreenText();
    return "";
  }

  // "" when `dir` holds the reference files and the readers find them sound.
  static std::string Problems(const std::string& dir,
                              const std::map<std::string, std::string>& reference) {
    const auto files = Contents(dir);
    if (files != reference) return "files: " + Names(files);
    return ReadersProblems(dir);
  }

  static void Expect(const std::string& what, const std::vector<Outcome>& outcomes) {
    int killed = 0;
    for (const Outcome& o : outcomes) {
      EXPECT_EQ(o.problem, "") << what << " " << o.when;
      if (o.killed) ++killed;
    }
    // The points tried are calls the run makes: the kill came.
    EXPECT_GT(killed, 0) << what;
    std::printf("%s: %zu points tried, %d killed there, %zu with a fault left\n", what.c_str(),
                outcomes.size(), killed,
                static_cast<std::size_t>(std::count_if(outcomes.begin(), outcomes.end(),
                                                       [](const Outcome& o) { return !o.problem.empty(); })));
  }
};

// The kill points: a sample, or with E2E_KILL_ALL=1 every one up to `last`
// in steps of `step`.
std::vector<int> Points(std::vector<int> sample, int last, int step = 1) {
  if (!KillAll()) return sample;
  std::vector<int> all;
  for (int n = 1; n <= last; n += step) all.push_back(n);
  return all;
}

TEST_F(CrashE2e, FirstRunKilledAtARename) {
  const auto reference = Reference(false);
  std::vector<Outcome> outcomes;
  for (int n : Points({1, 4, 9, 17, 24, 31}, 32)) outcomes.push_back(KillFirstRun("rename", n, reference));
  Expect("first run, rename", outcomes);
}

TEST_F(CrashE2e, FirstRunKilledAtAnFsync) {
  const auto reference = Reference(false);
  std::vector<Outcome> outcomes;
  for (int n : Points({2, 13, 29, 44, 59}, 61)) outcomes.push_back(KillFirstRun("fsync", n, reference));
  Expect("first run, fsync", outcomes);
}

TEST_F(CrashE2e, FirstRunKilledAtAWrite) {
  const auto reference = Reference(false);
  std::vector<Outcome> outcomes;
  for (int n : Points({3, 120, 260, 420, 640}, 660, 11))
    outcomes.push_back(KillFirstRun("pwrite64", n, reference));
  Expect("first run, pwrite64", outcomes);
}

TEST_F(CrashE2e, CreateNewKilledAtARename) {
  const auto reference = Reference(false);
  const auto with_soups = Reference(true);
  std::vector<Outcome> outcomes;
  for (int n : Points({1, 3, 5}, 6)) outcomes.push_back(KillCreateNew("rename", n, reference, with_soups));
  Expect("Create New, rename", outcomes);
}

TEST_F(CrashE2e, CreateNewKilledAtAnFsync) {
  const auto reference = Reference(false);
  const auto with_soups = Reference(true);
  std::vector<Outcome> outcomes;
  for (int n : Points({2, 6, 10}, 12)) outcomes.push_back(KillCreateNew("fsync", n, reference, with_soups));
  Expect("Create New, fsync", outcomes);
}

}  // namespace
