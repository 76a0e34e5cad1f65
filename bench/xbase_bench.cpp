// The table engine through the work areas, on recipe-shaped tables (RNUM N 4,
// NAME C 40, KING C 30, SOURCE C 40, TXT M with 1-4 KiB of instructions,
// TAG L) of 10,000 and 100,000 records on the host's file system:
// appending with memos, INDEX ON, SEEK, SKIP through an index, a scan that
// reads every memo, a filtered scan and PACK with 10% deleted.  Each reports
// records per second and the peak resident memory of the run
// (peak_rss_MiB, the high-water mark reset before it).  Two baselines give
// the aims their measure: reading the .DBT file once (for the memo scan) and
// sorting the keys in memory (for INDEX ON).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_memory.h"
#include "temp_dir.h"
#include "xbase/dbf.h"
#include "xbase/work_area.h"

namespace {

using xbase::Status;
using xbase::Workspace;

// ---- Memory --------------------------------------------------------------------

using bench_data::Mix;
using bench_memory::PeakMiB;
using bench_memory::ResetPeak;

void Report(benchmark::State& state, std::int64_t records) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * records);
  state.counters["peak_rss_MiB"] = PeakMiB();
}

void Check(benchmark::State& state, const Status& s) {
  if (!s.ok()) state.SkipWithError(s.ToString().c_str());
}

// ---- Recipe-shaped data ----------------------------------------------------------

std::string Word(std::uint32_t seed) {
  static const char* kWords[] = {"CHILI", "SOUP", "SALAD", "BREAD", "PIE", "STEW", "CAKE",
                                 "ROAST", "SAUCE", "PASTA", "CURRY", "TART", "BEANS", "RICE"};
  return kWords[seed % (sizeof kWords / sizeof kWords[0])];
}

// Instructions of 1-4 KiB: sentences with item codes and line ends.
std::string Instructions(std::uint32_t i) {
  const std::size_t want = 1024 + Mix(i) % 3072;
  std::string text;
  std::uint32_t k = i;
  while (text.size() < want) {
    k = Mix(k);
    char code[32];
    std::snprintf(code, sizeof code, "@%u %u ", 100 + k % 4300, 1 + k % 4);
    text += code;
    text += "Stir the " + Word(k) + " gently and simmer until done; season to taste. ";
    if (k % 3 == 0) text += "\r\n";
  }
  text.resize(want);
  return text;
}

const std::vector<xbase::FieldDef>& RecipeFields() {
  static const std::vector<xbase::FieldDef> fields = {
      {"RNUM", 'N', 4, 0},   {"NAME", 'C', 40, 0}, {"KING", 'C', 30, 0},
      {"SOURCE", 'C', 40, 0}, {"TXT", 'M', 10, 0}, {"TAG", 'L', 1, 0}};
  return fields;
}

// Appends `n` recipes to the table open in db's current area.
Status AppendRecipes(Workspace& db, std::uint32_t n) {
  for (std::uint32_t i = 1; i <= n; ++i) {
    Status s = db.AppendBlank();
    if (s.ok()) s = db.ReplaceNum("RNUM", i % 10000);
    if (s.ok()) s = db.ReplaceStr("NAME", Word(Mix(i)) + " " + Word(Mix(i + 1)) + " " + std::to_string(Mix(i) % 99991));
    if (s.ok()) s = db.ReplaceStr("KING", Word(i));
    if (s.ok()) s = db.ReplaceStr("SOURCE", "FAMILY COOKBOOK");
    if (s.ok()) s = db.ReplaceStr("TXT", Instructions(i));
    if (s.ok()) s = db.ReplaceBool("TAG", i % 4 == 0);
    if (!s.ok()) return s;
  }
  return Status::Ok();
}

// A recipe file of n records, made once per size and shared by the
// benchmarks that only read it (RECIPES.DBF/.DBT, RNUM.NTX on rnum).
struct Dataset {
  xbase::ScopedTempDir dir;
  std::string table, memo, by_rnum;
  std::uint32_t records = 0;
};

Dataset* Recipes(benchmark::State& state, std::uint32_t n) {
  static std::map<std::uint32_t, std::unique_ptr<Dataset>> made;
  auto& d = made[n];
  if (d) return d.get();
  d = std::make_unique<Dataset>();
  d->table = d->dir.File("RECIPES.DBF");
  d->memo = d->dir.File("RECIPES.DBT");
  d->by_rnum = d->dir.File("RNUM.NTX");
  d->records = n;
  auto t = xbase::Table::Create(xbase::HostFileSystem(), d->table, RecipeFields());
  if (!t.ok()) {
    state.SkipWithError(t.status().ToString().c_str());
    return nullptr;
  }
  t->reset();
  Workspace db(xbase::HostFileSystem());
  Status s = db.Use(d->table);
  if (s.ok()) s = AppendRecipes(db, n);
  if (s.ok()) s = db.IndexOn("rnum", d->by_rnum);
  if (!s.ok()) {
    state.SkipWithError(s.ToString().c_str());
    d.reset();
    return nullptr;
  }
  return d.get();
}

// ---- Benchmarks ---------------------------------------------------------------------

void BM_AppendWithMemo(benchmark::State& state) {
  const auto n = static_cast<std::uint32_t>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    xbase::ScopedTempDir dir;
    auto t = xbase::Table::Create(xbase::HostFileSystem(), dir.File("R.DBF"), RecipeFields());
    if (!t.ok()) return state.SkipWithError(t.status().ToString().c_str());
    t->reset();
    Workspace db(xbase::HostFileSystem());
    Check(state, db.Use(dir.File("R.DBF")));
    Check(state, db.IndexOn("rnum", dir.File("R.NTX")));  // open, as the viewer has it
    ResetPeak();
    state.ResumeTiming();
    Check(state, AppendRecipes(db, n));
    state.PauseTiming();
    db.CloseAll();
    state.ResumeTiming();
  }
  Report(state, n);
}

void BM_IndexOn(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  ResetPeak();
  for (auto _ : state) Check(state, db.IndexOn("name", d->dir.File("NAME.NTX")));
  Report(state, d->records);
}

// The baseline of INDEX ON: sorting the same keys in memory.
void BM_SortKeysBaseline(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  std::vector<std::pair<std::string, std::uint32_t>> keys;
  for (std::uint32_t r = 1; r <= d->records; ++r) {
    Check(state, db.Goto(r));
    keys.emplace_back(*db.GetStr("NAME"), r);
  }
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    auto copy = keys;
    state.ResumeTiming();
    std::sort(copy.begin(), copy.end());
    benchmark::DoNotOptimize(copy.data());
  }
  Report(state, d->records);
}

void BM_Seek(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  Check(state, db.SetIndex({d->by_rnum}));
  ResetPeak();
  std::uint32_t k = 1;
  for (auto _ : state) {
    k = Mix(k);
    auto found = db.Seek(xbase::Value::Number(1 + k % 9999));
    benchmark::DoNotOptimize(found.ok() && *found);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()));
  state.counters["peak_rss_MiB"] = PeakMiB();
}

// The recipes in the order of an index on their names (not record order),
// each run counting the records `walk` visits.
void WalkInNameOrder(benchmark::State& state, const std::function<std::uint32_t(Workspace&)>& walk) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  Check(state, db.IndexOn("name", d->dir.File("NAMEW.NTX")));
  ResetPeak();
  for (auto _ : state) {
    if (walk(db) != d->records) state.SkipWithError("the walk did not see every record");
  }
  Report(state, d->records);
}

// GO TOP, then SKIP to the end.
void BM_SkipThroughIndex(benchmark::State& state) {
  WalkInNameOrder(state, [](Workspace& db) {
    std::uint32_t seen = 0;
    for (Status s = db.GoTop(); s.ok() && !db.Eof(); s = db.Skip(1)) ++seen;
    return seen;
  });
}

// The same order read with ScanInOrder: no move of the pointer per record.
void BM_ScanInIndexOrder(benchmark::State& state) {
  WalkInNameOrder(state, [&state](Workspace& db) {
    std::uint32_t seen = 0;
    Check(state, db.ScanInOrder([&seen](std::uint32_t, std::string_view bytes) {
      benchmark::DoNotOptimize(bytes.data());
      ++seen;
      return true;
    }));
    return seen;
  });
}

void BM_ScanAllMemos(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  ResetPeak();
  for (auto _ : state) {
    std::size_t bytes = 0;
    for (Status s = db.GoTop(); s.ok() && !db.Eof(); s = db.Skip(1)) {
      auto memo = db.GetMemo("TXT");
      if (!memo.ok()) return state.SkipWithError(memo.status().ToString().c_str());
      bytes += memo->size();
    }
    benchmark::DoNotOptimize(bytes);
  }
  Report(state, d->records);
}

// The baseline of the memo scan: the .DBT read once, front to back, in
// 64 KiB pieces through the same file layer.
void BM_ReadDbtOnceBaseline(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  ResetPeak();
  std::uint64_t size = 0;
  for (auto _ : state) {
    auto f = xbase::HostFileSystem().Open(d->memo, xbase::OpenMode::kRead);
    if (!f.ok()) return state.SkipWithError(f.status().ToString().c_str());
    size = *(*f)->Size();
    std::string chunk;
    for (std::uint64_t at = 0; at < size; at += 65536) {
      Check(state, (*f)->ReadAt(at, 65536, &chunk));
      benchmark::DoNotOptimize(chunk.data());
    }
  }
  state.counters["dbt_MiB"] = static_cast<double>(size) / (1 << 20);
  Report(state, d->records);
}

void BM_FilteredScan(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  Workspace db(xbase::HostFileSystem());
  Check(state, db.Use(d->table));
  Check(state, db.SetFilter("tag .and. 'STEW' $ name"));
  ResetPeak();
  std::uint32_t seen = 0;
  for (auto _ : state) {
    seen = 0;
    for (Status s = db.GoTop(); s.ok() && !db.Eof(); s = db.Skip(1)) ++seen;
    benchmark::DoNotOptimize(seen);
  }
  state.counters["visible"] = seen;
  Report(state, d->records);
}

void BM_Pack10PercentDeleted(benchmark::State& state) {
  Dataset* d = Recipes(state, static_cast<std::uint32_t>(state.range(0)));
  if (d == nullptr) return;
  for (auto _ : state) {
    state.PauseTiming();
    xbase::ScopedTempDir dir;
    for (const std::string& f : {d->table, d->memo, d->by_rnum})
      std::filesystem::copy_file(f, dir.File(std::filesystem::path(f).filename().string()));
    Workspace db(xbase::HostFileSystem());
    Check(state, db.Use(dir.File("RECIPES.DBF")));
    Check(state, db.SetIndex({dir.File("RNUM.NTX")}));
    for (std::uint32_t r = 1; r <= d->records; r += 10) {
      Check(state, db.Goto(r));
      Check(state, db.Delete());
    }
    ResetPeak();
    state.ResumeTiming();
    Check(state, db.Pack());
    state.PauseTiming();
    if (db.LastRec() != d->records - (d->records + 9) / 10) state.SkipWithError("wrong count after PACK");
    state.counters["peak_rss_MiB"] = PeakMiB();
    db.CloseAll();
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * d->records);
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_AppendWithMemo)->Apply(Sizes)->Iterations(1);
BENCHMARK(BM_IndexOn)->Apply(Sizes);
BENCHMARK(BM_SortKeysBaseline)->Apply(Sizes);
BENCHMARK(BM_Seek)->Arg(100000)->UseRealTime();
BENCHMARK(BM_SkipThroughIndex)->Apply(Sizes);
BENCHMARK(BM_ScanInIndexOrder)->Apply(Sizes);
BENCHMARK(BM_ScanAllMemos)->Apply(Sizes);
BENCHMARK(BM_ReadDbtOnceBaseline)->Apply(Sizes);
BENCHMARK(BM_FilteredScan)->Apply(Sizes);
BENCHMARK(BM_Pack10PercentDeleted)->Apply(Sizes)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
