// PACK, ZAP and CREATE over an old table: what they leave, and the fault
// loops: every write, sync and rename failing in turn must leave either the
// old pair of files or the new one, whole, and the table usable; written as
// new files and put in place by a commit of the caller's, a crash after
// every single operation must leave the old pair or the new one.  Files
// named like the scratch files of older versions are never touched.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>

#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "table_builder.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {
namespace {

constexpr char kTable[] = "/r/food.dbf";
constexpr char kMemo[] = "/r/food.dbt";

// 12 records, every third marked deleted, memos of several blocks, some
// rewritten so that the memo file holds abandoned blocks.
void BuildFood(MemFileSystem& mem) {
  // ASSERT leaves only this function, so a failed step here does not by itself end the calling
  // test.
  ASSERT_TRUE(mem.MakeDir("/r").ok());
  TableBuilder b(mem, kTable);
  b.Field("NAME", 'C', 12).Field("QTY", 'N', 4).Field("NOTES", 'M', 10);
  // Record i gets 300 * i copies of the letter 'a' + i, or no memo at every fourth record. Record
  // 2 therefore holds 600 times 'c', which the fault loop reads back. Records 3, 6, 9 and 12 are
  // deleted.
  for (int i = 1; i <= 12; ++i)
    b.Row({"item " + std::to_string(i), std::to_string(i),
           i % 4 == 0 ? "" : std::string(static_cast<std::size_t>(300 * i), static_cast<char>('a' + i))},
          i % 3 == 0);
  auto t = b.BuildOpen();
  ASSERT_TRUE(t.ok());
  // Both are live records, so Pack must carry over the new text. Record 5 shrinks from three
  // blocks to one, which leaves space for Pack to reclaim.
  for (std::uint32_t r : {1u, 5u}) {
    ASSERT_TRUE((*t)->Goto(r).ok());
    ASSERT_TRUE((*t)->SetMemo(2, "rewritten " + std::to_string(r)).ok());
  }
}

// An absent file yields a marker instead of an error, so it simply compares unequal to real
// contents.
std::string Contents(MemFileSystem& mem, const char* path) {
  return mem.FileContents(path).value_or("<missing>");
}

// Sorted, so that comparisons do not depend on the order List returns. A failed listing gives an
// empty vector, which fails the callers' comparisons.
std::vector<std::string> DirNames(MemFileSystem& mem) {
  auto names = mem.List("/r");
  std::vector<std::string> out = names.ok() ? *names : std::vector<std::string>{};
  std::sort(out.begin(), out.end());
  return out;
}

// Moves the table to record `r` and leaves it there; the Pack test reads MemoBlock of the same
// record straight afterwards.
std::string MemoOf(Table& t, std::uint32_t r) {
  std::string text;
  EXPECT_TRUE(t.Goto(r).ok());
  Status s = t.ReadMemo(2, &text);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return text;
}

TEST(Pack, KeepsTheLiveRecordsInOrderAndCompactsTheMemos) {
  MemFileSystem mem;
  BuildFood(mem);
  const std::size_t old_dbt = Contents(mem, kMemo).size();
  auto t = Table::Open(mem, kTable);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Pack().ok());
  Table& p = **t;
  ASSERT_EQ(p.record_count(), 8u);
  EXPECT_EQ(p.recno(), 1u);
  std::uint32_t r = 0;
  std::uint32_t expected_block = 1;
  for (int i = 1; i <= 12; ++i) {
    if (i % 3 == 0) continue;
    // `i` is the old record number and `r` the new one, advanced only for live records: old record
    // 4 becomes 3.
    ++r;
    ASSERT_TRUE(p.Goto(r).ok());
    EXPECT_FALSE(p.deleted());
    std::string name = "item " + std::to_string(i);
    name.resize(12, ' ');
    EXPECT_EQ(p.GetString(0), name);
    EXPECT_EQ(p.GetNumber(1), i);
    const std::string memo = i == 1 || i == 5 ? "rewritten " + std::to_string(i)
                             : i % 4 == 0   ? ""
                                            : std::string(static_cast<std::size_t>(300 * i), static_cast<char>('a' + i));
    EXPECT_EQ(MemoOf(p, r), memo) << i;
    if (!memo.empty()) {
      // Memos now follow each other in record order, no gaps.
      EXPECT_EQ(p.MemoBlock(2), expected_block) << i;
      // Rounds the text plus two bytes up to whole 512-byte blocks. Old record 1 takes block 1,
      // record 2 with 602 bytes takes blocks 2 and 3, record 4 has none, and record 5 starts at
      // block 4.
      expected_block += static_cast<std::uint32_t>((memo.size() + 2 + 511) / 512);
    }
  }
  const std::string dbt = Contents(mem, kMemo);
  EXPECT_LT(dbt.size(), old_dbt);
  // The memo file starts with its next free block number, low byte first. The live memos fill 22
  // blocks, so the value is 23 and one byte is enough to compare.
  EXPECT_EQ(static_cast<unsigned char>(dbt[0]), expected_block);
  EXPECT_EQ(DirNames(mem), (std::vector<std::string>{"food.dbf", "food.dbt"}));
  const std::string dbf = Contents(mem, kTable);
  // Header, eight records and the single end-of-file byte; anything more would be left over from
  // the old file.
  EXPECT_EQ(dbf.size(), static_cast<std::size_t>(p.header_length() + 8 * p.record_length() + 1));
  EXPECT_EQ(dbf[4], 8);
  // The table goes on working on the new files.
  ASSERT_TRUE(p.AppendBlank().ok());
  ASSERT_TRUE(p.SetMemo(2, "after pack").ok());
  EXPECT_EQ(MemoOf(p, 9), "after pack");
}

TEST(Pack, TableWithoutMemoAndTableWithNothingDeleted) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/r").ok());
  ASSERT_TRUE(TableBuilder(mem, "/r/a.dbf").Field("N", 'N', 3).Row({"1"}).Row({"2"}, true).Row({"3"}).Build().ok());
  auto t = Table::Open(mem, "/r/a.dbf");
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Pack().ok());
  EXPECT_EQ((*t)->record_count(), 2u);
  ASSERT_TRUE((*t)->Goto(2).ok());
  // The old third record has moved up into the place of the deleted second one.
  EXPECT_EQ((*t)->GetNumber(0), 3);
  const std::string once = *mem.FileContents("/r/a.dbf");
  ASSERT_TRUE((*t)->Pack().ok());
  // With nothing deleted, a second Pack writes the same records under the same header, restamped
  // with the day's date.
  EXPECT_EQ(*mem.FileContents("/r/a.dbf"), once);
  // A table without a memo field must not gain a memo file from the rewrite.
  EXPECT_FALSE(mem.Exists("/r/a.dbt"));
}

TEST(Zap, LeavesAnEmptyTableAndAnEmptyMemoFile) {
  MemFileSystem mem;
  BuildFood(mem);
  auto t = Table::Open(mem, kTable);
  ASSERT_TRUE(t.ok());
  const int hl = (*t)->header_length();
  ASSERT_TRUE((*t)->Zap().ok());
  EXPECT_EQ((*t)->record_count(), 0u);
  EXPECT_TRUE((*t)->at_phantom());
  const std::string dbf = Contents(mem, kTable);
  EXPECT_EQ(dbf.size(), static_cast<std::size_t>(hl + 1));
  EXPECT_EQ(dbf.substr(4, 4), std::string(4, '\0'));
  const std::string dbt = Contents(mem, kMemo);
  ASSERT_EQ(dbt.size(), 512u);
  // The explicit length is needed because the literal contains zero bytes. The value is 1, the
  // first block after the header, and the new memo below must land there.
  EXPECT_EQ(dbt.substr(0, 4), std::string("\x01\x00\x00\x00", 4));
  ASSERT_TRUE((*t)->AppendBlank().ok());
  ASSERT_TRUE((*t)->SetMemo(2, "new").ok());
  EXPECT_EQ((*t)->MemoBlock(2), 1u);
}

// ---- Fault loops --------------------------------------------------------------

struct Rewrite {
  const char* name;
  // Runs the rewrite on `fs`; `table` is the open table (it may close it).
  std::function<Status(FileSystem& fs, std::unique_ptr<Table>& table)> run;
};

const Rewrite kRewrites[] = {
    {"PACK", [](FileSystem&, std::unique_ptr<Table>& t) { return t->Pack(); }},
    {"ZAP", [](FileSystem&, std::unique_ptr<Table>& t) { return t->Zap(); }},
    {"CREATE over the table",
     [](FileSystem& fs, std::unique_ptr<Table>& t) {
       // Closes the old table before Create replaces it. If Create fails, `t` stays null, which is
       // why the fault loop checks it before using it.
       t.reset();
       auto n = Table::Create(fs, kTable, {{"TITLE", 'C', 5, 0}, {"TEXT", 'M', 10, 0}});
       if (n.ok()) t = std::move(*n);
       return n.status();
     }},
};

// Both files are compared together, so a new table beside an old memo file equals neither
// reference.
struct Pair {
  std::string dbf, dbt;
  bool operator==(const Pair&) const = default;
};

Pair Files(MemFileSystem& mem) { return {Contents(mem, kTable), Contents(mem, kMemo)}; }

// The files before and after a clean run of `rw`.
void Reference(const Rewrite& rw, Pair* before, Pair* after) {
  MemFileSystem mem;
  BuildFood(mem);
  *before = Files(mem);
  auto t = Table::Open(mem, kTable);
  ASSERT_TRUE(t.ok());
  std::unique_ptr<Table> table = std::move(*t);
  ASSERT_TRUE(rw.run(mem, table).ok());
  *after = Files(mem);
  // If a rewrite changed nothing, the loops below could not tell the old pair from the new one.
  ASSERT_FALSE(*after == *before);
}

enum class Fault { kWrite, kShortWriteThenFull, kSync, kRename };

void Arm(FaultyFileSystem& fs, Fault f, int n) {
  switch (f) {
    case Fault::kWrite: fs.FailWrite(n); break;
    // The write stops partway and later writes fail as well, as on a disk that has filled up.
    case Fault::kShortWriteThenFull: fs.FailWrite(n, /*short_write=*/true, /*sticky=*/true); break;
    case Fault::kSync: fs.FailSync(n); break;
    case Fault::kRename: fs.FailRename(n); break;
  }
}

TEST(RewriteFaults, EveryFailedStepLeavesTheOldOrTheNewFilesWholeAndInUse) {
  for (const Rewrite& rw : kRewrites) {
    Pair before, after;
    Reference(rw, &before, &after);
    for (Fault fault : {Fault::kWrite, Fault::kShortWriteThenFull, Fault::kSync, Fault::kRename}) {
      int failures = 0;
      for (int n = 1;; ++n) {
        SCOPED_TRACE(std::string(rw.name) + ", fault kind " + std::to_string(static_cast<int>(fault)) +
                     ", step " + std::to_string(n));
        MemFileSystem mem;
        BuildFood(mem);
        FaultyFileSystem fs(mem);
        auto opened = Table::Open(fs, kTable);
        ASSERT_TRUE(opened.ok());
        std::unique_ptr<Table> t = std::move(*opened);
        Arm(fs, fault, n);
        const Status s = rw.run(fs, t);
        const bool hit = fs.fault_hit();
        fs.ClearFaults();
        if (s.ok()) {
          EXPECT_EQ(Files(mem), after);
        } else {
          ++failures;
          // Failed before the renames: the old pair, still in use.  Only a
          // failed directory sync after them leaves the new pair, in use.
          const Pair now = Files(mem);
          EXPECT_TRUE(now == before || (fault == Fault::kSync && now == after)) << s.ToString();
          if (t && now == before) {
            ASSERT_TRUE(t->Goto(3).ok());
            EXPECT_TRUE(t->deleted());
            EXPECT_EQ(MemoOf(*t, 2), std::string(600, 'c'));
          } else if (t && std::string(rw.name) == "PACK") {
            ASSERT_TRUE(t->Goto(2).ok());
            EXPECT_EQ(MemoOf(*t, 2), std::string(600, 'c'));
          }
        }
        EXPECT_EQ(DirNames(mem), (std::vector<std::string>{"food.dbf", "food.dbt"}));
        t.reset();
        auto again = Table::Open(mem, kTable);
        ASSERT_TRUE(again.ok()) << again.status().ToString();
        if (!hit) break;  // the rewrite ran to its end
        ASSERT_LT(n, 200) << "the fault never stops the rewrite";
      }
      if (fault == Fault::kWrite) {
        EXPECT_GE(failures, 2) << rw.name;  // at least one write of each new file
      }
    }
  }
}

// A caller's commit of a rewrite written as new files: the list of renames
// is written and synced first, then the renames are made; after a crash
// Recover finishes a whole list and otherwise removes the new files.
constexpr char kList[] = "/r/commit.lst";

Status CommitWithList(FileSystem& fs, const std::vector<FileMove>& moves) {
  std::string list;
  for (const FileMove& m : moves) list += m.from + "\t" + m.to + "\n";
  list += "end\n";
  Status s = WriteNewFile(fs, kList, list);
  if (s.ok()) s = fs.SyncDir("/r");
  if (s.ok()) s = RenameAll(fs, moves);
  if (s.ok()) s = fs.Remove(kList);
  if (s.ok()) s = fs.SyncDir("/r");
  return s;
}

void Recover(MemFileSystem& mem, const std::vector<std::string>& new_files) {
  const std::optional<std::string> list = mem.FileContents(kList);
  if (list && list->ends_with("end\n")) {
    std::size_t pos = 0;
    while (true) {
      const std::size_t nl = list->find('\n', pos);
      const std::string line = list->substr(pos, nl - pos);
      if (line == "end") break;
      const std::size_t tab = line.find('\t');
      const std::string from = line.substr(0, tab), to = line.substr(tab + 1);
      if (mem.Exists(from)) {
        ASSERT_TRUE(mem.Rename(from, to).ok());
      }
      pos = nl + 1;
    }
  } else {
    for (const std::string& f : new_files) (void)mem.Remove(f);
  }
  (void)mem.Remove(kList);
}

struct AsideRewrite {
  const char* name;
  // Writes the new pair at `to`, its moves into *moves.
  std::function<Result<std::unique_ptr<Table>>(FileSystem&, Table&, const std::string& to,
                                               std::vector<FileMove>* moves)>
      write;
};

const AsideRewrite kAsideRewrites[] = {
    {"PACK", [](FileSystem&, Table& t, const std::string& to, std::vector<FileMove>* m) { return t.PackTo(to, m); }},
    {"ZAP", [](FileSystem&, Table& t, const std::string& to, std::vector<FileMove>* m) { return t.ZapTo(to, m); }},
    {"CREATE",
     [](FileSystem& fs, Table&, const std::string& to, std::vector<FileMove>* m) {
       auto made = Table::CreateNew(fs, to, {{"TITLE", 'C', 5, 0}, {"TEXT", 'M', 10, 0}});
       *m = {{MemoPathFor(to), kMemo}, {to, kTable}};
       return made;
     }},
};

TEST(RewriteFaults, WrittenAsNewFilesACrashAfterAnyStepLeavesTheOldOrTheNewPair) {
  const std::string to = "/r/scratch.dbf";
  for (const AsideRewrite& rw : kAsideRewrites) {
    Pair before, after;
    {
      MemFileSystem mem;
      BuildFood(mem);
      before = Files(mem);
      auto t = Table::Open(mem, kTable);
      ASSERT_TRUE(t.ok());
      std::vector<FileMove> moves;
      auto made = rw.write(mem, **t, to, &moves);
      ASSERT_TRUE(made.ok()) << made.status().ToString();
      EXPECT_EQ(Files(mem), before);  // the old pair untouched so far
      ASSERT_TRUE(CommitWithList(mem, moves).ok());
      after = Files(mem);
      ASSERT_FALSE(after == before);
    }
    int old_seen = 0, new_seen = 0;
    for (int n = 0;; ++n) {
      SCOPED_TRACE(std::string(rw.name) + ", crash after operation " + std::to_string(n));
      MemFileSystem mem;
      BuildFood(mem);
      FaultyFileSystem fs(mem);
      auto opened = Table::Open(fs, kTable);
      ASSERT_TRUE(opened.ok());
      fs.CrashAfter(n);
      std::vector<FileMove> moves;
      auto made = rw.write(fs, **opened, to, &moves);
      if (made.ok()) (void)CommitWithList(fs, moves);
      const bool crashed = fs.fault_hit();
      made = Status::IOError("dropped");
      opened->reset();
      ASSERT_TRUE(fs.DropUnsyncedData().ok());
      // The next run of the program finishes or clears the commit.
      Recover(mem, {to, MemoPathFor(to)});
      auto reopened = Table::Open(mem, kTable);
      ASSERT_TRUE(reopened.ok()) << reopened.status().ToString();
      const Pair now = Files(mem);
      if (now == before) {
        ++old_seen;
      } else if (now == after) {
        ++new_seen;
      } else {
        ADD_FAILURE() << "neither the old nor the new pair of files";
      }
      EXPECT_EQ(DirNames(mem), (std::vector<std::string>{"food.dbf", "food.dbt"}));
      if (!crashed) break;
      ASSERT_LT(n, 300);
    }
    EXPECT_GT(old_seen, 0) << rw.name;
    EXPECT_GT(new_seen, 1) << rw.name;  // also crashes among the renames
  }
}

TEST(RewriteAside, WritesOnlyTheNamesGivenAndNeverAnExistingOne) {
  MemFileSystem mem;
  BuildFood(mem);
  const Pair before = Files(mem);
  auto t = Table::Open(mem, kTable);
  ASSERT_TRUE(t.ok());
  // A file at the memo's scratch name: refused, and left as it was.
  mem.SetFile("/r/new.dbt", "someone's");
  std::vector<FileMove> moves;
  EXPECT_FALSE((*t)->PackTo("/r/new.dbf", &moves).ok());
  EXPECT_TRUE(moves.empty());
  EXPECT_EQ(Contents(mem, "/r/new.dbt"), "someone's");
  EXPECT_FALSE(mem.Exists("/r/new.dbf"));
  EXPECT_EQ(Files(mem), before);

  auto packed = (*t)->PackTo("/r/other.dbf", &moves);
  ASSERT_TRUE(packed.ok()) << packed.status().ToString();
  EXPECT_EQ(moves, (std::vector<FileMove>{{"/r/other.dbt", kMemo}, {"/r/other.dbf", kTable}}));
  EXPECT_EQ(Files(mem), before);
  EXPECT_EQ((*packed)->record_count(), 8u);
  // The old table is still in use, its deleted record there.
  ASSERT_TRUE((*t)->Goto(3).ok());
  EXPECT_TRUE((*t)->deleted());
  // Put in place by the caller and handed over.
  ASSERT_TRUE(RenameAll(mem, moves).ok());
  ASSERT_TRUE((*t)->TakeOver(std::move(*packed)).ok());
  EXPECT_EQ((*t)->record_count(), 8u);
  EXPECT_EQ((*t)->path(), kTable);
  EXPECT_EQ(MemoOf(**t, 2), std::string(600, 'c'));
  ASSERT_TRUE((*t)->SetMemo(2, "after").ok());
  EXPECT_EQ(DirNames(mem), (std::vector<std::string>{"food.dbf", "food.dbt", "new.dbt"}));
  // Still locked by this Table after the rename.
  EXPECT_TRUE(Table::Open(mem, kTable).status().IsLocked());
}

TEST(RewriteAside, AKeepFilterLeavesOutTheRecordsItRefuses) {
  MemFileSystem mem;
  BuildFood(mem);
  auto t = Table::Open(mem, kTable);
  ASSERT_TRUE(t.ok());
  std::vector<FileMove> moves;
  // Leaves out the records whose NAME ends in "1" (1, 11), and record 8.
  auto packed = (*t)->PackTo("/r/k.dbf", &moves, [](std::uint32_t recno, std::string_view rec) {
    return recno != 8 && rec.substr(1, 12).find_last_not_of(' ') != std::string_view::npos &&
           rec[1 + rec.substr(1, 12).find_last_not_of(' ')] != '1';
  });
  ASSERT_TRUE(packed.ok());
  std::vector<std::string> names;
  for (std::uint32_t r = 1; r <= (*packed)->record_count(); ++r) {
    ASSERT_TRUE((*packed)->Goto(r).ok());
    names.push_back((*packed)->GetString(0));
  }
  EXPECT_EQ(names, (std::vector<std::string>{"item 2      ", "item 4      ", "item 5      ",
                                             "item 7      ", "item 10     "}));
}

TEST(RewriteLeftovers, FilesNamedLikeOldScratchFilesAreNeverReadRenamedOrRemoved) {
  MemFileSystem mem;
  BuildFood(mem);
  const Pair old = Files(mem);
  // A complete table and memo under the names older versions finished
  // rewrites from, and a scratch-like file.
  mem.SetFile("/r/food.dbt.new", old.dbt + "x");
  mem.SetFile("/r/food.dbf.new", "not a table at all");
  mem.SetFile("/r/food.dbf.tmp", "half written");
  for (bool read_only : {false, true}) {
    auto t = Table::Open(mem, kTable, {.read_only = read_only});
    ASSERT_TRUE(t.ok()) << t.status().ToString();
    EXPECT_EQ((*t)->record_count(), 12u);
  }
  {
    auto t = Table::Open(mem, kTable);
    ASSERT_TRUE(t.ok());
    ASSERT_TRUE((*t)->Pack().ok());
    ASSERT_TRUE((*t)->Zap().ok());
  }
  EXPECT_EQ(Contents(mem, "/r/food.dbt.new"), old.dbt + "x");
  EXPECT_EQ(Contents(mem, "/r/food.dbf.new"), "not a table at all");
  EXPECT_EQ(Contents(mem, "/r/food.dbf.tmp"), "half written");
  // A table whose own name is gone is missing, whatever lies beside it.
  ASSERT_TRUE(mem.Remove(kTable).ok());
  mem.SetFile("/r/food.dbf.new", old.dbf);
  EXPECT_TRUE(Table::Open(mem, kTable).status().IsNotFound());
  EXPECT_EQ(Contents(mem, "/r/food.dbf.new"), old.dbf);
}

TEST(RewriteRecovery, ARunningRewriteOfAnotherProgramIsLeftAlone) {
  MemFileSystem mem;
  BuildFood(mem);
  auto holder = Table::Open(mem, kTable);
  ASSERT_TRUE(holder.ok());
  mem.SetFile("/r/food.dbt.new", "theirs");
  // While `holder` has the table open, a second open must stop at the lock before any recovery.
  // Otherwise it would take the other program's memo file for an abandoned one and delete it.
  EXPECT_TRUE(Table::Open(mem, kTable).status().IsLocked());
  EXPECT_EQ(Contents(mem, "/r/food.dbt.new"), "theirs");
}

}  // namespace
}  // namespace xbase
