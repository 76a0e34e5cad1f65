// Recipes, "Create New": the name field, the alerts on every way out, the
// files made (and never overwritten), the messages of the creation steps,
// and what a failure at any write leaves behind.
#include "recipes/mk_recip.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "console/keys.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "recipes/recipe_file.h"
#include "ui/error_report.h"
#include "ui/message_spy_testing.h"
#include "ui/messages.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using console::key::kDel;
using console::key::kEnter;
using console::key::kEsc;
using console::key::kHome;
using console::key::kRight;

const std::set<std::string> kSoups = {"SOUPS.DBF", "SOUPS.DBT", "SOUPS.NTX"};

// True when some row of the screen holds `text` (UTF-8).
bool Shows(const console::Screen& screen, std::string_view text) {
  for (int r = 0; r < console::Screen::kRows; ++r) {
    if (console::ScreenRow(screen, r).find(text) != std::string::npos) return true;
  }
  return false;
}

std::set<std::string> FilesIn(xbase::FileSystem& fs, const std::string& dir) {
  auto names = fs.List(dir);
  EXPECT_TRUE(names.ok());
  return names.ok() ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>{};
}

void ExpectNoRecipeFile(const Globals& g) {
  EXPECT_EQ(g.RFILE, "NONE");
  EXPECT_EQ(g.FILE_NAME[5], "");
  EXPECT_EQ(g.FILE_NAME[6], "");
  EXPECT_EQ(g.FILE_NAMTX[6], "");
  EXPECT_EQ(g.FN[5], "");
  EXPECT_EQ(g.FN[6], "");
  EXPECT_EQ(g.NX[6], "");
}

class MkRecipTest : public testing::UiTest {
 protected:
  MkRecipTest() { s().g.HARD_DRV = true; }
  std::set<std::string> Files() { return FilesIn(disk_, "/FOOD"); }
};

TEST_F(MkRecipTest, CreatesAnEmptyRecipeFileAndLeavesNoCurrentFile) {
  keys().Type("soups\r");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_TRUE(Shows(sc, "New recipe file ready to use."));
  });
  keys().PushCode(kEnter);

  EXPECT_EQ(MK_RECIP(s()), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(Files(), kSoups);  // and no scratch table
  ExpectNoRecipeFile(s().g);
  EXPECT_EQ(Row(24), "");
  EXPECT_FALSE(s().con.CURSOR());
  EXPECT_FALSE(s().db.Used());

  // The new table: the six fields in order, no records, its index on rnum.
  ASSERT_TRUE(s().db.Use("C:\\FOOD\\SOUPS.DBF").ok());
  std::string structure;
  for (const xbase::FieldDef& f : s().db.Fields())
    structure += f.name + " " + f.type + " " + std::to_string(f.len) + "." + std::to_string(f.dec) + "; ";
  EXPECT_EQ(structure, "RNUM N 4.0; NAME C 40.0; KING C 30.0; SOURCE C 40.0; TXT M 10.0; TAG L 1.0; ");
  EXPECT_EQ(s().db.LastRec(), 0u);
  EXPECT_EQ(s().db.RecSize(), recipe_file::kRecordSize);
  ASSERT_TRUE(s().db.SetIndex({"C:\\FOOD\\SOUPS.NTX"}).ok());
  // Recipe k is record k through the index as well.
  for (int k = 1; k <= 3; ++k) {
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceNum(recipe_file::RNUM, k).ok());
  }
  ASSERT_TRUE(s().db.Seek(xbase::Value::Number(2, 4, 0)).value());
  EXPECT_EQ(s().db.Recno(), 2u);
}

// A recipe file may be called TEMP: the scratch structure table has a name
// of its own and can never be taken for it.
TEST_F(MkRecipTest, TempIsAnOrdinaryName) {
  keys().Type("TEMP\r");
  keys().PushCode(kEnter);
  EXPECT_EQ(MK_RECIP(s()), 1);
  EXPECT_EQ(Files(), (std::set<std::string>{"TEMP.DBF", "TEMP.DBT", "TEMP.NTX"}));
}

// Every name that counts as no recipe file ends MK_RECIP with 0 before any
// file is looked at; nothing is created and RFILE is NONE.
TEST_F(MkRecipTest, NamesThatMeanNoFileAreRefused) {
  struct Case {
    const char* what;
    std::vector<int> keys;
  };
  const std::vector<Case> cases = {
      {"NONE", {'N', 'O', 'N', 'E', kEnter}},
      {"none in lower case", {'n', 'o', 'n', 'e', kEnter}},
      {"NONESUCH", {'N', 'O', 'N', 'E', 'S', 'U', 'C', 'H', kEnter}},
      {"nothing typed", {kEnter}},
      {"Esc after typing", {'S', 'O', 'U', 'P', kEsc}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int k : c.keys) keys().PushCode(k);
    s().g.RFILE = "SOUPS";  // whatever it was before
    EXPECT_EQ(MK_RECIP(s()), 0);
    EXPECT_TRUE(keys().Finish()) << "no alert should wait for a key";
    ExpectNoRecipeFile(s().g);
    EXPECT_EQ(Files(), std::set<std::string>{});
  }
}

// A file left over from an earlier recipe file of the name refuses it: the
// first existing one (DBF, DBT, NTX in that order) is named by alert 14 and
// stays exactly as it was; nothing else is made.
TEST_F(MkRecipTest, LeftoverFileOfTheNameIsNamedAndKept) {
  struct Case {
    std::vector<std::string> leftovers;
    std::string named;
  };
  const std::vector<Case> cases = {
      {{"SOUPS.NTX"}, "SOUPS.NTX"},
      {{"SOUPS.DBT"}, "SOUPS.DBT"},
      {{"SOUPS.DBF"}, "SOUPS.DBF"},
      {{"SOUPS.DBT", "SOUPS.NTX"}, "SOUPS.DBT"},
      {{"soups.ntx"}, "SOUPS.NTX"},  // a user's file in lower case
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    std::set<std::string> before;
    for (const std::string& f : c.leftovers) {
      disk_.SetFile("/FOOD/" + f, "old " + f);
      before.insert(f);
    }
    keys().Type("SOUPS\r");
    keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_TRUE(Shows(sc, "FILE: " + c.named));
      EXPECT_TRUE(Shows(sc, "already exists!"));
    });
    keys().PushCode(kEnter);

    EXPECT_EQ(MK_RECIP(s()), 0);
    EXPECT_TRUE(keys().Finish());
    ExpectNoRecipeFile(s().g);
    EXPECT_EQ(Files(), before);
    for (const std::string& f : c.leftovers) EXPECT_EQ(*disk_.FileContents("/FOOD/" + f), "old " + f);
    for (const std::string& f : c.leftovers) ASSERT_TRUE(disk_.Remove("/FOOD/" + f).ok());
  }
}

// Recipes on floppies: the formatted-disk alert comes first.  Esc goes back
// to the menu, Enter goes on to the name, any other key shows it again.
TEST_F(MkRecipTest, FormattedDiskAlertOnFloppies) {
  s().g.HARD_DRV = false;
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_TRUE(Shows(sc, "You must have a FORMATTED disk"));
    EXPECT_TRUE(Shows(sc, "in drive: C"));
  });
  keys().PushCode(kEsc);
  s().g.RFILE = "SOUPS";
  EXPECT_EQ(MK_RECIP(s()), 0);
  EXPECT_TRUE(keys().Finish());
  ExpectNoRecipeFile(s().g);
  EXPECT_EQ(Row(24), "");  // the name was never asked

  int shown = 0;
  const auto count_alert = [&](const console::Screen& sc) {
    if (Shows(sc, "You must have a FORMATTED disk")) ++shown;
  };
  keys().Checkpoint(count_alert);
  keys().PushCode('x');
  keys().Checkpoint(count_alert);
  keys().PushCode(' ');
  keys().Checkpoint(count_alert);
  keys().PushCode(kEnter);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_FALSE(Shows(sc, "FORMATTED"));
    EXPECT_TRUE(Shows(sc, "Filename:"));
  });
  keys().Type("SOUPS\r");
  keys().PushCode(kEnter);
  EXPECT_EQ(MK_RECIP(s()), 1);
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(shown, 3);
  EXPECT_EQ(Files(), kSoups);
}

// GETRFNAME's field: where it is, what it lets through, and what it returns.
TEST_F(MkRecipTest, NameFieldTakesALetterThenLettersOrDigits) {
  struct Case {
    const char* what;
    std::vector<int> keys;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"upper-cased", {'s', 'o', 'u', 'p', 's', kEnter}, "SOUPS"},
      {"a digit cannot come first", {'1', '2', 'a', '1', kEnter}, "A1"},
      {"eight positions only", {'a', 'b', 'c', 'd', 'e', 'f', 'g', 'h', 'i', kEnter}, "ABCDEFGH"},
      {"no punctuation", {'a', '.', 'b', '-', 'c', kEnter}, "ABC"},
      {"blanks after the name do not count", {'a', 'b', kRight, kRight, kEnter}, "AB"},
      {"Esc", {'a', 'b', kEsc}, "NONE"},
      // Refused names keep the field active (with a beep) until Esc.
      {"a blank inside", {'a', 'b', kRight, 'c', kEnter, kEsc}, "NONE"},
      {"a digit shifted into the first position", {'a', '1', kHome, kDel, kEnter, kEsc}, "NONE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(UiTest::Text(sc, 24, 5, 11), "Filename:  ");
      EXPECT_TRUE(sc.cursor_visible());
      EXPECT_EQ(sc.cursor_row(), 24);
      EXPECT_EQ(sc.cursor_col(), 16);  // the field, one column after the text
    });
    for (int k : c.keys) keys().PushCode(k);
    EXPECT_EQ(GETRFNAME(s()), c.want);
    EXPECT_TRUE(keys().Finish());
    EXPECT_FALSE(s().con.CURSOR());
  }
}

TEST_F(MkRecipTest, RefusedNameBeepsAndStaysInTheField) {
  for (int k : std::vector<int>{'a', 'b', kRight, 'c', kEnter}) keys().PushCode(k);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_TRUE(sc.cursor_visible());
    EXPECT_EQ(UiTest::Text(sc, 24, 16, 8), "AB C    ");
  });
  // Mended: the blank taken out, the name is accepted.
  for (int k : std::vector<int>{kHome, kRight, kRight, kDel, kEnter}) keys().PushCode(k);
  const int beeps = keys().beeps();
  EXPECT_EQ(GETRFNAME(s()), "ABC");
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(keys().beeps(), beeps + 1);
}

// Row 24 while each file of the creation steps comes into being, with every
// write the engine makes: one message per step, in order, each centred.

TEST(MkRecipSteps, OneCentredMessagePerStep) {
  xbase::MemFileSystem mem;
  ASSERT_TRUE(mem.MakeDir("/FOOD").ok());
  console::HeadlessConsole hc;
  testing::MessageSpy spy(mem);
  spy.screen = &hc.console.screen();
  xbase::DosFileSystem dos(spy, "/FOOD");
  xbase::Workspace db(dos);
  Session s{hc.console, dos, db, {}};
  s.g.DAT_DRV = s.g.SYS_DRV = "C:\\FOOD";
  s.g.HARD_DRV = true;
  hc.backend.Type("SOUPS\r\r");

  EXPECT_EQ(MK_RECIP(s), 1);
  EXPECT_EQ(spy.messages,
            (std::vector<std::string>{"Creating temporary file.", "Building fields.",
                                      "Creating file SOUPS.DBF.", "Creating file SOUPS.DBT.",
                                      "Creating file SOUPS.NTX.", "Erasing temporary file."}));
  EXPECT_TRUE(spy.all_centred);
}

// A failure at any write of the creation steps ends the program through the
// error report (N to its Retry question where it asks); whatever the step,
// neither the scratch table nor a part of the recipe file is left behind.
// Without a failure the three files are made.
TEST(MkRecipSteps, FailureAtAnyWriteLeavesNothingBehind) {
  bool completed = false;
  int failures = 0;
  for (int n = 1; !completed && n < 500; ++n) {
    SCOPED_TRACE(n);
    xbase::MemFileSystem mem;
    ASSERT_TRUE(mem.MakeDir("/FOOD").ok());
    xbase::FaultyFileSystem faulty(mem);
    testing::TestSession t(faulty, "/FOOD");
    Session& s = t.s;
    s.g.DAT_DRV = s.g.SYS_DRV = "C:\\FOOD";
    s.g.HARD_DRV = true;
    t.keys().Type("SOUPS\rn");
    faulty.FailWrite(n);
    try {
      EXPECT_EQ(MK_RECIP(s), 1);
      completed = true;
      EXPECT_FALSE(faulty.fault_hit());
      EXPECT_EQ(FilesIn(mem, "/FOOD"), kSoups);
    } catch (const ProgramEnd& end) {
      ++failures;
      EXPECT_EQ(end.status, 1);
      EXPECT_TRUE(end.message.starts_with("Proc MK_RECIP line ")) << end.message;
      t.db.CloseAll();
      EXPECT_EQ(FilesIn(mem, "/FOOD"), std::set<std::string>{});
    }
  }
  EXPECT_TRUE(completed);
  EXPECT_GT(failures, 5);  // the loop did reach into the steps
}

}  // namespace
}  // namespace pantrix
