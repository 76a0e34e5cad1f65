// Menu planning on the host's file system, on a plan of 10,000 entries that
// name 100 recipe files of 100 recipes each (every recipe once, the files
// interleaved in date order):
//   - BM_MenuToShoppingAll: key S, scope A: the entries grouped by recipe
//     file through the scratch index, each file opened once (the counter
//     opens_per_file must be 1), every recipe's items read and sent to the
//     shopping list in one transfer;
//   - BM_ReadEveryNamedMemo: the floor it is measured against: each recipe
//     file opened once and every named recipe's memo read once;
//   - BM_Editor*: the plan editor's keys with their redraws (a session of
//     many keys; items are keys).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>

#include "console/keys.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/masshop_table.h"
#include "data/menu_table.h"
#include "data/recipe_create.h"
#include "menus/maddshop.h"
#include "menus/mk_menu.h"
#include "bench_system_dir.h"
#include "open_counter.h"
#include "recipes/recipe_file.h"
#include "xbase/file_system.h"

namespace {

using pantrix::Session;

constexpr int kFiles = 100;
constexpr int kRecipes = 100;
constexpr int kEntries = kFiles * kRecipes;

std::string FileName(int f) {
  char name[16];
  std::snprintf(name, sizeof name, "R%03d", f);
  return name;
}

// The plan's system directory and recipe files, made once for all runs.
struct PlanDir {
  PlanDir() {
    Session& s = installed.t->s;
    // 99 items of category 1 that do not add up: every transfer after the
    // first leaves the shopping list as it is.
    pantrix::masshop_table::Open(s, "BENCH");
    for (int k = 1; k <= 99; ++k) {
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceNum(pantrix::masshop_table::ITEMNO, 100 + k);
    }
    s.db.CloseAll();
    for (int f = 0; f < kFiles; ++f) {
      s.g.RFILE = FileName(f);
      pantrix::FILL_NAMES(s, 1);
      pantrix::CreateRecipeFile(s, "BENCH");
      pantrix::recipe_file::OpenRecipeFile(s, "BENCH");
      for (int r = 1; r <= kRecipes; ++r) {
        (void)s.db.AppendBlank();
        (void)s.db.ReplaceNum(pantrix::recipe_file::RNUM, r);
        const std::string items = "@" + std::to_string(101 + (f + r) % 99) + " 2\r\n@" +
                                  std::to_string(101 + (f * r) % 99) + " 1\r\n";
        (void)s.db.ReplaceStr(pantrix::recipe_file::TXT,
                              items + "Brown the onions, add the rest and simmer for an hour. Serve hot.");
      }
      s.db.CloseArea();
    }
    s.g.RFILE = "NONE";
    pantrix::FILL_NAMES(s, 1);
    // Entry i names recipe i / 100 + 1 of file i % 100, on day i % 365.
    pantrix::menu_table::Open(s, "BENCH");
    const calendar::Date first = *calendar::Date::FromYmd(2026, 1, 1);
    for (int i = 0; i < kEntries; ++i) {
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceDate(pantrix::menu_table::DATE, first + i % 365);
      (void)s.db.ReplaceNum(pantrix::menu_table::ORDER, i / 365);
      (void)s.db.ReplaceStr(pantrix::menu_table::RFILE, FileName(i % kFiles) + ".DBF");
      (void)s.db.ReplaceNum(pantrix::menu_table::RNUM, i / kFiles + 1);
      (void)s.db.ReplaceStr(pantrix::menu_table::WORDS, "DISH " + std::to_string(i));
    }
    s.db.CloseAll();
  }
  Session& s() { return installed.t->s; }

  xbase::OpenCounter counter{xbase::HostFileSystem()};
  bench_system_dir::InstalledDir installed{counter};
};

PlanDir& Plan() {
  static PlanDir plan;
  return plan;
}

void BM_MenuToShoppingAll(benchmark::State& state) {
  PlanDir& p = Plan();
  Session& s = p.s();
  pantrix::menu_table::Open(s, "BENCH");
  for (auto _ : state) {
    p.counter.Reset();
    p.installed.t->keys().PushCode('A');
    benchmark::DoNotOptimize(pantrix::MADDSHOP(s));
  }
  int most = 0;
  for (int f = 0; f < kFiles; ++f) most = std::max(most, p.counter.Opens(FileName(f) + ".DBT"));
  state.counters["opens_per_file"] = most;
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries);
  s.db.CloseAll();
}
BENCHMARK(BM_MenuToShoppingAll)->Unit(benchmark::kMillisecond);

void BM_ReadEveryNamedMemo(benchmark::State& state) {
  Session& s = Plan().s();
  for (auto _ : state) {
    for (int f = 0; f < kFiles; ++f) {
      s.g.RFILE = FileName(f);
      pantrix::FILL_NAMES(s, 1);
      pantrix::recipe_file::OpenRecipeFile(s, "BENCH");
      for (int r = 1; r <= kRecipes; ++r) {
        (void)s.db.Goto(static_cast<std::uint32_t>(r));
        benchmark::DoNotOptimize(s.db.GetMemo(pantrix::recipe_file::TXT));
      }
      s.db.CloseArea();
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kEntries);
}
BENCHMARK(BM_ReadEveryNamedMemo)->Unit(benchmark::kMillisecond);

// One editor session of `keys` keys and Esc; items are the keys.
void EditorSession(benchmark::State& state, const std::vector<int>& cycle) {
  Session& s = Plan().s();
  const int keys = static_cast<int>(state.range(0));
  for (auto _ : state) {
    for (int k = 0; k < keys; ++k) Plan().installed.t->keys().PushCode(cycle[static_cast<std::size_t>(k) % cycle.size()]);
    Plan().installed.t->keys().PushCode(console::key::kEsc);
    benchmark::DoNotOptimize(pantrix::MK_MENU(s));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * keys);
}

void BM_EditorMoves(benchmark::State& state) {
  using namespace console::key;
  EditorSession(state, {kDown, kDown, kPgDn, kRight, kRight, kRight, kLeft, kUp, kPgUp, kDown});
}
BENCHMARK(BM_EditorMoves)->Arg(1)->Arg(1000)->Unit(benchmark::kMillisecond);

// A adds a blank entry at the top, D deletes it again (a pack of the
// 10,000 entries and a rebuild of MDATE.NTX).
void BM_EditorAddDelete(benchmark::State& state) { EditorSession(state, {'A', 'D'}); }
BENCHMARK(BM_EditorAddDelete)->Arg(2)->Arg(20)->Unit(benchmark::kMillisecond);

// E on the description: typing a word and Enter, the entry rewritten.
void BM_EditorEditDescription(benchmark::State& state) {
  EditorSession(state, {console::key::kRight, console::key::kRight, 'E', 'X', console::key::kEnter,
                        console::key::kLeft, console::key::kLeft, console::key::kDown});
}
BENCHMARK(BM_EditorEditDescription)->Arg(8)->Arg(800)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
