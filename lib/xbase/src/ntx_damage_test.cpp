// Damaged index files give Corruption naming the file and are never written;
// a failed INDEX ON (any write, the sync or the rename failing, or a crash at
// any step) leaves the old file whole.
#include <gtest/gtest.h>

#include <functional>

#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "ntx_format.h"
#include "ntx_test_util.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

// Stores the low byte first and overwrites in place, so o + 1 must lie inside the string.
void Put16(std::string& b, std::size_t o, std::uint16_t v) {
  b[o] = static_cast<char>(v & 0xFF);
  b[o + 1] = static_cast<char>(v >> 8);
}
void Put32(std::string& b, std::size_t o, std::uint32_t v) {
  Put16(b, o, static_cast<std::uint16_t>(v));
  Put16(b, o + 2, static_cast<std::uint16_t>(v >> 16));
}
// Counterpart of Put32, gathering from the highest byte down to the lowest. The unsigned cast
// stops a byte of 0x80 or more from being sign-extended over the bits gathered so far.
std::uint32_t Get32(const std::string& b, std::size_t o) {
  std::uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(b[o + i]);
  return v;
}

// Record numbers run 1..n while the keys come out of order: with n = 300, record 1 gets "Food
// 1000", record 2 "Food 1037" and record 10 "Food 1033". 37 shares no factor with 300, so no key
// repeats; an n divisible by 37 would give duplicates.
std::vector<NtxEntry> Entries(int n) {
  std::vector<NtxEntry> out;
  for (int i = 0; i < n; ++i) out.push_back({"Food " + std::to_string(1000 + (i * 37) % n), static_cast<std::uint32_t>(i + 1)});
  return out;
}

// A two-level index of 300 keys of 20 bytes (32 a page): leaves at 1024 ..,
// the root last.
std::string GoodFile() {
  MemFileSystem fs;
  Result<std::unique_ptr<NtxIndex>> idx =
      NtxIndex::Create(fs, "/g.ntx", NtxSpec{"NAME", 20, 0, false, false, ""}, Entries(300));
  EXPECT_TRUE(idx.ok());
  idx->reset();
  return *fs.FileContents("/g.ntx");
}

// One way to spoil the bytes that GoodFile returns. `what` also becomes the test's name, so two
// entries must still differ once their punctuation is turned into underscores.
struct Damage {
  const char* what;
  std::function<void(std::string&)> apply;
};

std::uint32_t Root(const std::string& f) { return Get32(f, 4); }
// The offset table entry i of the page at `page`.
std::size_t Slot(const std::string& f, std::uint32_t page, int i) {
  // The table follows the two-byte key count, two bytes an entry. The result counts from the start
  // of the page, so callers add the page's offset to reach the item.
  return static_cast<unsigned char>(f[page + 2 + 2 * i]) | (static_cast<unsigned char>(f[page + 3 + 2 * i]) << 8);
}

// An item is a four-byte child link, a four-byte record number and the key, 28 bytes here. A key
// size of 0 is paired with an item size of 8 so that the two still agree. Cutting the last leaf
// moves the root down a page, so the header is changed to match, and the root's link to that leaf
// now leads to the root itself.
const Damage kDamages[] = {
    {"signature", [](std::string& f) { Put16(f, 0, 9); }},
    {"item size", [](std::string& f) { Put16(f, 12, 29); }},
    {"zero key size", [](std::string& f) { Put16(f, 14, 0); Put16(f, 12, 8); }},
    {"too many keys a page", [](std::string& f) { Put16(f, 18, 200); }},
    {"root outside", [](std::string& f) { Put32(f, 4, 1u << 30); }},
    {"root not on a page", [](std::string& f) { Put32(f, 4, Root(f) + 10); }},
    {"root is the header", [](std::string& f) { Put32(f, 4, 0); }},
    {"short header", [](std::string& f) { f.resize(600); }},
    {"last leaf cut off", [](std::string& f) { f.erase(Root(f) - 1024, 1024); Put32(f, 4, Root(f) - 1024); }},
    {"key count above max", [](std::string& f) { Put16(f, 1024, 33); }},
    {"root key count above max", [](std::string& f) { Put16(f, Root(f), 0xFFFF); }},
    {"item offset outside page", [](std::string& f) { Put16(f, 1024 + 2, 1020); }},
    {"item offset in the table", [](std::string& f) { Put16(f, 1024 + 2 * 5, 2); }},
    {"child outside file", [](std::string& f) { Put32(f, Root(f) + Slot(f, Root(f), 0), 1u << 28); }},
    {"child is the root (cycle)", [](std::string& f) { Put32(f, Root(f) + Slot(f, Root(f), 1), Root(f)); }},
    {"child is the header", [](std::string& f) { Put32(f, Root(f) + Slot(f, Root(f), 2), 0); }},
    {"two links to one leaf", [](std::string& f) { Put32(f, Root(f) + Slot(f, Root(f), 1), 1024); }},
    {"leaf with a child", [](std::string& f) { Put32(f, 2048 + Slot(f, 2048, 3), 1024); }},
    {"keys out of order", [](std::string& f) {
       const std::size_t a = 1024 + Slot(f, 1024, 0), b = 1024 + Slot(f, 1024, 9);
       // Bytes 8 to 27 of an item are its key. The child links and record numbers stay put, so the
       // order of the keys is the only thing that breaks.
       for (std::size_t i = 8; i < 28; ++i) std::swap(f[a + i], f[b + i]);
     }},
};

class NtxDamage : public ::testing::TestWithParam<Damage> {};

TEST_P(NtxDamage, CorruptionNamingTheFileAndNoWrite) {
  std::string bytes = GoodFile();
  GetParam().apply(bytes);
  MemFileSystem fs;
  fs.SetFile("/data/MENU.NTX", bytes);

  // An open for writing must find the damage before it hands out an index, even when it sits in a
  // leaf.
  Result<std::unique_ptr<NtxIndex>> w = NtxIndex::Open(fs, "/data/MENU.NTX", true);
  ASSERT_FALSE(w.ok()) << GetParam().what;
  EXPECT_TRUE(w.status().IsCorruption()) << w.status().ToString();
  EXPECT_NE(w.status().message().find("/data/MENU.NTX"), std::string::npos) << w.status().ToString();

  // Read-only, the damage is met as the pages are read: every move either
  // works or reports Corruption, and no move crashes.
  Result<std::unique_ptr<NtxIndex>> r = NtxIndex::Open(fs, "/data/MENU.NTX", false);
  // A read-only open may let damage pass that the header does not reveal, so both outcomes are
  // accepted here.
  if (r.ok()) {
    NtxCursor c(**r);
    auto ok_or_corrupt = [](const Status& s) { return s.ok() || s.IsCorruption(); };
    Status s = c.First();
    // 400 is above the 300 entries of the good file, so a loop in the links cannot keep the test
    // running, yet a full walk still fits.
    for (int i = 0; i < 400 && s.ok() && c.valid(); ++i) s = c.Next();
    EXPECT_TRUE(ok_or_corrupt(s)) << s.ToString();
    s = c.Last();
    for (int i = 0; i < 400 && s.ok() && c.valid(); ++i) s = c.Prev();
    EXPECT_TRUE(ok_or_corrupt(s)) << s.ToString();
    EXPECT_TRUE(ok_or_corrupt((*r)->WalkInOrder([](std::uint32_t) { return true; })));
    // The seek reads only the pages on its way down, so damage elsewhere lets it succeed.
    Result<bool> f = c.Seek("Food 1150");
    EXPECT_TRUE(f.ok() || f.status().IsCorruption());
    // The moves above may miss the damage; Verify may not, whichever case is run.
    Result<std::uint64_t> v = (*r)->Verify();
    EXPECT_TRUE(v.status().IsCorruption()) << GetParam().what;
    EXPECT_FALSE((*r)->Insert("Food 1150", 999).ok());
  } else {
    EXPECT_TRUE(r.status().IsCorruption()) << r.status().ToString();
  }
  EXPECT_EQ(*fs.FileContents("/data/MENU.NTX"), bytes) << "a damaged file was written";
}

INSTANTIATE_TEST_SUITE_P(Damages, NtxDamage, ::testing::ValuesIn(kDamages),
                         [](const ::testing::TestParamInfo<Damage>& param) {
                           std::string name = param.param.what;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

TEST(NtxOpen, MissingFileIsNotFoundAndLockedFileIsLocked) {
  MemFileSystem fs;
  EXPECT_TRUE(NtxIndex::Open(fs, "/none.ntx", false).status().IsNotFound());
  fs.SetFile("/g.ntx", GoodFile());
  Result<std::unique_ptr<NtxIndex>> first = NtxIndex::Open(fs, "/g.ntx", true);
  ASSERT_TRUE(first.ok());
  EXPECT_TRUE(NtxIndex::Open(fs, "/g.ntx", true).status().IsLocked());
}

TEST(NtxOpen, ReadOnlyRefusesChanges) {
  MemFileSystem fs;
  fs.SetFile("/g.ntx", GoodFile());
  Result<std::unique_ptr<NtxIndex>> r = NtxIndex::Open(fs, "/g.ntx", false);
  ASSERT_TRUE(r.ok());
  EXPECT_TRUE((*r)->Insert("x", 1).IsInvalidArgument());
  // This entry is in the file, so the refusal comes from the read-only mode and not from a missing
  // key.
  EXPECT_TRUE((*r)->Remove("Food 1000", 1).IsInvalidArgument());
}

// An old file keeps its header's form: the legacy menu index (key size 9)
// takes new keys cut to 9 bytes and stays readable the old way.
TEST(NtxOpen, LegacyFileIsMaintainedInItsForm) {
  MemFileSystem fs;
  fs.SetFile("/MDATE.NTX", ntx_test::Fixture("legacy/MDATE.NTX"));
  Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(fs, "/MDATE.NTX", true);
  ASSERT_TRUE(idx.ok()) << idx.status().ToString();
  ASSERT_TRUE((*idx)->Insert("1992122112", 7).ok());  // order 12: cut to "199212211"
  // Records 2 and 4 share this key, so the record number decides which one goes. Record 4 stays,
  // and the new record 7 follows it.
  ASSERT_TRUE((*idx)->Remove("199212211", 2).ok());
  idx->reset();
  const std::string bytes = *fs.FileContents("/MDATE.NTX");
  Result<NtxHeader> h = DecodeNtxHeader(bytes.substr(0, 1024), "m", bytes.size());
  ASSERT_TRUE(h.ok());
  EXPECT_EQ(h->key_size, 9);
  EXPECT_EQ(h->max_keys, 52);
  EXPECT_EQ(h->key_expr, "(dtos(date)+alltrim(str(order)))");
  const ntx_test::Walk want = {{"        0", 1}, {"199212211", 4}, {"199212211", 7},
                               {"199212212", 3}, {"199212221", 5}, {"199212241", 6}};
  EXPECT_EQ(ntx_test::CheckOurFile(bytes), want);
}

TEST(NtxCreate, RejectsBadSpecs) {
  MemFileSystem fs;
  EXPECT_TRUE(NtxIndex::Create(fs, "/a.ntx", NtxSpec{"x", 0, 0, false, false, ""}, {}).status().IsInvalidArgument());
  EXPECT_TRUE(NtxIndex::Create(fs, "/a.ntx", NtxSpec{"x", 251, 0, false, false, ""}, {}).status().IsInvalidArgument());
  EXPECT_TRUE(NtxIndex::Create(fs, "/a.ntx", NtxSpec{std::string(256, 'x'), 10, 0, false, false, ""}, {})
                  .status()
                  .IsInvalidArgument());
  EXPECT_FALSE(fs.Exists("/a.ntx"));
}

// INDEX ON over an old file, failing each write in turn, then the sync and
// the rename: the old file stays whole and no temporary file is left; once
// nothing fails, the new file is complete.
TEST(NtxCreate, FailureAtAnyStepLeavesTheOldFileWhole) {
  MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/sys").ok());
  const std::string old_bytes = GoodFile();
  mem.SetFile("/sys/ITEMNO.NTX", old_bytes);
  const NtxSpec spec{"itemno", 4, 0, false, false, ""};
  std::vector<NtxEntry> entries;
  // 7919 shares no factor with 5000, so the keys are the numbers from 1000 to 5999 in scattered
  // order, each once: record 1 gets 3919, record 2 gets 1838.
  for (std::uint32_t r = 1; r <= 5000; ++r) entries.push_back({std::to_string(1000 + r * 7919 % 5000), r});

  FaultyFileSystem fs(mem);
  // Looks at the file system beneath the faulty one, so the planned failures cannot disturb the
  // check.
  auto old_intact = [&](const std::string& why) {
    EXPECT_EQ(*mem.FileContents("/sys/ITEMNO.NTX"), old_bytes) << why;
    EXPECT_FALSE(mem.Exists("/sys/ITEMNO.NTX.tmp")) << why;
  };
  int failures = 0;
  // The loop needs no upper limit: once n is above the number of writes a build makes, nothing
  // fails and Create succeeds.
  for (int n = 1;; ++n) {
    fs.FailWrite(n);
    Result<std::unique_ptr<NtxIndex>> r = NtxIndex::Create(fs, "/sys/ITEMNO.NTX", spec, entries);
    if (r.ok()) break;
    ++failures;
    old_intact("write " + std::to_string(n));
  }
  EXPECT_GT(failures, 1);
  // The build that ended the loop replaced the old file, so it is put back for the next two
  // failures.
  mem.SetFile("/sys/ITEMNO.NTX", old_bytes);
  for (int step = 0; step < 2; ++step) {
    fs.ClearFaults();
    if (step == 0) fs.FailSync(1); else fs.FailRename(1);
    EXPECT_FALSE(NtxIndex::Create(fs, "/sys/ITEMNO.NTX", spec, entries).ok());
    old_intact(step == 0 ? "sync" : "rename");
  }
  fs.ClearFaults();
  Result<std::unique_ptr<NtxIndex>> r = NtxIndex::Create(fs, "/sys/ITEMNO.NTX", spec, entries);
  ASSERT_TRUE(r.ok());
  EXPECT_EQ(ntx_test::Forward(**r).size(), 5000u);
}

// A crash after any step of INDEX ON: afterwards the file is the old one or
// the new one, each whole.
TEST(NtxCreate, CrashAtAnyStepLeavesOldOrNew) {
  const std::string old_bytes = GoodFile();
  const NtxSpec spec{"itemno", 4, 0, false, false, ""};
  std::vector<NtxEntry> entries;
  // Gives the keys 1000 to 2999 once each; the last record wraps round to 1000.
  for (std::uint32_t r = 1; r <= 2000; ++r) entries.push_back({std::to_string(1000 + r % 2000), r});
  bool saw_new = false;
  for (int n = 0; n < 200 && !saw_new; ++n) {
    MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/sys").ok());
    mem.SetFile("/sys/ITEMNO.NTX", old_bytes);
    {
      FaultyFileSystem fs(mem);
      ASSERT_TRUE(fs.SyncDir("/sys").ok());
      fs.CrashAfter(n);
      Result<std::unique_ptr<NtxIndex>> r = NtxIndex::Create(fs, "/sys/ITEMNO.NTX", spec, entries);
      r = Status::IOError("closed");  // close before the crash
      ASSERT_TRUE(fs.DropUnsyncedData().ok());
    }
    const std::string now = *mem.FileContents("/sys/ITEMNO.NTX");
    if (now == old_bytes) continue;
    saw_new = true;
    mem.SetFile("/check.ntx", now);
    // Opened for writing, since that open refuses damage which a read-only one may let through.
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(mem, "/check.ntx", true);
    ASSERT_TRUE(idx.ok()) << "after " << n << " steps: " << idx.status().ToString();
    EXPECT_EQ(ntx_test::Forward(**idx).size(), 2000u);
  }
  // Without this, a build that never got as far as replacing the old file would pass every round.
  EXPECT_TRUE(saw_new);
}

}  // namespace
}  // namespace xbase
