// The cost of sending output while the program works: a recipe search's
// loop (read each record with its memo, look for four texts in the upper-
// cased fields, draw the recipe number and blank it again) drawn on a plain
// screen that nobody watches (the cost before output was sent during work)
// and through the Console, whose screen watcher reads the clock at every
// drawing call and shows the screen every 50 ms.  The drawing alone is
// measured the same two ways.  The backend keeps a copy of each screen shown,
// as the terminal backend does before it compares cells.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "mem_file_system.h"
#include "xbase/dbf.h"
#include "xbase/work_area.h"

namespace {

class CopyingBackend final : public console::Backend {
 public:
  void Show(const console::Screen& screen) override {
    shown_ = screen;
    ++shows;
  }
  std::optional<console::KeyEvent> ReadKey(double) override { return std::nullopt; }
  void Sleep(double) override {}
  void Beep() override {}
  long shows = 0;

 private:
  console::Screen shown_;
};

constexpr std::uint32_t kRecipes = 2000;

std::string Text(std::uint32_t i) {
  static const char* kWords[] = {"CHILI", "SOUP", "SALAD", "BREAD", "PIE", "STEW", "CAKE", "ROAST"};
  std::string t;
  const std::size_t want = 1024 + (i * 2654435761u) % 3072;
  for (std::uint32_t k = i; t.size() < want; k = k * 1103515245u + 12345u)
    t += std::string("stir the ") + kWords[(k >> 8) % 8] + " gently and simmer; ";
  t.resize(want);
  return t;
}

// The recipe file, in memory (so the loop's own work is as small as it
// gets and the drawing's share as large).
xbase::MemFileSystem& Recipes() {
  static xbase::MemFileSystem* fs = [] {
    auto* made = new xbase::MemFileSystem;
    const std::vector<xbase::FieldDef> fields = {{"RNUM", 'N', 4, 0},   {"NAME", 'C', 40, 0},
                                                 {"KING", 'C', 30, 0},  {"SOURCE", 'C', 40, 0},
                                                 {"TXT", 'M', 10, 0},   {"TAG", 'L', 1, 0}};
    if (!made->MakeDir("/d").ok()) return made;
    auto t = xbase::Table::Create(*made, "/d/R.DBF", fields);
    if (!t.ok()) return made;
    t->reset();
    xbase::Workspace db(*made);
    if (!db.Use("/d/R.DBF").ok()) return made;
    for (std::uint32_t i = 1; i <= kRecipes; ++i) {
      (void)db.AppendBlank();
      (void)db.ReplaceNum("RNUM", i);
      (void)db.ReplaceStr("NAME", "Recipe " + std::to_string(i));
      (void)db.ReplaceStr("KING", "Soups");
      (void)db.ReplaceStr("SOURCE", "Family cookbook");
      (void)db.ReplaceStr("TXT", Text(i));
    }
    return made;
  }();
  return *fs;
}

std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// One pass of the search over every record; `draw(text, col)` draws at row 16.
template <typename Draw>
int SearchPass(xbase::Workspace& db, Draw draw) {
  static const char* kFor[] = {"CHILI", "STEW", "Soups", "COOKBOOK"};
  static const char* kFields[] = {"NAME", "KING", "SOURCE", "TXT"};
  int found = 0;
  for (std::uint32_t r = 1; r <= kRecipes; ++r) {
    (void)db.Goto(r);
    draw(std::to_string(r), 41);
    for (int f = 0; f < 4; ++f) {
      xbase::Result<std::string> text = db.GetStr(kFields[f]);
      if (text.ok() && Upper(*text).find(kFor[f]) != std::string::npos) ++found;
    }
    draw("     ", 41);
  }
  return found;
}

void BM_SearchLoop_Unwatched(benchmark::State& state) {
  xbase::Workspace db(Recipes());
  if (!db.Use("/d/R.DBF").ok()) return state.SkipWithError("no table");
  console::Screen screen;
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        SearchPass(db, [&](const std::string& t, int col) { screen.Put(16, col, t, console::kDefaultAttr); }));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecipes);
}

void BM_SearchLoop_Console(benchmark::State& state) {
  xbase::Workspace db(Recipes());
  if (!db.Use("/d/R.DBF").ok()) return state.SkipWithError("no table");
  CopyingBackend backend;
  console::Console con(backend);
  for (auto _ : state) {
    benchmark::DoNotOptimize(SearchPass(db, [&](const std::string& t, int col) { con.Say(16, col, t); }));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecipes);
  state.counters["shows_per_s"] = benchmark::Counter(static_cast<double>(backend.shows), benchmark::Counter::kIsRate);
}

// The drawing calls alone: the counter and its blanking, per record.
void BM_CounterOnly_Unwatched(benchmark::State& state) {
  console::Screen screen;
  std::uint32_t r = 0;
  for (auto _ : state) {
    screen.Put(16, 41, std::to_string(++r % 10000), console::kDefaultAttr);
    screen.Put(16, 41, "     ", console::kDefaultAttr);
  }
  benchmark::DoNotOptimize(screen.At(16, 41));
}

void BM_CounterOnly_Console(benchmark::State& state) {
  CopyingBackend backend;
  console::Console con(backend);
  std::uint32_t r = 0;
  for (auto _ : state) {
    con.Say(16, 41, std::to_string(++r % 10000));
    con.Say(16, 41, "     ");
  }
  benchmark::DoNotOptimize(con.screen().At(16, 41));
}

BENCHMARK(BM_SearchLoop_Unwatched)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchLoop_Console)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CounterOnly_Unwatched);
BENCHMARK(BM_CounterOnly_Console);

}  // namespace

BENCHMARK_MAIN();
