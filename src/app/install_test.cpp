// Installation of the system tables, through the system-file check as the
// program runs it: what the files hold afterwards, the messages shown while
// each file is made, the question on a repeated installation, the scratch
// table's name, and what a failure at any write leaves behind.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "console/keys.h"
#include "data/categories.h"
#include "data/dir_contents_testing.h"
#include "data/file_ck.h"
#include "data/install.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "ui/error_report.h"
#include "ui/message_spy_testing.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

const std::set<std::string> kSystemFiles = {"AISLE.DBF",  "ASLE.NTX",   "CATEG.NTX",
                                            "ITEMNO.NTX", "MASSHOP.DBF", "MDATE.NTX",
                                            "MENU.DBF",   "UITEM.NTX",  "USRSHOP.DBF"};
// What the whole check (FILE_CK with 0) leaves: the system files and the
// default recipe file.
const std::set<std::string> kCheckedFiles = [] {
  std::set<std::string> all = kSystemFiles;
  all.insert({"RECIPES.DBF", "RECIPES.DBT", "RECIPES.NTX"});
  return all;
}();


class InstallTest : public ::testing::Test {
 protected:
  InstallTest() {
    (void)mem_.MakeDir("/FOOD");
    spy_.screen = &t_.screen();
    s_.g.SYS_DRV = "C:\\FOOD";
    s_.g.DAT_DRV = "C:\\FOOD";
    FILL_NAMES(s_, 0);
  }
  std::set<std::string> Files() {
    auto names = mem_.List("/FOOD");
    return std::set<std::string>(names->begin(), names->end());
  }
  // Opens a table in area 1 (no index) and returns its structure as text.
  std::string Structure(const std::string& dos_path) {
    EXPECT_TRUE(t_.db.Use(dos_path).ok()) << dos_path;
    std::string out;
    for (const xbase::FieldDef& f : t_.db.Fields()) {
      out += f.name + " " + f.type + " " + std::to_string(f.len) + "." + std::to_string(f.dec) + "; ";
    }
    return out;
  }
  xbase::MemFileSystem mem_;
  testing::MessageSpy spy_{mem_};
  testing::TestSession t_{spy_, "/FOOD"};
  Session& s_ = t_.s;
};

TEST_F(InstallTest, FirstCheckInstallsEveryTableWithItsStartingRows) {
  EXPECT_TRUE(FILE_CK(s_, 0));
  EXPECT_EQ(Files(), kCheckedFiles);  // and no scratch table is left
  for (int k = 1; k <= 4; ++k) EXPECT_TRUE(s_.g.TFILE[static_cast<std::size_t>(k)]) << k;
  EXPECT_EQ(console::ScreenRow(t_.screen(), 24), "");
  EXPECT_EQ(s_.g.RFILE, "NONE");  // the recipe file it made is not current
  EXPECT_EQ(s_.g.FN[5], "");

  EXPECT_EQ(Structure("C:\\FOOD\\AISLE.DBF"), "AISLE N 3.0; CATEGORY N 3.0; TITLE C 25.0; ");
  ASSERT_EQ(t_.db.LastRec(), 43u);
  std::vector<std::string> titles;
  for (std::uint32_t r = 1; r <= 43; ++r) {
    ASSERT_TRUE(t_.db.Goto(r).ok());
    EXPECT_EQ(*t_.db.GetNum("CATEGORY"), r);
    EXPECT_EQ(*t_.db.GetNum("AISLE"), 0);
    titles.push_back(*t_.db.GetStr("TITLE"));
  }
  EXPECT_EQ(titles[0], "VEGETABLES - FRESH       ");
  EXPECT_EQ(titles[1], "FRUIT-FRESH              ");
  EXPECT_EQ(titles[20], "SNACKS - MUNCHIES        ");
  EXPECT_EQ(titles[32], "VEGETABLES - FROZEN      ");
  EXPECT_EQ(titles[42], "SOFT DRINKS              ");

  EXPECT_EQ(Structure("C:\\FOOD\\MASSHOP.DBF"),
            "ITEMNO N 4.0; UNITSIZE C 15.0; DESCRIP C 40.0; MULT L 1.0; UNPRICE N 5.2; "
            "USR1 N 2.0; USR2 L 1.0; ");
  ASSERT_EQ(t_.db.LastRec(), 43u);
  for (std::uint32_t r = 1; r <= 43; ++r) {
    ASSERT_TRUE(t_.db.Goto(r).ok());
    EXPECT_EQ(*t_.db.GetNum("ITEMNO"), r * 100);
    EXPECT_EQ(*t_.db.GetStr("UNITSIZE"), "---------------");
    std::string title = titles[r - 1];
    title.erase(title.find_last_not_of(' ') + 1);
    std::string descrip = *t_.db.GetStr("DESCRIP");
    descrip.erase(descrip.find_last_not_of(' ') + 1);
    EXPECT_EQ(descrip, "     " + title);
    EXPECT_FALSE(*t_.db.GetBool("MULT"));
    EXPECT_EQ(*t_.db.GetNum("UNPRICE"), 0);
  }

  EXPECT_EQ(Structure("C:\\FOOD\\USRSHOP.DBF"), "ITEMNO N 4.0; QUANTITY N 5.2; ");
  ASSERT_EQ(t_.db.LastRec(), 43u);
  for (std::uint32_t r = 1; r <= 43; ++r) {
    ASSERT_TRUE(t_.db.Goto(r).ok());
    EXPECT_EQ(*t_.db.GetNum("ITEMNO"), r * 100);
    EXPECT_EQ(*t_.db.GetNum("QUANTITY"), 0);
  }

  EXPECT_EQ(Structure("C:\\FOOD\\MENU.DBF"),
            "DATE D 8.0; ORDER N 2.0; RFILE C 12.0; RNUM N 4.0; WORDS C 40.0; ");
  EXPECT_EQ(t_.db.LastRec(), 0u);
}

TEST_F(InstallTest, IndexesOrderTheStartingRowsByTheirKeys) {
  ASSERT_TRUE(FILE_CK(s_, 0));
  struct Case {
    std::string table, index, field;
  };
  const Case cases[] = {
      {"AISLE.DBF", "CATEG.NTX", "CATEGORY"},
      {"MASSHOP.DBF", "ITEMNO.NTX", "ITEMNO"},
      {"USRSHOP.DBF", "UITEM.NTX", "ITEMNO"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(t_.db.Use("C:\\FOOD\\" + c.table).ok());
    ASSERT_TRUE(t_.db.SetIndex({"C:\\FOOD\\" + c.index}).ok()) << c.index;
    std::vector<double> keys;
    while (!t_.db.Eof()) {
      keys.push_back(*t_.db.GetNum(c.field));
      ASSERT_TRUE(t_.db.Skip().ok());
    }
    ASSERT_EQ(keys.size(), 43u) << c.index;
    EXPECT_TRUE(std::is_sorted(keys.begin(), keys.end())) << c.index;
  }
  // ASLE.NTX and MDATE.NTX open over their tables (all aisles tie at 0).
  ASSERT_TRUE(t_.db.Use("C:\\FOOD\\AISLE.DBF").ok());
  EXPECT_TRUE(t_.db.SetIndex({"C:\\FOOD\\ASLE.NTX", "C:\\FOOD\\CATEG.NTX"}).ok());
  EXPECT_EQ(*t_.db.Count(), 43u);
  ASSERT_TRUE(t_.db.Use("C:\\FOOD\\MENU.DBF").ok());
  EXPECT_TRUE(t_.db.SetIndex({"C:\\FOOD\\MDATE.NTX"}).ok());
  EXPECT_TRUE(t_.db.Eof());
}

TEST_F(InstallTest, EachFileIsMadeUnderItsMessage) {
  ASSERT_TRUE(FILE_CK(s_, 0));
  // A real name appears when its file is complete: a table once its rows
  // are in, each index once built, the recipe file's three at the end.
  const std::map<std::string, std::string> expected = {
      {"AISLE.DBF", "Adding records to AISLE.DBF"},
      {"ASLE.NTX", "Adding records to AISLE.DBF"},  // AISLE.DBF shows no index message
      {"CATEG.NTX", "Adding records to AISLE.DBF"},
      {"MASSHOP.DBF", "Adding records to MASSHOP.DBF."},
      {"ITEMNO.NTX", "Creating index file."},
      {"USRSHOP.DBF", "Adding records to USRSHOP.DBF."},
      {"UITEM.NTX", "Creating index file."},
      {"MENU.DBF", "Creating file: MENU.DBF"},
      {"MDATE.NTX", "Creating index file."},
      {"RECIPES.DBF", "Erasing temporary file."},
      {"RECIPES.DBT", "Erasing temporary file."},
      {"RECIPES.NTX", "Erasing temporary file."},
  };
  for (const auto& [file, message] : expected) {
    ASSERT_TRUE(spy_.message_at.count(file)) << file;
    EXPECT_EQ(spy_.message_at[file], message) << file;
  }
  // Everything else made was scratch (PXnnnnnn and an extension, the
  // engine's .tmp after it), none named TEMP.DBF.  Each table's structure
  // was reserved under the first message, its new table under the second.
  std::map<std::string, int> markers_under;
  for (const auto& [file, message] : spy_.message_at) {
    if (expected.count(file)) continue;
    const bool scratch = file.size() >= 12 && file.starts_with("PX") && file[8] == '.';
    if (!scratch) ADD_FAILURE() << "also created: " << file;
    if (scratch && file.ends_with(".$$$")) ++markers_under[message];
  }
  EXPECT_EQ(markers_under["Creating temporary file."], 5);
  EXPECT_EQ(markers_under["Creating file: AISLE.DBF"], 1);
  EXPECT_EQ(markers_under["Creating file RECIPES.DBF."], 1);
  EXPECT_EQ(spy_.message_at.count("TEMP.DBF"), 0u);
}

TEST_F(InstallTest, ProgressMessagesComeInOrder) {
  ASSERT_TRUE(FILE_CK(s_, 0));
  const std::vector<std::string> expected = {
      "Creating temporary file.", "Creating file: AISLE.DBF",   "Adding records to AISLE.DBF",
      "Deleting temporary file.", "Creating temporary file.",   "Creating file: MASSHOP.DBF",
      "Adding records to MASSHOP.DBF.", "Creating index file.", "Deleting temporary file.",
      "Creating temporary file.", "Creating file: USRSHOP.DBF", "Adding records to USRSHOP.DBF.",
      "Creating index file.",     "Deleting temporary file.",   "Creating temporary file.",
      "Creating file: MENU.DBF",  "Creating index file.",       "Deleting temporary file.",
      // The default recipe file, with the steps of a new recipe file.
      "Creating temporary file.", "Building fields.",           "Creating file RECIPES.DBF.",
      "Creating file RECIPES.DBT.", "Creating file RECIPES.NTX.", "Erasing temporary file.",
  };
  EXPECT_EQ(spy_.messages, expected);
  EXPECT_TRUE(spy_.all_centred);
  EXPECT_EQ(t_.screen().RowText(24), std::string(80, ' '));
  // The standby line stood on row 22 from before the first file to the last.
  EXPECT_EQ(spy_.row22, std::set<std::string>{MESS_CENT("Standby ... checking system files", 80)});
}

TEST_F(InstallTest, ScratchTableNeverTouchesAUserFileOrALink) {
  // A user's own TEMP.DBF stays as it was.
  mem_.SetFile("/FOOD/TEMP.DBF", "user data");
  ASSERT_TRUE(FILE_CK(s_, 0));
  EXPECT_EQ(*mem_.FileContents("/FOOD/TEMP.DBF"), "user data");
  std::set<std::string> want = kCheckedFiles;
  want.insert("TEMP.DBF");
  EXPECT_EQ(Files(), want);
}

TEST_F(InstallTest, RepeatedInstallationAsksAndEscCreatesNothing) {
  s_.g.TFILE[1] = true;  // AISLE.DBF was installed earlier in this run
  std::vector<std::string> alert;
  t_.keys().Checkpoint([&](const console::Screen& sc) { alert = console::ScreenRows(sc, 0, 24); });
  t_.keys().PushCode(console::key::kEsc);
  EXPECT_FALSE(FILE_CK(s_, 1));
  const std::string shown = [&] {
    std::string all;
    for (const std::string& r : alert) all += r + "\n";
    return all;
  }();
  EXPECT_NE(shown.find("AISLE.DBF"), std::string::npos) << shown;
  EXPECT_NE(shown.find("already exists.  If you choose to continue"), std::string::npos) << shown;
  EXPECT_NE(shown.find("-<CHOOSE OPTION>-"), std::string::npos) << shown;
  EXPECT_EQ(Files(), std::set<std::string>{});  // no table, no index, no scratch
  EXPECT_TRUE(t_.keys().ScriptEmpty());
}

TEST_F(InstallTest, RepeatedInstallationAsksAgainUntilEnter) {
  s_.g.TFILE[2] = true;
  int alerts_seen = 0;
  auto seen = [&](const console::Screen& sc) {
    std::string all;
    for (const std::string& r : console::ScreenRows(sc, 0, 24)) all += r;
    if (all.find("MASSHOP.DBF") != std::string::npos) ++alerts_seen;
  };
  t_.keys().Checkpoint(seen);
  t_.keys().Type("x");
  t_.keys().Checkpoint(seen);
  t_.keys().PushCode(console::key::kEnter);
  EXPECT_TRUE(FILE_CK(s_, 2));
  EXPECT_EQ(alerts_seen, 2);
  EXPECT_EQ(Files(), (std::set<std::string>{"MASSHOP.DBF", "ITEMNO.NTX"}));
}

TEST_F(InstallTest, FirstInstallationDoesNotAsk) {
  // An empty key script: any wait for a key would fail the test.
  EXPECT_TRUE(FILE_CK(s_, 4));
  EXPECT_EQ(Files(), (std::set<std::string>{"MENU.DBF", "MDATE.NTX"}));
}

// Fail each write in turn: the program ends through the error report (with
// N to a Retry question), and leaves neither a scratch table nor a
// half-filled table; the next start installs whatever is missing.
TEST(InstallFaults, AFailedWriteLeavesNoScratchAndNoHalfTable) {
  int n = 1;
  for (;; ++n) {
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    xbase::FaultyFileSystem faulty(mem);
    bool ended = false;
    {
      testing::TestSession t(faulty, "/FOOD");
      t.s.g.SYS_DRV = "C:\\FOOD";
      t.s.g.DAT_DRV = "C:\\FOOD";
      FILL_NAMES(t.s, 0);
      for (int i = 0; i < 8; ++i) t.keys().Type("N");
      faulty.FailWrite(n);
      try {
        FILE_CK(t.s, 0);
      } catch (const ProgramEnd& end) {
        ended = true;
        EXPECT_EQ(end.status, 1);
      }
    }
    auto names = mem.List("/FOOD");
    int recipe_files = 0;
    for (const std::string& name : *names) {
      EXPECT_FALSE(name.starts_with("PX")) << "write " << n << ": " << name;
      EXPECT_TRUE(kCheckedFiles.count(name)) << "write " << n << ": " << name;
      if (name.starts_with("RECIPES.")) ++recipe_files;
    }
    // The default recipe file is there whole or not at all.
    EXPECT_TRUE(recipe_files == 0 || recipe_files == 3) << "write " << n << ": " << recipe_files;
    // Whatever tables are there are complete.
    faulty.ClearFaults();
    testing::TestSession again(faulty, "/FOOD");
    again.s.g.SYS_DRV = "C:\\FOOD";
    again.s.g.DAT_DRV = "C:\\FOOD";
    FILL_NAMES(again.s, 0);
    for (const char* table : {"AISLE.DBF", "MASSHOP.DBF", "USRSHOP.DBF"}) {
      if (!mem.FileContents(std::string("/FOOD/") + table)) continue;
      ASSERT_TRUE(again.db.Use(std::string("C:\\FOOD\\") + table).ok()) << n << table;
      EXPECT_EQ(again.db.LastRec(), 43u) << "write " << n << ": " << table;
    }
    again.db.CloseAll();
    EXPECT_TRUE(FILE_CK(again.s, 0));
    names = mem.List("/FOOD");
    EXPECT_EQ(std::set<std::string>(names->begin(), names->end()), kCheckedFiles) << n;
    if (!ended) break;  // the whole installation ran without reaching write n
  }
  EXPECT_GT(n, 50);  // the loop went through the installation's writes
}

std::map<std::string, std::string> Contents(xbase::MemFileSystem& mem) {
  return testing::DirContents(mem, "/FOOD");
}

// A first start in /FOOD: the system-file check, with N to any Retry
// question of the error report.
void FirstStart(xbase::FileSystem& fs) {
  testing::TestSession t(fs, "/FOOD");
  t.s.g.SYS_DRV = "C:\\FOOD";
  t.s.g.DAT_DRV = "C:\\FOOD";
  FILL_NAMES(t.s, 0);
  for (int i = 0; i < 8; ++i) t.keys().Type("N");
  try {
    EXPECT_TRUE(FILE_CK(t.s, 0));
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
  }
}

// The program is killed after each changing file operation of a first
// start in turn (every later one fails and changes nothing, so none of the
// clean-up on the way out happens), or the machine stops there (and what
// was never synced is lost too); then the program starts again.  Every time, the second start ends with exactly the files
// of an uninterrupted installation, byte for byte: the four tables with
// their starting rows, the five indexes, the default recipe file, and no
// scratch file.
TEST(InstallFaults, ACrashAtAnyPointIsMadeGoodByTheNextStart) {
  const std::map<std::string, std::string> fresh = [] {
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    FirstStart(mem);
    return Contents(mem);
  }();
  ASSERT_EQ(fresh.size(), kCheckedFiles.size());
  for (const bool power_cut : {false, true}) {
    SCOPED_TRACE(power_cut ? "power cut" : "killed");
    int n = 0;
    for (;; ++n) {
      xbase::MemFileSystem mem;
      (void)mem.MakeDir("/FOOD");
      xbase::FaultyFileSystem faulty(mem);
      faulty.CrashAfter(n);
      FirstStart(faulty);
      const bool crashed = faulty.fault_hit();
      if (power_cut) {
        ASSERT_TRUE(faulty.DropUnsyncedData().ok()) << n;
      }
      faulty.ClearFaults();
      FirstStart(faulty);
      EXPECT_FALSE(faulty.fault_hit());
      ASSERT_EQ(Contents(mem), fresh) << "crash after operation " << n;
      if (!crashed) break;
    }
    EXPECT_GT(n, 100);  // the loop went through the installation
  }
}

}  // namespace
}  // namespace pantrix
