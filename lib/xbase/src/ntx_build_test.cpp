// Streamed INDEX ON (NtxBuilder): a build forced into many sorted runs, spilled
// to scratch files and merged, writes the same file byte for byte as one
// that sorts everything in memory, in key order with equal keys by record
// number (checked against a plain sort and the tests' own NTX checker);
// scratch files never outlive the build, whatever fails; a failure or a
// crash at any step leaves the old index whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "ntx_test_util.h"
#include "work_area_test_util.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

using ntx_test::Walk;

struct Entry {
  std::string key;
  std::uint32_t recno;
};

// `n` entries with keys drawn from `distinct` values (0: all different),
// record numbers 1..n in shuffled order, so that every run holds records
// from all over the table.
std::vector<Entry> Shuffled(int n, int distinct, std::uint16_t key_size, unsigned seed) {
  std::mt19937 rng(seed);
  std::vector<Entry> out;
  for (int r = 1; r <= n; ++r) {
    const unsigned v = distinct > 0 ? rng() % static_cast<unsigned>(distinct) : rng();
    std::string key = "K" + std::to_string(v);
    key.resize(key_size, ' ');
    out.push_back({key, static_cast<std::uint32_t>(r)});
  }
  std::shuffle(out.begin(), out.end(), rng);
  return out;
}

// The order an index must give: by key (reversed when descending), equal
// keys by record number; with `unique` the first record of each key.
Walk Expected(std::vector<Entry> entries, bool unique, bool descending) {
  std::sort(entries.begin(), entries.end(), [&](const Entry& a, const Entry& b) {
    if (a.key != b.key) return descending ? a.key > b.key : a.key < b.key;
    return a.recno < b.recno;
  });
  Walk out;
  for (const Entry& e : entries)
    if (!unique || out.empty() || out.back().first != e.key) out.emplace_back(e.key, e.recno);
  return out;
}

// Builds `path` from the entries; returns the number of runs written.
std::size_t Build(FileSystem& fs, const std::string& path, const NtxSpec& spec,
                  const NtxBuildOptions& options, const std::vector<Entry>& entries) {
  Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs, path, spec, options);
  EXPECT_TRUE(b.ok()) << b.status().ToString();
  if (!b.ok()) return 0;
  for (const Entry& e : entries) {
    Status s = (*b)->Add(e.key, e.recno);
    EXPECT_TRUE(s.ok()) << s.ToString();
    if (!s.ok()) return 0;
  }
  Result<std::unique_ptr<NtxIndex>> idx = (*b)->Finish();
  EXPECT_TRUE(idx.ok()) << idx.status().ToString();
  return (*b)->runs_written();
}

std::vector<std::string> Names(MemFileSystem& fs, const std::string& dir) {
  Result<std::vector<std::string>> names = fs.List(dir);
  EXPECT_TRUE(names.ok());
  if (!names.ok()) return {};
  std::sort(names->begin(), names->end());
  return *names;
}

struct RunCase {
  const char* what;
  std::uint16_t key_size;
  int entries;
  int distinct;  // key values (0: all different)
  bool unique;
  bool descending;
  std::size_t budget;  // bytes of a run
  std::size_t width;   // runs merged at once
};

const RunCase kRunCases[] = {
    {"distinct keys, runs merged in three levels", 10, 3000, 0, false, false, 2000, 4},
    {"few keys, equal keys in every run", 4, 2000, 7, false, false, 500, 3},
    {"unique, the first record of a key in a later run", 6, 2500, 300, true, false, 700, 3},
    {"descending", 20, 1500, 100, false, true, 1500, 16},
    {"unique descending, widest keys, pairs merged", 250, 400, 50, true, true, 3000, 2},
    {"one entry a run", 8, 200, 20, false, false, 1, 2},
    {"two leaves", 8, 55, 0, false, false, 100, 3},
};

void PrintTo(const RunCase& c, std::ostream* os) { *os << c.what; }

class NtxBuildRuns : public ::testing::TestWithParam<RunCase> {};

TEST_P(NtxBuildRuns, ManyRunsWriteTheSameFileAsOneSortInMemory) {
  const RunCase& c = GetParam();
  const NtxSpec spec{"key", c.key_size, 0, c.unique, c.descending, ""};
  const std::vector<Entry> entries = Shuffled(c.entries, c.distinct, c.key_size, 7);
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/mem").ok());
  ASSERT_TRUE(fs.MakeDir("/runs").ok());
  EXPECT_EQ(Build(fs, "/mem/x.ntx", spec, NtxBuildOptions(), entries), 0u);  // no scratch file
  NtxBuildOptions small;
  small.memory_budget = c.budget;
  small.merge_width = c.width;
  EXPECT_GT(Build(fs, "/runs/x.ntx", spec, small, entries), 2u);
  if (testing::Test::HasFailure()) return;

  const std::string bytes = *fs.FileContents("/runs/x.ntx");
  EXPECT_TRUE(bytes == *fs.FileContents("/mem/x.ntx")) << "the files differ";
  EXPECT_EQ(Names(fs, "/runs"), std::vector<std::string>{"x.ntx"});  // scratch files gone
  const Walk want = Expected(entries, c.unique, c.descending);
  EXPECT_EQ(ntx_test::CheckOurFile(bytes), want);
  Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(fs, "/runs/x.ntx", true);
  ASSERT_TRUE(idx.ok()) << idx.status().ToString();
  EXPECT_EQ(ntx_test::Forward(**idx), want);
  idx->reset();

  const wa_test::ToolDump dump = wa_test::NtxDump(fs, "/runs/x.ntx");
  EXPECT_TRUE(dump.check_ok) << dump.output.substr(0, 2000);
  std::vector<std::uint32_t> want_recnos;
  for (const auto& e : want) want_recnos.push_back(e.second);
  EXPECT_EQ(wa_test::Recnos(dump), want_recnos);
}

INSTANTIATE_TEST_SUITE_P(Cases, NtxBuildRuns, ::testing::ValuesIn(kRunCases),
                         [](const ::testing::TestParamInfo<RunCase>& param) {
                           return "Case" + std::to_string(param.index);
                         });

// Records fed from the last to the first, three to a run: equal keys still
// come out by record number, and a unique index keeps record 1, which
// arrives in the last run.
TEST(NtxBuild, EqualKeysInDifferentRunsKeepRecordOrder) {
  MemFileSystem fs;
  NtxBuildOptions small;
  small.memory_budget = 3 * (4 + 12);
  small.merge_width = 2;
  for (bool unique : {false, true}) {
    SCOPED_TRACE(unique ? "unique" : "all records");
    std::vector<Entry> entries;
    for (std::uint32_t r = 60; r >= 1; --r) entries.push_back({r % 2 ? "ODD " : "EVEN", r});
    const NtxSpec spec{"key", 4, 0, unique, false, ""};
    EXPECT_GT(Build(fs, "/e.ntx", spec, small, entries), 10u);
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(fs, "/e.ntx", false);
    ASSERT_TRUE(idx.ok());
    Walk want;
    for (const char* key : {"EVEN", "ODD "})
      for (std::uint32_t r = key[0] == 'E' ? 2 : 1; r <= 60; r += 2)
        if (!unique || r <= 2) want.emplace_back(key, r);
    EXPECT_EQ(ntx_test::Forward(**idx), want);
  }
}

// A build given up before Finish, and one whose Finish fails, leave no
// scratch file; runs do not take the names of files already there.
TEST(NtxBuild, ScratchFilesNeverOutliveTheBuild) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/d").ok());
  mem.SetFile("/d/x.ntx.run1", "someone else's");
  mem.SetFile("/d/x.ntx.run3", "a crash's leftover");
  const std::vector<std::string> before = Names(mem, "/d");
  const NtxSpec spec{"key", 8, 0, false, false, ""};
  const std::vector<Entry> entries = Shuffled(500, 40, 8, 3);
  NtxBuildOptions small;
  small.memory_budget = 400;
  small.merge_width = 3;
  {
    Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(mem, "/d/x.ntx", spec, small);
    ASSERT_TRUE(b.ok());
    for (const Entry& e : entries) ASSERT_TRUE((*b)->Add(e.key, e.recno).ok());
    EXPECT_GT((*b)->runs_written(), 2u);
    EXPECT_GT(Names(mem, "/d").size(), before.size());  // runs on disk while the build goes on
  }
  EXPECT_EQ(Names(mem, "/d"), before);

  FaultyFileSystem fs(mem);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step == 0 ? "sync fails" : "rename fails");
    fs.ClearFaults();
    if (step == 0) fs.FailSync(1); else fs.FailRename(1);
    Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs, "/d/x.ntx", spec, small);
    ASSERT_TRUE(b.ok());
    for (const Entry& e : entries) ASSERT_TRUE((*b)->Add(e.key, e.recno).ok());
    EXPECT_FALSE((*b)->Finish().ok());
    EXPECT_EQ(Names(mem, "/d"), before);
  }
  fs.ClearFaults();
  EXPECT_GT(Build(fs, "/d/x.ntx", spec, small, entries), 2u);
  EXPECT_EQ(*mem.FileContents("/d/x.ntx.run1"), "someone else's");
  EXPECT_EQ(*mem.FileContents("/d/x.ntx.run3"), "a crash's leftover");
  Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(mem, "/d/x.ntx", false);
  ASSERT_TRUE(idx.ok());
  EXPECT_EQ(ntx_test::Forward(**idx), Expected(entries, false, false));
}

// A build of many runs over an old index, failing each write in turn (whole
// and half-done writes), in the runs as they spill, in their merges and in
// the new file: the failure is reported, the old file is whole and no
// scratch file is left.  Then a crash after each step: the old file or a
// whole new one.
TEST(NtxBuild, FailureOrCrashAtAnyWriteOfAManyRunBuild) {
  MemFileSystem base;
  ASSERT_TRUE(base.MakeDir("/sys").ok());
  const NtxSpec spec{"itemno", 8, 0, false, false, ""};
  ASSERT_EQ(Build(base, "/sys/ITEMNO.NTX", spec, NtxBuildOptions(), Shuffled(300, 0, 8, 1)), 0u);
  const std::string old_bytes = *base.FileContents("/sys/ITEMNO.NTX");
  const std::vector<Entry> entries = Shuffled(1200, 200, 8, 2);
  const Walk want = Expected(entries, false, false);
  NtxBuildOptions small;
  small.memory_budget = 1200;  // 60 entries a run: 20 runs, merged 3 at a time
  small.merge_width = 3;

  for (bool short_write : {false, true}) {
    SCOPED_TRACE(short_write ? "short writes" : "failed writes");
    MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/sys").ok());
    mem.SetFile("/sys/ITEMNO.NTX", old_bytes);
    FaultyFileSystem fs(mem);
    int in_add = 0, in_finish = 0;
    for (int n = 1;; ++n) {
      SCOPED_TRACE(n);
      fs.FailWrite(n, short_write);
      Status s;
      {
        Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs, "/sys/ITEMNO.NTX", spec, small);
        ASSERT_TRUE(b.ok());
        for (const Entry& e : entries)
          if (s = (*b)->Add(e.key, e.recno); !s.ok()) break;
        if (!s.ok()) {
          ++in_add;
        } else {
          s = (*b)->Finish().status();
          if (!s.ok()) ++in_finish;
        }
      }
      if (!fs.fault_hit()) {
        ASSERT_TRUE(s.ok()) << s.ToString();
        break;
      }
      EXPECT_FALSE(s.ok());
      EXPECT_TRUE(*mem.FileContents("/sys/ITEMNO.NTX") == old_bytes);
      EXPECT_EQ(Names(mem, "/sys"), std::vector<std::string>{"ITEMNO.NTX"});
      if (testing::Test::HasFailure()) return;
    }
    EXPECT_GT(in_add, 5);     // writes of spilled runs and their merges
    EXPECT_GT(in_finish, 5);  // the last merges and the new file
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(mem, "/sys/ITEMNO.NTX", false);
    ASSERT_TRUE(idx.ok());
    EXPECT_EQ(ntx_test::Forward(**idx), want);
  }

  bool saw_new = false;
  for (int n = 0; !saw_new; ++n) {
    SCOPED_TRACE(testing::Message() << "crash after " << n << " steps");
    ASSERT_LT(n, 5000);
    MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/sys").ok());
    mem.SetFile("/sys/ITEMNO.NTX", old_bytes);
    {
      FaultyFileSystem fs(mem);
      ASSERT_TRUE(fs.SyncDir("/sys").ok());
      fs.CrashAfter(n);
      {
        Result<std::unique_ptr<NtxBuilder>> b = NtxBuilder::Start(fs, "/sys/ITEMNO.NTX", spec, small);
        ASSERT_TRUE(b.ok());
        Status s;
        for (const Entry& e : entries)
          if (s = (*b)->Add(e.key, e.recno); !s.ok()) break;
        if (s.ok()) (void)(*b)->Finish();
      }
      ASSERT_TRUE(fs.DropUnsyncedData().ok());
    }
    const std::string now = *mem.FileContents("/sys/ITEMNO.NTX");
    if (now == old_bytes) continue;
    saw_new = true;
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(mem, "/sys/ITEMNO.NTX", true);
    ASSERT_TRUE(idx.ok()) << idx.status().ToString();
    EXPECT_EQ(ntx_test::Forward(**idx), want);
  }
}

}  // namespace
}  // namespace xbase
