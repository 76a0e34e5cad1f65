// PACK and ZAP with open indexes and a memo file, and the fault loops: every
// write (and sync) of PACK, ZAP and INDEX ON fails in turn, and afterwards
// -- also after a simulated crash -- the table and its indexes open whole
// and agree with each other, in their old state or their new one, with no
// scratch file left; also with index builds forced into many sorted runs,
// which write the same files as builds in memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>

#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "mem_file_system.h"
#include "ntx_test_util.h"
#include "table_builder.h"
#include "work_area_test_util.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

using V = std::vector<std::uint32_t>;
using wa_test::NtxDump;
using wa_test::Recnos;
using wa_test::Walk;

// A recipe file as the program makes it: RNUM = record number, memo texts.
Status MakeRecipes(FileSystem& fs, int n) {
  TableBuilder b(fs, "/d/RECIPES.DBF");
  b.Field("RNUM", 'N', 4).Field("NAME", 'C', 40).Field("KING", 'C', 30)
      .Field("SOURCE", 'C', 40).Field("TXT", 'M', 10).Field("TAG", 'L', 1);
  for (int i = 1; i <= n; ++i) {
    b.Row({std::to_string(i), "RECIPE " + std::string(1, static_cast<char>('A' + (i * 7) % 26)),
           "", "", "Text of recipe " + std::to_string(i) + std::string(static_cast<std::size_t>(i * 97), '.'),
           i % 2 ? "T" : "F"});
  }
  return b.Build();
}

TEST(WorkAreaPack, RecipeDeletionRenumbersAndCompactsTheMemos) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(fs, 5).ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Select(5).ok());
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  ASSERT_TRUE(db.IndexOn("rnum", "/d/RECIPES.NTX").ok());
  ASSERT_TRUE(db.IndexOn("name", "/d/NAMES.NTX").ok());
  ASSERT_TRUE(db.SetIndex({"/d/RECIPES.NTX", "/d/NAMES.NTX"}).ok());
  // A rewritten memo leaves its old blocks behind until PACK.
  ASSERT_TRUE(db.Goto(4).ok());
  ASSERT_TRUE(db.ReplaceStr("TXT", "Short now").ok());
  const std::size_t dbt_before = fs.FileContents("/d/RECIPES.DBT")->size();

  ASSERT_TRUE(db.Goto(2).ok());
  ASSERT_TRUE(db.Delete().ok());
  ASSERT_TRUE(db.Pack().ok());
  EXPECT_EQ(db.LastRec(), 4u);
  EXPECT_EQ(db.Recno(), 1u);  // PACK goes to the top
  for (std::uint32_t r = 1; r <= db.LastRec(); ++r) {
    ASSERT_TRUE(db.Goto(r).ok());
    ASSERT_TRUE(db.ReplaceNum("RNUM", r).ok());
  }
  const char* texts[] = {"Text of recipe 1", "Text of recipe 3", "Short now", "Text of recipe 5"};
  for (std::uint32_t r = 1; r <= 4; ++r) {
    ASSERT_TRUE(db.Goto(r).ok());
    EXPECT_EQ(db.GetMemo("TXT")->rfind(texts[r - 1], 0), 0u) << r;
  }
  EXPECT_LT(fs.FileContents("/d/RECIPES.DBT")->size(), dbt_before);
  EXPECT_EQ(Walk(db), (V{1, 2, 3, 4}));
  wa_test::ToolDump d = NtxDump(fs, "/d/RECIPES.NTX");
  EXPECT_TRUE(d.check_ok) << d.output;
  EXPECT_EQ(Recnos(d), (V{1, 2, 3, 4}));
  ASSERT_EQ(d.entries.size(), 4u);
  EXPECT_EQ(d.entries[3].first, "0004");
  // The second index was rebuilt as well (names of old 1, 3, 4, 5).
  ASSERT_TRUE(db.SetIndex({"/d/NAMES.NTX"}).ok());
  std::vector<std::string> names;
  for (std::uint32_t r : Walk(db)) {
    ASSERT_TRUE(db.Goto(r).ok());
    names.push_back(*db.GetStr("NAME"));
  }
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  EXPECT_EQ(names.size(), 4u);
  EXPECT_TRUE(NtxDump(fs, "/d/NAMES.NTX").check_ok);
}

TEST(WorkAreaPack, ZapEmptiesTableMemoAndIndexes) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(fs, 3).ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  ASSERT_TRUE(db.IndexOn("rnum", "/d/RECIPES.NTX").ok());
  ASSERT_TRUE(db.Zap().ok());
  EXPECT_EQ(db.LastRec(), 0u);
  EXPECT_TRUE(db.Eof());
  EXPECT_TRUE(db.Bof());
  EXPECT_EQ(fs.FileContents("/d/RECIPES.DBT")->size(), 512u);
  wa_test::ToolDump d = NtxDump(fs, "/d/RECIPES.NTX");
  EXPECT_TRUE(d.check_ok) << d.output;
  EXPECT_TRUE(d.entries.empty());
  ASSERT_TRUE(db.AppendBlank().ok());
  ASSERT_TRUE(db.ReplaceNum("RNUM", 1).ok());
  EXPECT_EQ(Walk(db), (V{1}));
}

// Memo reads go through a read-ahead window during scans: texts rewritten
// between and during scans read back as they now are.
TEST(WorkAreaPack, MemoScansSeeRewrittenTexts) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(fs, 60).ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  std::vector<std::string> want(61);
  for (std::uint32_t r = 1; r <= 60; ++r) {
    ASSERT_TRUE(db.Goto(r).ok());
    want[r] = *db.GetMemo("TXT");
    if (r % 3 == 0) {  // rewrite while scanning: a longer text, appended
      want[r] = "rewritten " + std::to_string(r) + std::string(r * 31, '+');
      ASSERT_TRUE(db.ReplaceStr("TXT", want[r]).ok());
    }
  }
  for (std::uint32_t r : {7u, 3u, 60u, 1u, 30u}) {  // out of order
    ASSERT_TRUE(db.Goto(r).ok());
    EXPECT_EQ(*db.GetMemo("TXT"), want[r]) << r;
  }
  for (std::uint32_t r = 1; r <= 60; ++r) {
    ASSERT_TRUE(db.Goto(r).ok());
    EXPECT_EQ(*db.GetMemo("TXT"), want[r]) << r;
  }
}

// ---- Rewrites put in place by the caller ---------------------------------------

// Names every scratch file "S." + the file's name, in its directory.
class PrefixNamer final : public ScratchNamer {
 public:
  std::string ScratchFor(const std::string& path) override {
    const std::size_t slash = path.rfind('/');
    return path.substr(0, slash + 1) + "S." + path.substr(slash + 1);
  }
};

std::vector<std::string> Names(MemFileSystem& mem) {
  std::vector<std::string> names = *mem.List("/d");
  std::sort(names.begin(), names.end());
  return names;
}

TEST(WorkAreaAside, PackAsideWritesOnlyTheNamersFilesUntilTheCallerPutsThemInPlace) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(mem, 12).ok());
  Workspace db(mem);
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  ASSERT_TRUE(db.IndexOn("rnum", "/d/RECIPES.NTX").ok());
  ASSERT_TRUE(db.Goto(4).ok());
  ASSERT_TRUE(db.Delete().ok());
  const std::map<std::string, std::string> old = {
      {"RECIPES.DBF", *mem.FileContents("/d/RECIPES.DBF")},
      {"RECIPES.DBT", *mem.FileContents("/d/RECIPES.DBT")},
      {"RECIPES.NTX", *mem.FileContents("/d/RECIPES.NTX")}};
  ASSERT_TRUE(db.Goto(7).ok());
  PrefixNamer namer;
  std::vector<FileMove> moves;
  // Leaves out record 4 (marked) and record 9 (refused).
  ASSERT_TRUE(db.PackAside(namer, &moves, [](std::uint32_t r, std::string_view) { return r != 9; }).ok());
  EXPECT_EQ(moves, (std::vector<FileMove>{{"/d/S.RECIPES.NTX", "/d/RECIPES.NTX"},
                                          {"/d/S.RECIPES.DBT", "/d/RECIPES.DBT"},
                                          {"/d/S.RECIPES.DBF", "/d/RECIPES.DBF"}}));
  // The area goes on with the old files meanwhile, the pointer where it was.
  for (const auto& [name, bytes] : old) EXPECT_EQ(*mem.FileContents("/d/" + name), bytes) << name;
  EXPECT_EQ(db.Recno(), 7u);
  EXPECT_EQ(db.LastRec(), 12u);
  // A second table rewrite while one is pending is refused.
  std::vector<FileMove> more;
  EXPECT_TRUE(db.ZapAside(namer, &more).IsInvalidArgument());
  EXPECT_TRUE(more.empty());

  ASSERT_TRUE(RenameAll(mem, moves).ok());
  ASSERT_TRUE(db.TakeRewritten().ok());
  EXPECT_EQ(Names(mem), (std::vector<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"}));
  EXPECT_EQ(db.LastRec(), 10u);
  // The new index is open and kept: a new record enters it.
  ASSERT_TRUE(db.AppendBlank().ok());
  ASSERT_TRUE(db.ReplaceNum("RNUM", 99).ok());
  EXPECT_TRUE(*db.Seek(Value::Number(99)));
  EXPECT_EQ(db.Recno(), 11u);
  EXPECT_TRUE(*db.Seek(Value::Number(10)));
  EXPECT_EQ(db.Recno(), 8u);  // 10 was record 10, now two records lower
  EXPECT_FALSE(*db.Seek(Value::Number(9)));
  ASSERT_TRUE(db.Goto(3).ok());
  EXPECT_EQ(db.GetMemo("TXT")->rfind("Text of recipe 3", 0), 0u);
}

TEST(WorkAreaAside, AFailedRewriteAndAClosedAreaLeaveNothingOfTheirOwn) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(mem, 12).ok());
  Workspace db(mem);
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  ASSERT_TRUE(db.IndexOn("rnum", "/d/RECIPES.NTX").ok());
  PrefixNamer namer;
  std::vector<FileMove> moves;
  // A file at the table's scratch name: refused, nothing else left.
  mem.SetFile("/d/S.RECIPES.DBF", "theirs");
  EXPECT_FALSE(db.PackAside(namer, &moves).ok());
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(*mem.FileContents("/d/S.RECIPES.DBF"), "theirs");
  EXPECT_EQ(Names(mem), (std::vector<std::string>{"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX", "S.RECIPES.DBF"}));
  ASSERT_TRUE(mem.Remove("/d/S.RECIPES.DBF").ok());
  // Written, then the area closed without taking them: the files stay the
  // caller's, and the old table opens as it was.
  ASSERT_TRUE(db.IndexAside("name", "/d/NAMES.NTX", namer, &moves).ok());
  EXPECT_EQ(moves, (std::vector<FileMove>{{"/d/S.NAMES.NTX", "/d/NAMES.NTX"}}));
  db.CloseArea();
  EXPECT_TRUE(mem.Exists("/d/S.NAMES.NTX"));
  EXPECT_FALSE(mem.Exists("/d/NAMES.NTX"));
  ASSERT_TRUE(db.Use("/d/RECIPES.DBF").ok());
  EXPECT_EQ(db.LastRec(), 12u);
}

// ---- Fault loops ------------------------------------------------------------------

enum class Op { kPack, kZap, kIndexOn };
enum class Fault { kWrite, kShortWrite, kSync };

constexpr int kRecords = 120;  // enough for two-level indexes
constexpr const char* kTable = "/d/RECIPES.DBF";
constexpr const char* kByNum = "/d/RECIPES.NTX";
constexpr const char* kByName = "/d/NAMES.NTX";

// The files before the operation: records 3, 6, 9 ... deleted.
void MakeBase(MemFileSystem& mem) {
  ASSERT_TRUE(mem.MakeDir("/d").ok());
  ASSERT_TRUE(MakeRecipes(mem, kRecords).ok());
  Workspace db(mem);
  ASSERT_TRUE(db.Use(kTable).ok());
  ASSERT_TRUE(db.IndexOn("rnum", kByNum).ok());
  ASSERT_TRUE(db.IndexOn("name", kByName).ok());
  for (std::uint32_t r = 3; r <= kRecords; r += 3) {
    ASSERT_TRUE(db.Goto(r).ok());
    ASSERT_TRUE(db.Delete().ok());
  }
}

// The table and both indexes open, and the memos read; with `agree`, every
// record is in each index once, in key order.  Returns the record count.
std::uint32_t CheckWhole(FileSystem& fs, Op op, bool agree = true) {
  Workspace db(fs);
  Status s = db.Use(kTable);
  EXPECT_TRUE(s.ok()) << s.ToString();
  if (!s.ok()) return 0;
  const std::uint32_t count = db.LastRec();
  for (std::uint32_t r = 1; r <= count; ++r) {
    EXPECT_TRUE(db.Goto(r).ok());
    Result<std::string> memo = db.GetMemo("TXT");
    EXPECT_TRUE(memo.ok()) << r << ": " << memo.status().ToString();
    if (!memo.ok()) break;
    EXPECT_EQ(memo->rfind("Text of recipe " + std::to_string(static_cast<int>(*db.GetNum("RNUM"))), 0),
              0u);
  }
  for (const char* index : {kByNum, kByName}) {
    const bool by_num = index == kByNum;
    s = db.SetIndex({index});
    EXPECT_TRUE(s.ok()) << index << ": " << s.ToString();
    if (!s.ok()) continue;
    if (!agree) continue;
    std::vector<std::uint32_t> seen = Walk(db);
    std::vector<std::string> names, nums;
    for (std::uint32_t r : seen) {
      EXPECT_TRUE(db.Goto(r).ok());
      char buf[8];
      std::snprintf(buf, sizeof buf, "%05d", static_cast<int>(*db.GetNum("RNUM")));
      nums.push_back(buf);
      names.push_back(*db.GetStr("NAME"));
    }
    // After INDEX ON the name index may hold the new key (rnum) instead.
    const bool sorted = std::is_sorted(by_num ? nums.begin() : names.begin(),
                                       by_num ? nums.end() : names.end()) ||
                        (op == Op::kIndexOn && std::is_sorted(nums.begin(), nums.end()));
    EXPECT_TRUE(sorted) << index;
    std::sort(seen.begin(), seen.end());
    V all(count);
    for (std::uint32_t r = 0; r < count; ++r) all[r] = r + 1;
    EXPECT_EQ(seen, all) << index;
  }
  return count;
}

Status RunOp(Workspace& db, Op op) {
  switch (op) {
    case Op::kPack: return db.Pack();
    case Op::kZap: return db.Zap();
    case Op::kIndexOn: return db.IndexOn("rnum", kByName);
  }
  return Status::Ok();
}

// The files of the directory: the table, its memo and its two indexes,
// nothing left behind by a rewrite or an index build.
void OnlyTheTableFiles(MemFileSystem& mem) {
  Result<std::vector<std::string>> names = mem.List("/d");
  ASSERT_TRUE(names.ok());
  std::sort(names->begin(), names->end());
  EXPECT_EQ(*names, (std::vector<std::string>{"NAMES.NTX", "RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"}));
}

// Each fault at each step, with index builds that fit in memory and with
// builds forced into many runs (scratch files that the faults hit too).
TEST(WorkAreaFaults, EveryFailedWriteLeavesOldOrNewFilesWhole) {
  const std::uint32_t kept = kRecords - kRecords / 3;
  for (bool small_runs : {false, true}) {
    // About 20 name keys or 75 number keys a run.
    std::optional<ntx_test::SmallBuildRuns> small;
    if (small_runs) small.emplace(/*budget=*/1200, /*width=*/3);
    for (Op op : {Op::kPack, Op::kZap, Op::kIndexOn}) {
      if (small_runs && op == Op::kZap) continue;  // ZAP builds empty indexes
      for (Fault fault : {Fault::kWrite, Fault::kShortWrite, Fault::kSync}) {
        int failures = 0;
        for (int n = 1; n < 10000; ++n) {
          SCOPED_TRACE(testing::Message() << (small_runs ? "small runs, " : "") << "op "
                                          << static_cast<int>(op) << " fault "
                                          << static_cast<int>(fault) << " at " << n);
          MemFileSystem mem;
          MakeBase(mem);
          if (testing::Test::HasFatalFailure()) return;
          FaultyFileSystem faulty(mem);
          Status s;
          {
            Workspace db(faulty);
            ASSERT_TRUE(db.Use(kTable).ok());
            ASSERT_TRUE(db.SetIndex({kByNum, kByName}).ok());
            if (fault == Fault::kSync) faulty.FailSync(n);
            else faulty.FailWrite(n, fault == Fault::kShortWrite);
            s = RunOp(db, op);
          }
          OnlyTheTableFiles(mem);
          if (!faulty.fault_hit()) {
            EXPECT_TRUE(s.ok()) << s.ToString();
            std::uint32_t count = CheckWhole(mem, op);
            EXPECT_EQ(count, op == Op::kPack ? kept : op == Op::kZap ? 0u : kRecords);
            break;
          }
          ++failures;
          // The program goes on after the error (or after a fault the engine
          // got over, such as a failed sync past the commit point) ...
          const std::uint32_t new_count = op == Op::kPack ? kept : op == Op::kZap ? 0u : kRecords;
          std::uint32_t count = CheckWhole(mem, op);
          if (s.ok()) {
            EXPECT_EQ(count, new_count);
          } else {
            EXPECT_TRUE(count == kRecords || count == new_count) << count << " " << s.ToString();
          }
          // ... or the machine stops right there.
          // A failed directory sync followed by a crash may bring an old index
          // back beside the new table (two files are never replaced as one);
          // both still open whole.
          ASSERT_TRUE(faulty.DropUnsyncedData().ok());
          count = CheckWhole(mem, op, /*agree=*/fault != Fault::kSync);
          EXPECT_TRUE(count == kRecords || count == new_count) << count;
          if (testing::Test::HasFailure()) return;
        }
        EXPECT_GE(failures, 2);  // the loop did reach the operation's writes
      }
    }
  }
}

// A FileSystem that notes the files created only if new (the scratch runs
// of an index build).
class NewFileLog final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    if (mode == OpenMode::kCreateExclusive) created.push_back(path);
    return ForwardingFileSystem::Open(path, mode);
  }

  std::vector<std::string> created;
};

// INDEX ON and PACK with index builds in many small runs write the same
// index files, byte for byte, as builds that sort in memory.
TEST(WorkAreaPack, IndexBuildsInSmallRunsWriteTheSameFiles) {
  struct Outcome {
    std::vector<std::string> files;  // RECIPES.NTX, NAMES.NTX, BOTH.NTX
    std::size_t scratch_files = 0;
  };
  auto run = [](bool small_runs) {
    std::optional<ntx_test::SmallBuildRuns> small;
    if (small_runs) small.emplace(/*budget=*/600, /*width=*/3);
    MemFileSystem mem;
    MakeBase(mem);
    NewFileLog fs(mem);
    Workspace db(fs);
    EXPECT_TRUE(db.Use(kTable).ok());
    EXPECT_TRUE(db.SetIndex({kByNum, kByName}).ok());
    EXPECT_TRUE(db.Pack().ok());
    EXPECT_TRUE(db.IndexOn("upper(name)+str(rnum,4)", "/d/BOTH.NTX").ok());
    db.CloseAll();
    Outcome out;
    for (const char* f : {kByNum, kByName, "/d/BOTH.NTX"}) out.files.push_back(mem.FileContents(f).value_or(""));
    for (const std::string& p : fs.created) out.scratch_files += p.find(".run") != std::string::npos;
    Result<std::vector<std::string>> names = mem.List("/d");
    EXPECT_EQ(names->size(), 5u);  // nothing left behind
    const wa_test::ToolDump dump = NtxDump(mem, "/d/BOTH.NTX");
    EXPECT_TRUE(dump.check_ok) << dump.output.substr(0, 2000);
    EXPECT_EQ(dump.entries.size(), kRecords - kRecords / 3);
    return out;
  };
  const Outcome in_memory = run(false);
  const Outcome in_runs = run(true);
  EXPECT_EQ(in_memory.scratch_files, 0u);
  EXPECT_GT(in_runs.scratch_files, 10u);
  for (std::size_t i = 0; i < in_memory.files.size(); ++i) {
    EXPECT_GT(in_memory.files[i].size(), 2048u) << i;
    EXPECT_TRUE(in_memory.files[i] == in_runs.files[i]) << "index file " << i << " differs";
  }
}

}  // namespace
}  // namespace xbase
