// The shopping list on a full list, on the host's file system: 43
// categories of 99 items (4,257 items and 43 category rows, 4,300 master
// records), every item on the shopping list.
//
// Editor keys: each iteration is one run of the editor (USRLST) with `keys`
// keys and Esc, headless; every key is handled with its redraw of the
// window.  s_per_key is the time of one key (the opening and closing of the
// tables included in the share of each); a key must stay well under one
// frame (16 ms).  Run with 100 and 1,000 keys, peak_rss_MiB shows whether
// memory grows with the keys.
//
// Printout: PRN_USHOP to a file, against writing the same bytes in one
// write (the file as the printout left it; the aim is no more than three
// times as long), and against the same lines through the output protocol
// without any table work.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "bench_memory.h"
#include "bench_full_lists.h"
#include "console/keys.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "shopping/prn_ushop.h"
#include "shopping/usrlst.h"
#include "ui/output.h"
#include "xbase/file_system.h"

namespace {

using pantrix::Session;
namespace key = console::key;

// The full master and shopping lists.
struct FullList : bench_full_lists::FullListsDir {
  Session& s() { return t->s; }
  console::HeadlessBackend& keys() { return t->keys(); }
};

// The keys of one editor run: `lead` first, then `cycle` repeated until
// there are at least `keys` keys, then Esc; returns how many keys that was.
// A short pause before each key lets the browse's idle call run, as
// between a user's keys.
int RunEditor(FullList& d, const std::vector<int>& lead, const std::vector<int>& cycle, int keys) {
  int n = 0;
  for (int k : lead) d.keys().PushCode(k, 0.01), ++n;
  while (n < keys) {
    for (int k : cycle) d.keys().PushCode(k, 0.01), ++n;
  }
  d.keys().PushCode(key::kEsc, 0.01);
  benchmark::DoNotOptimize(pantrix::USRLST(d.s()));
  return n + 1;
}

void EditorKeys(benchmark::State& state, const std::vector<int>& lead, const std::vector<int>& cycle) {
  FullList d;
  const int wanted = static_cast<int>(state.range(0));
  const int keys = RunEditor(d, lead, cycle, wanted);  // also warms the file cache
  bench_memory::ResetPeak();
  for (auto _ : state) RunEditor(d, lead, cycle, wanted);
  state.counters["s_per_key"] =
      benchmark::Counter(keys, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["peak_rss_MiB"] = bench_memory::PeakMiB();
}

// Down through the list, one row at a time (the window scrolls).
void BM_EditorDown(benchmark::State& state) { EditorKeys(state, {}, {key::kDown}); }
// A page down at a time (4,300 rows: 300 pages).
void BM_EditorPgDn(benchmark::State& state) { EditorKeys(state, {}, {key::kPgDn}); }
// "+" then "-" on item 101: each stores the quantity and redraws.
void BM_EditorPlusMinus(benchmark::State& state) { EditorKeys(state, {key::kDown}, {'+', '-'}); }
// A on item 101: the pick list over the 4,300 master records opens on
// category 1, Down, Enter picks 101 (on the list: it gains 1), then "-".
void BM_EditorPickList(benchmark::State& state) {
  EditorKeys(state, {key::kDown}, {'A', key::kDown, key::kEnter, '-'});
}
BENCHMARK(BM_EditorDown)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorPgDn)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorPlusMinus)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_EditorPickList)->Arg(100)->Arg(1000)->Unit(benchmark::kMillisecond)->UseRealTime();

// The tables as the editor has them when P calls the printout.
void OpenAsTheEditorDoes(Session& s) {
  pantrix::usrshop_table::Open(s, "BENCH");
  s.db.SetDeleted(true);
  pantrix::masshop_table::Open(s, "BENCH");
  (void)s.db.Select(3);
  (void)s.db.SetRelation("itemno", 2);
}
void CloseTheEditorAreas(Session& s) {
  s.db.SetDeleted(false);
  s.db.CloseAll();
}

// The printout to USHOP.TXT (Enter at the proposed name, O at the
// file-exists question after the first run), the tables open.
void PrintToFile(FullList& d) {
  d.keys().Type("\r");
  if (xbase::HostFileSystem().Exists(d.dir.File("USHOP.TXT"))) d.keys().Type("O");
  benchmark::DoNotOptimize(pantrix::PRN_USHOP(d.s(), pantrix::kDeviceFile));
}

void PrintOnce(FullList& d) {
  OpenAsTheEditorDoes(d.s());
  PrintToFile(d);
  CloseTheEditorAreas(d.s());
}

void BM_PrintToFile(benchmark::State& state) {
  FullList d;
  OpenAsTheEditorDoes(d.s());
  PrintToFile(d);
  bench_memory::ResetPeak();
  for (auto _ : state) PrintToFile(d);
  CloseTheEditorAreas(d.s());
  std::ifstream in(d.dir.File("USHOP.TXT"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.str().size()));
  state.counters["peak_rss_MiB"] = bench_memory::PeakMiB();
}
BENCHMARK(BM_PrintToFile)->Unit(benchmark::kMillisecond)->UseRealTime();

// The baseline: the same bytes written at once to a new file, which is then
// synced and closed, as the printer file is at the end of a printout.
void BM_WriteSameBytesAtOnce(benchmark::State& state) {
  FullList d;
  PrintOnce(d);
  std::ifstream in(d.dir.File("USHOP.TXT"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  const std::string text = bytes.str();
  const std::string path = d.dir.File("COPY.TXT");
  xbase::FileSystem& fs = xbase::HostFileSystem();
  for (auto _ : state) {
    (void)fs.Remove(path);
    auto file = fs.Open(path, xbase::OpenMode::kCreate);
    (void)(*file)->WriteAt(0, text);
    (void)(*file)->Sync();
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_WriteSameBytesAtOnce)->Unit(benchmark::kMillisecond)->UseRealTime();

// Where the rest goes: the same lines through the output protocol (one
// Write and NextRow per line, the file made and closed the same way), with
// no table work.
void BM_SameLinesThroughTheProtocol(benchmark::State& state) {
  FullList d;
  PrintOnce(d);
  std::ifstream in(d.dir.File("USHOP.TXT"), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  std::vector<std::string> lines;
  std::string text = bytes.str();
  for (std::size_t at = 0, nl; at < text.size(); at = nl + 2) {
    nl = text.find("\r\n", at);
    if (nl == std::string::npos) nl = text.size();
    lines.push_back(text.substr(at, nl - at));
  }
  pantrix::PrintoutSpec spec;
  spec.proc = "BENCH";
  spec.default_file = "USHOP.TXT";
  for (auto _ : state) {
    d.keys().Type("\rO");
    pantrix::RunPrintout(d.s(), pantrix::kDeviceFile, spec, [&](pantrix::Printout& p) {
      for (const std::string& line : lines) {
        p.Write(0, line);
        p.NextRow();
      }
    });
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_SameLinesThroughTheProtocol)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
