// Scratch files: what a start-up clears of what killed runs left, what it
// leaves (a running copy's scratch files, a user's files of look-alike
// names), and a scratch name's life from reservation to removal.
#include "data/scratch_table.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <set>
#include <string>

#include "core/session_testing.h"
#include "data/dir_contents_testing.h"
#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "mem_file_system.h"
#include "temp_dir.h"
#include "xbase/file_system.h"
#include "ui/error_report.h"

namespace pantrix {
namespace {

class ScratchTableTest : public ::testing::Test {
 protected:
  ScratchTableTest() { (void)mem_.MakeDir("/FOOD"); }
  std::set<std::string> Files() {
    auto names = mem_.List("/FOOD");
    return std::set<std::string>(names->begin(), names->end());
  }
  void Put(const std::set<std::string>& names) {
    for (const std::string& n : names) mem_.SetFile("/FOOD/" + n, "x");
  }
  xbase::MemFileSystem mem_;
  testing::TestSession t_{mem_, "/FOOD"};
  Session& s_ = t_.s;
};

TEST_F(ScratchTableTest, StartUpClearsLeftStemsOnly) {
  struct Case {
    const char* what;
    std::set<std::string> before;
    std::set<std::string> after;
  };
  const Case cases[] = {
      {"a killed run's stem, scratch of older versions' engine in it too",
       {"PX00A1FF.$$$", "PX00A1FF.DBF", "PX00A1FF.DBF.tmp", "PX00A1FF.DBT", "PX00A1FF.NTX.tmp"},
       {}},
      {"a stem of several tables: their files, memo, indexes and index-build runs",
       {"PX00B2C3.$$$", "PX00B2C3.MASSHOP.DBF", "PX00B2C3.ITEMNO.NTX", "PX00B2C3.USRSHOP.DBF",
        "PX00B2C3.UITEM.NTX.run0", "PX00B2C3.RECIPES.DBT", "PX00B2C3.3FA9C01B.DBF"},
       {}},
      {"a marker alone", {"PX123456.$$$"}, {}},
      {"a marker in lower case", {"px0abcde.$$$", "px0abcde.dbf"}, {}},
      {"a user's recipe file of a scratch-like name, no marker",
       {"PX0A1B2C.DBF", "PX0A1B2C.DBT", "PX0A1B2C.NTX"},
       {"PX0A1B2C.DBF", "PX0A1B2C.DBT", "PX0A1B2C.NTX"}},
      {"a marker-like name that is not one",
       {"PXZZZZZZ.$$$", "PXZZZZZZ.DBF", "PX12345.$$$", "PX1234567.$$$"},
       {"PXZZZZZZ.$$$", "PXZZZZZZ.DBF", "PX12345.$$$", "PX1234567.$$$"}},
      {"another stem and the system's files stay",
       {"PX000001.$$$", "PX000001.DBF", "PX0000011.DBF", "PX000002.DBF", "AISLE.DBF",
        "ASLE.NTX.tmp"},
       {"PX0000011.DBF", "PX000002.DBF", "AISLE.DBF", "ASLE.NTX.tmp"}},
      {"files named like the scratch files of older versions stay",
       {"MASSHOP.DBF", "MASSHOP.DBF.new", "MASSHOP.DBF.tmp", "RECIPES.DBT.new", "ITEMNO.NTX.tmp",
        "ITEMNO.NTX.new", "SYSPARM.MEM.tmp", "SYSPARM.MEM"},
       {"MASSHOP.DBF", "MASSHOP.DBF.new", "MASSHOP.DBF.tmp", "RECIPES.DBT.new", "ITEMNO.NTX.tmp",
        "ITEMNO.NTX.new", "SYSPARM.MEM.tmp", "SYSPARM.MEM"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : Files()) ASSERT_TRUE(mem_.Remove("/FOOD/" + n).ok());
    Put(c.before);
    RemoveLeftScratch(s_, "C:\\FOOD");
    EXPECT_EQ(Files(), c.after);
  }
}

// A marker holding a Commit's list: a whole list of the stem's own files is
// finished; a cut list, or one that names files outside the stem or outside
// the directory, moves nothing, and the stem's files go as scratch.
TEST_F(ScratchTableTest, AStoppedCommitIsFinishedFromAWholeListOfItsStemOnly) {
  struct Case {
    const char* what;
    std::string list;
    std::set<std::string> before;
    std::set<std::string> after;
  };
  const Case cases[] = {
      {"renames still to do, the memo file already moved",
       "PX00BEEF.DBT\tSOUPS.DBT\nPX00BEEF.NTX\tSOUPS.NTX\nPX00BEEF.DBF\tSOUPS.DBF\nend\n",
       {"SOUPS.DBT", "PX00BEEF.NTX", "PX00BEEF.DBF"},
       {"SOUPS.DBT", "SOUPS.NTX", "SOUPS.DBF"}},
      {"a list cut short", "PX00BEEF.NTX\tSOUPS.NTX\nPX00BEEF.DBF\tSOU",
       {"PX00BEEF.NTX", "PX00BEEF.DBF"},
       {}},
      {"a list moving a file that is not of the stem",
       "PX00BEEF.DBF\tSOUPS.DBF\nAISLE.DBF\tMENU.DBF\nend\n",
       {"PX00BEEF.DBF", "AISLE.DBF", "MENU.DBF"},
       {"AISLE.DBF", "MENU.DBF"}},
      {"a list moving a file out of the directory", "PX00BEEF.DBF\t..\\SOUPS.DBF\nend\n",
       {"PX00BEEF.DBF"},
       {}},
      {"a file taken into the stem goes with it",
       "PX00BEEF.DBF\tMENU.DBF\nSOUPS.DBF\tPX00BEEF.OLD\nend\n",
       {"PX00BEEF.DBF", "SOUPS.DBF"},
       {"MENU.DBF"}},
      {"a list between two names outside the stem", "SOUPS.DBF\tMENU.DBF\nend\n",
       {"SOUPS.DBF"},
       {"SOUPS.DBF"}},
      {"a list following a lead marker that is not there", "follow\tC:\\FOOD\\PX00CAFE.$$$\nPX00BEEF.DBF\tSOUPS.DBF\nend\n",
       {"PX00BEEF.DBF"},
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : Files()) ASSERT_TRUE(mem_.Remove("/FOOD/" + n).ok());
    (void)mem_.Remove("/SOUPS.DBF");
    Put(c.before);
    mem_.SetFile("/FOOD/PX00BEEF.$$$", c.list);
    RemoveLeftScratch(s_, "C:\\FOOD");
    EXPECT_EQ(Files(), c.after);
    EXPECT_FALSE(mem_.Exists("/SOUPS.DBF"));
  }
}

// CommitWith stopped after each changing operation in turn (killed, or the
// power cut there), its two stems in one directory or in two: the next
// start, whichever directory it clears first, leaves both directories as
// they were or as the whole commit leaves them -- new A.DAT in /FOOD, new
// B.DAT beside the other stem, C.DAT gone -- and no scratch file.
TEST(ScratchCommitWith, StoppedAnywhereTheStartFinishesBothOrNeither) {
  for (const bool apart : {false, true}) {
    for (const bool power_cut : {false, true}) {
      for (const bool other_first : {false, true}) {
        SCOPED_TRACE(std::string(apart ? "two directories" : "one directory") + (power_cut ? ", power cut" : ", killed") +
                     (other_first ? ", other directory cleared first" : ""));
        const std::string other_dir = apart ? "C:\\SYS" : "C:\\FOOD";
        auto prepare = [&](xbase::MemFileSystem& mem) {
          (void)mem.MakeDir("/FOOD");
          (void)mem.MakeDir("/SYS");
          mem.SetFile("/FOOD/A.DAT", "old a");
          mem.SetFile("/FOOD/C.DAT", "old c");
          mem.SetFile(apart ? "/SYS/B.DAT" : "/FOOD/B.DAT", "old b");
        };
        auto contents = [](xbase::MemFileSystem& mem) {
          std::map<std::string, std::string> all = testing::DirContents(mem, "/FOOD");
          for (auto& [name, bytes] : testing::DirContents(mem, "/SYS")) all["SYS/" + name] = bytes;
          return all;
        };
        xbase::MemFileSystem before_mem;
        prepare(before_mem);
        const auto before = contents(before_mem);
        std::map<std::string, std::string> after = before;
        after.erase("C.DAT");
        after["A.DAT"] = "new a";
        after[apart ? "SYS/B.DAT" : "B.DAT"] = "new b";

        int finished = 0, n = 0;
        for (;; ++n) {
          xbase::MemFileSystem mem;
          prepare(mem);
          xbase::FaultyFileSystem faulty(mem);
          faulty.CrashAfter(n);
          {
            testing::TestSession t(faulty, "/FOOD");
            t.keys().Type("NNNNNNNN");
            Session& s = t.s;
            auto put = [&](const std::string& path, const std::string& bytes) {
              auto file = Check(s, "TEST", s.fs.Open(path, xbase::OpenMode::kCreateExclusive));
              Check(s, "TEST", file->WriteAt(0, bytes));
            };
            try {
              ScratchTable a(s, "TEST", "C:\\FOOD\\A.DAT");
              ScratchTable b(s, "TEST", other_dir + "\\B.DAT");
              put(a.path(), "new a");
              put(b.path(), "new b");
              a.CommitWith("TEST", {{a.path(), "C:\\FOOD\\A.DAT"}, {"C:\\FOOD\\C.DAT", a.With(".OLD")}}, b,
                           {{b.path(), other_dir + "\\B.DAT"}});
              b.Erase();
              a.Erase();
            } catch (const ProgramEnd&) {
            }
          }
          const bool crashed = faulty.fault_hit();
          if (power_cut) {
            ASSERT_TRUE(faulty.DropUnsyncedData().ok());
          }
          faulty.ClearFaults();
          {
            testing::TestSession t(faulty, "/FOOD");
            RemoveLeftScratch(t.s, other_first ? other_dir : "C:\\FOOD");
            RemoveLeftScratch(t.s, other_first ? "C:\\FOOD" : other_dir);
          }
          const auto now = contents(mem);
          if (now == after) ++finished;
          std::string names;
          for (const auto& [name, bytes] : now) names += name + "=" + bytes.substr(0, 8) + " ";
          ASSERT_TRUE(now == before || now == after) << "stopped after operation " << n << ": " << names;
          if (!crashed) break;
        }
        EXPECT_GT(n, 8);
        EXPECT_GT(finished, 1);
      }
    }
  }
}

// A marker's name that is a link is no marker of ours: the start-up never
// opens it, so neither the list it points at is followed nor the file it
// points at written, and the files of its would-be stem stay as they are.
TEST(ScratchTableLinks, AMarkerNameThatIsALinkIsNeverFollowed) {
  xbase::FileSystem& host = xbase::HostFileSystem();
  xbase::ScopedTempDir data, outside;
  const std::string list = "PX00ABCD.DBF\tAISLE.DBF\nend\n";
  ASSERT_TRUE(xbase::WriteNewFile(host, outside.File("LIST"), list).ok());
  ASSERT_TRUE(xbase::WriteNewFile(host, data.File("AISLE.DBF"), "the user's aisles").ok());
  ASSERT_TRUE(xbase::WriteNewFile(host, data.File("PX00ABCD.DBF"), "planted").ok());
  ASSERT_EQ(::symlink(outside.File("LIST").c_str(), data.File("PX00ABCD.$$$").c_str()), 0);

  testing::TestSession t(host, data.path());
  RemoveLeftScratch(t.s, "C:\\" + t.dos.CURDIR());

  EXPECT_EQ(*xbase::ReadWholeFile(host, data.File("AISLE.DBF")), "the user's aisles");
  EXPECT_EQ(*xbase::ReadWholeFile(host, data.File("PX00ABCD.DBF")), "planted");
  EXPECT_EQ(*xbase::ReadWholeFile(host, outside.File("LIST")), list);
}

TEST_F(ScratchTableTest, ARunningCopysScratchIsLeftAlone) {
  // The running copy: its own session on the same disk.
  testing::TestSession other(mem_, "/FOOD");
  auto held = std::make_unique<ScratchTable>(other.s, "TEST", "C:\\FOOD\\AISLE.DBF");
  ASSERT_TRUE(other.db.Create(held->path()).ok());
  other.db.CloseArea();
  ASSERT_TRUE(other.db.Create(held->With(".NTX")).ok());  // any file of the stem
  other.db.CloseArea();
  const std::set<std::string> running = Files();
  ASSERT_EQ(running.size(), 3u);  // marker, .DBF, .NTX
  RemoveLeftScratch(s_, "C:\\FOOD");
  EXPECT_EQ(Files(), running);
  // Gone with its owner, files first and marker last.
  held.reset();
  EXPECT_EQ(Files(), std::set<std::string>{});
}

TEST_F(ScratchTableTest, ReservedBesideItsTargetAndNeverAFileThere) {
  Put({"AISLE.DBF"});
  ScratchTable a(s_, "TEST", "C:\\FOOD\\AISLE.DBF");
  ScratchTable b(s_, "TEST", "C:\\FOOD\\AISLE.DBF");
  EXPECT_TRUE(a.path().starts_with("C:\\FOOD\\PX")) << a.path();
  EXPECT_TRUE(a.path().ends_with(".DBF")) << a.path();
  EXPECT_EQ(a.With(".NTX"), a.path().substr(0, a.path().size() - 4) + ".NTX");
  EXPECT_NE(a.path(), b.path());
  // Only the markers are made at reservation.
  EXPECT_EQ(Files().size(), 3u);
  for (const std::string& n : Files()) EXPECT_TRUE(n == "AISLE.DBF" || n.ends_with(".$$$")) << n;
  // A file renamed away from the stem is the caller's; Erase leaves it.
  ASSERT_TRUE(t_.db.Create(a.path()).ok());
  t_.db.CloseArea();
  PutInPlace(s_, "TEST", a.path(), "C:\\FOOD\\NEW.DBF");
  a.Erase();
  b.Erase();
  EXPECT_EQ(Files(), (std::set<std::string>{"AISLE.DBF", "NEW.DBF"}));
}

// Without the report: a directory that takes no file gives its reason and
// leaves nothing; one that does gives a stem like the reporting constructor.
TEST_F(ScratchTableTest, TryReserveGivesTheReasonInsteadOfTheReport) {
  xbase::Status why;
  EXPECT_EQ(ScratchTable::TryReserve(s_, "C:\\FOOD\\NODIR\\X.TXT", &why), nullptr);
  EXPECT_TRUE(why.IsNotFound()) << why.ToString();
  EXPECT_EQ(Files(), std::set<std::string>{});
  auto reserved = ScratchTable::TryReserve(s_, "C:\\FOOD\\X.TXT", &why);
  ASSERT_NE(reserved, nullptr);
  EXPECT_TRUE(why.ok());
  EXPECT_TRUE(reserved->With(".TXT").starts_with("C:\\FOOD\\PX")) << reserved->With(".TXT");
  EXPECT_EQ(Files().size(), 1u);  // its marker
  reserved.reset();
  EXPECT_EQ(Files(), std::set<std::string>{});
}

// A copy is the whole file at every size around the 4 MiB pieces it is
// read in, an empty one too.
TEST_F(ScratchTableTest, CopyInCopiesFilesOfAnySizeWhole) {
  constexpr std::size_t kMiB = std::size_t{1} << 20;
  for (const std::size_t size : {std::size_t{0}, std::size_t{1}, 4 * kMiB - 1, 4 * kMiB, 4 * kMiB + 1, 8 * kMiB,
                                 8 * kMiB + 3}) {
    SCOPED_TRACE(size);
    std::string bytes(size, '\0');
    for (std::size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>((i * 131 + i / 4099) & 0xFF);
    mem_.SetFile("/FOOD/AISLE.DBF", bytes);
    ScratchTable a(s_, "TEST", "C:\\FOOD\\AISLE.DBF");
    ASSERT_TRUE(a.CopyIn("C:\\FOOD\\AISLE.DBF", a.path()).ok());
    const std::string copy = a.path().substr(std::string("C:\\FOOD\\").size());
    EXPECT_TRUE(mem_.FileContents("/FOOD/" + copy) == bytes);
    // Never over a file that is there.
    EXPECT_FALSE(a.CopyIn("C:\\FOOD\\AISLE.DBF", a.path()).ok());
    a.Erase();
  }
}

// The source's size as taken before it grew: half of its 1 MiB.  The
// copy is whole all the same, and goes on in whole pieces past that size.
class GrownFiles final : public xbase::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  int reads = 0;
  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path, xbase::OpenMode mode) override {
    auto file = base().Open(path, mode);
    if (!file.ok() || mode != xbase::OpenMode::kRead) return file;
    return std::unique_ptr<xbase::File>(std::make_unique<Grown>(std::move(*file), reads));
  }

 private:
  class Grown final : public xbase::File {
   public:
    Grown(std::unique_ptr<xbase::File> f, int& reads) : f_(std::move(f)), reads_(reads) {}
    xbase::Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
      ++reads_;
      return f_->ReadAt(offset, n, out);
    }
    xbase::Status WriteAt(std::uint64_t offset, std::string_view data) override { return f_->WriteAt(offset, data); }
    xbase::Status Truncate(std::uint64_t size) override { return f_->Truncate(size); }
    xbase::Status Sync() override { return f_->Sync(); }
    xbase::Result<std::uint64_t> Size() override {
      auto size = f_->Size();
      if (!size.ok()) return size;
      return *size / 2;
    }
    xbase::Status Lock(bool exclusive) override { return f_->Lock(exclusive); }

   private:
    std::unique_ptr<xbase::File> f_;
    int& reads_;
  };
};

TEST_F(ScratchTableTest, CopyInTakesAFileThatGrewAfterItsSizeWasTaken) {
  std::string bytes(std::size_t{1} << 20, '\0');
  for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  mem_.SetFile("/FOOD/AISLE.DBF", bytes);
  GrownFiles grown(mem_);
  testing::TestSession t(grown, "/FOOD");
  ScratchTable a(t.s, "TEST", "C:\\FOOD\\AISLE.DBF");
  ASSERT_TRUE(a.CopyIn("C:\\FOOD\\AISLE.DBF", a.path()).ok());
  EXPECT_TRUE(mem_.FileContents("/FOOD/" + a.path().substr(std::string("C:\\FOOD\\").size())) == bytes);
  EXPECT_LE(grown.reads, 4);  // the half it knew of, one byte past it, the rest, the end
  a.Erase();
}

}  // namespace
}  // namespace pantrix
