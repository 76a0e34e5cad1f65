// Batched appends: the same bytes as the engine's own APPEND BLANK and
// setters, whole records after a failed write at any point, and the
// rollback to the files as they were.
#include "xbase/table_append.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "mem_file_system.h"
#include "table_builder.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

constexpr char kTable[] = "/r/rec.dbf";
constexpr char kMemo[] = "/r/rec.dbt";

struct Row {
  int num;
  std::string name;
  std::string memo;
  bool tag;
};

// Memos of none, one and several blocks, one of exactly 510 bytes (its end
// mark fills the block).
std::vector<Row> Rows(int n, int first = 1) {
  std::vector<Row> rows;
  for (int i = first; i < first + n; ++i) {
    std::string memo;
    switch (i % 4) {
      case 0: memo = ""; break;
      case 1: memo = "short " + std::to_string(i); break;
      case 2: memo = std::string(510, static_cast<char>('a' + i % 26)); break;
      default: memo = std::string(static_cast<std::size_t>(700 + 40 * i), static_cast<char>('A' + i % 26)); break;
    }
    rows.push_back({i, "recipe " + std::to_string(i), memo, i % 3 == 0});
  }
  return rows;
}

// The starting table: three records, and a memo rewritten so that the memo
// file holds an abandoned block.
void BuildStart(FileSystem& fs) {
  TableBuilder b(fs, kTable);
  b.Field("RNUM", 'N', 4).Field("NAME", 'C', 12).Field("TXT", 'M', 10).Field("TAG", 'L', 1);
  for (const Row& r : Rows(3)) b.Row({std::to_string(r.num), r.name, r.memo, r.tag ? "T" : "F"});
  auto t = b.BuildOpen();
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Goto(2).ok());
  ASSERT_TRUE((*t)->SetMemo(2, std::string(600, 'z')).ok());
  ASSERT_TRUE((*t)->SetMemo(2, Rows(3)[1].memo).ok());
}

Status AppendAll(TableAppender& a, const std::vector<Row>& rows) {
  for (const Row& r : rows) {
    Status s = a.SetNumber(0, r.num);
    if (s.ok()) s = a.SetString(1, r.name);
    if (s.ok()) s = a.SetMemo(2, r.memo);
    if (s.ok()) s = a.SetLogical(3, r.tag);
    if (s.ok()) s = a.Add();
    if (!s.ok()) return s;
  }
  return a.Flush();
}

// Every record of the table is one of `rows`, in order, whole.
void ExpectRecords(FileSystem& fs, const std::vector<Row>& rows, std::uint32_t count) {
  auto t = Table::Open(fs, kTable);
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  ASSERT_EQ((*t)->record_count(), count);
  ASSERT_LE(count, rows.size());
  for (std::uint32_t k = 1; k <= count; ++k) {
    const Row& r = rows[k - 1];
    ASSERT_TRUE((*t)->Goto(k).ok());
    EXPECT_EQ((*t)->GetNumber(0), r.num) << k;
    EXPECT_EQ((*t)->GetString(1), (r.name + std::string(12, ' ')).substr(0, 12)) << k;
    std::string memo;
    ASSERT_TRUE((*t)->ReadMemo(2, &memo).ok()) << k;
    EXPECT_EQ(memo, r.memo) << k;
    EXPECT_EQ((*t)->GetLogical(3), r.tag) << k;
  }
}

std::vector<Row> Concat(std::vector<Row> a, const std::vector<Row>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

TEST(TableAppender, WritesTheBytesOfAppendBlankAndTheSetters) {
  // Batches of every size from one record to all of them.
  for (std::size_t batch : {std::size_t{1}, std::size_t{700}, std::size_t{5000}, std::size_t{1} << 20}) {
    MemFileSystem ours, engine;
    ASSERT_TRUE(ours.MakeDir("/r").ok());
    ASSERT_TRUE(engine.MakeDir("/r").ok());
    BuildStart(ours);
    BuildStart(engine);
    const std::vector<Row> more = Rows(9, 4);
    {
      auto t = Table::Open(engine, kTable);
      ASSERT_TRUE(t.ok());
      for (const Row& r : more) {
        ASSERT_TRUE((*t)->AppendBlank().ok());
        ASSERT_TRUE((*t)->SetNumber(0, r.num).ok());
        ASSERT_TRUE((*t)->SetString(1, r.name).ok());
        ASSERT_TRUE((*t)->SetMemo(2, r.memo).ok());
        ASSERT_TRUE((*t)->SetLogical(3, r.tag).ok());
      }
    }
    {
      auto t = Table::Open(ours, kTable);
      ASSERT_TRUE(t.ok());
      auto a = TableAppender::Start(**t, batch);
      ASSERT_TRUE(a.ok());
      ASSERT_TRUE(AppendAll(*a, more).ok());
      EXPECT_EQ(a->written(), 9u);
      EXPECT_EQ(a->pending(), 0u);
      EXPECT_EQ((*t)->record_count(), 12u);
    }
    EXPECT_EQ(ours.FileContents(kTable), engine.FileContents(kTable)) << batch;
    EXPECT_EQ(ours.FileContents(kMemo), engine.FileContents(kMemo)) << batch;
  }
}

// A record copied from another table of the same fields: its bytes as
// stored, live again, the memo empty until its text is set anew (the
// source's block number means nothing in this memo file).
TEST(TableAppender, SetRecordTakesAStoredRecordWithoutItsMemoBlock) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/r").ok());
  BuildStart(fs);
  std::vector<std::string> stored;
  {
    auto t = Table::Open(fs, kTable);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->Goto(3).ok());
    ASSERT_TRUE((*t)->SetDeleted(true).ok());
    for (std::uint32_t k = 1; k <= 3; ++k) {
      ASSERT_TRUE((*t)->Goto(k).ok());
      stored.emplace_back((*t)->record());
    }
  }
  ASSERT_TRUE(fs.Rename(kTable, "/r/old.dbf").ok());
  ASSERT_TRUE(fs.Rename(kMemo, "/r/old.dbt").ok());
  BuildStart(fs);
  const std::vector<Row> rows = Rows(3);
  {
    auto t = Table::Open(fs, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t);
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(a->SetRecord(stored[0].substr(1)).IsInvalidArgument());
    for (const std::string& r : stored) {
      ASSERT_TRUE(a->SetRecord(r).ok());
      if (&r != &stored[1]) {
        ASSERT_TRUE(a->SetMemo(2, "copied " + r.substr(1, 4)).ok());
      }
      ASSERT_TRUE(a->Add().ok());
    }
    ASSERT_TRUE(a->Flush().ok());
  }
  auto t = Table::Open(fs, kTable);
  ASSERT_TRUE(t.ok());
  ASSERT_EQ((*t)->record_count(), 6u);
  for (std::uint32_t k = 4; k <= 6; ++k) {
    ASSERT_TRUE((*t)->Goto(k).ok());
    const Row& r = rows[k - 4];
    EXPECT_FALSE((*t)->deleted()) << k;
    EXPECT_EQ((*t)->GetNumber(0), r.num) << k;
    EXPECT_EQ((*t)->GetString(1), (r.name + std::string(12, ' ')).substr(0, 12)) << k;
    EXPECT_EQ((*t)->GetLogical(3), r.tag) << k;
    std::string memo;
    ASSERT_TRUE((*t)->ReadMemo(2, &memo).ok()) << k;
    EXPECT_EQ(memo, k == 5 ? "" : "copied    " + std::to_string(r.num)) << k;
  }
}

TEST(TableAppender, RollBackGivesTheFilesBackByteForByte) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/r").ok());
  BuildStart(mem);
  const auto table_before = mem.FileContents(kTable);
  const auto memo_before = mem.FileContents(kMemo);
  {
    auto t = Table::Open(mem, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t, 2000);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(AppendAll(*a, Rows(20, 4)).ok());
    ASSERT_EQ((*t)->record_count(), 23u);
    ASSERT_TRUE(a->RollBack().ok());
    EXPECT_EQ((*t)->record_count(), 3u);
    EXPECT_TRUE((*t)->at_phantom());
    // A rolled-back appender takes nothing more.
    EXPECT_FALSE(a->Add().ok());
    // The table itself goes on working.
    ASSERT_TRUE((*t)->AppendBlank().ok());
    ASSERT_TRUE((*t)->SetMemo(2, "after").ok());
  }
  ExpectRecords(mem, Concat(Rows(3), {{0, "", "after", false}}), 4);
  {
    auto t = Table::Open(mem, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t);
    ASSERT_TRUE(a.ok());
    // Records added but never written are simply dropped.
    ASSERT_TRUE(a->SetMemo(2, "pending").ok());
    ASSERT_TRUE(a->Add().ok());
    ASSERT_TRUE(a->RollBack().ok());
  }
  ExpectRecords(mem, Concat(Rows(3), {{0, "", "after", false}}), 4);

  // Without any append in between the files are exactly the old ones.
  MemFileSystem again;
  ASSERT_TRUE(again.MakeDir("/r").ok());
  BuildStart(again);
  {
    auto t = Table::Open(again, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t, 1);
    ASSERT_TRUE(a.ok());
    ASSERT_TRUE(AppendAll(*a, Rows(6, 4)).ok());
    ASSERT_TRUE(a->RollBack().ok());
  }
  EXPECT_EQ(again.FileContents(kTable), table_before);
  EXPECT_EQ(again.FileContents(kMemo), memo_before);
}

TEST(TableAppender, RefusesValuesThatDoNotFitAndWritesNothingForThem) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/r").ok());
  BuildStart(mem);
  const auto table_before = mem.FileContents(kTable);
  {
    auto t = Table::Open(mem, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t);
    ASSERT_TRUE(a.ok());
    EXPECT_TRUE(a->SetNumber(0, 10000).IsInvalidArgument());
    EXPECT_TRUE(a->SetMemo(2, std::string("a\x1A" "b")).IsInvalidArgument());
    EXPECT_TRUE(a->SetMemo(2, std::string(MemoFile::kMaxMemoLength + 1, 'x')).IsInvalidArgument());
    EXPECT_TRUE(a->SetString(0, "x").IsInvalidArgument());  // RNUM is a number
    EXPECT_TRUE(a->SetLogical(1, true).IsInvalidArgument());
    EXPECT_EQ(a->FieldIndex("tag"), 3);
    // A long text is cut to its field.
    ASSERT_TRUE(a->SetString(1, "a name far longer than twelve").ok());
    ASSERT_TRUE(a->SetNumber(0, 9999).ok());
    ASSERT_TRUE(a->Add().ok());
    ASSERT_TRUE(a->Flush().ok());
  }
  EXPECT_NE(mem.FileContents(kTable), table_before);
  ExpectRecords(mem, Concat(Rows(3), {{9999, "a name far l", "", false}}), 4);
  // An area with an index open gives no appender.
  Workspace db(mem);
  ASSERT_TRUE(db.Use(kTable).ok());
  ASSERT_TRUE(db.IndexOn("rnum", "/r/rec.ntx").ok());
  EXPECT_TRUE(db.StartAppend().status().IsInvalidArgument());
  ASSERT_TRUE(db.SetIndex({}).ok());
  EXPECT_TRUE(db.StartAppend().ok());
  ASSERT_TRUE(db.Select(2).ok());
  EXPECT_TRUE(db.StartAppend().status().IsInvalidArgument());
}

// Write k of the appends fails (at once, or after half its bytes as on a
// full disk, or with every later write failing too): the table opens, its
// records are whole ones of those appended, in order, and a rollback (when
// the disk still takes writes) gives back the old files exactly.
TEST(TableAppender, AFailedWriteAtAnyPointLeavesWholeRecords) {
  const std::vector<Row> more = Rows(10, 4);
  const std::vector<Row> all = Concat(Rows(3), more);
  struct Mode {
    bool short_write;
    bool sticky;
  };
  for (const Mode mode : {Mode{false, false}, Mode{true, false}, Mode{true, true}}) {
    bool reached_end = false;
    for (int k = 1; !reached_end && k < 200; ++k) {
      MemFileSystem mem;
      ASSERT_TRUE(mem.MakeDir("/r").ok());
      BuildStart(mem);
      const auto table_before = mem.FileContents(kTable);
      const auto memo_before = mem.FileContents(kMemo);
      FaultyFileSystem fs(mem);
      {
        auto t = Table::Open(fs, kTable);
        ASSERT_TRUE(t.ok());
        auto a = TableAppender::Start(**t, 1500);
        ASSERT_TRUE(a.ok());
        fs.FailWrite(k, mode.short_write, mode.sticky);
        const Status s = AppendAll(*a, more);
        if (!fs.fault_hit()) {
          ASSERT_TRUE(s.ok());
          reached_end = true;
          continue;
        }
        ASSERT_FALSE(s.ok()) << k;
        EXPECT_FALSE(a->Add().ok());
        ASSERT_LT(a->written(), more.size());
        const std::uint32_t written = a->written();
        if (mode.sticky) {
          EXPECT_FALSE(a->RollBack().ok());
          t->reset();
          fs.ClearFaults();
          // Nothing could be undone: the records counted are whole.
          ExpectRecords(fs, all, 3 + written);
          continue;
        }
        ASSERT_TRUE(a->RollBack().ok()) << k;
      }
      EXPECT_EQ(mem.FileContents(kTable), table_before) << k;
      EXPECT_EQ(mem.FileContents(kMemo), memo_before) << k;
    }
    EXPECT_TRUE(reached_end);
  }
}

// An appender moved while a batch is being written carries on with it:
// the batch's outcome, good or failed, is the new one's (the old one is
// gone by then).
TEST(TableAppender, AMovedAppenderCarriesOnWithTheBatchBeingWritten) {
  const std::vector<Row> more = Rows(12, 4);
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "a write of the first batch fails" : "every write done");
    MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/r").ok());
    BuildStart(mem);
    const auto table_before = mem.FileContents(kTable);
    FaultyFileSystem fs(mem);
    {
      auto t = Table::Open(fs, kTable);
      ASSERT_TRUE(t.ok());
      auto started = TableAppender::Start(**t, 1500);
      ASSERT_TRUE(started.ok());
      auto a = std::make_unique<TableAppender>(std::move(*started));
      if (fail) fs.FailWrite(3);  // the records of the first batch
      const std::vector<Row> first(more.begin(), more.begin() + 6), rest(more.begin() + 6, more.end());
      for (const Row& r : first) {
        ASSERT_TRUE(a->SetNumber(0, r.num).ok());
        ASSERT_TRUE(a->SetString(1, r.name).ok());
        ASSERT_TRUE(a->SetMemo(2, r.memo).ok());
        ASSERT_TRUE(a->Add().ok());  // the first batch goes to the writer on the way
      }
      ASSERT_GT(a->pending(), 0u);
      auto b = std::make_unique<TableAppender>(std::move(*a));
      a.reset();
      const Status s = AppendAll(*b, rest);
      if (!fail) {
        ASSERT_TRUE(s.ok()) << s.ToString();
        EXPECT_EQ(b->written(), more.size());
        continue;
      }
      EXPECT_FALSE(s.ok());
      EXPECT_TRUE(fs.fault_hit());
      EXPECT_EQ((*t)->record_count(), 3u);
      ASSERT_TRUE(b->RollBack().ok());
    }
    if (fail) {
      EXPECT_EQ(mem.FileContents(kTable), table_before);
    } else {
      ExpectRecords(mem, Concat(Rows(3), more), 3 + static_cast<std::uint32_t>(more.size()));
    }
  }
}

// Every record added is written() or pending() at any moment, also while
// a batch is written in the background and after one failed (then the
// failed batch's records are pending, as the ones added after it).
TEST(TableAppender, EveryRecordAddedIsWrittenOrPending) {
  const std::vector<Row> more = Rows(12, 4);
  for (const bool fail : {false, true}) {
    SCOPED_TRACE(fail ? "a write of the second batch fails" : "every write done");
    MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/r").ok());
    BuildStart(mem);
    FaultyFileSystem fs(mem);
    auto t = Table::Open(fs, kTable);
    ASSERT_TRUE(t.ok());
    auto a = TableAppender::Start(**t, 1500);
    ASSERT_TRUE(a.ok());
    if (fail) fs.FailWrite(7);  // a write of the second batch
    std::uint32_t added = 0;
    Status s;
    for (const Row& r : more) {
      ASSERT_TRUE(a->SetNumber(0, r.num).ok());
      ASSERT_TRUE(a->SetMemo(2, r.memo).ok());
      s = a->Add();
      if (!s.ok()) break;
      ++added;
      EXPECT_EQ(a->written() + a->pending(), added) << added;
    }
    if (s.ok()) s = a->Flush();
    EXPECT_EQ(s.ok(), !fail) << s.ToString();
    if (!fail) {
      EXPECT_EQ(a->written(), more.size());
      EXPECT_EQ(a->pending(), 0u);
      continue;
    }
    ASSERT_TRUE(fs.fault_hit());
    EXPECT_GT(a->pending(), 0u);
    // The record whose Add reported the failure was taken too.
    EXPECT_EQ(a->written() + a->pending(), added + 1);
    EXPECT_EQ((*t)->record_count(), 3 + a->written());
    ASSERT_TRUE(a->RollBack().ok());
    EXPECT_EQ(a->written() + a->pending(), 0u);
  }
}

// Write k of the appends fails and the disk takes writes again: an
// appender started on the same open table then appends after the records
// counted, and the table ends right after its last record with the end
// byte -- whatever the failed write had left past them.
TEST(TableAppender, AfterAFailedWriteAtAnyPointTheNextAppendFollowsTheCountedRecords) {
  const std::vector<Row> more = Rows(10, 4), extra = Rows(1, 40);
  for (const bool short_write : {false, true}) {
    bool reached_end = false;
    for (int k = 1; !reached_end && k < 200; ++k) {
      SCOPED_TRACE(k);
      MemFileSystem mem;
      ASSERT_TRUE(mem.MakeDir("/r").ok());
      BuildStart(mem);
      FaultyFileSystem fs(mem);
      std::uint32_t written = 0;
      {
        auto t = Table::Open(fs, kTable);
        ASSERT_TRUE(t.ok());
        auto a = TableAppender::Start(**t, 1500);
        ASSERT_TRUE(a.ok());
        fs.FailWrite(k, short_write);
        const Status s = AppendAll(*a, more);
        reached_end = !fs.fault_hit();
        ASSERT_EQ(s.ok(), reached_end);
        written = a->written();
        fs.ClearFaults();
        auto b = TableAppender::Start(**t, 1);
        ASSERT_TRUE(b.ok());
        ASSERT_TRUE(AppendAll(*b, extra).ok());
      }
      std::vector<Row> want = Rows(3);
      want.insert(want.end(), more.begin(), more.begin() + written);
      want.insert(want.end(), extra.begin(), extra.end());
      const auto count = static_cast<std::uint32_t>(want.size());
      ExpectRecords(mem, want, count);
      auto t = Table::Open(mem, kTable);
      ASSERT_TRUE(t.ok());
      EXPECT_EQ(mem.FileContents(kTable)->size(),
                static_cast<std::size_t>((*t)->header_length()) + count * static_cast<std::size_t>((*t)->record_length()) + 1);
      EXPECT_EQ(mem.FileContents(kTable)->back(), '\x1A');
    }
    EXPECT_TRUE(reached_end);
  }
}

// A failed write between batches keeps the batches before it, and the
// appender stops taking records; a new one appends after them.
TEST(TableAppender, AfterAFailedBatchTheCountedRecordsStay) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/r").ok());
  BuildStart(mem);
  FaultyFileSystem fs(mem);
  const std::vector<Row> more = Rows(8, 4);
  {
    auto t = Table::Open(fs, kTable);
    ASSERT_TRUE(t.ok());
    // One record a batch: two writes for a record without a memo, four
    // with one.  Recipes 4 to 7 take writes 1-14; write 15 is the record
    // of recipe 8 (no memo).
    auto a = TableAppender::Start(**t, 1);
    ASSERT_TRUE(a.ok());
    fs.FailWrite(15);
    EXPECT_FALSE(AppendAll(*a, more).ok());
    EXPECT_EQ(a->written(), 4u);
    EXPECT_EQ((*t)->record_count(), 7u);
    fs.ClearFaults();
    auto b = TableAppender::Start(**t);
    ASSERT_TRUE(b.ok());
    ASSERT_TRUE(AppendAll(*b, Rows(2, 8)).ok());
  }
  ExpectRecords(fs, Concat(Concat(Rows(3), Rows(4, 4)), Rows(2, 8)), 9);
}

// The table's file, faulting (an illegal instruction) on its first write
// of records: the processor's own fault in the thread that writes.
class FaultOnWrite final : public ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    auto file = base().Open(path, mode);
    if (!file.ok() || path != kTable) return file;
    return std::unique_ptr<File>(std::make_unique<Faulting>(std::move(*file)));
  }

 private:
  class Faulting final : public File {
   public:
    explicit Faulting(std::unique_ptr<File> f) : f_(std::move(f)) {}
    Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override { return f_->ReadAt(offset, n, out); }
    Status WriteAt(std::uint64_t offset, std::string_view data) override {
      if (data.size() > 8) __builtin_trap();
      return f_->WriteAt(offset, data);
    }
    Status Truncate(std::uint64_t size) override { return f_->Truncate(size); }
    Status Sync() override { return f_->Sync(); }
    Result<std::uint64_t> Size() override { return f_->Size(); }
    Status Lock(bool exclusive) override { return f_->Lock(exclusive); }

   private:
    std::unique_ptr<File> f_;
  };
};

// A fault on the writer's thread reaches the program's own handler of it
// (the one that puts the terminal back before the program dies), as it
// does on the caller's thread: the writer keeps out only the signals sent
// to the program.
TEST(TableAppenderDeathTest, AFaultWhileWritingInTheBackgroundReachesTheProgramsHandler) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        struct sigaction sa {};
        sa.sa_handler = [](int) { _exit(42); };
        sigemptyset(&sa.sa_mask);
        sigaction(SIGILL, &sa, nullptr);
        MemFileSystem mem;
        (void)mem.MakeDir("/r");
        BuildStart(mem);
        FaultOnWrite fs(mem);
        auto t = Table::Open(fs, kTable);
        auto a = TableAppender::Start(**t, 1);
        (void)a->SetNumber(0, 1);
        (void)a->Add();  // handed to the writer
        (void)a->Flush();
        _exit(0);
      },
      ::testing::ExitedWithCode(42), "");
}

}  // namespace
}  // namespace xbase
