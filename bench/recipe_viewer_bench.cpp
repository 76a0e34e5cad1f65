// The recipe viewer on a full recipe file: 9,999 recipes of 1 to 4 KiB of
// instructions each (about 27 MiB of memo text), and on 1,000 for the
// memory comparison.  Each figure comes with the baseline it is measured
// against, run on the same files in the same process:
//   drawing one recipe (+, -, G)        one frame, 16 ms
//   header search / instructions search one read of the .DBF / .DBT, and grep -c -i
//                                       (its count read from a pipe: GNU grep
//                                       stops at the first match when its
//                                       output is /dev/null)
//   contents page / all recipes to file writing its bytes at once / one read of the .DBT
//                                       (and the floor: that read plus writing the file at once)
//   delete (pack and renumber)          the engine's PACK alone, and one read
//                                       and one synced write of the files
//                                       the delete produces
// Every benchmark reports its own peak resident memory (peak_rss_MiB: the
// high-water mark reset after the files are made and opened, before the
// timed runs), so the figures at 1,000 and 9,999 recipes compare directly.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <thread>

#include "bench_memory.h"
#include "bench_recipes.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/recipe_create.h"
#include "recipes/find_text.h"
#include "recipes/mprn_rec.h"
#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "temp_dir.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;

// A recipe file of n recipes in a temporary directory, made once per size.
struct RecipeDir {
  explicit RecipeDir(int n) : t(xbase::HostFileSystem(), dir.path()) {
    Session& s = t.s;
    s.g.DAT_DRV = "C:" + dir.path();
    std::replace(s.g.DAT_DRV.begin(), s.g.DAT_DRV.end(), '/', '\\');
    s.g.SYS_DRV = s.g.DAT_DRV;
    s.g.HARD_DRV = true;
    FILL_NAMES(s, 0);
    s.g.RFILE = "RECIPES";
    FILL_NAMES(s, 1);
    CreateRecipeFile(s, "BENCH");
    // Without the index while filling, then INDEX ON; "Saffron" in a few
    // recipes, every second one tagged.
    bench_recipes::FillRecipeFile(s, n, 500, bench_recipes::Tags::kEven);
    s.db.CloseArea();
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
      xbase::CopyHostFile(dir.File(std::string("RECIPES") + ext), dir.File(std::string("ORIG") + ext));
    }
  }
  Session& s() { return t.s; }
  std::string File(const std::string& name) const { return dir.File(name); }
  void Open() { rf::OpenRecipeFile(t.s, "BENCH"); }
  // The recipe file as it was made (after a delete changed it).
  void Restore() {
    t.s.db.CloseArea();
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
      xbase::CopyHostFile(dir.File(std::string("ORIG") + ext), dir.File(std::string("RECIPES") + ext));
    }
  }
  std::uint64_t Size(const std::string& name) const {
    std::error_code ec;
    const std::uintmax_t size = std::filesystem::file_size(dir.File(name), ec);
    return ec ? 0 : size;
  }

  xbase::ScopedTempDir dir;
  testing::TestSession t;
};

RecipeDir& Dir(int n) {
  static std::map<int, std::unique_ptr<RecipeDir>> dirs;
  auto& d = dirs[n];
  if (!d) d = std::make_unique<RecipeDir>(n);
  return *d;
}

// The pause between two printouts to a file, untimed.  A user's printout
// follows keys typed at the screen, so the disk has been idle a while; a
// sync right after another one is answered sooner than after a pause (by
// 1-3 ms on this kind of virtual disk), which would flatter a baseline run
// back to back.  PANTRIX_BENCH_IDLE_MS sets it (0: back to back).
void IdleGap() {
  static const int ms = [] {
    const char* v = std::getenv("PANTRIX_BENCH_IDLE_MS");
    return v != nullptr ? std::atoi(v) : 20;
  }();
  if (ms > 0) std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The peak of the runs that follow a ResetPeak (bench_memory.h).
void Report(benchmark::State& state) { state.counters["peak_rss_MiB"] = bench_memory::PeakMiB(); }

// +, -, G: going to a recipe and drawing it (record, memo, wrap, screen,
// the highlighted field again), spread over the whole file.
void BM_DrawRecipe(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RecipeDir& d = Dir(n);
  d.Open();
  Session& s = d.s();
  int k = 0;
  bench_memory::ResetPeak();
  for (auto _ : state) {
    k = (k + 997) % n;
    (void)s.db.Goto(static_cast<std::uint32_t>(k + 1));
    const RecipeShow show = ReadShow(s, "BENCH");
    benchmark::DoNotOptimize(console::MLCOUNT(show.TXT, kInstructionsWidth));
    SHOWRECP(s, show, 1);
    ShowField(s, show, 4, 1);
    s.con.Refresh();
  }
  s.db.CloseArea();
  Report(state);
}
BENCHMARK(BM_DrawRecipe)->Arg(1000)->Arg(9999)->Unit(benchmark::kMicrosecond);

// FIND_TEXT with its form typed: main ingredients only, or instructions.
void Search(benchmark::State& state, const std::string& form) {
  RecipeDir& d = Dir(static_cast<int>(state.range(0)));
  d.Open();
  Session& s = d.s();
  std::vector<std::string> slots(s.db.LastRec());
  bench_memory::ResetPeak();
  for (auto _ : state) {
    for (std::string& slot : slots) slot.clear();  // as VIEW_REC empties them before each search
    d.t.keys().Type(form);
    benchmark::DoNotOptimize(FIND_TEXT(s, slots));
  }
  s.db.CloseArea();
  Report(state);
}
void BM_SearchHeader(benchmark::State& state) { Search(state, "\rCHICKEN\r\r\r"); }
void BM_SearchInstructions(benchmark::State& state) { Search(state, "\r\r\rSAFFRON\r"); }
BENCHMARK(BM_SearchHeader)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchInstructions)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

void ReadAtOnce(benchmark::State& state, const char* name) {
  RecipeDir& d = Dir(static_cast<int>(state.range(0)));
  bench_memory::ResetPeak();
  for (auto _ : state) {
    auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File(name));
    benchmark::DoNotOptimize(bytes);
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * d.Size(name)));
  Report(state);
}
void BM_ReadDbfAtOnce(benchmark::State& state) { ReadAtOnce(state, "RECIPES.DBF"); }
void BM_ReadDbtAtOnce(benchmark::State& state) { ReadAtOnce(state, "RECIPES.DBT"); }
BENCHMARK(BM_ReadDbfAtOnce)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadDbtAtOnce)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

// grep -c -i over the memo file, its count read from a pipe as a caller
// would read it.  (With its output on /dev/null GNU grep knows nobody reads
// the count and stops at the first match.)  The peak is this process's; grep
// runs in its own.
void BM_GrepDbt(benchmark::State& state) {
  RecipeDir& d = Dir(static_cast<int>(state.range(0)));
  const std::string command = "grep -c -i SAFFRON '" + d.File("RECIPES.DBT") + "'";
  long matches = 0;
  bench_memory::ResetPeak();
  for (auto _ : state) {
    std::FILE* pipe = ::popen(command.c_str(), "r");
    if (pipe == nullptr) {
      state.SkipWithError("popen");
      return;
    }
    char count[32] = {};
    if (std::fgets(count, sizeof count, pipe) == nullptr) count[0] = '\0';
    ::pclose(pipe);
    matches = std::atol(count);
    benchmark::DoNotOptimize(matches);
  }
  state.counters["matching_lines"] = static_cast<double>(matches);
  Report(state);
}
BENCHMARK(BM_GrepDbt)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond);

// MPRN_REC to the file R1.TXT (removed between runs): F, the default name,
// then `what` at alert 7.
void PrintToFile(benchmark::State& state, char what) {
  RecipeDir& d = Dir(static_cast<int>(state.range(0)));
  d.Open();
  Session& s = d.s();
  std::uint64_t bytes = 0;
  bench_memory::ResetPeak();
  for (auto _ : state) {
    d.t.keys().Type(std::string("F\r") + what);
    benchmark::DoNotOptimize(MPRN_REC(s));
    state.PauseTiming();
    bytes = d.Size("R1.TXT");
    std::remove(d.File("R1.TXT").c_str());
    IdleGap();
    state.ResumeTiming();
  }
  s.db.CloseArea();
  state.counters["file_MiB"] = static_cast<double>(bytes) / (1024.0 * 1024.0);
  Report(state);
}
void BM_PrintContentsToFile(benchmark::State& state) { PrintToFile(state, 'C'); }
void BM_PrintAllToFile(benchmark::State& state) { PrintToFile(state, 'A'); }
BENCHMARK(BM_PrintContentsToFile)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(100);
BENCHMARK(BM_PrintAllToFile)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(3);

// The contents page's bytes written to a file in one write.  Like the
// printout's R1.TXT, the file is new each time (removed between runs): a
// new file's sync also writes its directory entry.
// `bytes` written at once to the new file W.TXT and synced; untimed, the
// file removed again and the pause before the next printout.
void WriteNewFileAtOnce(benchmark::State& state, RecipeDir& d, const std::string& bytes) {
  auto file = xbase::HostFileSystem().Open(d.File("W.TXT"), xbase::OpenMode::kCreate);
  (void)(*file)->WriteAt(0, bytes);
  (void)(*file)->Sync();
  state.PauseTiming();
  file->reset();
  std::remove(d.File("W.TXT").c_str());
  IdleGap();
  state.ResumeTiming();
}

void BM_WriteContentsBytesAtOnce(benchmark::State& state) {
  RecipeDir& d = Dir(static_cast<int>(state.range(0)));
  const std::string bytes(static_cast<std::size_t>(state.range(0)) * 59 + 100, 'x');
  bench_memory::ResetPeak();
  for (auto _ : state) WriteNewFileAtOnce(state, d, bytes);
  Report(state);
}
BENCHMARK(BM_WriteContentsBytesAtOnce)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(100);

// The least any printout of all recipes to a file must do: read the .DBT
// once and write a file of the printout's size (30 MiB at 9,999 recipes:
// the instructions, CR LF line ends, headers and banners) in one write,
// synced, to a new file.  Against BM_ReadDbtAtOnce this shows how much of
// "3x one read" the file's own writing already takes.
void BM_ReadDbtAndWriteAllBytesAtOnce(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RecipeDir& d = Dir(n);
  Session& s = d.s();
  d.Open();
  d.t.keys().Type("F\rA");
  (void)MPRN_REC(s);
  s.db.CloseArea();
  const std::string bytes(d.Size("R1.TXT"), 'x');
  std::remove(d.File("R1.TXT").c_str());
  bench_memory::ResetPeak();
  for (auto _ : state) {
    auto memo = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File("RECIPES.DBT"));
    benchmark::DoNotOptimize(memo);
    WriteNewFileAtOnce(state, d, bytes);
  }
  state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
  Report(state);
}
BENCHMARK(BM_ReadDbtAndWriteAllBytesAtOnce)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(3);

// D on the middle recipe, answered Y: pack and renumber.  Against the
// engine's PACK of the same table with the same record deleted.
void Delete(benchmark::State& state, bool viewer) {
  const int n = static_cast<int>(state.range(0));
  RecipeDir& d = Dir(n);
  Session& s = d.s();
  bench_memory::ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    d.Restore();
    d.Open();
    (void)s.db.Goto(static_cast<std::uint32_t>(n / 2));
    Viewer v;
    v.SHOW = ReadShow(s, "BENCH");
    if (viewer) d.t.keys().Type("Y\r");
    state.ResumeTiming();
    if (viewer) {
      if (REC_DEL(s, v) != n - 1) return state.SkipWithError("the recipe was not deleted");
    } else {
      (void)s.db.Delete();
      (void)s.db.Pack();
    }
  }
  d.Restore();
  Report(state);
}
void BM_DeleteRecipe(benchmark::State& state) { Delete(state, true); }

// The least a delete can do once its new files are made whole and put in
// place by one commit: one read and one synced write of the .DBF, .DBT and
// .NTX it produces, each to a new file.
void BM_DeleteFloor(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  RecipeDir& d = Dir(n);
  Session& s = d.s();
  d.Restore();
  d.Open();
  (void)s.db.Goto(static_cast<std::uint32_t>(n / 2));
  Viewer v;
  v.SHOW = ReadShow(s, "BENCH");
  d.t.keys().Type("Y\r");
  benchmark::DoNotOptimize(REC_DEL(s, v));
  s.db.CloseArea();
  for (auto _ : state) {
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
      auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File(std::string("RECIPES") + ext));
      auto file = xbase::HostFileSystem().Open(d.File(std::string("COPY") + ext), xbase::OpenMode::kCreate);
      if (!bytes.ok() || !file.ok()) return state.SkipWithError("cannot read or write the files");
      (void)(*file)->WriteAt(0, *bytes);
      (void)(*file)->Sync();
    }
    state.PauseTiming();
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) std::remove(d.File(std::string("COPY") + ext).c_str());
    state.ResumeTiming();
  }
  d.Restore();
  Report(state);
}
void BM_EnginePackAlone(benchmark::State& state) { Delete(state, false); }
BENCHMARK(BM_DeleteRecipe)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_EnginePackAlone)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DeleteFloor)->Arg(1000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
}  // namespace pantrix

BENCHMARK_MAIN();
