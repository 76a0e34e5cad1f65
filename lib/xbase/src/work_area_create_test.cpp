// CREATE and CREATE FROM as installation and new recipe files use them, and
// the lock that keeps a second running copy off an open table.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mem_file_system.h"
#include "table_builder.h"
#include "temp_dir.h"
#include "work_area_test_util.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

struct FieldRow {
  const char* name;
  const char* type;
  int len, dec;
};

// Appends the field list to the structure table open in the current area.
void FillStructure(Workspace& db, const std::vector<FieldRow>& rows) {
  for (const FieldRow& r : rows) {
    ASSERT_TRUE(db.AppendBlank().ok());
    ASSERT_TRUE(db.ReplaceStr("FIELD_NAME", r.name).ok());
    ASSERT_TRUE(db.ReplaceStr("FIELD_TYPE", r.type).ok());
    ASSERT_TRUE(db.ReplaceNum("FIELD_LEN", r.len).ok());
    if (r.dec != 0) {
      ASSERT_TRUE(db.ReplaceNum("FIELD_DEC", r.dec).ok());
    }
  }
}

const std::vector<FieldRow> kRecipeFields = {{"RNUM", "N", 4, 0},   {"NAME", "C", 40, 0},
                                             {"KING", "C", 30, 0},  {"SOURCE", "C", 40, 0},
                                             {"TXT", "M", 10, 0},   {"TAG", "L", 1, 0}};

TEST(WorkAreaCreate, NewRecipeFileThroughAStructureTable) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/r").ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Select(5).ok());
  ASSERT_TRUE(db.Create("/r/TEMP").ok());
  EXPECT_EQ(db.Alias(), "TEMP");
  const std::vector<FieldDef> structure = {{"FIELD_NAME", 'C', 10, 0}, {"FIELD_TYPE", 'C', 1, 0},
                                           {"FIELD_LEN", 'N', 3, 0}, {"FIELD_DEC", 'N', 3, 0}};
  EXPECT_EQ(db.Fields(), structure);
  EXPECT_EQ(db.LastRec(), 0u);
  FillStructure(db, kRecipeFields);
  db.CloseArea();
  ASSERT_TRUE(db.CreateFrom("/r/RECIPES.DBF", "/r/TEMP.DBF").ok());
  EXPECT_EQ(db.Alias(), "RECIPES");
  const std::vector<FieldDef> want = {{"RNUM", 'N', 4, 0},   {"NAME", 'C', 40, 0},
                                      {"KING", 'C', 30, 0},  {"SOURCE", 'C', 40, 0},
                                      {"TXT", 'M', 10, 0},   {"TAG", 'L', 1, 0}};
  EXPECT_EQ(db.Fields(), want);
  EXPECT_EQ(db.RecSize(), 1 + 4 + 40 + 30 + 40 + 10 + 1);
  EXPECT_TRUE(fs.Exists("/r/RECIPES.DBT"));
  ASSERT_TRUE(db.IndexOn("rnum", "/r/RECIPES.NTX").ok());
  db.CloseAll();
  ASSERT_TRUE(fs.Remove("/r/TEMP.DBF").ok());
  // The new file opens empty, and its first recipe is appended as the
  // viewer does.
  ASSERT_TRUE(db.Select(5).ok());
  ASSERT_TRUE(db.Use("/r/RECIPES.DBF").ok());
  ASSERT_TRUE(db.SetIndex({"/r/RECIPES.NTX"}).ok());
  EXPECT_TRUE(db.Eof() && db.Bof());
  ASSERT_TRUE(db.AppendBlank().ok());
  ASSERT_TRUE(db.ReplaceNum("RNUM", db.LastRec()).ok());
  ASSERT_TRUE(db.ReplaceStr("TXT", "@101 2 carrots").ok());
  ASSERT_TRUE(db.Goto(1).ok());
  EXPECT_EQ(*db.GetMemo("TXT"), "@101 2 carrots");
  EXPECT_EQ(*db.GetNum("RNUM"), 1);
}

TEST(WorkAreaCreate, FromAStructureTableOpenInThisOrAnotherArea) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/s").ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Create("/s/TEMP.DBF").ok());
  FillStructure(db, {{"AISLE", "N", 3, 0}, {"CATEGORY", "N", 3, 0}, {"TITLE", "C", 25, 0},
                     {"UNPRICE", "N", 5, 2}, {"GONE", "C", 5, 0}});
  ASSERT_TRUE(db.Delete().ok());  // a deleted field record is left out
  // In another area: read through that area, which stays on its record.
  ASSERT_TRUE(db.Select(2).ok());
  ASSERT_TRUE(db.CreateFrom("/s/AISLE.DBF", "/s/TEMP.DBF").ok());
  const std::vector<FieldDef> want = {{"AISLE", 'N', 3, 0}, {"CATEGORY", 'N', 3, 0},
                                      {"TITLE", 'C', 25, 0}, {"UNPRICE", 'N', 5, 2}};
  EXPECT_EQ(db.Fields(), want);
  EXPECT_FALSE(fs.Exists("/s/AISLE.DBT"));
  ASSERT_TRUE(db.Select(1).ok());
  EXPECT_EQ(db.Recno(), 5u);
  // In the current area itself: it is closed first.
  ASSERT_TRUE(db.CreateFrom("/s/OTHER.DBF", "/s/TEMP.DBF").ok());
  EXPECT_EQ(db.Alias(), "OTHER");
  EXPECT_EQ(db.Fields(), want);
  // CREATE over an existing table replaces it.
  ASSERT_TRUE(db.AppendBlank().ok());
  db.CloseArea();
  ASSERT_TRUE(db.CreateFrom("/s/OTHER.DBF", "/s/TEMP.DBF").ok());
  EXPECT_EQ(db.LastRec(), 0u);
  // A structure that describes no table is refused, and nothing is made.
  ASSERT_TRUE(db.Create("/s/BAD.DBF").ok());
  FillStructure(db, {{"X", "Q", 3, 0}});
  db.CloseArea();
  EXPECT_TRUE(db.CreateFrom("/s/NEW.DBF", "/s/BAD.DBF").IsInvalidArgument());
  EXPECT_FALSE(db.Used());
  EXPECT_FALSE(fs.Exists("/s/NEW.DBF"));
  EXPECT_TRUE(db.CreateFrom("/s/NEW.DBF", "/s/MISSING.DBF").IsNotFound());
}

TEST(WorkAreaLock, SecondWorkspaceGetsLocked) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(TableBuilder(fs, "/d/MENU.DBF").Field("X", 'C', 3).Row({"a"}).Build().ok());
  Workspace first(fs), second(fs);
  ASSERT_TRUE(first.Use("/d/MENU.DBF").ok());
  Status s = second.Use("/d/MENU.DBF");
  EXPECT_TRUE(s.IsLocked()) << s.ToString();
  EXPECT_FALSE(second.Used());
  first.CloseAll();
  EXPECT_TRUE(second.Use("/d/MENU.DBF").ok());
}

// A second running program (a child process) cannot open a table this one
// holds, and can once it is closed.
TEST(WorkAreaLock, SecondProcessGetsLocked) {
  ScopedTempDir dir;
  const std::string path = dir.File("AISLE.DBF");
  ASSERT_TRUE(TableBuilder(HostFileSystem(), path).Field("X", 'C', 3).Row({"a"}).Build().ok());
  auto open_in_child = [&]() {
    pid_t pid = fork();
    if (pid == 0) {
      Workspace other(HostFileSystem());
      Status st = other.Use(path);
      _exit(st.ok() ? 0 : st.IsLocked() ? 1 : 2);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  Workspace db(HostFileSystem());
  ASSERT_TRUE(db.Use(path).ok());
  EXPECT_EQ(open_in_child(), 1);
  db.CloseArea();
  EXPECT_EQ(open_in_child(), 0);
}

}  // namespace
}  // namespace xbase
