/*
 * Checks the memory-file code from both ends: fixture files and hand-built records go into
 * ParseMem, and what SaveMem puts in an in-memory file system is compared with expected bytes.
 * Header builds those 32 bytes without using SaveMem, so a layout error shared by writer and
 * reader would still show. The round-trip test joins the two halves on the fixtures.
 */
#include "xbase/mem_file.h"

#include <gtest/gtest.h>

#include "fixture_files.h"
#include "mem_file_system.h"

namespace xbase {
namespace {

using Type = MemVar::Type;

// A 32-byte record header as the format lays it out.
std::string Header(const std::string& name, char type, int b16, int b17) {
  std::string h(32, '\0');
  h.replace(0, name.size(), name);
  h[11] = static_cast<char>(type | 0x80);
  h[16] = static_cast<char>(b16);
  h[17] = static_cast<char>(b17);
  return h;
}

TEST(MemFile, ReadsEveryTypeOfTheReferenceFile) {
  auto vars = ParseMem(FixtureBytes("xbase/vars.mem"), "vars.mem");
  ASSERT_TRUE(vars.ok()) << vars.status().ToString();
  ASSERT_EQ(vars->size(), 10u);
  const auto& v = *vars;
  EXPECT_EQ(v[0].name, "NNEG");
  EXPECT_EQ(v[0].type, Type::kNumeric);
  EXPECT_EQ(v[0].number, -7);
  EXPECT_EQ(v[1].number, 42);
  EXPECT_EQ(v[1].width, 10);
  EXPECT_EQ(v[2].name, "NDEC");
  EXPECT_EQ(v[2].number, 3.25);
  EXPECT_EQ(v[2].width, 13);
  EXPECT_EQ(v[2].decimals, 2);
  // 1234567.891 has no exact binary form, so it is compared within a few units in the last place;
  // 3.25 and the whole numbers above are exact.
  EXPECT_DOUBLE_EQ(v[3].number, 1234567.891);
  EXPECT_EQ(v[4].name, "LYES");
  EXPECT_TRUE(v[4].logical);
  EXPECT_EQ(v[5].type, Type::kLogical);
  EXPECT_FALSE(v[5].logical);
  EXPECT_EQ(v[6].name, "DEMPTY");
  EXPECT_EQ(v[6].type, Type::kDate);
  EXPECT_TRUE(v[6].date.blank());
  EXPECT_EQ(v[7].date, *calendar::Date::FromYmd(2024, 1, 15));
  EXPECT_EQ(v[8].name, "CNAME");
  EXPECT_EQ(v[8].text, "Hello");
  // Longer than 255, so the high length byte has to be counted as well.
  EXPECT_EQ(v[9].text, std::string(300, 'z'));
}

TEST(MemFile, ReadsTheOldProgramsSavedDefaults) {
  MemFileSystem fs;
  fs.SetFile("/SYSPARM.MEM", FixtureBytes("legacy/SYSPARM.MEM"));
  auto vars = RestoreMem(fs, "/SYSPARM.MEM");
  ASSERT_TRUE(vars.ok());
  ASSERT_EQ(vars->size(), 4u);
  EXPECT_EQ((*vars)[0].name, "QWERT4");
  EXPECT_TRUE((*vars)[0].logical);
  EXPECT_EQ((*vars)[1].text, "C:\\PANTRIX");
  EXPECT_EQ((*vars)[2].text, "C:\\PANTRIX\\DATA");
  EXPECT_EQ((*vars)[3].name, "QWERT1");
  EXPECT_EQ((*vars)[3].text, "W+/B,N/W,,,W/B");
}

// Byte equality needs ParseMem to keep the order of the variables and each width and decimals.
// SaveMem writes zeros in the header bytes it does not use, so the fixtures must hold zeros there
// too.
TEST(MemFile, SavingWhatWasRestoredGivesTheSameBytes) {
  for (const char* f : {"xbase/vars.mem", "legacy/SYSPARM.MEM"}) {
    const std::string bytes = FixtureBytes(f);
    auto vars = ParseMem(bytes, f);
    ASSERT_TRUE(vars.ok());
    MemFileSystem fs;
    ASSERT_TRUE(SaveMem(fs, "/out.mem", *vars).ok());
    EXPECT_EQ(*fs.FileContents("/out.mem"), bytes) << f;
  }
}

TEST(MemFile, FirstRunDefaultsAreSavedByteForByte) {
  MemFileSystem fs;
  const std::vector<MemVar> vars = {
      MemVar::Character("MENUCOLOR", "W+/N,N/W,,,W/N"), MemVar::Character("QWERT1", "W+/N,N/W,,,W/N"),
      MemVar::Character("QWERT2", "C:\\FOOD"), MemVar::Character("QWERT3", "C:\\FOOD"),
      MemVar::Logical("QWERT4", false), MemVar::Numeric("QWERTY_NO", 1)};
  std::vector<MemVar> with_unset = vars;
  // Index 2 puts the unset variable between QWERT1 and QWERT2. Its name matches the pattern, so
  // only its type can keep it out.
  with_unset.insert(with_unset.begin() + 2, MemVar{});
  with_unset[2].name = "QWERT9";  // declared, no value: skipped
  // The ? takes exactly one character: MENUCOLOR and QWERTY_NO stay out while QWERT1 to QWERT4 are
  // saved.
  ASSERT_TRUE(SaveMem(fs, "/SYSPARM.MEM", with_unset, "QWERT?").ok());
  // 15 is the 14 characters of the first text plus the NUL; 8 is the 7 of C:\FOOD plus one.
  const std::string expected = Header("QWERT1", 'C', 15, 0) + "W+/N,N/W,,,W/N" + '\0' +
                               Header("QWERT2", 'C', 8, 0) + "C:\\FOOD" + '\0' +
                               Header("QWERT3", 'C', 8, 0) + "C:\\FOOD" + '\0' +
                               Header("QWERT4", 'L', 1, 0) + '\0' + "\x1A";
  EXPECT_EQ(*fs.FileContents("/SYSPARM.MEM"), expected);
}

TEST(MemFile, NumbersAndDatesAreDoubles) {
  MemFileSystem fs;
  ASSERT_TRUE(SaveMem(fs, "/v.mem",
                      {MemVar::Numeric("PRICE", 1.25, 6, 2), MemVar::Dated("DAY", *calendar::Date::FromYmd(2000, 1, 1)),
                       MemVar::Dated("NODAY", calendar::Date()), MemVar::Character("EMPTY", "")})
                  .ok());
  // The offsets add a 32-byte header and an 8-byte value each time: PRICE starts at 0, DAY at 40,
  // NODAY at 80 and EMPTY at 120.
  const std::string b = *fs.FileContents("/v.mem");
  EXPECT_EQ(b.substr(0, 32), Header("PRICE", 'N', 6, 2));
  // The explicit length 8 is needed, since a string built from the literal alone would end at the
  // first NUL.
  EXPECT_EQ(b.substr(32, 8), std::string("\0\0\0\0\0\0\xF4\x3F", 8));  // 1.25
  EXPECT_EQ(b.substr(40, 32), Header("DAY", 'D', 1, 0));
  EXPECT_EQ(b.substr(72, 8), std::string("\0\0\0\x80\x2C\xB4\x42\x41", 8));  // 2451545.0
  EXPECT_EQ(b.substr(112, 8), std::string(8, '\0'));  // the blank date is 0.0
  EXPECT_EQ(b.substr(120, 32), Header("EMPTY", 'C', 1, 0));  // length 1: the NUL alone
  auto back = RestoreMem(fs, "/v.mem");
  ASSERT_TRUE(back.ok());
  ASSERT_EQ(back->size(), 4u);
  EXPECT_EQ((*back)[0].number, 1.25);
  EXPECT_EQ((*back)[1].date.julian(), 2451545);
  EXPECT_TRUE((*back)[2].date.blank());
  EXPECT_EQ((*back)[3].type, Type::kCharacter);
  EXPECT_EQ((*back)[3].text, "");
}

TEST(MemFile, ARecordOfAnotherTypeHasNoValueAndReadingGoesOn) {
  // The 3 at byte 16 is not taken as a length for type 'A', so AFTER is read from byte 32 on.
  const std::string bytes = Header("ARR", 'A', 3, 0) + Header("AFTER", 'C', 3, 0) + "ok" + '\0' +
                            Header("JUNKNAME\0xy", 'L', 1, 0) + '\x01' + "\x1A";
  auto vars = ParseMem(bytes, "x.mem");
  ASSERT_TRUE(vars.ok());
  ASSERT_EQ(vars->size(), 3u);
  EXPECT_EQ((*vars)[0].name, "ARR");
  EXPECT_EQ((*vars)[0].type, Type::kNone);
  EXPECT_EQ((*vars)[1].text, "ok");
  EXPECT_EQ((*vars)[2].name, "JUNKNAME");
  EXPECT_TRUE((*vars)[2].logical);
}

TEST(MemFile, ReadingStopsWhenNoWholeHeaderIsLeft) {
  const std::string one = Header("A", 'L', 1, 0) + '\x01';
  // The 31-byte tail is one byte short of a header, so it is ignored rather than reported as
  // corruption.
  for (const std::string& tail : {std::string(), std::string("\x1A"), std::string(31, 'j')}) {
    auto vars = ParseMem(one + tail, "x.mem");
    ASSERT_TRUE(vars.ok());
    EXPECT_EQ(vars->size(), 1u);
  }
  // Bytes after the end byte are not read, however many there are.
  auto ended = ParseMem(one + "\x1A" + Header("LATE", 'L', 1, 0) + '\x01', "x.mem");
  // Here 34 bytes follow the first record, enough for a header, so only the end-byte test can stop
  // the loop.
  ASSERT_TRUE(ended.ok());
  ASSERT_EQ(ended->size(), 1u);
  EXPECT_EQ((*ended)[0].name, "A");
  auto empty = ParseMem("\x1A", "x.mem");
  ASSERT_TRUE(empty.ok());
  EXPECT_TRUE(empty->empty());
}

TEST(MemFile, AValueRunningPastTheEndIsCorruption) {
  // For the number, 10 is the width; its value needs 8 bytes and has 4. BIG claims 0xFFFF = 65535
  // bytes and has 1.
  for (const std::string& bytes : {Header("C", 'C', 10, 0) + "abc", Header("N", 'N', 10, 0) + "1234",
                                   Header("L", 'L', 1, 0), Header("BIG", 'C', 0xFF, 0xFF) + "x"}) {
    auto vars = ParseMem(bytes, "broken.mem");
    EXPECT_TRUE(vars.status().IsCorruption());
    EXPECT_NE(vars.status().message().find("broken.mem"), std::string::npos);
  }
  MemFileSystem fs;
  EXPECT_TRUE(RestoreMem(fs, "/none.mem").status().IsNotFound());
}

TEST(MemFile, UnsavableVariablesLeaveTheOldFile) {
  MemFileSystem fs;
  fs.SetFile("/v.mem", "old");
  EXPECT_TRUE(SaveMem(fs, "/v.mem", {MemVar::Character("ELEVENCHARS", "x")}).IsInvalidArgument());
  EXPECT_TRUE(SaveMem(fs, "/v.mem", {MemVar::Character("A", std::string("a\0b", 3))}).IsInvalidArgument());
  EXPECT_EQ(*fs.FileContents("/v.mem"), "old");
  ASSERT_TRUE(SaveMem(fs, "/v.mem", {MemVar::Logical("A", true)}).ok());
  EXPECT_FALSE(fs.Exists("/v.mem.tmp"));
}

// "QWERT?" fails on QWERT12 because ? stands for one character, while * may stand for none, as
// when "QWERT*" matches QWERT. The empty pattern does not match "A".
TEST(MemFile, NamePatterns) {
  const struct {
    const char* pattern;
    const char* name;
    bool match;
  } cases[] = {
      {"QWERT*", "QWERT1", true}, {"QWERT*", "QWERT", true},    {"qwert*", "QWERT4", true},
      {"QWERT*", "QWERX1", false}, {"QWERT?", "QWERT12", false}, {"*", "ANY", true},
      {"*1", "QWERT1", true},      {"Q*T?", "QWERT1", true},     {"", "A", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MemNameMatches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
}

}  // namespace
}  // namespace xbase
