// Damaged and foreign files: build a good table, corrupt it, check that it
// opens with a clear error naming the file (and is left untouched), or reads
// what is sound.
#include <gtest/gtest.h>

#include <functional>

#include "mem_file_system.h"
#include "table_builder.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {
namespace {

// The lower-case extension matters: MemoPathFor answers "dbt" for "dbf", so kMemo is the file that
// Table::Open looks for.
constexpr char kTable[] = "/d/food.dbf";
constexpr char kMemo[] = "/d/food.dbt";

// A test calls Load to copy both files into bytes_, damages the copies with the verbs, and calls
// Store to write them back. Nothing reaches fs_ before Store, so a verb used after it has no
// effect on what Table::Open reads.
class DamageTest : public ::testing::Test {
 public:  // the verbs are used by the table of damages below
  // Build: three records with memos.  Header 32 + 3 * 32 + 2 = 130 bytes,
  // records of 1 + 10 + 5 + 10 = 26 bytes.
  void SetUp() override {
    // The table of damages calls SetUp again for each case, so MakeDir and Build must also succeed
    // over what an earlier call left behind.
    ASSERT_TRUE(fs_.MakeDir("/d").ok());
    // Within a record NAME starts at byte 1, QTY at 11 and NOTES at 16. The whole file is 130 + 3
    // * 26 + 1 = 209 bytes. The two memos take blocks 1 and 2 of the memo file; the third record
    // has none.
    ASSERT_TRUE(TableBuilder(fs_, kTable)
                    .Field("NAME", 'C', 10)
                    .Field("QTY", 'N', 5, 1)
                    .Field("NOTES", 'M', 10)
                    .Row({"one", "1", "first memo"})
                    .Row({"two", "2", "second memo"})
                    .Row({"three", "3", ""})
                    .Build()
                    .ok());
  }

  // Corrupt verbs.
  std::string& Dbf() { return bytes_[kTable]; }
  void Load() {
    bytes_[kTable] = *fs_.FileContents(kTable);
    bytes_[kMemo] = *fs_.FileContents(kMemo);
  }
  void Store() {
    for (auto& [path, b] : bytes_) fs_.SetFile(path, b);
  }
  // The offset must lie inside the loaded bytes, since indexing does not grow the string.
  void SetByte(const char* path, std::size_t at, char v) { bytes_[path][at] = v; }
  // Low byte first, as in the header: 60000 is 0xEA60 and is stored as 60 EA.
  void SetU16(std::size_t at, unsigned v) {
    Dbf()[at] = static_cast<char>(v & 0xFF);
    Dbf()[at + 1] = static_cast<char>(v >> 8);
  }
  void SetU32(std::size_t at, unsigned v) {
    // Writes the low byte first: 1000 is 0x3E8 and is stored as E8 03 00 00.
    for (int i = 0; i < 4; ++i) Dbf()[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
  }
  void ShrinkTo(const char* path, std::size_t size) { bytes_[path].resize(size); }

  MemFileSystem fs_;
  // File contents by path. After Store they also serve as the expected contents when a test checks
  // that a file was left untouched.
  std::map<std::string, std::string> bytes_;
};

struct Damage {
  const char* what;
  std::function<void(DamageTest&)> corrupt;
  Status::Code code;
  const char* names;  // the file the message must name
};

TEST_F(DamageTest, BadHeadersFailToOpenNamingTheFileAndAreNotWritten) {
  // Each row is meant to trip one check in Load. Header length 40 is below the minimum of 32 + 32
  // + 1 = 65, while 60000 is beyond the 209-byte file. With 100, two descriptors fit and the
  // third, at 96, would end at 128. Cutting the last record leaves 62 data bytes, so 2 whole
  // records against a count of 3.
  const Damage cases[] = {
      {"too short", [](DamageTest& t) { t.ShrinkTo(kTable, 20); }, Status::Code::kCorruption, kTable},
      {"empty file", [](DamageTest& t) { t.ShrinkTo(kTable, 0); }, Status::Code::kCorruption, kTable},
      {"dBASE IV version", [](DamageTest& t) { t.SetByte(kTable, 0, '\x8B'); }, Status::Code::kCorruption, kTable},
      {"FoxPro version", [](DamageTest& t) { t.SetByte(kTable, 0, '\x30'); }, Status::Code::kCorruption, kTable},
      {"header length too small", [](DamageTest& t) { t.SetU16(8, 40); }, Status::Code::kCorruption, kTable},
      {"header length past the end", [](DamageTest& t) { t.SetU16(8, 60000); }, Status::Code::kCorruption, kTable},
      {"header length cuts the fields", [](DamageTest& t) { t.SetU16(8, 100); }, Status::Code::kCorruption, kTable},
      {"record length disagrees", [](DamageTest& t) { t.SetU16(10, 27); }, Status::Code::kCorruption, kTable},
      {"no end of the field list",
       [](DamageTest& t) {
         // Byte 128 = 32 + 3 * 32 holds the 0x0D. Without it Load takes what follows for a fourth
         // descriptor, which would end at 160, past the header length of 130.
         t.SetByte(kTable, 128, 'X');
         t.SetByte(kTable, 129, 'Y');
       },
       Status::Code::kCorruption, kTable},
      {"no fields", [](DamageTest& t) { t.SetByte(kTable, 32, '\x0D'); }, Status::Code::kCorruption, kTable},
      {"unknown field type", [](DamageTest& t) { t.SetByte(kTable, 32 + 32 + 11, 'F'); }, Status::Code::kCorruption, kTable},
      {"memo field of 8 bytes", [](DamageTest& t) { t.SetByte(kTable, 32 + 64 + 16, 8); }, Status::Code::kCorruption, kTable},
      {"empty field name", [](DamageTest& t) { t.SetByte(kTable, 32, '\0'); }, Status::Code::kCorruption, kTable},
      {"count beyond the file", [](DamageTest& t) { t.SetU32(4, 1000); }, Status::Code::kCorruption, kTable},
      {"last record cut short", [](DamageTest& t) { t.ShrinkTo(kTable, 130 + 2 * 26 + 10); }, Status::Code::kCorruption, kTable},
      {"memo file too short", [](DamageTest& t) { t.ShrinkTo(kMemo, 2); }, Status::Code::kCorruption, kMemo},
  };
  for (const Damage& d : cases) {
    SCOPED_TRACE(d.what);
    // Rebuilds sound files so that damage does not add up from case to case; Load must follow,
    // because bytes_ still holds the previous case.
    SetUp();
    Load();
    d.corrupt(*this);
    Store();
    auto t = Table::Open(fs_, kTable);
    ASSERT_FALSE(t.ok());
    EXPECT_EQ(t.status().code(), d.code) << t.status().ToString();
    EXPECT_NE(t.status().message().find(d.names), std::string::npos) << t.status().ToString();
    // A failed open must not have written to either file.
    EXPECT_EQ(*fs_.FileContents(kTable), bytes_[kTable]);
    EXPECT_EQ(*fs_.FileContents(kMemo), bytes_[kMemo]);
  }
}

// The same damage makes a read-write open fail. Opened for reading only, Load lowers the count to
// the whole records present: 62 / 26 = 2.
TEST_F(DamageTest, ReadOnlyOpenReadsTheWholeRecordsOfAnOvercountedTable) {
  Load();
  SetU32(4, 1000);
  ShrinkTo(kTable, 130 + 2 * 26 + 10);  // record 3 cut short, no end byte
  Store();
  auto t = Table::Open(fs_, kTable, {.read_only = true});
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  EXPECT_EQ((*t)->record_count(), 2u);
  ASSERT_TRUE((*t)->Goto(2).ok());
  // GetString keeps the blank padding, so the full ten bytes are compared.
  EXPECT_EQ((*t)->GetString(0), "two       ");
}

TEST_F(DamageTest, MissingEndByteIsToleratedAndRestoredByTheNextAppend) {
  Load();
  ShrinkTo(kTable, 130 + 3 * 26);
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  ASSERT_TRUE((*t)->Goto(3).ok());
  EXPECT_EQ((*t)->GetString(0), "three     ");
  // The append starts at 130 + 3 * 26 = 208, where the end byte would have been, and writes 26
  // blanks and a new 0x1A.
  ASSERT_TRUE((*t)->AppendBlank().ok());
  const std::string after = *fs_.FileContents(kTable);
  EXPECT_EQ(after.size(), 130u + 4 * 26 + 1);
  EXPECT_EQ(after.back(), '\x1A');
}

TEST_F(DamageTest, ARecordTheHeaderDoesNotCountIsOverwrittenByTheNextAppend) {
  // A crash after an append's record and before its count leaves this.
  Load();
  Dbf().pop_back();
  // The stray record is a full 26 bytes: flag, 10 of NAME, 5 of QTY and 10 of NOTES. The file
  // grows to 239 bytes, and AppendBlank, whose new end is 235, has to truncate the last four.
  Dbf() += " stray     99999         9\x1A" + std::string("junk");
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok());
  EXPECT_EQ((*t)->record_count(), 3u);
  ASSERT_TRUE((*t)->AppendBlank().ok());
  EXPECT_EQ((*t)->GetString(0), std::string(10, ' '));
  const std::string after = *fs_.FileContents(kTable);
  EXPECT_EQ(after.size(), 130u + 4 * 26 + 1);
  EXPECT_EQ(after.substr(130 + 3 * 26), std::string(26, ' ') + "\x1A");
}

TEST_F(DamageTest, BadMemoPointersFailOnlyTheirRead) {
  Load();
  // The 15 skips NAME and QTY, after 1 for the deletion flag.
  const std::size_t rec1_memo = 130 + 1 + 15, rec2_memo = 130 + 26 + 1 + 15;
  Dbf().replace(rec1_memo, 10, "       999");  // beyond the memo file
  Dbf().replace(rec2_memo, 10, "     12ab ");  // not a number
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  std::string text = "stale";
  // Open leaves the table on record 1. Its pointer 999 is a valid number, so the error comes from
  // the memo file and names that file. ReadMemo clears its output first, which is why "stale" is
  // gone.
  Status s = (*t)->ReadMemo(2, &text);
  EXPECT_TRUE(s.IsCorruption());
  EXPECT_NE(s.message().find(kMemo), std::string::npos) << s.ToString();
  EXPECT_EQ(text, "");
  ASSERT_TRUE((*t)->Goto(2).ok());
  // MemoBlock gives 0 at the 'a'. The field is neither blank nor all zeros, so ReadMemo itself
  // reports the bad pointer and names the table.
  s = (*t)->ReadMemo(2, &text);
  EXPECT_TRUE(s.IsCorruption());
  EXPECT_NE(s.message().find(kTable), std::string::npos) << s.ToString();
  ASSERT_TRUE((*t)->Goto(3).ok());
  EXPECT_EQ((*t)->GetString(0), "three     ");
  // PACK will not drop a memo it cannot read.
  EXPECT_TRUE((*t)->Pack().IsCorruption());
  EXPECT_EQ(*fs_.FileContents(kTable), bytes_[kTable]);
}

TEST_F(DamageTest, AMemoWithoutItsEndMarkReadsToTheEndOfTheFile) {
  Load();
  std::string& dbt = bytes_[kMemo];
  ASSERT_EQ(dbt.substr(1024, 13), "second memo\x1A\x1A");
  // Cuts the file inside block 2, which starts at 2 * 512 = 1024, leaving six bytes of text and no
  // end mark.
  dbt.resize(1024 + 6);
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok());
  ASSERT_TRUE((*t)->Goto(2).ok());
  std::string text;
  ASSERT_TRUE((*t)->ReadMemo(2, &text).ok());
  EXPECT_EQ(text, "second");
}

TEST_F(DamageTest, AMemoHeaderBehindTheDataNeverLetsAnAppendOverwriteAMemo) {
  Load();
  // The first four bytes hold the next free block, low byte first. A value of 1 points at the
  // block of "first memo".
  bytes_[kMemo].replace(0, 4, std::string("\x01\x00\x00\x00", 4));
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok());
  // Blocks 1 and 2 are in use, so opening must arrive at 3 despite the header; the append below
  // then lands on block 3 and the first memo survives.
  EXPECT_EQ((*t)->TEST_memo()->next_free(), 3u);
  ASSERT_TRUE((*t)->Goto(3).ok());
  ASSERT_TRUE((*t)->SetMemo(2, "third").ok());
  EXPECT_EQ((*t)->MemoBlock(2), 3u);
  ASSERT_TRUE((*t)->Goto(1).ok());
  std::string text;
  ASSERT_TRUE((*t)->ReadMemo(2, &text).ok());
  EXPECT_EQ(text, "first memo");
}

TEST_F(DamageTest, ForeignButSoundHeadersOpen) {
  // A descriptor list ended by 0x0D alone (no 0x00), lower-case names and
  // types, and a header padded beyond the descriptors all read.
  Load();
  std::string& b = Dbf();
  b[32] = 'n';
  b[32 + 11] = 'c';
  // Bytes 0 to 128 end with the 0x0D. Eight zeros replace the single 0x00, so the records move
  // from 130 to 129 + 8 = 137, and the header length has to follow.
  std::string padded = b.substr(0, 129) + std::string(8, '\0') + b.substr(130);
  b = padded;
  SetU16(8, 137);
  Store();
  auto t = Table::Open(fs_, kTable);
  ASSERT_TRUE(t.ok()) << t.status().ToString();
  EXPECT_EQ((*t)->field(0).name, "NAME");
  EXPECT_EQ((*t)->field(0).type, 'C');
  ASSERT_TRUE((*t)->Goto(2).ok());
  // Reading record 2 correctly shows that records are located by the header length and not by the
  // end of the descriptors.
  EXPECT_EQ((*t)->GetNumber(1), 2);
  std::string text;
  ASSERT_TRUE((*t)->ReadMemo(2, &text).ok());
  EXPECT_EQ(text, "second memo");
}

}  // namespace
}  // namespace xbase
