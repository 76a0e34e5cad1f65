// The properties the fuzz targets check on any input, shared with the
// regression test that replays the inputs the fuzzers once failed on
// (fuzz_regressions_test.cpp).  Each returns false when a property that must
// hold for every input is broken; a crash is a failure as well.
#pragma once
#include <cstring>
#include <string>
#include <string_view>

#include "fuzz_file_system.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"
#include "xbase/mem_file.h"

namespace xbase::fuzz {

inline void ReadWholeTable(Table& t) {
  std::string memo;
  for (std::uint32_t r = 1; r <= t.record_count() + 1; ++r) {
    if (!t.Goto(r).ok()) continue;
    (void)t.deleted();
    for (int i = 0; i < t.field_count(); ++i) {
      switch (t.field(i).type) {
        case 'C': (void)t.GetString(i); break;
        case 'N': (void)t.GetNumber(i); break;
        case 'L': (void)t.GetLogical(i); break;
        case 'D': (void)t.GetDate(i); break;
        case 'M': (void)t.ReadMemo(i, &memo); break;
      }
    }
  }
}

// A table (`dbf`) and its memo file (`dbt`): read through; when it opens for
// writing, changed, packed and opened again, which must work.
inline bool TableSurvives(std::string_view dbf, std::string_view dbt, std::uint8_t seed) {
  FuzzFileSystem fs;
  fs.Put("/t.dbf", std::string(dbf));
  fs.Put("/t.dbt", std::string(dbt));
  {
    auto t = Table::Open(fs, "/t.dbf", {.read_only = true});
    if (!t.ok()) return true;
    ReadWholeTable(**t);
  }
  auto t = Table::Open(fs, "/t.dbf");
  if (!t.ok()) return true;
  Table& x = **t;
  ReadWholeTable(x);
  if (x.AppendBlank().ok()) {
    for (int i = 0; i < x.field_count(); ++i) {
      switch (x.field(i).type) {
        case 'C': (void)x.SetString(i, "fuzz text that is long"); break;
        case 'N': (void)x.SetNumber(i, (seed - 128) * 1.25e3); break;
        case 'L': (void)x.SetLogical(i, seed & 1); break;
        case 'D': (void)x.SetDate(i, calendar::Date::FromJulian(2451545 + seed)); break;
        case 'M': (void)x.SetMemo(i, std::string(seed * 7u + 1u, 'm')); break;
      }
    }
    if (x.Goto(1).ok() && !x.at_phantom()) (void)x.SetDeleted(seed & 2);
  }
  const Status packed = x.Pack();
  const std::uint32_t count = x.record_count();
  t->reset();
  auto again = Table::Open(fs, "/t.dbf");
  if (!packed.ok()) return true;
  // A table we packed must open and hold what the pack left.
  if (!again.ok() || (*again)->record_count() != count) return false;
  ReadWholeTable(**again);
  return true;
}

// A memo file: every block read; an appended memo must read back.
inline bool MemoFileSurvives(std::string_view bytes) {
  FuzzFileSystem fs;
  fs.Put("/m.dbt", std::string(bytes));
  auto m = MemoFile::Open(fs, "/m.dbt", /*read_only=*/false);
  if (!m.ok()) return true;
  std::string text;
  const auto blocks = static_cast<std::uint32_t>(bytes.size() / MemoFile::kBlockSize + 2);
  for (std::uint32_t b = 0; b <= blocks; ++b) (void)(*m)->Read(b, &text);
  if (bytes.size() >= 4) {
    std::uint32_t far = 0;
    for (int i = 0; i < 4; ++i) far |= std::uint32_t{static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)])} << (8 * i);
    (void)(*m)->Read(far, &text);
  }
  const std::string memo = "appended by the fuzzer";
  auto block = (*m)->Append(memo);
  if (!block.ok()) return true;
  return (*m)->Read(*block, &text).ok() && text == memo;
}

inline bool SameVar(const MemVar& a, const MemVar& b) {
  if (a.name != b.name || a.type != b.type) return false;
  switch (a.type) {
    case MemVar::Type::kCharacter: return a.text == b.text;
    case MemVar::Type::kNumeric:
      return std::memcmp(&a.number, &b.number, sizeof a.number) == 0 && a.width == b.width &&
             a.decimals == b.decimals;
    case MemVar::Type::kDate: return a.date == b.date;
    case MemVar::Type::kLogical: return a.logical == b.logical;
    case MemVar::Type::kNone: return true;
  }
  return false;
}

// A memory file: what is read and can be saved again reads back the same.
inline bool MemFileRoundTrips(std::string_view bytes) {
  auto vars = ParseMem(bytes, "fuzz.mem");
  if (!vars.ok()) return true;
  std::vector<MemVar> saved;
  for (const auto& v : *vars)
    if (v.type != MemVar::Type::kNone && !v.name.empty()) saved.push_back(v);
  FuzzFileSystem fs;
  if (!SaveMem(fs, "/v.mem", saved).ok()) return true;
  auto back = RestoreMem(fs, "/v.mem");
  if (!back.ok() || back->size() != saved.size()) return false;
  for (std::size_t i = 0; i < saved.size(); ++i)
    if (!SameVar(saved[i], (*back)[i])) return false;
  return true;
}

}  // namespace xbase::fuzz
