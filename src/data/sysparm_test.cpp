/*
 * Tests saving and restoring the defaults on an in-memory disk. Saved files are compared byte for
 * byte with records assembled by Record and CharRecord, independently of the code that writes
 * them. Restoring is tried on a fixture file, on files with missing, mistyped or extra variables,
 * and on a truncated one. Errors that end the program arrive as a ProgramEnd exception, which lets
 * a test look at the message and the screen.
 */
#include "data/sysparm.h"

#include <gtest/gtest.h>

#include "core/session_testing.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "ui/error_report.h"
#include "xbase/mem_file.h"

namespace pantrix {
namespace {

using xbase::MemVar;

// One variable record as the layout gives it, built byte by byte.
std::string Record(const std::string& name, unsigned char type, unsigned char b16,
                   unsigned char b17, const std::string& value) {
  // The 32 header bytes start as zeros, so the comparison also demands zeros after the name and in
  // the bytes not set here.
  std::string r(32, '\0');
  r.replace(0, name.size(), name);
  r[11] = static_cast<char>(type);
  r[16] = static_cast<char>(b16);
  r[17] = static_cast<char>(b17);
  return r + value;
}

std::string CharRecord(const std::string& name, const std::string& text) {
  // The stored length counts the closing zero byte: C:\FOOD has 7 characters, so byte 16 gets 8
  // and byte 17, the high half, gets 0.
  const std::size_t len = text.size() + 1;
  return Record(name, 0xC3, static_cast<unsigned char>(len & 0xFF),
                static_cast<unsigned char>(len >> 8), text + std::string(1, '\0'));
}

class SysparmTest : public ::testing::Test {
 protected:
  SysparmTest() { (void)mem_.MakeDir("/FOOD"); }
  // Declared before t_, which is built on it, and s_ refers into t_; the order of the three
  // members matters.
  xbase::MemFileSystem mem_;
  testing::TestSession t_{mem_, "/FOOD"};
  Session& s_ = t_.s;
};

TEST_F(SysparmTest, SaveWritesTheFourRecordsThenTheEndByte) {
  s_.g.MENUCOLOR = "W+/N,N/W,,,W/N";
  s_.g.DAT_DRV = "C:\\FOOD";
  s_.g.SYS_DRV = "C:\\FOOD";
  s_.g.HARD_DRV = false;
  SaveDefaults(s_, "PANTRIX");
  // The logical record has length 1 and a single value byte, 0 for false. The end byte appears
  // once, after the last record.
  const std::string expected = CharRecord("QWERT1", "W+/N,N/W,,,W/N") +
                               CharRecord("QWERT2", "C:\\FOOD") +
                               CharRecord("QWERT3", "C:\\FOOD") +
                               Record("QWERT4", 0xCC, 1, 0, std::string(1, '\0')) + "\x1A";
  ASSERT_TRUE(mem_.FileContents("/FOOD/SYSPARM.MEM").has_value());
  EXPECT_EQ(*mem_.FileContents("/FOOD/SYSPARM.MEM"), expected);
  // Byte 16 of the colour record: the 14 characters and the zero byte.
  EXPECT_EQ(expected[16], 15);
  EXPECT_EQ(s_.g.QWERT1, "W+/N,N/W,,,W/N");
  EXPECT_EQ(s_.g.QWERT3, "C:\\FOOD");
}

TEST_F(SysparmTest, SaveCopiesTheCurrentSettingsAndTrueIsOne) {
  s_.g.MENUCOLOR = "";
  s_.g.DAT_DRV = "A:";
  s_.g.SYS_DRV = "C:";
  s_.g.HARD_DRV = true;
  SaveDefaults(s_, "GDFLT");
  const std::string expected = CharRecord("QWERT1", "") + CharRecord("QWERT2", "A:") +
                               CharRecord("QWERT3", "C:") +
                               Record("QWERT4", 0xCC, 1, 0, std::string(1, '\1')) + "\x1A";
  EXPECT_EQ(*mem_.FileContents("/FOOD/SYSPARM.MEM"), expected);
  // An empty text is stored with length 1 and comes back empty.
  s_.g = Globals{};
  // The globals were reset just before, so the values checked below can only have come from the
  // file.
  RestoreDefaults(s_, "PANTRIX");
  EXPECT_EQ(s_.g.MENUCOLOR, "");
  EXPECT_EQ(s_.g.DAT_DRV, "A:");
  EXPECT_TRUE(s_.g.HARD_DRV);
}

TEST_F(SysparmTest, RestoresTheLegacyFileInItsOwnOrder) {
  mem_.SetFile("/FOOD/SYSPARM.MEM", xbase::FixtureBytes("legacy/SYSPARM.MEM"));
  ASSERT_TRUE(DefaultsSaved(s_));
  RestoreDefaults(s_, "PANTRIX");
  EXPECT_EQ(s_.g.QWERT1, "W+/B,N/W,,,W/B");
  EXPECT_EQ(s_.g.MENUCOLOR, "W+/B,N/W,,,W/B");
  // The two directories differ in this file, so mixing up QWERT2 and QWERT3 would show here.
  EXPECT_EQ(s_.g.DAT_DRV, "C:\\PANTRIX\\DATA");
  EXPECT_EQ(s_.g.SYS_DRV, "C:\\PANTRIX");
  EXPECT_TRUE(s_.g.HARD_DRV);
}

// Both the existence test and the reading must find the lower-case name, though each asks for
// SYSPARM.MEM.
TEST_F(SysparmTest, FileNameIsFoundInAnyCase) {
  mem_.SetFile("/FOOD/sysparm.mem", xbase::FixtureBytes("legacy/SYSPARM.MEM"));
  ASSERT_TRUE(DefaultsSaved(s_));
  RestoreDefaults(s_, "PANTRIX");
  EXPECT_EQ(s_.g.SYS_DRV, "C:\\PANTRIX");
}

// A file lacking a variable, or holding one of the wrong type, stops the
// program with the report on row 0.
TEST_F(SysparmTest, MissingOrMistypedVariableEndsTheProgram) {
  struct Case {
    std::vector<MemVar> vars;
    std::string description;
  };
  const MemVar q1 = MemVar::Character("QWERT1", "W+/N,N/W,,,W/N");
  const MemVar q2 = MemVar::Character("QWERT2", "C:\\FOOD");
  const MemVar q3 = MemVar::Character("QWERT3", "C:\\FOOD");
  const MemVar q4 = MemVar::Logical("QWERT4", false);
  // Each case breaks one slot, apart from the empty file. That one lacks all four and is reported
  // as QWERT1, because the slots are checked in order and the first failure ends the run.
  const Case cases[] = {
      {{q2, q3, q4}, "undefined variable QWERT1"},
      {{q1, q3, q4}, "undefined variable QWERT2"},
      {{q1, q2, q4}, "undefined variable QWERT3"},
      {{q1, q2, q3}, "undefined variable QWERT4"},
      {{}, "undefined variable QWERT1"},
      {{q1, q2, q3, MemVar::Character("QWERT4", "Y")}, "type mismatch QWERT4"},
      {{MemVar::Numeric("QWERT1", 3), q2, q3, q4}, "type mismatch QWERT1"},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(xbase::SaveMem(s_.fs, "SYSPARM.MEM", c.vars).ok());
    // Clears what an earlier case or the session set, so the checks after the catch start from
    // known values.
    s_.g = Globals{};
    try {
      RestoreDefaults(s_, "PANTRIX");
      ADD_FAILURE() << c.description << ": no report";
    } catch (const ProgramEnd& end) {
      EXPECT_EQ(end.status, 1);
      // Only the text on both sides of the line number is compared, so the test does not depend on
      // where the call stands.
      EXPECT_TRUE(end.message.starts_with("Proc PANTRIX line ")) << end.message;
      EXPECT_TRUE(end.message.ends_with(", " + c.description)) << end.message;
      EXPECT_EQ(console::ScreenRow(t_.screen(), 0), end.message);
    }
    // Nothing of a rejected file is taken over.
    EXPECT_EQ(s_.g.MENUCOLOR, "W+/N,N/W,,,W/N");
    // The colour above is the same in q1 and in a fresh Globals, so it cannot reveal a partial
    // restore. This field can: it starts empty, while q3 holds C:\FOOD.
    EXPECT_EQ(s_.g.SYS_DRV, "");
  }
}

TEST_F(SysparmTest, OtherVariablesInTheFileAreNotUsed) {
  ASSERT_TRUE(xbase::SaveMem(s_.fs, "SYSPARM.MEM",
                             {MemVar::Character("RFILE", "SOUPS"),
                              MemVar::Character("QWERT1", "W/B,N/W,,,W/B"),
                              MemVar::Character("QWERT2", "C:\\A"),
                              MemVar::Character("QWERT3", "C:\\B"),
                              MemVar::Logical("QWERT4", true)})
                  .ok());
  RestoreDefaults(s_, "PANTRIX");
  // The file's RFILE record says SOUPS, yet the global keeps its starting value.
  EXPECT_EQ(s_.g.RFILE, "NONE");
  EXPECT_EQ(s_.g.MENUCOLOR, "W/B,N/W,,,W/B");
  EXPECT_EQ(s_.g.DAT_DRV, "C:\\A");
  EXPECT_EQ(s_.g.SYS_DRV, "C:\\B");
}

TEST_F(SysparmTest, DamagedFileEndsTheProgramNamingIt) {
  // A character record whose value runs past the end of the file.
  mem_.SetFile("/FOOD/SYSPARM.MEM", CharRecord("QWERT1", "W+/N").substr(0, 34));
  // The cut at 34 bytes leaves the 32-byte header, which announces 5 value bytes, and only the
  // first 2 of them.
  EXPECT_THROW(RestoreDefaults(s_, "PANTRIX"), ProgramEnd);
  EXPECT_NE(console::ScreenRow(t_.screen(), 0).find("SYSPARM.MEM"), std::string::npos)
      << console::ScreenRow(t_.screen(), 0);
}

}  // namespace
}  // namespace pantrix
