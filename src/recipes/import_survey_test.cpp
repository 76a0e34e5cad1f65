// The first pass over an import text file finds what the two readings
// will find: the separators the plain scanner takes, the start lines the
// Meal-Master line reader gives, each in the reading (seven-bit or UTF-8)
// the file calls for -- checked on random texts made of the pieces that
// matter, fed in blocks of several sizes, against the readers themselves.
#include "recipes/import_survey.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

#include "recipes/import_text.h"
#include "recipes/meal_master.h"

namespace pantrix {
namespace {

class CountSeparators final : public ImportSink {
 public:
  void Text(std::string_view) override {}
  void Separator() override { ++count; }
  std::uint32_t count = 0;
};

// Whether `bytes` up to the first byte 0 are valid UTF-8 holding a byte
// above 127, decoded the plain way: code point by code point.
ImportCharset ModelCharset(std::string_view bytes) {
  bytes = bytes.substr(0, bytes.find('\0'));
  bool high = false;
  for (std::size_t i = 0; i < bytes.size();) {
    const unsigned char b = static_cast<unsigned char>(bytes[i]);
    if (b < 0x80) {
      ++i;
      continue;
    }
    high = true;
    int n = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
    if (n < 0 || b > 0xF4 || i + static_cast<std::size_t>(n) >= bytes.size()) return ImportCharset::kSevenBit;
    char32_t cp = b & (0x3F >> n);
    for (int k = 1; k <= n; ++k) {
      const unsigned char c = static_cast<unsigned char>(bytes[i + static_cast<std::size_t>(k)]);
      if ((c & 0xC0) != 0x80) return ImportCharset::kSevenBit;
      cp = (cp << 6) | (c & 0x3F);
    }
    const char32_t least[] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return ImportCharset::kSevenBit;
    i += static_cast<std::size_t>(n) + 1;
  }
  return high ? ImportCharset::kUtf8 : ImportCharset::kSevenBit;
}

ImportSurvey Model(const std::string& text) {
  ImportSurvey want;
  want.charset = ModelCharset(text);
  CountSeparators separators;
  ImportScanner scan(separators, want.charset);
  scan.Feed(text);
  scan.Finish();
  want.separators = separators.count;
  MealMasterLines lines([&](std::string_view line) { want.start_lines += IsMealMasterStart(line) ? 1 : 0; },
                        want.charset);
  lines.Feed(text);
  lines.Finish();
  return want;
}

TEST(ImportSurvey, FindsWhatTheReadersFind) {
  const std::vector<std::string> pieces = {
      "MMMMM", "-----", " Recipe via Meal-Master (tm)", "meal-MASTER", "&", "&&", "\r", "\n", "\r\n", "\t",
      "\x01", "x", " ", "\xC3\xA9", "\xE2\x80\x99", "\xF0\x9F\x8D\xB0", "\xEF\xBB\xBF",
      // Only in the rounds that need not be UTF-8: bytes that read the
      // seven-bit way as CR, LF, "M", "-" and "&", a lone lead byte, a
      // surrogate, and a byte 0.
      "\x8D", "\x8A", "\xCD", "\xAD", "\xA6", "\xC3", "\xED\xA0\x80", std::string(1, '\0')};
  const std::size_t utf8_pieces = pieces.size() - 8;
  std::mt19937 rng(24);
  int utf8_rounds = 0;
  for (int round = 0; round < 3000; ++round) {
    const std::size_t alphabet = round % 2 == 0 ? utf8_pieces : pieces.size();
    std::string text;
    if (round % 5 == 0) text = "\xEF\xBB\xBF";
    const std::size_t count = rng() % (round % 3 == 0 ? 300 : 40);
    for (std::size_t i = 0; i < count; ++i) text += pieces[rng() % alphabet];
    const ImportSurvey want = Model(text);
    utf8_rounds += want.charset == ImportCharset::kUtf8 ? 1 : 0;
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
      ImportSurveyor surveyor;
      for (std::size_t at = 0; at < text.size(); at += block) surveyor.Feed(std::string_view(text).substr(at, block));
      const ImportSurvey got = surveyor.Finish();
      ASSERT_EQ(got.charset, want.charset) << round << " " << block;
      if (want.start_lines == 0) {
        ASSERT_EQ(got.separators, want.separators) << round << " " << block;
      }
      ASSERT_EQ(got.start_lines, want.start_lines) << round << " " << block << " " << ::testing::PrintToString(text);
    }
  }
  EXPECT_GT(utf8_rounds, 500);  // both readings were tried
}

// Long lines: a start line after a line longer than a word, and one whose
// "Meal-Master" lies past the 64 KiB the line reader keeps.
TEST(ImportSurvey, LongLines) {
  const std::string far = "MMMMM" + std::string(kMealMasterLineLimit, ' ') + "Meal-Master\r\n";
  const std::string text = std::string(100000, 'y') + "\r\nMMMMM----- Meal-Master\r\n" + far;
  const ImportSurvey want = Model(text);
  EXPECT_EQ(want.start_lines, 1u);
  ImportSurveyor surveyor;
  surveyor.Feed(text);
  EXPECT_EQ(surveyor.Finish().start_lines, 1u);
}

// One character outside ASCII anywhere in a long text, read in one block:
// the text is UTF-8 when it is a valid sequence, read the seven-bit way
// when it is a lone byte.
TEST(ImportSurvey, OneHighCharacterAnywhere) {
  for (std::size_t at = 0; at < 300; ++at) {
    for (const auto& [character, want] : {std::pair<std::string, ImportCharset>{"\xC3\xA9", ImportCharset::kUtf8},
                                          std::pair<std::string, ImportCharset>{"\xE9", ImportCharset::kSevenBit}}) {
      std::string text(400, 'a');
      text.insert(at, character);
      ImportSurveyor surveyor;
      surveyor.Feed(text);
      EXPECT_EQ(surveyor.Finish().charset, want) << at;
    }
  }
}

}  // namespace
}  // namespace pantrix
