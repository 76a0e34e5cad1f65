/*
 * Drives the error report with scripted keys and checks its wording on row 0, its retry question
 * and which failures end the program. Keys and checkpoints are queued before the call under test,
 * because the report waits for its answer; a checkpoint sees the screen while the question stands.
 * An answer of N, or a failure without a retry, surfaces as a ProgramEnd exception.
 */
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

}  // namespace
}  // namespace pantrix
