// The printer channel's bytes: positioning, devices, the printer file and
// the port's jobs.
#include "console/printer.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "console_testing.h"

namespace console {
namespace {

// A port that keeps the jobs it is given, and refuses them on request.
class MemoryPort : public PrinterPort {
 public:
  bool Ready() override { return ready; }
  PrintResult Submit(std::string_view job) override {
    // A refused job is not recorded, so the tests can tell from the list what was really accepted.
    if (!ready) return {PrintResult::Code::kNotReady, 0, "offline"};
    // Copies the bytes, because the view need not stay valid after the call.
    jobs.emplace_back(job);
    return {};
  }
  bool ready = true;
  std::vector<std::string> jobs;
};

// Printer files in memory: name -> bytes; a write fails once `fail_after`
// bytes are written.
struct MemoryFiles {
  struct Sink : PrintSink {
    // Opening creates the entry or empties an old one, as a real file would be truncated. The
    // tests rely on this to see which name was opened.
    Sink(MemoryFiles& f, std::string n) : files(f), name(std::move(n)) { files.data[name].clear(); }
    bool Write(std::string_view b) override {
      // A negative limit means none. A write that would cross the limit is refused whole: with a
      // limit of 5 and 3 bytes stored, 3 more make 6 and none of them is kept.
      if (files.fail_after >= 0 && files.data[name].size() + b.size() > static_cast<std::size_t>(files.fail_after)) {
        // Set as a failed system call would set it; the write error test expects to find this
        // number in the result.
        errno = ENOSPC;
        return false;
      }
      files.data[name].append(b);
      ++files.writes;
      return true;
    }
    PrintResult Close() override { return {}; }
    MemoryFiles& files;
    std::string name;
  };
  PrintFileOpener Opener() {
    // The sinks refer back to this object, so it must outlive the Printer that uses them; the
    // tests declare it first. Opening cannot fail here, so the result argument is left alone.
    return [this](const std::string& name, PrintResult*) { return std::make_unique<Sink>(*this, name); };
  }
  std::map<std::string, std::string> data;
  long fail_after = -1;
  int writes = 0;  // successful Write calls, all files
};

// One printout: the calls to make, the exact bytes of the job, and the row and column that PROW
// and PCOL must give afterwards.
struct PositionCase {
  const char* name;
  std::function<void(Printer&)> print;
  std::string bytes;
  int prow, pcol;
};

// The bytes between two texts depend on the direction of the move. From row 3 up to 1, 2 takes a
// form feed, which restarts at row 0, then one CR LF and two blanks. In the CP437 case three
// characters leave the column at 3, one blank leads to 4, and three more characters end at 7,
// although the UTF-8 text is longer in bytes.
TEST(Printer, PositionedOutputBytes) {
  const std::vector<PositionCase> cases = {
      {"a column by blanks", [](Printer& p) { p.SayAt(0, 0, "A"); p.SayAt(0, 5, "B"); }, "A    B", 0, 6},
      {"a later row by CR LF per row", [](Printer& p) { p.SayAt(2, 3, "x"); }, "\r\n\r\n   x", 2, 4},
      {"the next row after text", [](Printer& p) { p.SayAt(0, 0, "abc"); p.SayAt(1, 0, "d"); }, "abc\r\nd", 1, 1},
      {"right after the text: nothing between",
       [](Printer& p) { p.SayAt(0, 0, "ab"); p.SayAt(0, 2, "c"); }, "abc", 0, 3},
      {"a column to the left after a lone CR",
       [](Printer& p) { p.SayAt(0, 5, "ab"); p.SayAt(0, 2, "c"); }, "     ab\r  c", 0, 3},
      {"an earlier row after a form feed",
       [](Printer& p) { p.SayAt(3, 0, "a"); p.SayAt(1, 2, "b"); }, "\r\n\r\n\r\na\f\r\n  b", 1, 3},
      {"eject writes a form feed and goes to 0, 0",
       [](Printer& p) { p.SayAt(2, 4, "a"); p.EJECT(); p.SayAt(0, 1, "b"); }, "\r\n\r\n    a\f b", 0, 2},
      {"setprc moves without writing",
       [](Printer& p) { p.SayAt(5, 0, "a"); p.SETPRC(0, 0); p.SayAt(1, 0, "b"); }, "\r\n\r\n\r\n\r\n\r\na\r\nb", 1, 1},
      {"CP437 text as UTF-8, counted in characters",
       [](Printer& p) { p.SayAt(0, 0, "\xCD\x9C" "5"); p.SayAt(0, 4, "\x11\xC4\xD9"); },
       "\xE2\x95\x90\xC2\xA3" "5 \xE2\x97\x84\xE2\x94\x80\xE2\x94\x98", 0, 7},
  };
  for (const PositionCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh objects for each case, so neither a position nor a job carries over to the next.
    HeadlessConsole hc;
    MemoryPort port;
    Printer p(hc.console, port);
    p.DeviceToPrinter();
    c.print(p);
    // The position is checked before the device is switched back, which is the step that hands the
    // job to the port.
    EXPECT_EQ(p.PROW(), c.prow);
    EXPECT_EQ(p.PCOL(), c.pcol);
    EXPECT_TRUE(p.DeviceToScreen().ok());
    EXPECT_EQ(port.jobs, std::vector<std::string>{c.bytes});
  }
}

// The same Say call is sent to the printer or the screen by the device set at that moment. Printed
// text must not show on the screen, and text shown must not end up in the job.
TEST(Printer, SayGoesToTheDeviceInForce) {
  HeadlessConsole hc;
  MemoryPort port;
  Printer p(hc.console, port);
  p.DeviceToPrinter();
  hc.console.Say(1, 0, "printed");
  EXPECT_EQ(ScreenRow(hc.console.screen(), 1), "");
  EXPECT_TRUE(p.DeviceToScreen().ok());
  hc.console.Say(1, 0, "shown");
  EXPECT_EQ(ScreenRow(hc.console.screen(), 1), "shown");
  EXPECT_EQ(port.jobs, std::vector<std::string>{"\r\nprinted"});
  // Nothing printed: no job.
  p.DeviceToPrinter();
  EXPECT_TRUE(p.DeviceToScreen().ok());
  EXPECT_EQ(port.jobs.size(), 1u);
}

TEST(Printer, EachPrintoutIsOneJob) {
  HeadlessConsole hc;
  MemoryPort port;
  Printer p(hc.console, port);
  // Two rounds show that a job ends at DeviceToScreen: the form feed closes the first job's bytes
  // and nothing of it leaks into the second.
  for (const char* text : {"one", "two"}) {
    p.DeviceToPrinter();
    p.SETPRC(0, 0);
    hc.console.Say(0, 0, text);
    hc.console.Say(2, 0, text);
    p.EJECT();
    EXPECT_TRUE(p.DeviceToScreen().ok());
  }
  EXPECT_EQ(port.jobs, (std::vector<std::string>{"one\r\n\r\none\f", "two\r\n\r\ntwo\f"}));
}

// Output is accepted even while the port is not ready; the refusal is reported when the printout
// ends.
TEST(Printer, RefusedJobIsPrinterNotReady) {
  HeadlessConsole hc;
  MemoryPort port;
  port.ready = false;
  Printer p(hc.console, port);
  EXPECT_FALSE(p.ISPRINTER());
  p.DeviceToPrinter();
  p.SayAt(0, 0, "x");
  PrintResult r = p.DeviceToScreen();
  EXPECT_EQ(r.code, PrintResult::Code::kNotReady);
  EXPECT_EQ(r.detail, "offline");
  // The console is back on the screen even though the job was refused.
  EXPECT_EQ(hc.console.device(), nullptr);
  // The refused job is not handed over again later.
  port.ready = true;
  // An empty printout makes no job of its own, so a job in the list now could only be the refused
  // one.
  p.DeviceToPrinter();
  EXPECT_TRUE(p.DeviceToScreen().ok());
  EXPECT_TRUE(port.jobs.empty());
}

// Only a dot in the last part of the name counts as an extension. The dot in OLD.DIR belongs to a
// directory, so LIST still gets .PRN; a slash and a drive colon end the directory part too.
TEST(Printer, FileNamesWithoutExtensionGetPrn) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"C:\\FOOD\\AISLE", "C:\\FOOD\\AISLE.PRN"},
      {"C:\\FOOD\\AISLE.TXT", "C:\\FOOD\\AISLE.TXT"},
      {"C:\\OLD.DIR\\LIST", "C:\\OLD.DIR\\LIST.PRN"},
      {"out/list", "out/list.PRN"},
      {"A:R1", "A:R1.PRN"},
  };
  for (const auto& [given, used] : cases) {
    HeadlessConsole hc;
    MemoryPort port;
    MemoryFiles files;
    Printer p(hc.console, port, files.Opener());
    ASSERT_TRUE(p.SetPrinterFile(given).ok());
    EXPECT_EQ(p.file_name(), used);
    // Checks the name that was really opened, not just the one the Printer reports.
    EXPECT_EQ(files.data.count(used), 1u) << given;
  }
}

TEST(Printer, FileOutputAndBackToThePort) {
  HeadlessConsole hc;
  MemoryPort port;
  MemoryFiles files;
  Printer p(hc.console, port, files.Opener());
  ASSERT_TRUE(p.SetPrinterFile("LIST.TXT").ok());
  EXPECT_TRUE(p.printing_to_file());
  p.DeviceToPrinter();
  p.SETPRC(0, 0);
  hc.console.Say(1, 0, "MASTER");
  hc.console.Say(3, 6, "item");
  // The file is closed while the printer is still the device in force. The bytes went to the file,
  // so the DeviceToScreen that follows has no job to send.
  EXPECT_TRUE(p.SetPrinterPort().ok());
  EXPECT_TRUE(p.DeviceToScreen().ok());
  EXPECT_EQ(files.data["LIST.TXT"], "\r\nMASTER\r\n\r\n      item");
  EXPECT_TRUE(port.jobs.empty());
  // Output now reaches the port again.
  p.DeviceToPrinter();
  p.SETPRC(0, 0);
  hc.console.Say(0, 0, "port");
  EXPECT_TRUE(p.DeviceToScreen().ok());
  EXPECT_EQ(port.jobs, std::vector<std::string>{"port"});
}

// "abc" fits the limit of 5 bytes, all seven letters do not. Were the parts written singly, "def"
// would fail and "g" would fit again (3 + 1 = 4), yet the error must remain until the file is
// closed.
TEST(Printer, WriteErrorIsReportedWhenTheFileCloses) {
  HeadlessConsole hc;
  MemoryPort port;
  MemoryFiles files;
  files.fail_after = 5;
  Printer p(hc.console, port, files.Opener());
  ASSERT_TRUE(p.SetPrinterFile("FULL.TXT").ok());
  p.SayAt(0, 0, "abc");
  EXPECT_TRUE(p.file_status().ok());
  p.SayAt(0, 3, "def");
  p.SayAt(0, 6, "g");
  EXPECT_EQ(p.file_status().code, PrintResult::Code::kWriteFailed);
  PrintResult r = p.SetPrinterPort();
  EXPECT_EQ(r.code, PrintResult::Code::kWriteFailed);
  EXPECT_EQ(r.error_number, ENOSPC);
  EXPECT_EQ(r.detail, "FULL.TXT");
  // Output returns to the port even when closing reports a failure.
  EXPECT_FALSE(p.printing_to_file());
}

// A printout writes a few bytes per SAY; the file gets them in blocks, and
// every byte is there once the file is closed (or the Printer goes).
TEST(Printer, FileOutputIsWrittenInBlocks) {
  HeadlessConsole hc;
  MemoryPort port;
  MemoryFiles files;
  std::string expected;
  {
    Printer p(hc.console, port, files.Opener());
    ASSERT_TRUE(p.SetPrinterFile("BIG.TXT").ok());
    // Each row is 8 bytes and 19999 of them have a CR LF in front: 160000 + 39998 = 199998 bytes,
    // sent by 40000 small calls.
    for (int r = 0; r < 20000; ++r) {
      p.SayAt(r, 0, "1");
      p.SayAt(r, 4, "ITEM");
      expected += (r > 0 ? "\r\n" : "") + std::string("1   ITEM");
    }
    // With no more writes than whole blocks in the text, the writes must average at least a block
    // each; one write per call would be far over this.
    EXPECT_LE(files.writes, static_cast<int>(expected.size() / Printer::kFileBlock));
    EXPECT_LT(files.data["BIG.TXT"].size(), expected.size());  // the last block is still held
    EXPECT_TRUE(p.SetPrinterPort().ok());
    EXPECT_EQ(files.data["BIG.TXT"], expected);
    ASSERT_TRUE(p.SetPrinterFile("LEFT.TXT").ok());
    // Restarts the position without writing, so "held" needs no movement bytes after the long
    // printout.
    p.SETPRC(0, 0);
    p.SayAt(0, 0, "held");
    EXPECT_EQ(files.data["LEFT.TXT"], "");
  }
  EXPECT_EQ(files.data["LEFT.TXT"], "held");  // written when the Printer went
}

// These tests write real files, in a directory named by the test seed and the test name so that no
// two tests here share one.
class HostPrinterFile : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = std::filesystem::temp_directory_path() /
           ("pantrix_printer_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override { std::filesystem::remove_all(dir_); }
  static std::string Read(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::filesystem::path dir_;
};

TEST_F(HostPrinterFile, CreatedEmptyWithTheBytesWritten) {
  const auto path = dir_ / "AISLE.PRN";
  std::ofstream(path) << "old contents that must go";
  HeadlessConsole hc;
  MemoryPort port;
  // No opener is passed, so the Printer opens files on the host itself.
  Printer p(hc.console, port);
  // Given without its extension, the name must lead to the AISLE.PRN prepared above, whose old
  // contents have to vanish.
  ASSERT_TRUE(p.SetPrinterFile((dir_ / "AISLE").string()).ok());
  p.DeviceToPrinter();
  hc.console.Say(1, 0, "ORDER OF AISLES LIST");
  hc.console.Say(3, 0, "___  \xCD");
  // Closes the file before it is read; until then part of the bytes may still be held in memory.
  ASSERT_TRUE(p.SetPrinterPort().ok());
  ASSERT_TRUE(p.DeviceToScreen().ok());
  EXPECT_EQ(Read(path), "\r\nORDER OF AISLES LIST\r\n\r\n___  \xE2\x95\x90");
}

TEST_F(HostPrinterFile, OpenFailureNamesTheFileAndKeepsThePort) {
  HeadlessConsole hc;
  MemoryPort port;
  Printer p(hc.console, port);
  // The directory does not exist, so the file cannot be created. The name already has an
  // extension, so the detail must repeat it unchanged.
  const std::string name = (dir_ / "missing" / "X.TXT").string();
  PrintResult r = p.SetPrinterFile(name);
  EXPECT_EQ(r.code, PrintResult::Code::kOpenFailed);
  EXPECT_EQ(r.error_number, ENOENT);
  EXPECT_EQ(r.detail, name);
  EXPECT_FALSE(p.printing_to_file());
  // After the failed open, a printout goes to the port as if no file had been asked for.
  p.DeviceToPrinter();
  p.SayAt(0, 0, "x");
  EXPECT_TRUE(p.DeviceToScreen().ok());
  EXPECT_EQ(port.jobs, std::vector<std::string>{"x"});
}

}  // namespace
}  // namespace console
