// The host printer port: PANTRIX_PRINTER (a command or a device), the CUPS
// commands (replaced by stand-ins on PATH), and running programs without a
// shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "console/printer.h"
#include "program_run.h"

namespace console {
namespace {

namespace fs = std::filesystem;

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  // The old value is copied before setenv, which may make the pointer from getenv invalid. The
  // name itself is kept as a pointer and must outlive the object; the tests pass literals.
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    had_ = std::getenv(name) != nullptr;
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() {
    // A variable that was set but empty is put back as empty, not removed; had_ keeps the two
    // cases apart.
    if (had_) {
      setenv(name_, old_.c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::string old_;
  bool had_ = false;
};

class PrinterPortTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("pantrix_port_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    // Clears what an aborted earlier run may have left, so old output cannot satisfy a check.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  static std::string Read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  // A stand-in program: a shell script in the test directory.
  void Script(const std::string& name, const std::string& body) {
    const fs::path p = dir_ / name;
    // The temporary stream is closed at the end of this statement. The script is therefore
    // complete before it is run, and no longer open for writing, which would make Linux refuse to
    // execute it.
    std::ofstream(p) << "#!/bin/sh\n" << body << "\n";
    fs::permissions(p, fs::perms::owner_all);
  }

  fs::path dir_;
  // Leading blanks, CR LF, a multi-byte character and a form feed: trimming or newline translation
  // anywhere on the way would change these bytes.
  const std::string job_ = "MASTER GROCERY LIST\r\n\r\n  101 \xE2\x95\x90 flour\f";
};

// The blank in the file name works only if the quotes are honoured when the command is split. With
// tee -a the file collects both jobs, so the final comparison also proves their order.
TEST_F(PrinterPortTest, PipeCommandReceivesEachJob) {
  const fs::path out = dir_ / "job file.txt";
  ScopedEnv env("PANTRIX_PRINTER", "|tee -a '" + out.string() + "'");
  auto port = MakeSystemPrinterPort();
  EXPECT_TRUE(port->Ready());
  EXPECT_TRUE(port->Submit(job_).ok());
  EXPECT_TRUE(port->Submit("second").ok());
  EXPECT_EQ(Read(out), job_ + "second");
}

// Ready looks only for the program, so it says yes here, and the refusal comes from the exit
// status of the job's own run. The script reads all its input before it fails, and its error text
// arrives without the newline that echo adds.
TEST_F(PrinterPortTest, CommandThatFailsRefusesTheJob) {
  Script("refuse", "cat >/dev/null; echo 'lp: printer is offline' >&2; exit 1");
  ScopedEnv env("PANTRIX_PRINTER", "|" + (dir_ / "refuse").string());
  auto port = MakeSystemPrinterPort();
  EXPECT_TRUE(port->Ready());
  PrintResult r = port->Submit(job_);
  EXPECT_EQ(r.code, PrintResult::Code::kNotReady);
  EXPECT_EQ(r.detail, "lp: printer is offline");
}

// Ready looks up the first word alone, so the option after it plays no part. Submit still tries to
// start the program, and the spawn error becomes the error number.
TEST_F(PrinterPortTest, MissingCommandIsNotReady) {
  ScopedEnv env("PANTRIX_PRINTER", "|" + (dir_ / "no-such-program").string() + " -x");
  auto port = MakeSystemPrinterPort();
  EXPECT_FALSE(port->Ready());
  PrintResult r = port->Submit(job_);
  EXPECT_EQ(r.code, PrintResult::Code::kNotReady);
  EXPECT_EQ(r.error_number, ENOENT);
}

// The command line is split into arguments, never given to a shell: shell
// syntax reaches the program as plain text.
TEST_F(PrinterPortTest, CommandIsNotRunThroughAShell) {
  const fs::path args = dir_ / "args";
  // Brackets and one line per argument make the argument boundaries visible, so "two words" in a
  // single pair of brackets proves that it stayed together.
  Script("show", "for a in \"$@\"; do echo \"[$a]\"; done > '" + args.string() + "'; cat >/dev/null");
  ScopedEnv env("PANTRIX_PRINTER", "|" + (dir_ / "show").string() + " a;b $(id) \"two words\" >x");
  EXPECT_TRUE(MakeSystemPrinterPort()->Submit(job_).ok());
  EXPECT_EQ(Read(args), "[a;b]\n[$(id)]\n[two words]\n[>x]\n");
  EXPECT_FALSE(fs::exists(dir_ / "x"));
}

TEST_F(PrinterPortTest, DevicePathIsWrittenNotCreated) {
  // The first half runs with the path missing, the second with an empty file there; only the
  // second may succeed.
  const fs::path dev = dir_ / "lp0";
  {
    // The block ends the first setting before the second one is made, so each sees the environment
    // it expects.
    ScopedEnv env("PANTRIX_PRINTER", dev.string());
    auto port = MakeSystemPrinterPort();
    EXPECT_FALSE(port->Ready());
    PrintResult r = port->Submit(job_);
    EXPECT_EQ(r.code, PrintResult::Code::kNotReady);
    EXPECT_EQ(r.error_number, ENOENT);
    EXPECT_FALSE(fs::exists(dev));
  }
  // Creates the empty file that the port itself will not create.
  std::ofstream(dev).close();
  ScopedEnv env("PANTRIX_PRINTER", dev.string());
  auto port = MakeSystemPrinterPort();
  EXPECT_TRUE(port->Ready());
  EXPECT_TRUE(port->Submit(job_).ok());
  EXPECT_TRUE(port->Submit("2").ok());
  // Both jobs are present, because each Submit opens the path anew and appends.
  EXPECT_EQ(Read(dev), job_ + "2");
}

// Without the override the spooler's own commands are used; stand-ins for
// lp and lpstat on PATH record what they were given.
TEST_F(PrinterPortTest, SpoolerGetsOneTitledJob) {
  const fs::path args = dir_ / "lp.args";
  const fs::path data = dir_ / "lp.data";
  Script("lp", "echo \"$@\" > '" + args.string() + "'; cat > '" + data.string() + "'; echo 'request id is x-1'");
  ScopedEnv path("PATH", dir_.string() + ":" + std::getenv("PATH"));
  // An empty value selects the spooler, and it also hides a setting made in the environment of the
  // test run.
  ScopedEnv env("PANTRIX_PRINTER", "");
  EXPECT_TRUE(MakeSystemPrinterPort()->Submit(job_).ok());
  EXPECT_EQ(Read(args), "-t PANTRIX\n");
  EXPECT_EQ(Read(data), job_);
}

TEST_F(PrinterPortTest, SpoolerReadiness) {
  struct Case {
    const char* name;
    const char* default_answer;  // lpstat -d
    const char* accept_answer;   // lpstat -a office
    bool ready;
  };
  // In the second case the accept answer would say yes, so the false can only come from the
  // missing default destination.
  const Case cases[] = {
      {"default destination accepting", "system default destination: office",
       "office accepting requests since Mon 01 Jan 2024", true},
      {"no default destination", "no system default destination", "office accepting requests since x", false},
      {"default destination not accepting", "system default destination: office",
       "office not accepting requests since x -\n\tReason unknown", false},
  };
  ScopedEnv path("PATH", dir_.string() + ":" + std::getenv("PATH"));
  ScopedEnv env("PANTRIX_PRINTER", "");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The script is rewritten for each case. It answers "-a" only for the name office and fails
    // otherwise, so a destination cut wrongly out of the first answer would make the first case
    // fail.
    Script("lpstat", std::string("if [ \"$1\" = -d ]; then echo '") + c.default_answer +
                         "'; elif [ \"$1 $2\" = '-a office' ]; then echo '" + c.accept_answer +
                         "'; else exit 1; fi");
    EXPECT_EQ(MakeSystemPrinterPort()->Ready(), c.ready);
  }
  // No spooler installed at all.
  fs::remove(dir_ / "lpstat");
  // PATH now holds the test directory alone, so an lpstat or lp installed on the host cannot
  // answer.
  ScopedEnv bare("PATH", dir_.string());
  EXPECT_FALSE(MakeSystemPrinterPort()->Ready());
  EXPECT_EQ(MakeSystemPrinterPort()->Submit(job_).code, PrintResult::Code::kNotReady);
}

// The cases cover runs of blanks, both kinds of quotes, escaped quotes inside double quotes, a
// blank kept by a backslash, and '' as an argument that is empty but present.
TEST(SplitCommandLine, Arguments) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"lp -d office", {"lp", "-d", "office"}},
      {"  spaced   out  ", {"spaced", "out"}},
      {"tee 'a b' \"c \\\"d\\\"\"", {"tee", "a b", "c \"d\""}},
      {"x\\ y ''", {"x y", ""}},
      {"", {}},
  };
  for (const auto& [line, args] : cases) EXPECT_EQ(host::SplitCommandLine(line), args) << line;
}

TEST(RunProgram, InputOutputAndExitStatus) {
  // cat ends only when its input is closed, so reaching "exit 3" shows that RunProgram closes the
  // pipe after the last byte. The two outputs must come back separately.
  host::ProgramRun run = host::RunProgram({"sh", "-c", "cat; echo oops >&2; exit 3"}, "hello", 10);
  EXPECT_TRUE(run.started);
  EXPECT_EQ(run.out, "hello");
  EXPECT_EQ(run.err, "oops\n");
  EXPECT_EQ(run.exit_status, 3);
  EXPECT_FALSE(run.succeeded());
}

// A program that exits without reading a large input must not take the
// caller down with SIGPIPE.
TEST(RunProgram, ProgramThatIgnoresItsInput) {
  // One mebibyte is more than a pipe normally holds, so input is still left over when the program
  // exits. That leftover does not count as a failure: the exit status alone decides.
  host::ProgramRun run = host::RunProgram({"true"}, std::string(1 << 20, 'x'), 10);
  EXPECT_TRUE(run.succeeded());
}

TEST(RunProgram, ProgramThatHangsIsKilled) {
  // The limit of 0.2 seconds is far below the 30 the program would take, so the run has to end by
  // the kill, which leaves no exit status.
  host::ProgramRun run = host::RunProgram({"sleep", "30"}, {}, 0.2);
  EXPECT_TRUE(run.timed_out);
  EXPECT_FALSE(run.succeeded());
}

}  // namespace
}  // namespace console
