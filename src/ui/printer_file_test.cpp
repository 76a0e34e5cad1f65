// The printer file on disk: links under the name typed (to one of the
// system's own files, to a file elsewhere, to nothing), and a printout
// stopped at every step, which leaves the old file or the whole printout.
#include "ui/printer_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>
#include <set>
#include <sstream>

#include "console/keys.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/scratch_table.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "temp_dir.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/output.h"

namespace pantrix {
namespace {

std::string HostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return "<none>";
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

bool IsLink(const std::string& path) {
  struct stat st;
  return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::set<std::string> Names(const std::string& dir) {
  auto names = xbase::HostFileSystem().List(dir);
  return names.ok() ? std::set<std::string>(names->begin(), names->end()) : std::set<std::string>{};
}

// The DOS path of a host path (the host tree is drive C:).
std::string Dos(std::string host) {
  for (char& c : host) c = c == '/' ? '\\' : c;
  return "C:" + host;
}

PrintoutSpec ListSpec() {
  PrintoutSpec spec;
  spec.proc = "PRN_TEST";
  spec.default_file = "LIST.TXT";
  spec.title = "TEST LIST";
  return spec;
}

int PrintLines(Session& s, int lines) {
  return RunPrintout(s, kDeviceFile, ListSpec(), [&](Printout& p) {
    for (int i = 1; i <= lines; ++i) {
      p.Write(0, "LINE " + std::to_string(i));
      p.NextRow();
    }
  });
}

// A name typed at the file-name window that is a link: one to the system's
// own files (or a hard link of one) is refused as an own file; any other is a
// file that exists (also when it points at nothing), and O replaces the link
// itself, so nothing is written where it points.
TEST(PrinterFileLinks, OwnFilesAreRefusedAndOtherLinksAreReplacedNotFollowed) {
  xbase::ScopedTempDir tmp;
  const std::string food = tmp.File("FOOD"), out = tmp.File("OUT");
  ASSERT_EQ(::mkdir(food.c_str(), 0755), 0);
  ASSERT_EQ(::mkdir(out.c_str(), 0755), 0);
  std::ofstream(food + "/RECIPES.DBF") << "the recipe table";
  std::ofstream(food + "/ITEMNO.NTX") << "an index";
  std::ofstream(out + "/MINE.TXT") << "the user's own file";
  ASSERT_EQ(::symlink("RECIPES.DBF", (food + "/R1.TXT").c_str()), 0);
  ASSERT_EQ(::link((food + "/RECIPES.DBF").c_str(), (food + "/R2.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("NEW.NTX", (food + "/R3.TXT").c_str()), 0);     // a recipe index to be
  ASSERT_EQ(::symlink((out + "/../FOOD/ITEMNO.NTX").c_str(), (out + "/R4.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("../OUT/GONE.TXT", (food + "/R5.TXT").c_str()), 0);  // dangling
  ASSERT_EQ(::symlink("../OUT/MINE.TXT", (food + "/R6.TXT").c_str()), 0);

  struct Case {
    const char* typed;
    std::string name;  // the file as the host has it
    bool own;
  };
  const Case cases[] = {
      {"R1.TXT", food + "/R1.TXT", true},
      {"r2.txt", food + "/R2.TXT", true},
      {"R3.TXT", food + "/R3.TXT", true},
      {"..\\OUT\\R4.TXT", out + "/R4.TXT", true},
      {"R5.TXT", food + "/R5.TXT", false},
      {"R6.TXT", food + "/R6.TXT", false},
  };
  for (const Case& c : cases) {
    for (const char* answer : {"\x1B", "O"}) {
      testing::TestSession t(xbase::HostFileSystem(), food);
      t.s.g.SYS_DRV = Dos(food);
      t.s.g.DAT_DRV = Dos(food);
      FILL_NAMES(t.s, 0);
      bool asked = false;
      t.keys().PushCode(console::key::kCtrlY);
      t.keys().Type(std::string(c.typed) + "\r");
      t.keys().Checkpoint([&](const console::Screen& sc) {
        const std::string row24 = console::ScreenRow(sc, 24);
        if (c.own) {
          EXPECT_EQ(row24, "   That file holds PANTRIX data and may not be replaced. Choose another name.")
              << c.typed;
        } else {
          EXPECT_NE(console::ScreenRow(sc, 9).find("FILE: " + std::string(c.typed) + ","), std::string::npos)
              << c.typed;
          EXPECT_NE(console::ScreenRow(sc, 10).find("already exists. Do you want to:"), std::string::npos);
          asked = true;
        }
      });
      if (c.own) {
        t.keys().PushCode(console::key::kEsc);  // at the name asked again
      } else {
        t.keys().Type(answer);
      }
      const int result = PrintLines(t.s, 3);
      EXPECT_TRUE(t.keys().ScriptEmpty()) << c.typed;
      EXPECT_EQ(asked, !c.own) << c.typed;
      const bool replaced = !c.own && std::string(answer) == "O";
      EXPECT_EQ(result, replaced ? 1 : -1) << c.typed << " " << answer;
      if (replaced) {
        EXPECT_FALSE(IsLink(c.name)) << c.typed;  // the link itself is the printout now
        EXPECT_NE(HostFile(c.name).find("LINE 3"), std::string::npos) << c.typed;
      } else {
        EXPECT_TRUE(IsLink(c.name) || c.name.ends_with("R2.TXT")) << c.typed;
      }
      // Nothing else changed, nothing was created, no scratch left.
      EXPECT_EQ(HostFile(food + "/RECIPES.DBF"), "the recipe table") << c.typed;
      EXPECT_EQ(HostFile(food + "/ITEMNO.NTX"), "an index") << c.typed;
      EXPECT_EQ(HostFile(out + "/MINE.TXT"), "the user's own file") << c.typed;
      EXPECT_EQ(Names(out), (std::set<std::string>{"MINE.TXT", "R4.TXT"})) << c.typed;
      EXPECT_EQ(Names(food), (std::set<std::string>{"RECIPES.DBF", "ITEMNO.NTX", "R1.TXT", "R2.TXT",
                                                    "R3.TXT", "R5.TXT", "R6.TXT"}))
          << c.typed;
      if (replaced) {  // the next answer starts from a link again
        ASSERT_EQ(::unlink(c.name.c_str()), 0);
        const char* to = c.name.ends_with("R5.TXT") ? "../OUT/GONE.TXT" : "../OUT/MINE.TXT";
        ASSERT_EQ(::symlink(to, c.name.c_str()), 0);
      }
    }
  }
}

// A printout that ends the program part way (a table that cannot be read)
// leaves the old file and no scratch file; so does a loop of links, asked
// about as a file that exists and then replaced as a link.
TEST(PrinterFileStop, AnEndedPrintoutLeavesTheOldFile) {
  xbase::ScopedTempDir tmp;
  std::ofstream(tmp.File("LIST.TXT")) << "old";
  ASSERT_EQ(::symlink("LOOP2.TXT", tmp.File("LOOP1.TXT").c_str()), 0);
  ASSERT_EQ(::symlink("LOOP1.TXT", tmp.File("LOOP2.TXT").c_str()), 0);
  testing::TestSession t(xbase::HostFileSystem(), tmp.path());
  t.s.g.SYS_DRV = Dos(tmp.path());
  t.s.g.DAT_DRV = Dos(tmp.path());
  t.keys().Type("\rO");
  EXPECT_THROW(RunPrintout(t.s, kDeviceFile, ListSpec(),
                           [&](Printout& p) {
                             for (int i = 1; i <= 30000; ++i) {
                               p.Write(0, "LINE " + std::to_string(i));
                               p.NextRow();
                             }
                             ReportFatal(t.s, "PRN_TEST", "Corruption: the table cannot be read");
                           }),
               ProgramEnd);
  EXPECT_EQ(HostFile(tmp.File("LIST.TXT")), "old");
  EXPECT_EQ(Names(tmp.path()), (std::set<std::string>{"LIST.TXT", "LOOP1.TXT", "LOOP2.TXT"}));

  bool asked = false;
  t.keys().PushCode(console::key::kCtrlY);
  t.keys().Type("LOOP1.TXT\r");
  t.keys().Checkpoint([&](const console::Screen& sc) {
    asked = console::ScreenRow(sc, 10).find("already exists.") != std::string::npos;
  });
  t.keys().Type("O");
  EXPECT_EQ(PrintLines(t.s, 3), 1);
  EXPECT_TRUE(asked);
  EXPECT_FALSE(IsLink(tmp.File("LOOP1.TXT")));
  EXPECT_NE(HostFile(tmp.File("LOOP1.TXT")).find("LINE 3"), std::string::npos);
}

// A printout stopped at each of its changing steps in turn: the file is the
// old one or the whole printout as the kill left it, again once the data not
// yet synced is lost (a power cut), and the next start's clean-up leaves
// nothing else in the directory.
TEST(PrinterFileStop, AStopLeavesTheOldFileOrTheWholePrintout) {
  const auto contents = [](xbase::MemFileSystem& mem) {
    return mem.FileContents("/FOOD/LIST.TXT").value_or("<gone>");
  };
  std::string whole;
  int olds = 0, news = 0;
  for (int n = -1;; ++n) {  // -1: not stopped, for the whole printout
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    mem.SetFile("/FOOD/LIST.TXT", "old");
    xbase::FaultyFileSystem faulty(mem);
    {
      testing::TestSession t(faulty, "/FOOD");
      t.s.g.SYS_DRV = "C:\\FOOD";
      t.s.g.DAT_DRV = "C:\\FOOD";
      t.keys().Type("\rO");
      t.keys().PushCode(console::key::kEsc);  // should the name be asked again
      if (n >= 0) faulty.CrashAfter(n);
      try {
        (void)PrintLines(t.s, 20000);
      } catch (const ProgramEnd&) {
      }
    }
    const bool stopped = faulty.fault_hit();
    if (n < 0) {
      whole = contents(mem);
      ASSERT_NE(whole.find("LINE 20000"), std::string::npos);
      continue;
    }
    const std::string killed = contents(mem);
    EXPECT_TRUE(killed == "old" || killed == whole) << "killed after " << n << ": " << killed.substr(0, 40);
    ASSERT_TRUE(faulty.DropUnsyncedData().ok());
    faulty.ClearFaults();
    const std::string cut = contents(mem);
    EXPECT_TRUE(cut == "old" || cut == whole) << "power cut after " << n << ": " << cut.substr(0, 40);
    testing::TestSession next(mem, "/FOOD");
    RemoveLeftScratch(next.s, "C:\\FOOD");
    EXPECT_EQ(mem.List("/FOOD")->size(), 1u) << "stopped after " << n;
    (cut == "old" ? olds : news)++;
    if (!stopped) break;
    ASSERT_LT(n, 50);
  }
  EXPECT_GT(olds, 2);
  EXPECT_GT(news, 0);
}

}  // namespace
}  // namespace pantrix
