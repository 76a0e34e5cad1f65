// Whole-file recipe operations on the host's file system, each against the
// baseline its aim is measured by:
//   - IMP_REC of a text file of 9,999 recipes of 1-4 KiB (about 27 MiB)
//     into an empty recipe file, against the engine's own append of the
//     same records (APPEND BLANK and REPLACE, the index open);
//   - IMP_REC of a Meal-Master collection of as many recipes (about the
//     same size, every other one with its ingredients in two columns),
//     against the plain-text import above;
//   - the floor of each import, side by side with it: one read of the text
//     file and one synced write of the files the import makes (the import
//     aims at no more than twice that);
//   - MERG_RCP of a full recipe file (9,999 recipes) into an empty one,
//     against copying the source's .DBF and .DBT once;
//   - the least either can do, once its new files are made whole and put in
//     place by one commit: one read and one synced write of the .DBF, .DBT
//     and .NTX it produces (BM_ImportFloor, BM_MergeFloor).
// The files are made inside the benchmark.  Each reports recipes per second
// and the peak resident memory of the run (peak_rss_MiB).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "bench_data.h"
#include "bench_memory.h"
#include "core/session_testing.h"
#include "recipes/imp_rec.h"
#include "recipes/merg_rcp.h"
#include "recipes/recipe_file.h"
#include "temp_dir.h"
#include "ui/error_report.h"
#include "xbase/dbf.h"
#include "xbase/work_area.h"

namespace {

namespace fs = std::filesystem;
using bench_data::Mix;
using bench_memory::PeakMiB;
using bench_memory::ResetPeak;

constexpr std::uint32_t kRecipes = 9999;

struct Generated {
  std::string name, king, source, txt;
};

// Recipe i: a name, main ingredients, a source and 1-4 KiB of
// instructions in lines, with item codes.
Generated Recipe(std::uint32_t i) {
  static const char* kDish[] = {"CHILI", "SOUP", "SALAD", "BREAD", "STEW", "CAKE", "ROAST", "CURRY"};
  Generated g;
  g.name = std::string(kDish[Mix(i) % 8]) + " NUMBER " + std::to_string(i);
  g.king = "beans, onions, " + std::to_string(Mix(i) % 1000) + " peppers";
  g.source = "Family cookbook, page " + std::to_string(i % 400);
  const std::size_t want = 1024 + Mix(i + 7) % 3072;
  std::uint32_t k = i;
  while (g.txt.size() < want) {
    k = Mix(k);
    g.txt += "@" + std::to_string(100 + k % 4300) + " " + std::to_string(1 + k % 4) +
             " Stir gently and simmer until done; season to taste.\r\n";
  }
  g.txt.resize(want);
  return g;
}

// The import text of all the recipes: header lines, the instructions,
// "&&&" between recipes.
std::string ImportText() {
  std::string text;
  for (std::uint32_t i = 1; i <= kRecipes; ++i) {
    const Generated g = Recipe(i);
    if (i > 1) text += "&&&\r\n";
    text += "NAME: " + g.name + "\r\nKEY: " + g.king + "\r\nSOURCE: " + g.source + "\r\n" + g.txt;
  }
  return text;
}

// The same recipes as a Meal-Master collection: header lines, the
// instructions' lines as ingredient lines (amount, unit, text) and as
// directions, a start and an end line around each.  Every other recipe
// has its ingredients in two columns, the right one from column 41 as
// Meal-Master writes them.
std::string MealMasterText() {
  std::string text;
  for (std::uint32_t i = 1; i <= kRecipes; ++i) {
    const Generated g = Recipe(i);
    text += "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n\r\n      Title: " + g.name +
            "\r\n Categories: " + g.king + "\r\n      Yield: 4 servings\r\n\r\n";
    std::vector<std::string> ingredients;
    std::string directions;
    std::size_t at = 0;
    for (int k = 0; at < g.txt.size(); ++k) {
      std::size_t end = g.txt.find("\r\n", at);
      if (end == std::string::npos) end = g.txt.size();
      const std::string line = g.txt.substr(at, end - at);
      at = end + 2;
      if (k < 6) ingredients.push_back("      " + std::to_string(1 + k % 3) + " c  " + line.substr(0, 60));
      else directions += (k == 6 ? "\r\n  " : "  ") + line + "\r\n";
    }
    if (i % 2 == 0) {
      const std::size_t left = (ingredients.size() + 1) / 2;
      for (std::size_t r = 0; r < left; ++r) {
        std::string row = ingredients[r].substr(0, 39);
        if (r + left < ingredients.size()) {
          row.resize(41, ' ');
          row += ingredients[r + left].substr(0, 39);
        }
        text += row + "\r\n";
      }
    } else {
      for (const std::string& line : ingredients) text += line + "\r\n";
    }
    text += directions + "\r\nMMMMM\r\n\r\n";
  }
  return text;
}

void Fail(benchmark::State& state, const xbase::Status& s) {
  if (!s.ok()) state.SkipWithError(s.ToString().c_str());
}

// A recipe directory on the host with a session on it.
struct RecipeDir {
  xbase::ScopedTempDir dir;
  pantrix::testing::TestSession t{xbase::HostFileSystem(), dir.path()};
  RecipeDir() {
    std::string value = "C:" + dir.path();
    for (char& c : value)
      if (c == '/') c = '\\';
    t.s.g.DAT_DRV = t.s.g.SYS_DRV = value;
    t.s.g.HARD_DRV = true;
  }
  std::string File(const std::string& name) const { return dir.File(name); }
  // Writes `text` to the file `name` of the directory.
  void Put(const std::string& name, const std::string& text) const {
    std::ofstream(File(name), std::ios::binary) << text;
  }
  // An empty recipe file N (table, memo file, index).
  xbase::Status MakeEmpty(const std::string& name) {
    std::error_code ec;
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) fs::remove(File(name + ext), ec);
    std::vector<xbase::FieldDef> fields;
    for (const auto& f : pantrix::recipe_file::kFields) fields.push_back({std::string(f.name), f.type, f.len, f.dec});
    auto table = xbase::Table::Create(xbase::HostFileSystem(), File(name + ".DBF"), fields);
    if (!table.ok()) return table.status();
    table->reset();
    xbase::Workspace db(xbase::HostFileSystem());
    xbase::Status s = db.Use(File(name + ".DBF"));
    if (s.ok()) s = db.IndexOn("rnum", File(name + ".NTX"));
    return s;
  }
  // Runs a feature with its keys; false after the error report.
  bool Run(int (*feature)(pantrix::Session&), const std::string& keys) {
    t.keys().Type(keys);
    try {
      return feature(t.s) == 1;
    } catch (const pantrix::ProgramEnd&) {
      return false;
    }
  }
};

void Report(benchmark::State& state) {
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * kRecipes);
  state.counters["peak_rss_MiB"] = PeakMiB();
}

// The import of the file `name`, written with `text()` before the peak is
// reset (the text itself is not kept), into an empty DEST made again
// before each iteration; only the import is timed.
void ImportFile(benchmark::State& state, const std::string& name, std::string (*text)()) {
  RecipeDir d;
  d.Put(name, text());
  state.counters["text_MiB"] = static_cast<double>(fs::file_size(d.File(name))) / (1 << 20);
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    Fail(state, d.MakeEmpty("DEST"));
    state.ResumeTiming();
    if (!d.Run(pantrix::IMP_REC, "\r\r\r\rx")) return state.SkipWithError("the import failed");
  }
  Report(state);
}

void BM_ImportText(benchmark::State& state) { ImportFile(state, "RECIPES.TXT", ImportText); }

// A Meal-Master collection of as many recipes, of about the same size;
// its aim is measured against BM_ImportText.
void BM_ImportMealMaster(benchmark::State& state) { ImportFile(state, "RECIPES.MMF", MealMasterText); }

// The floor the import of the file `name` is measured by: one read of it and one
// synced write of the files the import makes -- the bytes of its .DBF,
// .DBT and .NTX, made by an untimed import first -- each to a new file.
void ImportFloor(benchmark::State& state, const std::string& name, std::string (*text)()) {
  RecipeDir d;
  d.Put(name, text());
  Fail(state, d.MakeEmpty("DEST"));
  if (!d.Run(pantrix::IMP_REC, "\r\r\r\rx")) return state.SkipWithError("the import failed");
  std::vector<std::pair<std::string, std::string>> made;  // the new file's name, its bytes
  std::size_t made_bytes = 0;
  for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
    auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File(std::string("DEST") + ext));
    if (!bytes.ok()) return state.SkipWithError(bytes.status().ToString().c_str());
    made_bytes += bytes->size();
    made.emplace_back(d.File(std::string("FLOOR") + ext), std::move(*bytes));
  }
  state.counters["made_MiB"] = static_cast<double>(made_bytes) / (1 << 20);
  std::string block;
  for (auto _ : state) {
    // The text 64 KiB at a time into one buffer, as the import reads it.
    auto in = xbase::HostFileSystem().Open(d.File(name), xbase::OpenMode::kRead);
    if (!in.ok()) return state.SkipWithError(in.status().ToString().c_str());
    for (std::uint64_t at = 0;; at += block.size()) {
      Fail(state, (*in)->ReadAt(at, 64 * 1024, &block));
      if (block.empty()) break;
      benchmark::DoNotOptimize(block.data());
    }
    for (const auto& [path, bytes] : made) {
      auto file = xbase::HostFileSystem().Open(path, xbase::OpenMode::kCreate);
      if (!file.ok()) return state.SkipWithError(file.status().ToString().c_str());
      Fail(state, (*file)->WriteAt(0, bytes));
      Fail(state, (*file)->Sync());
    }
    state.PauseTiming();
    for (const auto& [path, bytes] : made) fs::remove(path);
    state.ResumeTiming();
  }
  Report(state);
}

void BM_ImportTextFloor(benchmark::State& state) { ImportFloor(state, "RECIPES.TXT", ImportText); }
void BM_ImportMealMasterFloor(benchmark::State& state) { ImportFloor(state, "RECIPES.MMF", MealMasterText); }

// The baseline of the import: the same records appended by the engine's
// APPEND BLANK and REPLACE, the index open.
void BM_EngineAppendBaseline(benchmark::State& state) {
  RecipeDir d;
  std::vector<Generated> recipes;
  for (std::uint32_t i = 1; i <= kRecipes; ++i) recipes.push_back(Recipe(i));
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    Fail(state, d.MakeEmpty("DEST"));
    xbase::Workspace db(xbase::HostFileSystem());
    Fail(state, db.Use(d.File("DEST.DBF")));
    Fail(state, db.SetIndex({d.File("DEST.NTX")}));
    state.ResumeTiming();
    for (const Generated& g : recipes) {
      xbase::Status s = db.AppendBlank();
      if (s.ok()) s = db.ReplaceNum("RNUM", db.LastRec());
      if (s.ok()) s = db.ReplaceStr("NAME", g.name);
      if (s.ok()) s = db.ReplaceStr("KING", g.king);
      if (s.ok()) s = db.ReplaceStr("SOURCE", g.source);
      if (s.ok()) s = db.ReplaceStr("TXT", g.txt);
      if (s.ok()) s = db.ReplaceBool("TAG", false);
      if (!s.ok()) return state.SkipWithError(s.ToString().c_str());
    }
    db.CloseAll();
  }
  Report(state);
}

// A full recipe file BIG (9,999 recipes), made by an import.
void MakeFull(benchmark::State& state, RecipeDir& d) {
  d.Put("BIG.TXT", ImportText());
  Fail(state, d.MakeEmpty("BIG"));
  if (!d.Run(pantrix::IMP_REC, "\r\r\r\rx")) state.SkipWithError("making the full file failed");
  fs::remove(d.File("BIG.TXT"));
}

void BM_Merge(benchmark::State& state) {
  RecipeDir d;
  MakeFull(state, d);
  ResetPeak();
  for (auto _ : state) {
    state.PauseTiming();
    Fail(state, d.MakeEmpty("EMPTY"));
    state.ResumeTiming();
    // BIG (first in the picker) into EMPTY (second), all recipes.
    if (!d.Run(pantrix::MERG_RCP, "\r\ra\r\x18\r\r")) return state.SkipWithError("the merge failed");
  }
  Report(state);
}

// The baseline of the merge: copying the source's .DBF and .DBT once.
void BM_CopyBaseline(benchmark::State& state) {
  RecipeDir d;
  MakeFull(state, d);
  ResetPeak();
  for (auto _ : state) {
    for (const char* ext : {".DBF", ".DBT"})
      fs::copy_file(d.File(std::string("BIG") + ext), d.File(std::string("COPY") + ext),
                    fs::copy_options::overwrite_existing);
  }
  Report(state);
}

// One read and one synced write of the files N.DBF, N.DBT and N.NTX of the
// directory, each to a new file (removed again untimed).
void ReadAndSyncedWrite(benchmark::State& state, RecipeDir& d, const std::string& name) {
  ResetPeak();
  for (auto _ : state) {
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
      auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), d.File(name + ext));
      if (!bytes.ok()) return state.SkipWithError(bytes.status().ToString().c_str());
      auto file = xbase::HostFileSystem().Open(d.File(std::string("COPY") + ext), xbase::OpenMode::kCreate);
      if (!file.ok()) return state.SkipWithError(file.status().ToString().c_str());
      Fail(state, (*file)->WriteAt(0, *bytes));
      Fail(state, (*file)->Sync());
    }
    state.PauseTiming();
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) fs::remove(d.File(std::string("COPY") + ext));
    state.ResumeTiming();
  }
  Report(state);
}

// The files the text import produces.
void BM_ImportFloor(benchmark::State& state) {
  RecipeDir d;
  d.Put("RECIPES.TXT", ImportText());
  Fail(state, d.MakeEmpty("DEST"));
  if (!d.Run(pantrix::IMP_REC, "\r\r\r\rx")) return state.SkipWithError("the import failed");
  fs::remove(d.File("RECIPES.TXT"));
  ReadAndSyncedWrite(state, d, "DEST");
}

// The files the merge produces.
void BM_MergeFloor(benchmark::State& state) {
  RecipeDir d;
  MakeFull(state, d);
  Fail(state, d.MakeEmpty("EMPTY"));
  if (!d.Run(pantrix::MERG_RCP, "\r\ra\r\x18\r\r")) return state.SkipWithError("the merge failed");
  ReadAndSyncedWrite(state, d, "EMPTY");
}

BENCHMARK(BM_ImportText)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportTextFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportMealMaster)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportMealMasterFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EngineAppendBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_Merge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_CopyBaseline)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ImportFloor)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_MergeFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
