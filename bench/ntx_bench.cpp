// NTX index speed on 100,000 recipe-shaped keys: sorting the keys alone
// (the yardstick: INDEX ON should take at most twice as long), INDEX ON
// from a gathered vector and streamed through NtxBuilder with memory
// budgets that force sorted runs (spilled to scratch files and merged),
// SEEK, a walk through the index, and keeping an index current one insert
// at a time.  Files live in a MemFileSystem, so the disk does not count.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>

#include "mem_file_system.h"
#include "xbase/ntx.h"
#include "xbase/value.h"

namespace {

constexpr int kRecords = 100000;

// Recipe names (NAME C 40) in random order, or recipe numbers (RNUM N 4 is
// too narrow for 100,000: N 6).
std::vector<xbase::NtxEntry> Keys(bool names) {
  std::mt19937 rng(42);
  std::vector<xbase::NtxEntry> out;
  out.reserve(kRecords);
  for (std::uint32_t r = 1; r <= kRecords; ++r) {
    std::string key;
    if (names) {
      key = "RECIPE " + std::to_string(rng() % 50000) + " WITH " + std::to_string(rng() % 1000);
      key.resize(40, ' ');
    } else {
      key = xbase::NtxKey(xbase::Value::Number(r, 6, 0), 6, 0);
    }
    out.push_back({std::move(key), r});
  }
  if (!names) std::shuffle(out.begin(), out.end(), rng);
  return out;
}

void BM_SortKeys(benchmark::State& state) {
  const std::vector<xbase::NtxEntry> keys = Keys(state.range(0) != 0);
  for (auto _ : state) {
    std::vector<xbase::NtxEntry> copy = keys;
    std::sort(copy.begin(), copy.end(), [](const xbase::NtxEntry& a, const xbase::NtxEntry& b) {
      const int c = a.key.compare(b.key);
      return c != 0 ? c < 0 : a.recno < b.recno;
    });
    benchmark::DoNotOptimize(copy.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SortKeys)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void BM_IndexOn(benchmark::State& state) {
  const bool names = state.range(0) != 0;
  const std::vector<xbase::NtxEntry> keys = Keys(names);
  const xbase::NtxSpec spec{names ? "name" : "rnum", static_cast<std::uint16_t>(names ? 40 : 6), 0, false, false, ""};
  xbase::MemFileSystem fs;
  for (auto _ : state) {
    auto idx = xbase::NtxIndex::Create(fs, "/r.ntx", spec, keys);
    if (!idx.ok()) state.SkipWithError(idx.status().ToString().c_str());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_IndexOn)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// INDEX ON fed one entry at a time, as the work areas do, with a budget of
// range(0) KiB (0: the default, 1 MiB).  100,000 name keys are 5.2 MiB of
// entries: the default writes 4 scratch runs (a fifth stays in memory),
// 64 KiB about 80 (merged 16 at a time, in two levels), and 8 MiB none --
// one sort of everything, which misses the cache more than short runs do.
void BM_IndexOnStreamed(benchmark::State& state) {
  const std::vector<xbase::NtxEntry> keys = Keys(true);
  const xbase::NtxSpec spec{"name", 40, 0, false, false, ""};
  xbase::NtxBuildOptions options;
  if (state.range(0) > 0) options.memory_budget = static_cast<std::size_t>(state.range(0)) << 10;
  xbase::MemFileSystem fs;
  std::size_t runs = 0;
  for (auto _ : state) {
    auto b = xbase::NtxBuilder::Start(fs, "/r.ntx", spec, options);
    if (!b.ok()) return state.SkipWithError(b.status().ToString().c_str());
    for (const xbase::NtxEntry& e : keys)
      if (!(*b)->Add(e.key, e.recno).ok()) return state.SkipWithError("add");
    auto idx = (*b)->Finish();
    if (!idx.ok()) return state.SkipWithError(idx.status().ToString().c_str());
    runs = (*b)->runs_written();
  }
  state.counters["runs"] = static_cast<double>(runs);
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_IndexOnStreamed)->Arg(0)->Arg(64)->Arg(8192)->Unit(benchmark::kMillisecond);

struct Built {
  xbase::MemFileSystem fs;
  std::unique_ptr<xbase::NtxIndex> index;
  Built() {
    auto idx = xbase::NtxIndex::Create(fs, "/r.ntx", xbase::NtxSpec{"rnum", 6, 0, false, false, ""}, Keys(false));
    index = std::move(*idx);
  }
};

void BM_Seek(benchmark::State& state) {
  Built b;
  std::mt19937 rng(1);
  xbase::NtxCursor c(*b.index);
  for (auto _ : state) {
    const std::string key = xbase::NtxKey(xbase::Value::Number(1 + rng() % kRecords), 6, 0);
    auto found = c.Seek(key);
    if (!found.ok() || !*found) state.SkipWithError("not found");
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Seek);

void BM_SkipThroughIndex(benchmark::State& state) {
  Built b;
  for (auto _ : state) {
    xbase::NtxCursor c(*b.index);
    xbase::Status s = c.First();
    std::uint64_t n = 0;
    while (s.ok() && c.valid()) {
      ++n;
      s = c.Next();
    }
    if (n != kRecords) state.SkipWithError("short walk");
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
}
BENCHMARK(BM_SkipThroughIndex)->Unit(benchmark::kMillisecond);

void BM_InsertOneByOne(benchmark::State& state) {
  const std::vector<xbase::NtxEntry> keys = Keys(true);
  for (auto _ : state) {
    xbase::MemFileSystem fs;
    auto idx = xbase::NtxIndex::Create(fs, "/r.ntx", xbase::NtxSpec{"name", 40, 0, false, false, ""}, {});
    for (int i = 0; i < 10000; ++i) {
      if (!(*idx)->Insert(keys[i].key, keys[i].recno).ok()) state.SkipWithError("insert");
    }
  }
  state.SetItemsProcessed(state.iterations() * 10000);
}
BENCHMARK(BM_InsertOneByOne)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
