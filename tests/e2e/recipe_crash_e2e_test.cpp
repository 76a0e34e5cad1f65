// The real program killed in the middle of a recipe import, a merge and a
// recipe delete in the viewer, as a power cut, kill -9 or a closed terminal
// window does: strace's fault injection sends it SIGKILL at the N-th call
// of one file system call (rename, fsync, pwrite64).  The program is then
// started again normally in the same directory and quit.  The directory
// must then hold exactly the files from before the operation or exactly
// those of a run that was never stopped -- no scratch file, every table
// whole in dbfread, every index sound in the tests' NTX checker, in step
// with its table, and in order in Perl XBase::Index (when it is there).
//
// Every call of the three kinds that a whole run makes (counted in a traced
// run first) is tried in turn.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "crash_steps.h"
#include "fixture_files.h"
#include "pty_harness.h"
#include "shell_steps.h"
#include "temp_dir.h"

namespace {

namespace fs = std::filesystem;
namespace xterm = e2e::xterm;

using namespace e2e::crash;

// Every file but SYSPARM.MEM (it holds the directory's own path).
State Contents(const std::string& dir) { return e2e::crash::Contents(dir, Sysparm::kLeftOut); }

// The table an index belongs to, and its key type for Perl.
std::pair<std::string, char> TableOf(const std::string& index) {
  static const std::map<std::string, std::pair<std::string, char>> system = {
      {"ASLE.NTX", {"AISLE.DBF", 'N'}},    {"CATEG.NTX", {"AISLE.DBF", 'N'}},
      {"ITEMNO.NTX", {"MASSHOP.DBF", 'N'}}, {"UITEM.NTX", {"USRSHOP.DBF", 'N'}},
      {"MDATE.NTX", {"MENU.DBF", 'C'}}};
  const auto it = system.find(index);
  if (it != system.end()) return it->second;
  return {index.substr(0, index.size() - 4) + ".DBF", 'N'};  // a recipe file's own
}

// The readers' findings ("" when all is well): each table's records in
// dbfread (its memo texts read too), none deleted; each index checked by
// the NTX checker against its table's count and walked by Perl.
std::string ReadersProblems(const std::string& dir) {
  std::string problems;
  std::map<std::string, std::uint32_t> counts;
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with(".DBF")) continue;
    std::string error;
    const auto count = DbfreadCount(e.path().string(), "cp437", &error);
    if (!count)
      problems += name + ": " + error + "\n";
    else if (count->deleted != 0)
      problems += name + ": " + std::to_string(count->records) + " " + std::to_string(count->deleted) + "\n";
    counts[name] = count ? count->records : 0;
  }
  for (const auto& e : fs::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (!name.ends_with(".NTX")) continue;
    const auto [table, type] = TableOf(name);
    if (!counts.contains(table)) {
      problems += name + ": no table " + table + "\n";
      continue;
    }
    problems += IndexProblems(e.path().string(), name, type, counts[table]);
  }
  return problems;
}

// Recipes, Import of SOUPS.TXT into RECIPES.
bool Import(e2e::PtyProgram& p) {
  p.Send("r");
  p.Send("i");
  p.Send(xterm::kEnter);
  if (!Alive(p, "First you must choose the SOURCE file.")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "TEXT FILES")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "You must choose the DESTINATION file.")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "RECIPE FILES")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "FINISHED.")) return false;
  p.Send(" ");
  return BackAtTheMenu(p);
}

// Recipes, Merge of all of RECIPES (first) into SOUPS (second).
bool Merge(e2e::PtyProgram& p) {
  p.Send("r");
  p.Send("m");
  p.Send(xterm::kEnter);
  if (!Alive(p, "First you must choose the SOURCE file.")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "RECIPE FILES")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "[A] = ALL RECIPES")) return false;
  p.Send("a");
  if (!Alive(p, "You must choose the DESTINATION file.")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "RECIPE FILES")) return false;
  p.Send(xterm::kDown);
  p.Send(xterm::kEnter);
  if (!Alive(p, "into SOUPS if you choose to continue.")) return false;
  p.Send(xterm::kEnter);
  return BackAtTheMenu(p);
}

// Recipes, Edit, RECIPES: D on recipe 1, Y; Esc.
bool DeleteRecipe(e2e::PtyProgram& p) {
  p.Send("r");
  if (!Alive(p, "│Edit")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "RECIPE FILES")) return false;
  p.Send(xterm::kEnter);
  if (!Alive(p, "CHILI CON CARNE")) return false;
  p.Send("d");
  if (!Alive(p, "Delete recipe number: 1")) return false;
  p.Send("y");
  p.Send(xterm::kEnter);
  if (!Alive(p, "3 menu entries changed.")) return false;
  p.Send(" ");
  if (!Alive(p, "PANCAKES")) return false;
  p.Send(xterm::kEsc);
  return BackAtTheMenu(p);
}

// The old data directory; with it a text file of 60 recipes to import and
// SOUPS, a copy of RECIPES, to merge into.
void Prepare(const std::string& dir) {
  for (const std::string& name : e2e::shell::kLegacyFiles)
    ASSERT_TRUE(xbase::CopyHostFile(xbase::FixturePath("legacy/" + name), dir + "/" + name)) << name;
  for (const char* ext : {".DBF", ".DBT", ".NTX"})
    ASSERT_TRUE(xbase::CopyHostFile(xbase::FixturePath(std::string("legacy/RECIPES") + ext), dir + "/SOUPS" + ext));
  std::string text;
  for (int i = 1; i <= 60; ++i) {
    if (i > 1) text += "&&&\r\n";
    text += "NAME: soup " + std::to_string(i) + "\r\nKEY: peas\r\n" + std::string(static_cast<std::size_t>(200 + 97 * i), 'a' + i % 26) + "\r\n";
  }
  std::ofstream(dir + "/SOUPS.TXT", std::ios::binary) << text;
}

struct Operation {
  const char* what;
  bool (*run)(e2e::PtyProgram&);
};

class RecipeCrashE2e : public CrashTest {
 public:
  // The prepared directory after one start and Quit (the saved defaults
  // written): every run below starts from a copy of it.
  static void Settled(const std::string& dir) {
    Prepare(dir);
    e2e::PtyProgram p = Start(dir);
    ASSERT_TRUE(ToMainMenu(p) && Quit(p)) << p.ScreenText();
  }

  static void CopyDir(const std::string& from, const std::string& to) {
    for (const auto& e : fs::directory_iterator(from)) fs::copy_file(e.path(), fs::path(to) / e.path().filename());
  }

  // Tries the operation killed at every call of each of `syscalls`.
  static void KillAt(const Operation& op, const std::vector<std::string>& syscalls) {
    xbase::ScopedTempDir settled;
    ASSERT_NO_FATAL_FAILURE(Settled(settled.path()));
    const State before = Contents(settled.path());
    // The whole run traced: the files a run that was never stopped leaves,
    // and how many calls of each kind it makes.
    xbase::ScopedTempDir traced, trace_dir;
    CopyDir(settled.path(), traced.path());
    const std::string trace = trace_dir.File("trace");
    {
      e2e::PtyProgram p = Start(traced.path(), "rename,fsync,pwrite64", 0, trace);
      ASSERT_TRUE(ToMainMenu(p) && op.run(p) && Quit(p)) << p.ScreenText();
    }
    const State after = Contents(traced.path());
    ASSERT_NE(after, before) << op.what << " changed nothing";
    ASSERT_EQ(ReadersProblems(traced.path()), "");
    std::map<std::string, int> calls;
    {
      std::ifstream in(trace);
      std::string line;
      while (std::getline(in, line)) {
        for (const std::string& k : syscalls) calls[k] += line.find(" " + k + "(") != std::string::npos ? 1 : 0;
      }
    }
    for (const std::string& syscall : syscalls) {
      const int n_calls = calls[syscall];
      ASSERT_GT(n_calls, 0) << syscall;
      int killed = 0, finished = 0;
      for (int n = 1; n <= n_calls; ++n) {
        SCOPED_TRACE(std::string(op.what) + ", " + syscall + " " + std::to_string(n) + " of " + std::to_string(n_calls));
        xbase::ScopedTempDir dir;
        CopyDir(settled.path(), dir.path());
        {
          e2e::PtyProgram p = Start(dir.path(), syscall, n);
          if (ToMainMenu(p) && op.run(p)) {
            (void)Quit(p);
          } else {
            p.WaitForExit();
            killed += p.exit_status() == 128 + 9 ? 1 : 0;
          }
        }
        ASSERT_EQ(RunAgain(dir.path()), "");
        const State now = Contents(dir.path());
        if (now == after) ++finished;
        EXPECT_TRUE(now == before || now == after) << "files: " << Names(now) << "\nbefore: " << Names(before)
                                                   << "\nafter: " << Names(after);
        EXPECT_EQ(ReadersProblems(dir.path()), "");
      }
      EXPECT_EQ(killed, n_calls) << syscall;
      std::printf("%s, %s: %d calls tried, %d killed there, %d left as after\n", op.what, syscall.c_str(), n_calls,
                  killed, finished);
    }
  }
};

const Operation kImport = {"import of 60 recipes", Import};
const Operation kMerge = {"merge of 3 recipes into 3", Merge};
const Operation kDelete = {"recipe delete with 3 menu entries", DeleteRecipe};

const std::vector<std::string> kKills = {"rename", "fsync", "pwrite64"};

TEST_F(RecipeCrashE2e, ImportKilledAtARenameAnFsyncOrAWrite) { KillAt(kImport, kKills); }
TEST_F(RecipeCrashE2e, MergeKilledAtARenameAnFsyncOrAWrite) { KillAt(kMerge, kKills); }
TEST_F(RecipeCrashE2e, RecipeDeleteKilledAtARenameAnFsyncOrAWrite) { KillAt(kDelete, kKills); }

}  // namespace
