// The system-file check on a system that exists in part: existing files
// are never touched, a missing index is built, a table another copy of the
// program holds is reported as in use and can be retried; and DISK_CK.
#include "data/file_ck.h"

#include <gtest/gtest.h>

#include <map>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "console/keys.h"
#include "mem_file_system.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

class FileCkTest : public ::testing::Test {
 protected:
  FileCkTest() {
    (void)mem_.MakeDir("/FOOD");
    s_.g.SYS_DRV = "C:\\FOOD";
    s_.g.DAT_DRV = "C:\\FOOD";
    FILL_NAMES(s_, 0);
  }
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    const std::vector<std::string> names = *mem_.List("/FOOD");
    for (const std::string& name : names) files[name] = *mem_.FileContents("/FOOD/" + name);
    return files;
  }
  xbase::MemFileSystem mem_;
  testing::TestSession t_{mem_, "/FOOD"};
  Session& s_ = t_.s;
};

TEST_F(FileCkTest, CompleteSystemIsLeftByteForByte) {
  ASSERT_TRUE(FILE_CK(s_, 0));
  const auto before = Snapshot();
  ASSERT_EQ(before.size(), 12u);  // four tables, five indexes, RECIPES.DBF/.DBT/.NTX
  Globals fresh;
  fresh.SYS_DRV = s_.g.SYS_DRV;
  fresh.DAT_DRV = s_.g.DAT_DRV;
  s_.g = fresh;
  FILL_NAMES(s_, 0);
  EXPECT_TRUE(FILE_CK(s_, 0));
  EXPECT_EQ(Snapshot(), before);
  for (int k = 1; k <= 4; ++k) EXPECT_FALSE(s_.g.TFILE[static_cast<std::size_t>(k)]) << k;
}

TEST_F(FileCkTest, EachMissingIndexAloneIsBuiltAndNothingElseChanges) {
  ASSERT_TRUE(FILE_CK(s_, 0));
  const auto complete = Snapshot();
  for (const char* index : {"ASLE.NTX", "CATEG.NTX", "ITEMNO.NTX", "UITEM.NTX", "MDATE.NTX"}) {
    ASSERT_TRUE(mem_.Remove(std::string("/FOOD/") + index).ok());
    EXPECT_TRUE(FILE_CK(s_, 0)) << index;
    const auto after = Snapshot();
    ASSERT_EQ(after.size(), complete.size()) << index;
    for (const auto& [name, bytes] : complete) {
      if (name == index) continue;
      EXPECT_EQ(after.at(name), bytes) << "rebuilding " << index << " changed " << name;
    }
    EXPECT_TRUE(after.count(index)) << index;
    EXPECT_FALSE(t_.db.Used());  // area 6 closed again
  }
}

// The whole check (0) says so on row 22, and the line stays there for the
// start-up screen that follows; a check of one table writes nothing there.
// Row 24, where the files' messages went, is blank again at the end.
TEST_F(FileCkTest, OnlyTheWholeCheckShowsTheStandbyLine) {
  for (int which : {1, 2, 3, 4, 0}) {  // each table installed by its own check first
    SCOPED_TRACE(which);
    s_.con.Clear();
    EXPECT_TRUE(FILE_CK(s_, which));
    for (int row = 0; row < console::Screen::kRows; ++row) {
      const std::string want = which == 0 && row == 22
                                   ? MESS_CENT("Standby ... checking system files", 80)
                                   : std::string(80, ' ');
      EXPECT_EQ(t_.screen().RowText(row), want) << row;
    }
  }
}

TEST_F(FileCkTest, ExistingTableWithoutItsIndexIsNotReinstalled) {
  ASSERT_TRUE(FILE_CK(s_, 2));
  // A user's master list with one item more than the installation gives.
  ASSERT_TRUE(t_.db.Use("C:\\FOOD\\MASSHOP.DBF").ok());
  ASSERT_TRUE(t_.db.AppendBlank().ok());
  ASSERT_TRUE(t_.db.ReplaceNum("ITEMNO", 101).ok());
  t_.db.CloseAll();
  ASSERT_TRUE(mem_.Remove("/FOOD/ITEMNO.NTX").ok());
  const std::string table = *mem_.FileContents("/FOOD/MASSHOP.DBF");
  s_.g.TFILE[2] = false;
  EXPECT_TRUE(FILE_CK(s_, 2));
  EXPECT_EQ(*mem_.FileContents("/FOOD/MASSHOP.DBF"), table);
  EXPECT_FALSE(s_.g.TFILE[2]);
  ASSERT_TRUE(t_.db.Use("C:\\FOOD\\MASSHOP.DBF").ok());
  ASSERT_TRUE(t_.db.SetIndex({"C:\\FOOD\\ITEMNO.NTX"}).ok());
  ASSERT_TRUE(t_.db.Seek(xbase::Value::Number(101)).ok());
  EXPECT_FALSE(t_.db.Eof());
  EXPECT_EQ(t_.db.Recno(), 44u);
}

TEST_F(FileCkTest, OnlyTheAskedTableIsChecked) {
  EXPECT_TRUE(FILE_CK(s_, 3));
  auto names = *mem_.List("/FOOD");
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"UITEM.NTX", "USRSHOP.DBF"}));
}

TEST_F(FileCkTest, FilesOfTheUsersSpellingAreTheSystemFiles) {
  ASSERT_TRUE(FILE_CK(s_, 1));
  ASSERT_TRUE(mem_.Rename("/FOOD/AISLE.DBF", "/FOOD/aisle.dbf").ok());
  ASSERT_TRUE(mem_.Rename("/FOOD/ASLE.NTX", "/FOOD/asle.ntx").ok());
  const auto before = Snapshot();
  s_.g.TFILE[1] = false;
  EXPECT_TRUE(FILE_CK(s_, 1));
  EXPECT_EQ(Snapshot(), before);
}

// A table held by another running copy: the report names it as in use and
// asks Retry?; once the other copy lets go, Y builds the index.
TEST_F(FileCkTest, TableInUseIsReportedAndRetried) {
  ASSERT_TRUE(FILE_CK(s_, 1));
  ASSERT_TRUE(mem_.Remove("/FOOD/CATEG.NTX").ok());
  xbase::DosFileSystem other_fs(mem_, "/FOOD");
  auto other = std::make_unique<xbase::Workspace>(other_fs);
  ASSERT_TRUE(other->Use("C:\\FOOD\\AISLE.DBF").ok());

  std::string row0;
  t_.keys().Checkpoint([&](const console::Screen& sc) {
    row0 = console::ScreenRow(sc, 0);
    other.reset();  // the other copy ends
  });
  t_.keys().Type("xY");
  EXPECT_TRUE(FILE_CK(s_, 1));
  EXPECT_TRUE(row0.starts_with("Proc FILE_CK line ")) << row0;
  EXPECT_NE(row0.find(", open error C:\\FOOD\\AISLE.DBF (in use)"), std::string::npos) << row0;
  EXPECT_EQ(row0.substr(65), "Retry? (Y/N)");
  EXPECT_TRUE(mem_.FileContents("/FOOD/CATEG.NTX").has_value());
  EXPECT_EQ(console::ScreenRow(t_.screen(), 0), "");
}

TEST_F(FileCkTest, TableInUseAnsweredNoEndsTheProgram) {
  ASSERT_TRUE(FILE_CK(s_, 4));
  ASSERT_TRUE(mem_.Remove("/FOOD/MDATE.NTX").ok());
  xbase::DosFileSystem other_fs(mem_, "/FOOD");
  xbase::Workspace other(other_fs);
  ASSERT_TRUE(other.Use("C:\\FOOD\\MENU.DBF").ok());
  t_.keys().Type("n");
  try {
    FILE_CK(s_, 4);
    ADD_FAILURE() << "no report";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    EXPECT_NE(end.message.find("MENU.DBF (in use)"), std::string::npos) << end.message;
  }
  EXPECT_FALSE(mem_.FileContents("/FOOD/MDATE.NTX").has_value());
}

TEST_F(FileCkTest, DiskCkNeedsRoomForTheAisleList) {
  struct Case {
    std::uint64_t free;
    std::string sys_drv;
    bool room;
  };
  const Case cases[] = {
      {5274, "C:\\FOOD", true},
      {5273, "C:\\FOOD", false},
      {1u << 20, "C:", true},
      {1u << 20, "A:", false},  // no such drive here: no room
  };
  for (const Case& c : cases) {
    mem_.SetFreeSpace(c.free);
    s_.g.SYS_DRV = c.sys_drv;
    EXPECT_EQ(DISK_CK(s_, 1), c.room) << c.free << " " << c.sys_drv;
  }
}

}  // namespace
}  // namespace pantrix
