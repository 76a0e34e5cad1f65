// The command line, start to exit: each iteration runs the program
// (build/pantrix) as a process in a data directory on the host, its output
// to /dev/null, against the baselines the commands are held to:
//   print shopping-list (a full list: 43 categories of 99 items, every
//     item on it)       3 x cat of the same bytes + the start-up without a
//                       screen (list menus of an empty plan: the program
//                       started, sysparm.mem and a table read, nothing
//                       written)
//   search --text T --all over ten recipe files of 9,999 recipes (1 to 4
//     KiB of instructions each)
//                       2 x one read of all their .DBT files
//   export of one such file --output
//                       3 x one read of its .DBT + one write (and sync) of
//                       the output
// The data are made once per run of the benchmark program.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "bench_full_lists.h"
#include "bench_recipes.h"
#include "core/fill_names.h"
#include "temp_dir.h"

extern char** environ;

namespace {

using pantrix::Session;

constexpr int kRecipes = 9999;
constexpr int kRecipeFiles = 10;

// Runs `argv` in `dir` with its standard output to `out` (and standard
// error to /dev/null); returns its exit status.
int Spawn(const std::vector<std::string>& argv, const std::string& dir, const std::string& out = "/dev/null") {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::vector<char*> args;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (spawned != 0) return -1;
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The data directory: installed system files with a full master and
// shopping list, and ten full recipe files R0 to R9.
struct Data : bench_full_lists::FullListsDir {
  Data() {
    Session& s = t->s;
    // RECIPES (the default file) becomes R0; the others are copies.
    s.g.RFILE = "RECIPES";
    pantrix::FILL_NAMES(s, 1);
    // "Saffron" in about one recipe of a hundred.
    bench_recipes::FillRecipeFile(s, kRecipes, 50000, bench_recipes::Tags::kNone);
    s.db.CloseAll();
    for (int f = 0; f < kRecipeFiles; ++f) {
      for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
        xbase::CopyHostFile(dir.File(std::string("RECIPES") + ext), dir.File("R" + std::to_string(f) + ext));
      }
    }
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) std::remove(dir.File(std::string("RECIPES") + ext).c_str());
    // What print shopping-list writes, for cat.
    Spawn({PANTRIX_BINARY, "print", "shopping-list"}, dir.path(), dir.File("list.out"));
  }
  std::string Dir() const { return dir.path(); }
};

Data& TheData() {
  static Data d;
  return d;
}

void RunEach(benchmark::State& state, const std::vector<std::string>& argv) {
  Data& d = TheData();
  if (Spawn(argv, d.Dir()) != 0) state.SkipWithError("the command failed");
  for (auto _ : state) benchmark::DoNotOptimize(Spawn(argv, d.Dir()));
}

void BM_StartUpWithoutScreen(benchmark::State& state) {
  RunEach(state, {PANTRIX_BINARY, "list", "menus", "--from", "1990-01-01", "--to", "1990-01-01"});
}
void BM_PrintShoppingList(benchmark::State& state) {
  RunEach(state, {PANTRIX_BINARY, "print", "shopping-list"});
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * Slurp(TheData().dir.File("list.out")).size()));
}
void BM_CatShoppingList(benchmark::State& state) { RunEach(state, {"cat", TheData().dir.File("list.out")}); }

void BM_SearchTextAll(benchmark::State& state) {
  RunEach(state, {PANTRIX_BINARY, "search", "--text", "saffron", "--all"});
}
// One read of every .DBT, in the benchmark's own process (no process
// start at all).
void BM_ReadAllDbt(benchmark::State& state) {
  Data& d = TheData();
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::size_t total = 0;
    for (int f = 0; f < kRecipeFiles; ++f) {
      const int fd = ::open(d.dir.File("R" + std::to_string(f) + ".DBT").c_str(), O_RDONLY);
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
}

void BM_Export(benchmark::State& state) {
  RunEach(state, {PANTRIX_BINARY, "export", "R0", "--output", TheData().dir.File("export.txt")});
}
// One read of R0.DBT and one write of the export's bytes, synced, in the
// benchmark's own process.
void BM_ReadDbtWriteExport(benchmark::State& state) {
  Data& d = TheData();
  Spawn({PANTRIX_BINARY, "export", "R0", "--output", d.dir.File("export.txt")}, d.Dir());
  const std::string out = Slurp(d.dir.File("export.txt"));
  std::vector<char> buffer(1 << 20);
  for (auto _ : state) {
    std::size_t total = 0;
    const int in = ::open(d.dir.File("R0.DBT").c_str(), O_RDONLY);
    for (ssize_t n; (n = ::read(in, buffer.data(), buffer.size())) > 0;) total += static_cast<std::size_t>(n);
    ::close(in);
    const int fd = ::open(d.dir.File("baseline.txt").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    benchmark::DoNotOptimize(::write(fd, out.data(), out.size()));
    ::fsync(fd);
    ::close(fd);
    benchmark::DoNotOptimize(total);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * out.size()));
}

BENCHMARK(BM_StartUpWithoutScreen)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PrintShoppingList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CatShoppingList)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchTextAll)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadAllDbt)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ReadDbtWriteExport)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
