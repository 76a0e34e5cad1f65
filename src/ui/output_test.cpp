/*
 * Runs whole printouts through RunPrintout against an in-memory disk, a scripted keyboard and a
 * simulated screen, and compares what reaches the file, the screen or the printer with exact text.
 * The keys and screen checks a test needs are queued first; Print then plays them in that order
 * while the printout asks its questions. A result of 1 means the printout came to its end or was
 * stopped by an alert or a page pause, and -1 that the user gave up the choice of file name. Tests
 * that need a failing or refusing disk wrap the in-memory one and build their own session instead
 * of the fixture.
 */
#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "calendar/date.h"
#include "console/keys.h"
#include "core/session_testing.h"
#include "faulty_file_system.h"
#include "forwarding_file_system.h"
#include "mem_file_system.h"
#include "core/fill_names.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/output.h"
#include "ui/printer_file.h"
#include "ui/printout_testing.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using testing::SplitText;
using testing::UiTest;

// The cast to unsigned char matters because std::toupper is undefined for the negative values a
// plain char may hold.
std::string Upper(std::string t) {
  for (char& c : t) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return t;
}

// A printout of numbered lines under a heading, as the list printouts are.
class Output : public UiTest {
 protected:
  // The three margins differ so that a line shows which device it was laid out for: 6 blanks on
  // the printer, 2 on the screen, none in a file. mkdtemp writes the final name into its argument,
  // hence the local array rather than a literal. The printer file starts out empty, so a test can
  // tell that nothing was printed.
  Output() {
    spec_.proc = "PRN_TEST";
    spec_.printer_message = "Sending TEST.DBF to printer.";
    spec_.default_file = "LIST.TXT";
    spec_.space_needed = 5274;
    spec_.printer_margin = 6;
    spec_.screen_margin = 2;
    spec_.title = "TEST LIST";
    char dir[] = "/tmp/pantrix_ui_printer_XXXXXX";
    host_dir_ = mkdtemp(dir);
    printer_file_ = host_dir_ + "/lp";
    std::ofstream(printer_file_).close();
    setenv("PANTRIX_PRINTER", printer_file_.c_str(), 1);
  }
  // The variable belongs to the whole process, so it is cleared here lest a later test print into
  // a directory that is gone.
  ~Output() override {
    unsetenv("PANTRIX_PRINTER");
    std::filesystem::remove_all(host_dir_);
  }

  // Returns RunPrintout's own result. A line is counted before NextRow is asked, so the line after
  // which the user stops is included in written_. The body leaves as soon as NextRow returns
  // false.
  int Print(int device, int lines) {
    return RunPrintout(s(), device, spec_, [&](Printout& p) {
      ++bodies_;
      written_ = 0;
      for (int i = 1; i <= lines; ++i) {
        p.Write(0, "LINE " + std::to_string(i));
        ++written_;
        if (!p.NextRow()) return;
      }
    });
  }
  // Binary mode keeps the \r\n and \f bytes as they were sent, since the page and row counts are
  // taken from them.
  std::string Printed() const {
    std::ifstream in(printer_file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  std::optional<std::string> Disk(const char* path) const { return disk_.FileContents(path); }
  // Queues the check, so it has to be called before Print and at the place in the key script where
  // the message is due. The text is captured by value because the lambda runs after this function
  // has returned. Trailing blanks are cut from the centred text since ScreenRow gives a row
  // without them.
  void ExpectMessage(const std::string& text) {
    keys().Checkpoint([text](const console::Screen& sc) {
      std::string centred = MESS_CENT(text, 80);
      centred.erase(centred.find_last_not_of(' ') + 1);
      EXPECT_EQ(console::ScreenRow(sc, 24), centred);
    });
  }
  // The title's 9 characters and 31 blanks put the date at column 40; the padding to 70 puts the
  // page number's label at column 70 whatever the date's length.
  std::string Heading(int page) const {
    std::string h = "TEST LIST" + std::string(31, ' ') + calendar::Dtoc(calendar::Date::Today());
    return h + std::string(70 - h.size(), ' ') + "Page " + std::to_string(page);
  }

  PrintoutSpec spec_;
  std::string host_dir_, printer_file_;
  // Runs of the body over the whole test, never reset: 0 proves that a refusal came before any
  // output, 2 that a job was done again. written_ starts afresh with each run.
  int bodies_ = 0;
  int written_ = 0;
};

TEST_F(Output, FileIsOneHeadingAndOneContinuousPage) {
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\LIST.TXT"), std::string::npos);
  });
  // Enter alone accepts the proposed name, which is SYS_DRV with the default file name added.
  keys().Type("\r");
  ExpectMessage("Sending C:\\FOOD\\LIST.TXT to disk.");
  EXPECT_EQ(Print(kDeviceFile, 70), 1);
  const std::optional<std::string> file = Disk("/FOOD/LIST.TXT");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->find('\f'), std::string::npos);
  const std::vector<std::string> rows = SplitText(*file, "\r\n");
  // Row 0 is blank, row 1 the heading, row 2 blank, and the 70 lines fill rows 3 to 72. A line end
  // after the last row would make a 74th, empty element.
  ASSERT_EQ(rows.size(), 73u);  // rows 0 .. 72
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], Heading(1));
  EXPECT_EQ(rows[2], "");
  EXPECT_EQ(rows[3], "LINE 1");   // margin 0
  EXPECT_EQ(rows[72], "LINE 70");
  EXPECT_EQ(Row(24), "");
  EXPECT_TRUE(Printed().empty());
}

TEST_F(Output, ExistingFileQuestion) {
  struct Case {
    const char* answer;  // keys at alert 28
    int result;
    bool replaced;
  };
  // Esc alone keeps the old file; a key the alert does not list, such as x, replaces it just as O
  // does. N, which asks for another name, has its own test below.
  const Case cases[] = {{"O", 1, true}, {"o", 1, true}, {"x", 1, true}, {"\x1B", -1, false}};
  for (const Case& c : cases) {
    disk_.SetFile("/FOOD/LIST.TXT", "old");
    keys().Type("\r");
    keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 9).find("FILE: C:\\FOOD\\LIST.TXT,"), std::string::npos);
      EXPECT_NE(console::ScreenRow(sc, 12).find("[ESC] = ABORT"), std::string::npos);
    });
    keys().Type(c.answer);
    EXPECT_EQ(Print(kDeviceFile, 3), c.result) << c.answer;
    // Both sides are true when the old text should survive, so one comparison serves the replaced
    // and the kept cases.
    EXPECT_EQ(*Disk("/FOOD/LIST.TXT") == "old", !c.replaced) << c.answer;
    EXPECT_TRUE(keys().ScriptEmpty());
  }
}

// A path too long for alert 28's line as it stands still gets the question
// (the name shown by its end), so an existing file is never replaced unasked.
TEST_F(Output, ExistingFileWithALongPathIsStillAsked) {
  const std::string dir = "KITCHEN_PLANNER_SYSTEM_FILES_KEPT_IN_A_VERY_LONG_DIRECTORY";
  (void)disk_.MakeDir("/FOOD/" + dir);
  const std::string host_file = "/FOOD/" + dir + "/LIST.TXT";
  disk_.SetFile(host_file, "old");
  // The proposed name is built from SYS_DRV, so a long directory here gives a long path without
  // typing one.
  s().g.SYS_DRV = "C:\\FOOD\\" + dir;
  const std::string path = s().g.SYS_DRV + "\\LIST.TXT";  // 77 characters
  // The 7 are the characters of "FILE: " and the comma after the name. Should the sum fit in 75,
  // the name would not be cut and the test would prove nothing.
  ASSERT_GT(path.size() + 7, 75u);
  keys().Type("\r");
  // Set only by the checkpoint, so the test also fails if the question never comes up.
  bool asked = false, named = false;
  keys().Checkpoint([&](const console::Screen& sc) {
    // 6 characters of label, 3 dots, the last 65 of the path and the comma make exactly 75.
    const std::string end = "FILE: ..." + path.substr(path.size() - 65) + ",";
    for (int r = 0; r < console::Screen::kRows; ++r) {
      const std::string row = console::ScreenRow(sc, r);
      if (row.find("already exists. Do you want to:") != std::string::npos) asked = true;
      if (row.find(end) != std::string::npos) named = true;
    }
  });
  keys().PushCode(console::key::kEsc);
  EXPECT_EQ(Print(kDeviceFile, 3), -1);
  EXPECT_TRUE(asked);
  EXPECT_TRUE(named);
  EXPECT_EQ(*disk_.FileContents(host_file), "old");
}

TEST_F(Output, NewFileNameProposesTheNameJustTyped) {
  disk_.SetFile("/FOOD/LIST.TXT", "old");
  disk_.SetFile("/FOOD/MINE.TXT", "mine");
  // Ctrl-Y empties the field; without it the typed name would mix with the proposed one.
  keys().PushCode(console::key::kCtrlY);
  keys().Type("c:\\food\\mine.txt\r");
  // N at the alert for MINE.TXT leads back to the name window, where the checkpoint finds the
  // typed name in upper case instead of the default LIST.TXT.
  keys().Type("n");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\MINE.TXT"), std::string::npos);
  });
  keys().PushCode(console::key::kCtrlY);
  keys().Type("C:\\FOOD\\NEW.TXT\r");
  EXPECT_EQ(Print(kDeviceFile, 3), 1);
  EXPECT_EQ(*Disk("/FOOD/LIST.TXT"), "old");
  EXPECT_EQ(*Disk("/FOOD/MINE.TXT"), "mine");
  ASSERT_TRUE(Disk("/FOOD/NEW.TXT"));
  EXPECT_NE(Disk("/FOOD/NEW.TXT")->find("LINE 3"), std::string::npos);
}

TEST_F(Output, NameWithoutExtensionGetsPrnAndIsProtectedToo) {
  keys().PushCode(console::key::kCtrlY);
  keys().Type("C:\\FOOD\\OUT\r");
  // The message and the alert below show the name as typed, while the file on disk has .PRN added.
  ExpectMessage("Sending C:\\FOOD\\OUT to disk.");
  EXPECT_EQ(Print(kDeviceFile, 2), 1);
  ASSERT_TRUE(Disk("/FOOD/OUT.PRN"));
  EXPECT_FALSE(Disk("/FOOD/OUT"));
  const std::string first = *Disk("/FOOD/OUT.PRN");

  // The same name again asks before OUT.PRN is replaced.
  keys().PushCode(console::key::kCtrlY);
  keys().Type("C:\\FOOD\\OUT\r");
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("FILE: C:\\FOOD\\OUT,"), std::string::npos);
  });
  keys().PushCode(console::key::kEsc);
  EXPECT_EQ(Print(kDeviceFile, 5), -1);
  EXPECT_EQ(*Disk("/FOOD/OUT.PRN"), first);
  // Only a dot in the last part of the path counts as an extension; the one in FOOD.D does not.
  EXPECT_EQ(PrinterFileName("C:\\FOOD.D\\OUT"), "C:\\FOOD.D\\OUT.PRN");
  EXPECT_EQ(PrinterFileName("C:\\FOOD\\OUT.TXT"), "C:\\FOOD\\OUT.TXT");
}

// A printer file named like one of the system's own files would be cut to
// nothing: it is refused on row 24, the name asked again, the file untouched.
TEST_F(Output, TheSystemsOwnFilesAreNeverPrintedOver) {
  FILL_NAMES(s(), 0);
  (void)disk_.MakeDir("/RCP");
  // The recipe directory is kept apart from /FOOD, so the table can tell names protected there
  // from those protected in the system's directory.
  s().g.DAT_DRV = "C:\\RCP";
  const std::vector<std::pair<std::string, std::string>> files = {
      {"C:\\FOOD\\masshop.dbf", "/FOOD/MASSHOP.DBF"},     // a table, any case
      {"aisle.dbf", "/FOOD/AISLE.DBF"},                   // relative to the current directory
      {"C:\\FOOD\\..\\FOOD\\Itemno.Ntx", "/FOOD/ITEMNO.NTX"},
      {"C:\\FOOD\\MDATE.NTX", "/FOOD/MDATE.NTX"},         // an index not yet built
      {"C:\\FOOD\\sysparm.mem", "/FOOD/SYSPARM.MEM"},
      {"C:\\RCP\\SOUPS.DBT", "/RCP/SOUPS.DBT"},           // a recipe file's memo file
      {"C:\\RCP\\NEW.NTX", "/RCP/NEW.NTX"},
  };
  for (const auto& [typed, host] : files) {
    // These two are refused although no such file exists yet; for them the check at the end is
    // that none was created.
    const bool existed = host != "/FOOD/MDATE.NTX" && host != "/RCP/NEW.NTX";
    if (existed) disk_.SetFile(host, "keep");
    keys().PushCode(console::key::kCtrlY);
    keys().Type(typed + "\r");
    keys().Checkpoint([&](const console::Screen& sc) {
      // The text has 74 characters, so centring on 80 columns leaves 3 blanks before it.
      EXPECT_EQ(console::ScreenRow(sc, 24),
                "   That file holds PANTRIX data and may not be replaced. Choose another name.")
          << typed;
      EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: " + Upper(typed)), std::string::npos)
          << typed;
    });
    // The window is open again after the refusal, and Esc there ends the printout with -1.
    keys().PushCode(console::key::kEsc);
    EXPECT_EQ(Print(kDeviceFile, 3), -1) << typed;
    EXPECT_EQ(Row(24), "") << typed;
    EXPECT_EQ(Disk(host.c_str()), existed ? std::optional<std::string>("keep") : std::nullopt) << typed;
  }
  EXPECT_EQ(bodies_, 0);

  // Other names in those directories print as usual, after one refusal too.
  keys().PushCode(console::key::kCtrlY);
  // USRSHOP.DBF is refused as well: otherwise the printout would go to it and the second name
  // would never be read.
  keys().Type("C:\\FOOD\\USRSHOP.DBF\r");
  keys().PushCode(console::key::kCtrlY);
  keys().Type("C:\\RCP\\SOUPS.TXT\r");
  EXPECT_EQ(Print(kDeviceFile, 3), 1);
  ASSERT_TRUE(Disk("/RCP/SOUPS.TXT"));
  EXPECT_FALSE(Disk("/FOOD/USRSHOP.DBF"));
  EXPECT_FALSE(IsOwnFile(s(), "C:\\FOOD\\SOUPS.DBF"));  // not the recipe directory
  EXPECT_FALSE(IsOwnFile(s(), "C:\\FOOD\\ASLE"));       // ASLE.PRN
}

// A printer file that fails while it is written (a full disk) ends the
// program with the file's name when it is closed, whether the failure came
// with the first block or only with the last; the file it was to replace
// stays as it was.
TEST(OutputWriteFailure, PrinterFileThatFailsEndsTheProgramNamingIt) {
  // PrinterFile gathers 64 KiB before it writes. 300 lines come to about 3 KB and are first
  // written by Close; 20000 lines come to about 229 KB, so the failure strikes in the middle of
  // the printout.
  for (const int lines : {300, 20000}) {
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    mem.SetFile("/FOOD/LIST.TXT", "old");
    // Only the session sees the faults; the checks below read mem directly.
    xbase::FaultyFileSystem faulty(mem);
    testing::TestSession t(faulty, "/FOOD");
    t.s.g.SYS_DRV = "C:\\FOOD";
    PrintoutSpec spec;
    spec.proc = "PRN_TEST";
    spec.default_file = "LIST.TXT";
    spec.title = "TEST LIST";
    t.keys().Type("\rO");  // replace the old file
    faulty.FailWrite(1, /*short_write=*/true, /*sticky=*/true);
    try {
      RunPrintout(t.s, kDeviceFile, spec, [&](Printout& p) {
        for (int i = 1; i <= lines; ++i) {
          p.Write(0, "LINE " + std::to_string(i));
          // The result is ignored, so the body goes on after a failed block. PrinterFile keeps the
          // first bad status and turns down later writes, and Close reports that status.
          p.NextRow();
        }
      });
      ADD_FAILURE() << lines << ": the failed write was not reported";
    } catch (const ProgramEnd& end) {
      // rfind with position 0 matches only at the start, which makes this a prefix test.
      EXPECT_EQ(end.message.rfind("Proc PRN_TEST line ", 0), 0u) << end.message;
      EXPECT_NE(end.message.find(", write error C:\\FOOD\\LIST.TXT ("), std::string::npos) << end.message;
    }
    EXPECT_TRUE(faulty.fault_hit()) << lines;
    // The output device must be detached even when the printout ends by an exception.
    EXPECT_EQ(t.s.con.device(), nullptr) << lines;
    // The old file as it was, and no scratch file beside it.
    EXPECT_EQ(mem.FileContents("/FOOD/LIST.TXT"), std::optional<std::string>("old")) << lines;
    // One entry, LIST.TXT itself: the scratch file and its marker were removed when the printer
    // file was given up.
    EXPECT_EQ(mem.List("/FOOD")->size(), 1u) << lines;
    EXPECT_TRUE(t.keys().ScriptEmpty()) << lines;
  }
}

// A file creating refuses every create in one directory, as a directory the
// user may not write does.
class RefusingDir final : public xbase::ForwardingFileSystem {
 public:
  // `dir` is compared as a plain prefix, so it needs its closing slash; "/FOOD/LOCKED" would also
  // catch "/FOOD/LOCKED2". `error` is the errno value from which the reason on row 24 is worded.
  RefusingDir(xbase::FileSystem& base, std::string dir, int error)
      : ForwardingFileSystem(base), dir_(std::move(dir)), error_(error) {}
  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path, xbase::OpenMode mode) override {
    // Both creating modes count, as the scratch file is opened with kCreateExclusive. Other opens
    // pass through to the wrapped system.
    const bool creates = mode == xbase::OpenMode::kCreate || mode == xbase::OpenMode::kCreateExclusive;
    if (creates && path.starts_with(dir_)) return xbase::Status::IOError(path + ": refused", error_);
    return base().Open(path, mode);
  }

 private:
  std::string dir_;
  int error_;
};

// A printer file that cannot be written (no such directory, no permission,
// a directory of that name) is named on row 24 with the reason and the name
// is asked again, as a refused own-file name is; Esc gives the printout up.
// No error report, nothing written.
TEST(OutputCannotWrite, TheReasonOnRow24AndTheNameAgain) {
  struct Case {
    const char* typed;
    const char* row24;  // the message, centred on row 24
  };
  // The second name shows that the message, unlike the "Sending" one, includes the added .PRN. The
  // third is caught by the directory check before any scratch file is made. In the fourth a plain
  // file stands where a directory should, which is worded like a missing one.
  const Case cases[] = {
      {"C:\\NOSUCHDIR\\X.TXT", "Cannot write C:\\NOSUCHDIR\\X.TXT: no such directory."},
      {"C:\\FOOD\\LOCKED\\X", "Cannot write C:\\FOOD\\LOCKED\\X.PRN: permission denied."},
      {"c:\\food\\sub.d", "Cannot write C:\\FOOD\\SUB.D: it is a directory."},
      {"C:\\FOOD\\AISLE.TXT\\X.TXT", "Cannot write C:\\FOOD\\AISLE.TXT\\X.TXT: no such directory."},
  };
  for (const Case& c : cases) {
    xbase::MemFileSystem mem;
    (void)mem.MakeDir("/FOOD");
    (void)mem.MakeDir("/FOOD/LOCKED");
    (void)mem.MakeDir("/FOOD/SUB.D");
    mem.SetFile("/FOOD/AISLE.TXT", "a file, not a directory");
    RefusingDir refusing(mem, "/FOOD/LOCKED/", EACCES);
    testing::TestSession t(refusing, "/FOOD");
    t.s.g.SYS_DRV = "C:\\FOOD";
    t.s.g.DAT_DRV = "C:\\FOOD";
    PrintoutSpec spec;
    spec.proc = "PRN_TEST";
    spec.default_file = "LIST.TXT";
    int bodies = 0;
    const auto print = [&] {
      return RunPrintout(t.s, kDeviceFile, spec, [&](Printout& p) {
        ++bodies;
        p.Write(0, "LINE 1");
      });
    };
    t.keys().PushCode(console::key::kCtrlY);
    t.keys().Type(std::string(c.typed) + "\r");
    t.keys().Checkpoint([&](const console::Screen& sc) {
      // The first message has 51 characters, so (80 - 51) / 2 gives 14 blanks before it.
      const std::size_t len = std::strlen(c.row24);
      EXPECT_EQ(console::ScreenRow(sc, 24), std::string((80 - len) / 2, ' ') + c.row24) << c.typed;
      EXPECT_EQ(console::ScreenRow(sc, 0), "") << c.typed;  // no error report
      // The window again, the name just typed in its field at column 28.
      std::string field;
      // Read cell by cell because ScreenRow drops trailing blanks: columns 13 to 67 hold the 15
      // characters of the label and the whole 40-character field, padding included.
      for (int col = 13; col < 28 + 40; ++col) field.push_back(static_cast<char>(sc.At(9, col).ch));
      EXPECT_EQ(field, "PATH\\FILENAME: " + testing::Padded(Upper(c.typed), 40)) << c.typed;
    });
    t.keys().PushCode(console::key::kEsc);
    EXPECT_EQ(print(), -1) << c.typed;
    EXPECT_EQ(console::ScreenRow(t.screen(), 24), "") << c.typed;
    EXPECT_EQ(bodies, 0);
    auto names = mem.List("/FOOD");
    ASSERT_TRUE(names.ok());
    EXPECT_EQ(names->size(), 3u) << c.typed;  // LOCKED, SUB.D, AISLE.TXT: no scratch left
    EXPECT_EQ(mem.List("/FOOD/LOCKED")->size(), 0u);

    // After the refusal another name prints as usual.
    t.keys().PushCode(console::key::kCtrlY);
    t.keys().Type(std::string(c.typed) + "\r");
    t.keys().PushCode(console::key::kCtrlY);
    t.keys().Type("C:\\FOOD\\GOOD.TXT\r");
    EXPECT_EQ(print(), 1) << c.typed;
    ASSERT_TRUE(mem.FileContents("/FOOD/GOOD.TXT")) << c.typed;
    EXPECT_NE(mem.FileContents("/FOOD/GOOD.TXT")->find("LINE 1"), std::string::npos);
    EXPECT_TRUE(t.keys().ScriptEmpty());
  }
}

// A long name loses its middle, so the reason always shows on the row.
TEST(OutputCannotWrite, ALongNameKeepsItsEndsAndTheReason) {
  const std::string name = "C:\\" + std::string(40, 'D') + "\\" + std::string(30, 'E') + "\\MENU.TXT";
  // The name has 83 characters. "Cannot write " takes 13 and the reason with its colon 20, which
  // leaves 47 of 80 columns: 3 for the dots and 22 for each end.
  const std::string text = CannotWriteText(name, xbase::Status::NotFound(name));
  EXPECT_EQ(text.size(), 80u);
  EXPECT_TRUE(text.starts_with("Cannot write C:\\DDDD")) << text;
  EXPECT_TRUE(text.ends_with("EEE\\MENU.TXT: no such directory.")) << text;
  EXPECT_NE(text.find("..."), std::string::npos) << text;
  EXPECT_EQ(CannotWriteText("C:\\X\\Y.TXT", xbase::Status::IOError("x", EROFS)),
            "Cannot write C:\\X\\Y.TXT: the disk is read-only.");
  // EIO has no wording of its own, so the system's error text is used, its first letter made small
  // and a full stop added.
  EXPECT_EQ(CannotWriteText("C:\\X\\Y.TXT", xbase::Status::IOError("x", EIO)),
            "Cannot write C:\\X\\Y.TXT: input/output error.");
}

TEST_F(Output, NoRoomOrNoNameWritesNothing) {
  // One byte less than space_needed is refused; the exact amount, set further down, is enough.
  disk_.SetFreeSpace(5273);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on your disk"), std::string::npos);
  });
  keys().Type("x");
  // Too little room gives 1, unlike a name the user declines, which gives -1.
  EXPECT_EQ(Print(kDeviceFile, 3), 1);
  EXPECT_TRUE(keys().ScriptEmpty());  // no file-name window was shown
  disk_.SetFreeSpace(5274);
  keys().PushCode(console::key::kEsc);
  EXPECT_EQ(Print(kDeviceFile, 3), -1);
  // Emptying the field and pressing Enter counts as giving up, the same as Esc.
  keys().PushCode(console::key::kCtrlY);
  keys().Type("\r");
  EXPECT_EQ(Print(kDeviceFile, 3), -1);
  EXPECT_EQ(bodies_, 0);
  EXPECT_FALSE(Disk("/FOOD/LIST.TXT"));
}

TEST_F(Output, ScreenPagesThenAnyKeyAndTheScreenComesBack) {
  Scribble();
  // A copy, since the printout draws on the live screen and the two are compared afterwards.
  const console::Screen before = screen();
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 0), "");
    EXPECT_EQ(console::ScreenRow(sc, 1), Heading(1));
    EXPECT_EQ(console::ScreenRow(sc, 3), "  LINE 1");
    // A screen page holds 19 lines, in rows 3 to 21. The 30 lines therefore split into 19 and 11,
    // and the second page ends in row 13 with the closing prompt in place of the one offering Esc.
    EXPECT_EQ(console::ScreenRow(sc, 21), "  LINE 19");
    EXPECT_EQ(console::ScreenRow(sc, 22), "");
    EXPECT_EQ(console::ScreenRow(sc, 24),
              "                Press [ESC] to abort, any other key to continue.");
  });
  keys().Type("x");
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), Heading(2));
    EXPECT_EQ(console::ScreenRow(sc, 3), "  LINE 20");
    EXPECT_EQ(console::ScreenRow(sc, 13), "  LINE 30");
    EXPECT_EQ(console::ScreenRow(sc, 24), "                           Press any key to continue.");
  });
  keys().Type("x");
  EXPECT_EQ(Print(kDeviceScreen, 30), 1);
  EXPECT_EQ(written_, 30);
  EXPECT_EQ(screen().Save().cells, before.Save().cells);
  EXPECT_TRUE(Printed().empty());
}

TEST_F(Output, EscAtAScreenPauseStopsAtOnce) {
  Scribble();
  const console::Screen before = screen();
  keys().PushCode(console::key::kEsc);  // no closing prompt follows
  // Stopping at a pause still gives 1; -1 is kept for giving up before the printout starts.
  EXPECT_EQ(Print(kDeviceScreen, 30), 1);
  // NextRow returned false after the 19th line, the last of the first page, so the 20th was never
  // written.
  EXPECT_EQ(written_, 19);
  EXPECT_EQ(screen().Save().cells, before.Save().cells);
}

TEST_F(Output, PrinterPagesEachWithItsHeading) {
  ExpectMessage("Sending TEST.DBF to printer.");
  EXPECT_EQ(Print(kDevicePrinter, 70), 1);
  const std::vector<std::string> pages = SplitText(Printed(), "\f");
  // Each page ends with a form feed, so splitting at them leaves an empty third element.
  ASSERT_EQ(pages.size(), 3u);  // two pages, the last one ejected
  EXPECT_EQ(pages[2], "");
  const std::vector<std::string> one = SplitText(pages[0], "\r\n");
  ASSERT_EQ(one.size(), 60u);  // rows 0 .. 59
  EXPECT_EQ(one[1], Heading(1));
  EXPECT_EQ(one[3], "      LINE 1");
  EXPECT_EQ(one[59], "      LINE 57");
  const std::vector<std::string> two = SplitText(pages[1], "\r\n");
  EXPECT_EQ(two[1], Heading(2));
  EXPECT_EQ(two[3], "      LINE 58");
  EXPECT_EQ(two.back(), "      LINE 70");
  EXPECT_EQ(Row(24), "");
  EXPECT_EQ(s().con.device(), nullptr);
}

TEST_F(Output, PrinterNotReadyShowsAlert6) {
  // The directory does not exist, so no file can be opened there and the alert comes before the
  // body runs.
  setenv("PANTRIX_PRINTER", (host_dir_ + "/missing/lp").c_str(), 1);
  keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("Printer is unavailable."), std::string::npos);
  });
  keys().Type("x");
  EXPECT_EQ(Print(kDevicePrinter, 3), 1);
  EXPECT_EQ(bodies_, 0);
}

TEST_F(Output, RefusedJobIsReportedAndYPrintsItAgain) {
  setenv("PANTRIX_PRINTER", "|false", 1);  // ready, but every job is refused
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 0).find("Proc PRN_TEST line "), std::string::npos);
    EXPECT_NE(console::ScreenRow(sc, 0).find(", printer not ready"), std::string::npos);
    // Changed while the report is still up and before Y is read, so the second run finds the
    // printer file.
    setenv("PANTRIX_PRINTER", printer_file_.c_str(), 1);  // the user fixes the printer
  });
  keys().Type("Y");
  EXPECT_EQ(Print(kDevicePrinter, 3), 1);
  // The body is run again from its start, so it must be able to produce the whole printout twice.
  EXPECT_EQ(bodies_, 2);
  // The page and the empty rest after its form feed: the refused first job added nothing.
  EXPECT_EQ(SplitText(Printed(), "\f").size(), 2u);  // one job of one page
  EXPECT_NE(Printed().find("LINE 3"), std::string::npos);

  setenv("PANTRIX_PRINTER", "|false", 1);
  keys().Type("N");
  // N at the same report ends the program instead, and the device must still be detached on the
  // way out.
  EXPECT_THROW(Print(kDevicePrinter, 3), ProgramEnd);
  EXPECT_EQ(s().con.device(), nullptr);
}

}  // namespace
}  // namespace pantrix
