// The record-pointer rules of the work areas: GO TOP / BOTTOM, GOTO and SKIP
// in record and index order, over deleted records (SET DELETED on and off)
// and filters, with the phantom record and BOF / EOF at both ends.
#include <gtest/gtest.h>

#include <sstream>

#include "mem_file_system.h"
#include "table_builder.h"
#include "work_area_test_util.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

using wa_test::Walk;
using wa_test::WalkBack;

// Records 1..n: NUM = record number, NAME = a letter descending with the
// record number ("e" for 1 of 5 ... "a" for 5), so an index on NAME is the
// reverse of record order.
Status MakeNumbers(MemFileSystem& fs, int n, const std::vector<int>& deleted) {
  TableBuilder b(fs, "/d/nums.dbf");
  b.Field("NUM", 'N', 3).Field("NAME", 'C', 10);
  for (int i = 1; i <= n; ++i) {
    bool del = std::find(deleted.begin(), deleted.end(), i) != deleted.end();
    b.Row({std::to_string(i), std::string(1, static_cast<char>('a' + n - i))}, del);
  }
  return b.Build();
}

struct MoveCase {
  const char* name;
  int records;
  std::vector<int> deleted;
  bool hide_deleted;
  const char* filter;   // "" none
  bool by_name;         // the index on NAME (reverse record order)
  const char* ops;      // "T" top, "B" bottom, "G<n>" goto, "S<n>" skip, ";"-separated
  std::uint32_t recno;  // expected afterwards
  bool eof, bof;
};

void RunOps(Workspace& db, const std::string& ops) {
  std::stringstream in(ops);
  std::string op;
  while (std::getline(in, op, ';')) {
    Status s;
    switch (op[0]) {
      case 'T': s = db.GoTop(); break;
      case 'B': s = db.GoBottom(); break;
      case 'G': s = db.Goto(static_cast<std::uint32_t>(std::stoul(op.substr(1)))); break;
      case 'S': s = db.Skip(std::stol(op.substr(1))); break;
      default: FAIL() << "bad op " << op;
    }
    ASSERT_TRUE(s.ok()) << op << ": " << s.ToString();
  }
}

TEST(WorkAreaMove, PointerRules) {
  const MoveCase cases[] = {
      // An empty table: every move ends on the phantom record 1, both ends true.
      {"empty top", 0, {}, false, "", false, "T", 1, true, true},
      {"empty bottom", 0, {}, false, "", false, "B", 1, true, true},
      {"empty skip forward", 0, {}, false, "", false, "T;S1", 1, true, false},
      {"empty skip back", 0, {}, false, "", false, "T;S-1", 1, true, true},
      {"empty indexed top", 0, {}, false, "", true, "T", 1, true, true},
      // One record.
      {"one top", 1, {}, false, "", false, "T", 1, false, false},
      {"one past end", 1, {}, false, "", false, "T;S1", 2, true, false},
      {"one back from end", 1, {}, false, "", false, "T;S1;S-1", 1, false, false},
      {"one before top", 1, {}, false, "", false, "T;S-1", 1, false, true},
      {"one bottom", 1, {}, false, "", false, "B", 1, false, false},
      // Five records in record order.
      {"skip two", 5, {}, false, "", false, "T;S2", 3, false, false},
      {"skip many past end", 5, {}, false, "", false, "T;S9", 6, true, false},
      {"skip forward at end stays", 5, {}, false, "", false, "B;S1;S1", 6, true, false},
      {"skip back many", 5, {}, false, "", false, "G3;S-5", 1, false, true},
      {"bof cleared by next move", 5, {}, false, "", false, "T;S-1;S1", 2, false, false},
      {"skip zero stays", 5, {}, false, "", false, "G4;S0", 4, false, false},
      {"goto zero", 5, {}, false, "", false, "G0", 6, true, true},
      {"goto beyond", 5, {}, false, "", false, "G99", 6, true, true},
      {"goto phantom", 5, {}, false, "", false, "G6", 6, true, true},
      {"back from goto beyond", 5, {}, false, "", false, "G99;S-1", 5, false, false},
      // Deleted records, SET DELETED on and off.
      {"deleted shown top", 5, {1, 5}, false, "", false, "T", 1, false, false},
      {"deleted hidden top", 5, {1, 5}, true, "", false, "T", 2, false, false},
      {"deleted hidden bottom", 5, {1, 5}, true, "", false, "B", 4, false, false},
      {"deleted hidden past end", 5, {1, 5}, true, "", false, "B;S1", 6, true, false},
      {"deleted hidden skip over", 5, {3}, true, "", false, "G2;S1", 4, false, false},
      {"deleted hidden back over", 5, {3}, true, "", false, "G4;S-1", 2, false, false},
      {"deleted hidden before top", 5, {1}, true, "", false, "G2;S-1", 2, false, true},
      {"goto ignores deletion", 5, {3}, true, "", false, "G3", 3, false, false},
      {"all deleted hidden", 3, {1, 2, 3}, true, "", false, "T", 4, true, true},
      {"all deleted back from end", 3, {1, 2, 3}, true, "", false, "G9;S-1", 4, true, true},
      // Filters.
      {"filter top", 5, {}, false, "num > 2", false, "T", 3, false, false},
      {"filter before top", 5, {}, false, "num > 2", false, "T;S-1", 3, false, true},
      {"filter bottom", 5, {}, false, "num < 3", false, "B", 2, false, false},
      {"filter none", 5, {}, false, "num > 9", false, "T", 6, true, true},
      {"filter and deleted", 5, {3}, true, "num >= 3", false, "T", 4, false, false},
      // Index order (reverse of record order).
      {"index top", 5, {}, false, "", true, "T", 5, false, false},
      {"index skip", 5, {}, false, "", true, "T;S1", 4, false, false},
      {"index bottom", 5, {}, false, "", true, "B", 1, false, false},
      {"index past end", 5, {}, false, "", true, "B;S1", 6, true, false},
      {"index back from end", 5, {}, false, "", true, "B;S1;S-1", 1, false, false},
      {"index before top", 5, {}, false, "", true, "T;S-1", 5, false, true},
      {"index from goto", 5, {}, false, "", true, "G2;S1", 1, false, false},
      {"index deleted hidden", 5, {5, 4}, true, "", true, "T", 3, false, false},
      {"index filter", 5, {}, false, "num <= 2", true, "T;S1", 1, false, false},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemFileSystem fs;
    ASSERT_TRUE(fs.MakeDir("/d").ok());
    ASSERT_TRUE(MakeNumbers(fs, c.records, c.deleted).ok());
    Workspace db(fs);
    ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
    db.SetDeleted(c.hide_deleted);
    ASSERT_TRUE(db.SetFilter(c.filter).ok());
    if (c.by_name) {
      ASSERT_TRUE(db.IndexOn("name", "/d/nums_nm").ok());
    }
    RunOps(db, c.ops);
    EXPECT_EQ(db.Recno(), c.recno);
    EXPECT_EQ(db.Eof(), c.eof);
    EXPECT_EQ(db.Bof(), c.bof);
  }
}

TEST(WorkAreaMove, WalksBothWaysInEveryOrder) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeNumbers(fs, 7, {2, 6}).ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
  using V = std::vector<std::uint32_t>;
  EXPECT_EQ(Walk(db), (V{1, 2, 3, 4, 5, 6, 7}));
  db.SetDeleted(true);
  EXPECT_EQ(Walk(db), (V{1, 3, 4, 5, 7}));
  EXPECT_EQ(WalkBack(db), (V{7, 5, 4, 3, 1}));
  ASSERT_TRUE(db.IndexOn("name", "/d/nums_nm").ok());
  EXPECT_EQ(Walk(db), (V{7, 5, 4, 3, 1}));
  EXPECT_EQ(WalkBack(db), (V{1, 3, 4, 5, 7}));
  // SKIP n counts visible records only.
  ASSERT_TRUE(db.GoTop().ok());
  ASSERT_TRUE(db.Skip(3).ok());
  EXPECT_EQ(db.Recno(), 3u);
  ASSERT_TRUE(db.Skip(-2).ok());
  EXPECT_EQ(db.Recno(), 5u);
}

TEST(WorkAreaMove, PhantomRecordReadsBlank) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(TableBuilder(fs, "/d/t.dbf")
                  .Field("NAME", 'C', 5).Field("N", 'N', 5, 2).Field("D", 'D', 8)
                  .Field("L", 'L', 1).Field("M", 'M', 10)
                  .Row({"abc", "1.5", "20240115", "T", "memo"})
                  .Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/t.dbf").ok());
  EXPECT_EQ(*db.GetStr("name"), "abc  ");
  EXPECT_EQ(*db.GetMemo("M"), "memo");
  ASSERT_TRUE(db.Skip(1).ok());
  ASSERT_TRUE(db.Eof());
  EXPECT_EQ(*db.GetStr("NAME"), "     ");
  EXPECT_EQ(*db.GetNum("N"), 0);
  EXPECT_TRUE(db.GetDate("D")->blank());
  EXPECT_FALSE(*db.GetBool("L"));
  EXPECT_EQ(*db.GetMemo("M"), "");
  EXPECT_FALSE(db.Deleted());
  // Nothing can be assigned there; DELETE does nothing.
  EXPECT_TRUE(db.ReplaceStr("NAME", "x").IsInvalidArgument());
  EXPECT_TRUE(db.Delete().ok());
  ASSERT_TRUE(db.Goto(1).ok());
  EXPECT_FALSE(db.Deleted());
}

TEST(WorkAreaMove, ErrorsAreStatuses) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeNumbers(fs, 2, {}).ok());
  Workspace db(fs);
  EXPECT_TRUE(db.Select(0).IsInvalidArgument());
  EXPECT_TRUE(db.Select(7).IsInvalidArgument());
  EXPECT_TRUE(db.GoTop().IsInvalidArgument());        // nothing in use
  EXPECT_TRUE(db.GetStr("NAME").status().IsInvalidArgument());
  EXPECT_TRUE(db.Use("/d/missing").IsNotFound());
  EXPECT_FALSE(db.Used());
  ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
  EXPECT_EQ(db.Alias(), "NUMS");
  EXPECT_TRUE(db.GetStr("NOPE").status().IsInvalidArgument());
  EXPECT_TRUE(db.GetStr("NUM").status().IsInvalidArgument());  // a number
  EXPECT_TRUE(db.ReplaceNum("NAME", 1).IsInvalidArgument());
  EXPECT_TRUE(db.ReplaceNum("NUM", 1000).IsInvalidArgument());  // too wide for N 3
  EXPECT_EQ(*db.GetNum("NUM"), 1);
  EXPECT_TRUE(db.Seek(Value::Number(1)).status().IsInvalidArgument());  // no index
  Status bad = db.SetFilter("num >");
  EXPECT_TRUE(bad.IsInvalidArgument());
  EXPECT_NE(bad.message().find("num >"), std::string::npos) << bad.message();
  EXPECT_TRUE(db.SetFilter("num + 1").IsInvalidArgument());  // not logical
  EXPECT_EQ(Walk(db).size(), 2u);  // the old (no) filter stays
}

TEST(WorkAreaMove, AreasAreIndependent) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeNumbers(fs, 4, {}).ok());
  ASSERT_TRUE(TableBuilder(fs, "/d/other.dbf").Field("X", 'C', 3).Row({"a"}).Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
  ASSERT_TRUE(db.Goto(3).ok());
  ASSERT_TRUE(db.Select(2).ok());
  EXPECT_FALSE(db.Used());
  ASSERT_TRUE(db.Use("/d/other.dbf").ok());
  EXPECT_EQ(db.LastRec(), 1u);
  EXPECT_EQ(db.RecSize(), 4);
  ASSERT_TRUE(db.Select(1).ok());
  EXPECT_EQ(db.Recno(), 3u);
  EXPECT_EQ(db.RecSize(), 1 + 3 + 10);
  db.CloseArea();
  EXPECT_FALSE(db.Used());
  ASSERT_TRUE(db.Select(2).ok());
  EXPECT_TRUE(db.Used());
  db.CloseAll();
  EXPECT_EQ(db.selected(), 1);
  ASSERT_TRUE(db.Select(2).ok());
  EXPECT_FALSE(db.Used());
}

TEST(WorkAreaMove, CountSeesVisibleRecordsAndKeepsThePointer) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeNumbers(fs, 6, {2, 3}).ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
  ASSERT_TRUE(db.Goto(5).ok());
  EXPECT_EQ(*db.Count(), 6u);
  db.SetDeleted(true);
  EXPECT_EQ(*db.Count(), 4u);
  ASSERT_TRUE(db.SetFilter("num > 4").ok());
  EXPECT_EQ(*db.Count(), 2u);
  EXPECT_EQ(db.Recno(), 5u);
}

}  // namespace
}  // namespace xbase

namespace xbase {
namespace {

// RecordBytes: the current record as stored, following the pointer in
// record order (the read-ahead of a scan) and in a jump; blanks on the
// phantom record; nothing for an empty area.
TEST(WorkAreaMove, RecordBytesAreTheCurrentRecordAsStored) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(MakeNumbers(fs, 5, {3}).ok());
  Workspace db(fs);
  EXPECT_EQ(db.RecordBytes(), "");
  ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
  for (std::uint32_t r : {1u, 2u, 3u, 4u, 5u, 2u}) {
    ASSERT_TRUE(db.Goto(r).ok());
    const std::string deleted = r == 3 ? "*" : " ";
    const std::string name(1, static_cast<char>('a' + 5 - r));
    EXPECT_EQ(db.RecordBytes(), deleted + "  " + std::to_string(r) + name + std::string(9, ' ')) << r;
  }
  ASSERT_TRUE(db.Goto(6).ok());
  EXPECT_EQ(db.RecordBytes(), std::string(14, ' '));
}


// ScanRecords: every record's stored bytes in record order, across several
// read blocks, the pointer left alone, moves inside allowed, and a stop.
TEST(WorkAreaMove, ScanRecordsGivesEveryRecordAsGotoDoes) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  TableBuilder b(fs, "/d/wide.dbf");
  b.Field("NUM", 'N', 4).Field("NAME", 'C', 200);
  constexpr int kRecords = 700;  // 205-byte records: three blocks
  for (int i = 1; i <= kRecords; ++i) {
    b.Row({std::to_string(i), std::string(static_cast<std::size_t>(1 + i % 190), static_cast<char>('a' + i % 26))},
          i % 7 == 0);
  }
  ASSERT_TRUE(b.Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/wide.dbf").ok());
  std::vector<std::string> expected;
  for (std::uint32_t r = 1; r <= kRecords; ++r) {
    ASSERT_TRUE(db.Goto(r).ok());
    expected.emplace_back(db.RecordBytes());
  }
  ASSERT_TRUE(db.Goto(5).ok());
  std::vector<std::string> seen;
  ASSERT_TRUE(db.ScanRecords([&](std::uint32_t r, std::string_view bytes) {
                  EXPECT_EQ(r, seen.size() + 1);
                  seen.emplace_back(bytes);
                  if (r % 100 == 0) {
                    EXPECT_TRUE(db.Goto(r).ok());  // a match looked at
                  }
                  return true;
                }).ok());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(db.Recno(), 700u);
  ASSERT_TRUE(db.Goto(5).ok());
  int calls = 0;
  ASSERT_TRUE(db.ScanRecords([&](std::uint32_t r, std::string_view) {
                  ++calls;
                  return r < 3;
                }).ok());
  EXPECT_EQ(calls, 3);
  EXPECT_EQ(db.Recno(), 5u);
  EXPECT_EQ(db.RecordBytes(), expected[4]);
}

// ScanBlocks: the records ScanRecords gives, a read block at a time, back
// to back and whole; a false ends the scan after that block.
TEST(WorkAreaMove, ScanBlocksGivesTheRecordsOfScanRecordsABlockAtATime) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  TableBuilder b(fs, "/d/wide.dbf");
  b.Field("NUM", 'N', 4).Field("NAME", 'C', 200);
  constexpr std::uint32_t kRecords = 700;  // 205-byte records: three blocks
  for (std::uint32_t i = 1; i <= kRecords; ++i) {
    b.Row({std::to_string(i), std::string(1 + i % 190, static_cast<char>('a' + i % 26))}, i % 7 == 0);
  }
  ASSERT_TRUE(b.Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/wide.dbf").ok());
  std::string expected;
  ASSERT_TRUE(db.ScanRecords([&](std::uint32_t, std::string_view bytes) {
                  expected += bytes;
                  return true;
                }).ok());
  ASSERT_EQ(expected.size(), kRecords * 205u);
  ASSERT_TRUE(db.Goto(5).ok());
  std::string seen;
  std::vector<std::uint32_t> firsts;
  ASSERT_TRUE(db.ScanBlocks([&](std::uint32_t first, std::uint32_t count, std::string_view bytes) {
                  EXPECT_EQ(first, seen.size() / 205 + 1);
                  EXPECT_EQ(bytes.size(), count * 205u);
                  firsts.push_back(first);
                  seen += bytes;
                  return true;
                }).ok());
  EXPECT_EQ(seen, expected);
  EXPECT_EQ(firsts.size(), 3u);
  EXPECT_EQ(db.Recno(), 5u);
  int calls = 0;
  ASSERT_TRUE(db.ScanBlocks([&](std::uint32_t, std::uint32_t, std::string_view) {
                  ++calls;
                  return false;
                }).ok());
  EXPECT_EQ(calls, 1);
}

// ScanInOrder visits what GO TOP and SKIP visit, with the bytes RecordBytes
// shows there, in every order and visibility, and leaves the pointer (and a
// related area) where they were.
struct ScanCase {
  const char* name;
  bool hide_deleted;
  const char* filter;  // "" none
  bool by_name;        // the index on NAME: reverse record order
  bool related;        // a relation from the area into a second one
};

TEST(WorkAreaMove, ScanInOrderVisitsWhatSkipVisits) {
  const ScanCase cases[] = {
      {"record order", false, "", false, false},
      {"record order, deleted hidden", true, "", false, false},
      {"index order", false, "", true, false},
      {"index order, deleted hidden", true, "", true, false},
      {"filter", true, "num > 2 .and. num < 7", true, false},
      {"filter and relation", true, "num <> 4", true, true},
      {"relation without filter", true, "", true, true},
  };
  for (const ScanCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemFileSystem fs;
    ASSERT_TRUE(fs.MakeDir("/d").ok());
    ASSERT_TRUE(MakeNumbers(fs, 8, {2, 6}).ok());
    {
      TableBuilder other(fs, "/d/other.dbf");
      other.Field("NUM", 'N', 3);
      for (int i = 1; i <= 8; ++i) other.Row({std::to_string(i)});
      ASSERT_TRUE(other.Build().ok());
    }
    Workspace db(fs);
    if (c.related) {
      ASSERT_TRUE(db.Select(2).ok());
      ASSERT_TRUE(db.Use("/d/other.dbf").ok());
      ASSERT_TRUE(db.Goto(8).ok());
      ASSERT_TRUE(db.Select(1).ok());
    }
    ASSERT_TRUE(db.Use("/d/nums.dbf").ok());
    db.SetDeleted(c.hide_deleted);
    if (c.by_name) {
      ASSERT_TRUE(db.IndexOn("name", "/d/nums_nm").ok());
    }
    ASSERT_TRUE(db.SetFilter(c.filter).ok());
    std::vector<std::pair<std::uint32_t, std::string>> walked;
    ASSERT_TRUE(db.GoTop().ok());
    while (!db.Eof()) {
      walked.emplace_back(db.Recno(), std::string(db.RecordBytes()));
      ASSERT_TRUE(db.Skip(1).ok());
    }
    if (c.related) {
      ASSERT_TRUE(db.SetRelation("num", 2).ok());
    }
    for (std::uint32_t home : {3u, 9u}) {  // on a record; on the phantom record
      ASSERT_TRUE(db.Goto(home).ok());
      const std::string home_bytes(db.RecordBytes());
      const bool home_bof = db.Bof();
      std::vector<std::pair<std::uint32_t, std::string>> scanned;
      ASSERT_TRUE(db.ScanInOrder([&](std::uint32_t r, std::string_view bytes) {
                      scanned.emplace_back(r, std::string(bytes));
                      return true;
                    }).ok());
      EXPECT_EQ(scanned, walked) << "from " << home;
      EXPECT_EQ(db.Recno(), home);
      EXPECT_EQ(db.RecordBytes(), home_bytes);
      EXPECT_EQ(db.Bof(), home_bof);
      if (c.related) {
        ASSERT_TRUE(db.Select(2).ok());
        EXPECT_EQ(db.Recno(), home == 3 ? 3u : 9u) << "the related area is where the pointer put it";
        ASSERT_TRUE(db.Select(1).ok());
      }
    }
    // A stop after the second record.
    int calls = 0;
    ASSERT_TRUE(db.ScanInOrder([&](std::uint32_t, std::string_view) { return ++calls < 2; }).ok());
    EXPECT_EQ(calls, std::min<int>(2, static_cast<int>(walked.size())));
  }
}

// An order that jumps across the table reads every record right, also those
// outside the read-ahead window, and records written before the scan.
TEST(WorkAreaMove, ScanInOrderReadsRecordsFarApartInIndexOrder) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  TableBuilder b(fs, "/d/wide.dbf");
  b.Field("NUM", 'N', 4).Field("NAME", 'C', 200);
  constexpr int kRecords = 700;  // 205-byte records: three read blocks
  for (int i = 1; i <= kRecords; ++i) {
    // Keys interleave the start and the end of the table.
    const int key = i % 2 == 1 ? i : kRecords + 1 - i;
    b.Row({std::to_string(i), "K" + std::to_string(10000 + key)});
  }
  ASSERT_TRUE(b.Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/wide.dbf").ok());
  ASSERT_TRUE(db.IndexOn("name", "/d/wide_nm").ok());
  ASSERT_TRUE(db.Goto(350).ok());
  ASSERT_TRUE(db.ReplaceStr("NAME", "K00000 first now").ok());
  const std::vector<std::uint32_t> order = Walk(db);
  ASSERT_EQ(order.size(), static_cast<std::size_t>(kRecords));
  EXPECT_EQ(order.front(), 350u);
  std::vector<std::string> expected;
  for (std::uint32_t r : order) {
    ASSERT_TRUE(db.Goto(r).ok());
    expected.emplace_back(db.RecordBytes());
  }
  ASSERT_TRUE(db.Goto(1).ok());
  std::vector<std::uint32_t> seen;
  std::vector<std::string> bytes_seen;
  ASSERT_TRUE(db.ScanInOrder([&](std::uint32_t r, std::string_view bytes) {
                  seen.push_back(r);
                  bytes_seen.emplace_back(bytes);
                  return true;
                }).ok());
  EXPECT_EQ(seen, order);
  EXPECT_EQ(bytes_seen, expected);
  EXPECT_EQ(db.Recno(), 1u);
}

}  // namespace
}  // namespace xbase
