// The master grocery list editor and its printout on a full list (43
// categories x 99 items, 4,300 records) on the host's file system:
//   BM_MasterListKeys   one key of the editor with its redraw (Down, PgDn,
//                       PgUp, Right, Left and go-to jumps, in a mix), as
//                       keys per second; must stay well under 16 ms a key;
//   BM_AddWithNextNumber  an add's table work: NXT_ITMNO, the new record
//                       with its number and MULT, then marked deleted (as a
//                       D would), so the next add asks for the same number;
//   BM_PackAtEsc/0, /1  the editor closed after one item was deleted: the
//                       pack of the full list with ITEMNO.NTX (/1: and of
//                       the shopping list, which held a row of the item,
//                       with UITEM.NTX), all put in place by one commit;
//   BM_PrintListToFile  PRN_MSHOP to a file, against
//   BM_OneBufferedWrite the same bytes written with one buffered write, and
//   BM_SameBytesThroughPrinterFile  the same bytes written whole-or-nothing
//                       as every printout file is (PrinterFile: a marker-held
//                       scratch name, synced, renamed over the target, the
//                       directory synced): the least a printout to a file
//                       costs, with no table work and no layout.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "bench_system_dir.h"
#include "console/keys.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "grocery/ed_mshop.h"
#include "grocery/nxt_itmno.h"
#include "grocery/prn_mshop.h"
#include "ui/printer_file.h"

namespace {

using pantrix::Session;
namespace masshop = pantrix::masshop_table;

// A system directory whose master list has `per_category` items in each of
// the 43 categories.
struct FullList : bench_system_dir::InstalledDir {
  explicit FullList(int per_category = 99) {
    Session& s = t->s;
    masshop::Open(s, "BENCH");
    for (int c = 1; c <= 43; ++c) {
      for (int i = 1; i <= per_category; ++i) {
        (void)s.db.AppendBlank();
        (void)s.db.ReplaceNum(masshop::ITEMNO, c * 100 + i);
        (void)s.db.ReplaceStr(masshop::DESCRIP, "ITEM " + std::to_string(c * 100 + i));
        (void)s.db.ReplaceStr(masshop::UNITSIZE, "1 LB");
        (void)s.db.ReplaceNum(masshop::UNPRICE, 1.25);
        (void)s.db.ReplaceBool(masshop::MULT, true);
      }
    }
    s.db.CloseAll();
  }
};

void BM_MasterListKeys(benchmark::State& state) {
  FullList d;
  console::HeadlessBackend& keys = d.t->keys();
  int per_run = 0;
  for (auto _ : state) {
    state.PauseTiming();
    per_run = 0;
    for (int round = 0; round < 20; ++round) {
      for (int i = 0; i < 10; ++i, ++per_run) keys.PushCode(console::key::kDown);
      for (int i = 0; i < 3; ++i, ++per_run) keys.PushCode(console::key::kPgDn);
      keys.PushCode(console::key::kRight);
      keys.PushCode(console::key::kRight);
      keys.PushCode(console::key::kLeft);
      keys.PushCode(console::key::kPgUp);
      per_run += 4;
      keys.Type("g" + std::to_string((round * 2 + 1) * 100 + 50) + "\r");
      per_run += 1;  // the jump counts as one command
    }
    keys.PushCode(console::key::kEsc);
    state.ResumeTiming();
    pantrix::ED_MSHOP(d.t->s);
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * per_run);
  state.counters["keys_per_run"] = per_run;
}
BENCHMARK(BM_MasterListKeys)->Unit(benchmark::kMillisecond);

void BM_AddWithNextNumber(benchmark::State& state) {
  FullList d(98);  // room for one more in each category
  Session& s = d.t->s;
  masshop::Open(s, "BENCH");
  s.db.SetDeleted(true);
  int c = 0;
  for (auto _ : state) {
    const int cats = (c++ % 43 + 1) * 100;
    const int number = pantrix::NXT_ITMNO(s, cats);
    if (number != cats + 99) state.SkipWithError("unexpected number");
    (void)s.db.AppendBlank();
    (void)s.db.ReplaceNum(masshop::ITEMNO, number);
    (void)s.db.ReplaceBool(masshop::MULT, true);
    (void)s.db.Delete();
  }
  s.db.CloseAll();
}
BENCHMARK(BM_AddWithNextNumber)->Unit(benchmark::kMicrosecond);

void BM_PackAtEsc(benchmark::State& state) {
  FullList d(98);
  Session& s = d.t->s;
  for (auto _ : state) {
    state.PauseTiming();
    // Item 4399 and its shopping-list row, deleted by the keys below.
    masshop::Open(s, "BENCH");
    (void)s.db.AppendBlank();
    (void)s.db.ReplaceNum(masshop::ITEMNO, 4399);
    (void)s.db.ReplaceBool(masshop::MULT, true);
    if (state.range(0) == 1) {
      pantrix::usrshop_table::Open(s, "BENCH");
      (void)s.db.AppendBlank();
      (void)s.db.ReplaceNum(pantrix::usrshop_table::ITEMNO, 4399);
      (void)s.db.ReplaceNum(pantrix::usrshop_table::QUANTITY, 1);
    }
    s.db.CloseAll();
    d.t->keys().Type("g4399\rdy\r");
    d.t->keys().PushCode(console::key::kEsc);
    state.ResumeTiming();
    pantrix::ED_MSHOP(s);
  }
}
BENCHMARK(BM_PackAtEsc)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The bytes PRN_MSHOP writes to a file for the list of `d`.
std::string PrintedBytes(FullList& d) {
  const std::string path = d.dir.File("MASSHOP.TXT");
  std::remove(path.c_str());
  masshop::Open(d.t->s, "BENCH");
  d.t->keys().Type("\r");
  pantrix::PRN_MSHOP(d.t->s, 2);
  d.t->s.db.CloseAll();
  std::string bytes(std::filesystem::file_size(path), '\0');
  std::FILE* in = std::fopen(path.c_str(), "rb");
  const std::size_t read = std::fread(bytes.data(), 1, bytes.size(), in);
  std::fclose(in);
  bytes.resize(read);
  return bytes;
}

void BM_PrintListToFile(benchmark::State& state) {
  FullList d;
  Session& s = d.t->s;
  const std::string path = d.dir.File("MASSHOP.TXT");
  masshop::Open(s, "BENCH");
  for (auto _ : state) {
    state.PauseTiming();
    std::remove(path.c_str());
    d.t->keys().Type("\r");
    state.ResumeTiming();
    pantrix::PRN_MSHOP(s, 2);
  }
  state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
  s.db.CloseAll();
}
BENCHMARK(BM_PrintListToFile)->Unit(benchmark::kMillisecond);

void BM_OneBufferedWrite(benchmark::State& state) {
  FullList d;
  const std::string bytes = PrintedBytes(d);
  if (bytes.empty()) state.SkipWithError("no printout");
  const std::string path = d.dir.File("COPY.TXT");
  for (auto _ : state) {
    std::FILE* out = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), out);
    std::fflush(out);
    ::fsync(fileno(out));  // the printout's file is synced when it is closed
    std::fclose(out);
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_OneBufferedWrite)->Unit(benchmark::kMillisecond);

void BM_SameBytesThroughPrinterFile(benchmark::State& state) {
  FullList d;
  const std::string bytes = PrintedBytes(d);
  if (bytes.empty()) state.SkipWithError("no printout");
  for (auto _ : state) {
    xbase::Status failure;
    auto file = pantrix::PrinterFile::Create(d.t->s, "COPY.TXT", &failure);
    if (file == nullptr || !file->Write(bytes)) {
      state.SkipWithError("printer file");
      break;
    }
    file->Commit();
    if (!file->Close().ok()) state.SkipWithError("close");
  }
  state.counters["bytes"] = static_cast<double>(bytes.size());
}
BENCHMARK(BM_SameBytesThroughPrinterFile)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
