#include <gtest/gtest.h>

#include <cerrno>

#include "ui/error_report.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using testing::UiTest;

// An output device that only records, to see that the report puts the
// screen back in charge and returns the device after Y.
class NullDevice : public console::OutputDevice {
 public:
  void SayAt(int, int, std::string_view text) override { said += text; }
  std::string said;
};

class ErrorReport : public UiTest {};

TEST_F(ErrorReport, LineTexts) {
  EXPECT_EQ(ErrorLine("FILE_CK", 57, "open error C:\\FOOD\\AISLE.DBF (2)"),
            "Proc FILE_CK line 57, open error C:\\FOOD\\AISLE.DBF (2)");
  struct Case {
    xbase::Status status;
    const char* expected;
  };
  // The file name in the result comes from the second argument, not from the status text. An
  // IOError is told apart by its errno, while a lock gives words in place of a number.
  const Case cases[] = {
      {xbase::Status::NotFound("x: No such file"), "open error C:\\A.DBF (2)"},
      {xbase::Status::IOError("x", ENOTDIR), "open error C:\\A.DBF (3)"},
      {xbase::Status::IOError("x", EACCES), "open error C:\\A.DBF (5)"},
      {xbase::Status::IOError("x", EMFILE), "open error C:\\A.DBF (4)"},
      {xbase::Status::IOError("x", EIO), "open error C:\\A.DBF (31)"},
      {xbase::Status::Locked("x is in use"), "open error C:\\A.DBF (in use)"},
  };
  for (const Case& c : cases) EXPECT_EQ(OpenFailureText(c.status, "C:\\A.DBF"), c.expected);
  EXPECT_TRUE(IsRetryableOpenFailure(xbase::Status::Locked("x")));
  EXPECT_FALSE(IsRetryableOpenFailure(xbase::Status::Corruption("x")));
  EXPECT_FALSE(IsRetryableOpenFailure(xbase::Status::InvalidArgument("x")));
}

TEST_F(ErrorReport, RetryWaitsForYAndGivesTheDeviceBack) {
  Scribble();
  NullDevice device;
  s().con.SetDevice(&device);
  // The report names the line of its caller, so this must match the ReportPrinterNotReady call ten
  // lines down; adding or removing a line between them breaks the test.
  const unsigned line = __LINE__ + 10;
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string row = console::ScreenRow(sc, 0);
    // The fixed text takes 38 columns, so a two-digit line number leaves 65 - 38 - 2 = 25 blanks
    // before the question.
    EXPECT_EQ(row.substr(0, 65),
              "Proc MAKE_NTX line " + std::to_string(line) + ", printer not ready" +
                  std::string(65 - 38 - std::to_string(line).size(), ' '));
    EXPECT_EQ(row.substr(65), "Retry? (Y/N)");
    EXPECT_EQ(console::ScreenRow(sc, 1), std::string(80, 'b'));
  });
  // x, q and Enter must be passed over; y ends the wait, in lower case too.
  keys().Type("xq\ry");
  ReportPrinterNotReady(s(), "MAKE_NTX");
  EXPECT_TRUE(keys().ScriptEmpty());
  EXPECT_EQ(Row(0), "");
  EXPECT_EQ(s().con.device(), &device);
  EXPECT_EQ(device.said, "");  // the report itself went to the screen
  // The device is local to this test and the session outlives it, so it is detached here.
  s().con.SetDevice(nullptr);
}

TEST_F(ErrorReport, NEndsTheProgramWithTheLine) {
  keys().Type("zN");
  try {
    ReportRetry(s(), "PANTRIX", "open error C:\\SYSPARM.MEM (5)");
    FAIL() << "N must end the program";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.status, 1);
    // Finding the text at position 0 makes this a prefix test; the line number is left open.
    EXPECT_EQ(end.message.rfind("Proc PANTRIX line ", 0), 0u);
    EXPECT_NE(end.message.find(", open error C:\\SYSPARM.MEM (5)"), std::string::npos);
  }
  EXPECT_TRUE(keys().ScriptEmpty());
}

TEST_F(ErrorReport, RetryOpenRepeatsUntilTheOperationWorks) {
  int calls = 0;
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 0).find(", open error C:\\FOOD\\AISLE.DBF (in use)"),
              std::string::npos);
  });
  // Two answers serve three calls: the lock and the missing file each ask once, then the third
  // call succeeds.
  keys().Type("Y");
  keys().Type("Y");
  RetryOpen(s(), "ED_ASLE", "C:\\FOOD\\AISLE.DBF", [&] {
    ++calls;
    if (calls == 1) return xbase::Status::Locked("C:\\FOOD\\AISLE.DBF is in use");
    if (calls == 2) return xbase::Status::NotFound("C:\\FOOD\\AISLE.DBF");
    return xbase::Status::Ok();
  });
  EXPECT_EQ(calls, 3);
  EXPECT_TRUE(keys().ScriptEmpty());

  // A Result comes back with its value.
  const xbase::Result<int> got =
      RetryOpen(s(), "ED_ASLE", "X", [&]() -> xbase::Result<int> { return 42; });
  EXPECT_EQ(got.value(), 42);
}

TEST_F(ErrorReport, OtherFailuresEndAtOnce) {
  const unsigned line = __LINE__ + 2;
  try {
    Check(s(), "PRN_ASLE", xbase::Status::Corruption("C:\\FOOD\\AISLE.DBF: bad header"));
    FAIL() << "a failed operation must end the program";
  } catch (const ProgramEnd& end) {
    const std::string expected = "Proc PRN_ASLE line " + std::to_string(line) +
                                 ", Corruption: C:\\FOOD\\AISLE.DBF: bad header";
    EXPECT_EQ(end.message, expected);
    EXPECT_EQ(Row(0), expected);
  }
  // A damaged table at open is not retried either.
  EXPECT_THROW(RetryOpen(s(), "X", "C:\\A.DBF", [] { return xbase::Status::Corruption("bad"); }),
               ProgramEnd);
  EXPECT_EQ(Check(s(), "X", xbase::Result<int>(7)), 7);
  EXPECT_TRUE(keys().ScriptEmpty());  // no key was waited for
}

TEST_F(ErrorReport, LongLineGivesWayToTheQuestion) {
  // The path alone is 3 + 60 + 10 = 73 characters, more than the 65 columns before the question.
  // The middle is dropped, so the start of the line and the file name with its code both stay
  // visible.
  const std::string file = "C:\\" + std::string(60, 'D') + "\\AISLE.DBF";
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string row = console::ScreenRow(sc, 0);
    EXPECT_EQ(row.size(), 77u);
    EXPECT_EQ(row.substr(0, 15), "Proc FILE_CK li");
    EXPECT_EQ(row.substr(50, 15), "\\AISLE.DBF (2) ");
    EXPECT_EQ(row.substr(65), "Retry? (Y/N)");
  });
  keys().Type("y");
  ReportOpenFailure(s(), "FILE_CK", xbase::Status::NotFound(file), file);
}

// An I/O error that ends the program keeps its reason on the row: the middle
// of a long path goes, the start of the line and the file's name stay; the
// line given to main() stays whole.
TEST_F(ErrorReport, LongIOErrorLineKeepsItsReason) {
  const std::string dir = "/home/someone/" + std::string(40, 'k') + "/pantrix";
  struct Case {
    std::string message;
    std::string end;   // what the row must end with
    std::string name;  // and show
  };
  const Case cases[] = {
      {dir + "/RECIPES.DBT: No space left on device", "/RECIPES.DBT: No space left on device", "RECIPES.DBT"},
      {dir + "/MASSHOP.DBF -> " + dir + "/PX00AB12.DBF: Input/output error", ".DBF: Input/output error",
       "PX00AB12.DBF"},
      // A reason too long for the row with the path cut: the name stays,
      // and the end of the reason.
      {dir + "/MENU.DBF: a rewrite did not finish; open the table again", "open the table again",
       "MENU.DBF"},
      {dir + "/" + std::string(60, 'w'), std::string(40, 'w'), ", IO err"},  // no reason: the end
      {"SYSPARM.MEM: the value of QWERT1 runs past the end of the file and of the line too",
       "of the line too", "SYSPARM.MEM"},
  };
  for (const Case& c : cases) {
    const unsigned line = __LINE__ + 2;
    try {
      Check(s(), "PACK_REC", xbase::Status::IOError(c.message, ENOSPC));
      FAIL() << "a failed write must end the program";
    } catch (const ProgramEnd& end) {
      const std::string whole = "Proc PACK_REC line " + std::to_string(line) + ", IO error: " + c.message;
      EXPECT_EQ(end.message, whole);
      const std::string row = Row(0);
      EXPECT_LE(row.size(), 80u) << row;
      EXPECT_GE(row.size(), 79u) << row;
      EXPECT_TRUE(row.starts_with("Proc PACK_REC line " + std::to_string(line) + ", ")) << row;
      EXPECT_TRUE(row.ends_with(c.end)) << row;
      EXPECT_NE(row.find("..."), std::string::npos) << row;
      EXPECT_NE(row.find(c.name), std::string::npos) << row;
    }
  }
  // A line that fits stays as it is.
  try {
    Check(s(), "PACK_REC", xbase::Status::IOError("C:\\FOOD\\MENU.DBT: No space left on device", ENOSPC));
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(Row(0), end.message);
  }
}

}  // namespace
}  // namespace pantrix
