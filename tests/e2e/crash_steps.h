// Steps of the end-to-end tests that kill the real program in the middle of
// writing its files: the program started under strace, whose fault
// injection sends it SIGKILL at the N-th call of one file system call; the
// opening screen passed and Quit with Yes, each false once the program has
// ended; a directory's files by name with their bytes; and the independent
// readers' findings on a table (dbfread) and on an index (the tests' NTX
// checker and Perl XBase::Index).  Header only; included by the
// *crash_e2e_test.cpp files of this directory.
#pragma once
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ntx_check.h"
#include "pty_harness.h"
#include "run_command.h"
#include "shell_steps.h"

namespace e2e::crash {

inline const char* const kStrace = "/usr/bin/strace";

// A directory's files by name, each with its bytes.
using State = std::map<std::string, std::string>;

// The fixture's check of the tools the kills and the readers need: the
// test is skipped without strace or dbfread.  A fixture with a SetUp of
// its own calls this one first and returns when IsSkipped().
class CrashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kStrace)) GTEST_SKIP() << "strace missing (tools/deps.sh installs it)";
    if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  }
};

// The program in `dir`; with `syscall`, under strace: killed at the
// `when`-th call of `syscall` (when > 0), and those calls traced into
// `trace` (when given).
inline PtyProgram Start(const std::string& dir, const std::string& syscall = "", int when = 0,
                        const std::string& trace = "") {
  PtyOptions options;
  options.cwd = dir;
  if (syscall.empty()) return PtyProgram(E2E_PANTRIX_PATH, {}, options);
  // The leak check of a sanitizer build cannot run under ptrace and would
  // fail the exit of a traced run that ends normally.
  options.env.push_back("ASAN_OPTIONS=detect_leaks=0");
  std::vector<std::string> args = {"-f", "-o", trace.empty() ? "/dev/null" : trace, "-e", "trace=" + syscall};
  if (when > 0) {
    args.push_back("-e");
    args.push_back("inject=" + syscall + ":signal=KILL:when=" + std::to_string(when));
  }
  args.push_back(E2E_PANTRIX_PATH);
  return PtyProgram(kStrace, args, options);
}

// True when `text` shows while the program runs; false once it ended.
inline bool Alive(PtyProgram& p, const std::string& text, double seconds = 20) {
  return p.WaitUntil([&] { return !p.running() || p.ScreenText().find(text) != std::string::npos; }, seconds) &&
         p.running();
}

// True when the main menu's bar is up; false once the program ended.
inline bool BackAtTheMenu(PtyProgram& p) {
  return p.WaitUntil([&] { return !p.running() || p.RowText(1).find(shell::kMenuBar) != std::string::npos; },
                     20) &&
         p.running();
}

// Past the opening screen to the main menu: a key as soon as anything
// shows (it ends the animation), again at its closing prompt if it came too
// early.  False when the program ended before (it was killed).
inline bool ToMainMenu(PtyProgram& p) {
  if (!p.WaitUntil([&] { return !p.running() || p.ScreenText().find_first_not_of(" \n") != std::string::npos; },
                   20) ||
      !p.running())
    return false;
  p.Send(" ");
  auto menu = [&] { return p.RowText(1).find(shell::kMenuBar) != std::string::npos; };
  if (!p.WaitUntil(
          [&] { return !p.running() || menu() || p.ScreenText().find("-<PRESS ANY KEY>-") != std::string::npos; },
          20) ||
      !p.running())
    return false;
  if (menu()) return true;
  p.Send(" ");
  return BackAtTheMenu(p);
}

// Esc, Q, Yes: true when the program ended with status 0.
inline bool Quit(PtyProgram& p) {
  p.Send(xterm::kEsc);
  p.Send("q");
  if (!Alive(p, "│Yes")) return false;
  p.Send("y");
  p.Send(xterm::kEnter);
  return p.WaitForExit() && p.exit_status() == 0;
}

// Starts the program normally in `dir` and quits: "" when it went well.
inline std::string RunAgain(const std::string& dir) {
  PtyProgram p = Start(dir);
  if (!ToMainMenu(p) || !Quit(p)) return "the start did not reach Quit: " + p.ScreenText();
  return "";
}

// Whether Contents() takes in SYSPARM.MEM: it holds the directory's own
// path, so two directories compare only without it.
enum class Sysparm { kLeftOut, kKept };

// Every file of `dir` by name with its bytes; a table's date of last update
// (bytes 1 to 3) is blanked, so two runs compare on any day.
inline State Contents(const std::string& dir, Sysparm sysparm) {
  State all;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    const std::string name = e.path().filename().string();
    if (sysparm == Sysparm::kLeftOut && name == "SYSPARM.MEM") continue;
    std::ifstream in(e.path(), std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string b = bytes.str();
    if (name.ends_with(".DBF") && b.size() > 4) b.replace(1, 3, 3, '\0');
    all[name] = std::move(b);
  }
  return all;
}

// The names of `files`, each followed by a blank.
inline std::string Names(const State& files) {
  std::string out;
  for (const auto& [name, bytes] : files) out += name + " ";
  return out;
}

// What dbfread reads of a table: its records and its deleted ones.
struct DbfCount {
  std::uint32_t records = 0;
  std::uint32_t deleted = 0;
};

// The table at `path` read whole by dbfread (memo texts too), in
// `encoding` (empty: the one dbfread takes from the header); nullopt with
// dbfread's output in `*error` when it could not read it.
inline std::optional<DbfCount> DbfreadCount(const std::string& path, const std::string& encoding,
                                            std::string* error) {
  const std::string open = encoding.empty() ? "t = dbfread.DBF(sys.argv[1], load=True)\n"
                                            : "t = dbfread.DBF(sys.argv[1], load=True, encoding='" + encoding +
                                                  "')\n";
  const interop::CommandResult r = interop::RunCommand(
      {"/usr/bin/python3", "-c", "import sys, dbfread\n" + open + "print(len(t.records), len(t.deleted))", path});
  std::istringstream out(r.out);
  DbfCount count;
  if (r.exit_code != 0 || !(out >> count.records >> count.deleted)) {
    *error = r.out + r.err;
    return std::nullopt;
  }
  return count;
}

// What the NTX checker and Perl XBase::Index (when installed) find wrong
// with the index at `path` (key type `type`, 'N' or 'C') of a table of
// `records` records: the checker's findings, or in Perl a walk that failed,
// numeric keys out of ascending order, or not one key per record.  Each
// finding on a line of its own after `name`; "" when all is well.
inline std::string IndexProblems(const std::string& path, const std::string& name, char type,
                                 std::uint32_t records) {
  std::string problems;
  const std::string bad = ntx_check::NtxProblems(path, {.records = records});
  if (!bad.empty()) problems += name + ": " + bad + "\n";
  if (!interop::HavePerlXBase()) return problems;
  const interop::CommandResult walk =
      interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, path, std::string(1, type)});
  if (walk.exit_code != 0) return problems + name + " in Perl: " + walk.err + "\n";
  std::istringstream lines(walk.out);
  std::uint32_t keys = 0;
  double last = -1e300;
  for (std::string line; std::getline(lines, line); ++keys) {
    if (type != 'N') continue;
    const double key = std::stod(line.substr(0, line.find('\t')));
    if (key < last) return problems + name + " in Perl: keys out of order: " + walk.out + "\n";
    last = key;
  }
  if (keys != records)
    problems += name + " in Perl: " + std::to_string(keys) + " keys of " + std::to_string(records) + "\n";
  return problems;
}

}  // namespace e2e::crash
