// Sending item codes to the shopping list (ADD2USHOP) on the host's file
// system: item list texts of 1,000, 10,000 and 100,000 entries, on master
// lists of 1,000 and 4,300 items that are all on the shopping list already
// (every item adds up, so each transfer changes every row it names).  Time
// should grow linearly with the entries and with the items; each reports
// entries per second and the peak resident memory of the run.  FILL_ITEM is
// measured on a text of 100,000 codes.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "bench_memory.h"
#include "bench_system_dir.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "recipes/item_codes.h"

namespace {

using pantrix::Session;

// A freshly installed system directory whose master list holds `items`
// items (99 to a category, categories from 1 on), each also on the
// shopping list with quantity 1.
struct ShopDir : bench_system_dir::InstalledDir {
  explicit ShopDir(int items) {
    Session& s = t->s;
    pantrix::masshop_table::Open(s, "BENCH");
    for (int k = 0; k < items; ++k) {
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceNum(pantrix::masshop_table::ITEMNO, Item(k));
      (void)s.db.ReplaceBool(pantrix::masshop_table::MULT, true);
    }
    pantrix::usrshop_table::Open(s, "BENCH");
    for (int k = 0; k < items; ++k) {
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceNum(pantrix::usrshop_table::ITEMNO, Item(k));
      (void)s.db.ReplaceNum(pantrix::usrshop_table::QUANTITY, 1);
    }
    s.db.CloseAll();
  }
  static int Item(int k) { return (1 + k / 99) * 100 + 1 + k % 99; }
};

// `entries` entries naming the items round-robin, with quantities 0 to 0.99.
std::string ItemList(int entries, int items) {
  std::string list;
  for (int e = 0; e < entries; ++e) {
    list += std::to_string(ShopDir::Item(e % items)) + "/0." + std::to_string(10 + e % 90) + "*";
  }
  return list;
}

void BM_Add2UShop(benchmark::State& state) {
  const int entries = static_cast<int>(state.range(0));
  const int items = static_cast<int>(state.range(1));
  ShopDir d(items);
  const std::string list = ItemList(entries, items);
  bench_memory::ResetPeak();
  for (auto _ : state) {
    benchmark::DoNotOptimize(pantrix::ADD2USHOP(d.t->s, list));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * entries);
  state.counters["peak_rss_MiB"] = bench_memory::PeakMiB();
}
BENCHMARK(BM_Add2UShop)
    ->ArgNames({"entries", "items"})
    ->ArgsProduct({{1000, 10000, 100000}, {1000, 4300}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_FillItem(benchmark::State& state) {
  std::string text;
  for (int k = 0; k < 100000; ++k) text += "Add @" + std::to_string(ShopDir::Item(k % 4300)) + " 1.5 cups. ";
  for (auto _ : state) benchmark::DoNotOptimize(pantrix::FILL_ITEM(text));
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * 100000);
}
BENCHMARK(BM_FillItem)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
