// The case-folding search of the recipe fields: sixteen places at a time
// gives the answer of the place-by-place search and of folding the field
// and searching it plainly.
#include "recipes/case_fold_finder.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>
#include <string>
#include <string_view>

namespace pantrix {
namespace {

// The rule itself: a-z of the field as A-Z, then a plain search.
bool Folded(std::string_view field, std::string_view text) {
  if (text.empty()) return false;
  std::string upper(field);
  for (char& c : upper) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  }
  return upper.find(text) != std::string::npos;
}

void ExpectSame(std::string_view field, std::string_view text) {
  const CaseFoldFinder finder(text);
  const bool want = Folded(field, text);
  EXPECT_EQ(finder.In(field), want) << "In: \"" << field << "\" / \"" << text << "\"";
  EXPECT_EQ(finder.In(field, CaseFoldFinder::Places::kSixteen), want)
      << "In, sixteen: \"" << field << "\" / \"" << text << "\"";
  EXPECT_EQ(finder.InBytewise(field), want) << "InBytewise: \"" << field << "\" / \"" << text << "\"";
}

TEST(CaseFoldFinder, FindsTheTextInTheFieldTakenInUpperCase) {
  struct Case {
    std::string field, text;
    bool found;
  };
  const std::string pad(20, '.');
  const Case cases[] = {
      {"chicken, rice" + pad, "CHICKEN", true},           // at the start, lower case
      {pad + "Fried Chicken", "CHICKEN", true},           // at the very end
      {pad + "Fried Chicke", "CHICKEN", false},           // cut off by the end
      {pad + "cHiCkEn" + pad, "CHICKEN", true},
      {pad + "chicken" + pad, "chicken", false},          // a lower-case text never matches
      {pad + "PI\xA4" "A COLADA" + pad, "PI\xA4" "A", true},   // CP437 n-tilde as itself
      {pad + "PI\xA4" "A COLADA" + pad, "PI\xA5" "A", false},  // not as its capital
      {pad + "pi\xA5" "a" + pad, "PI\xA5" "A", true},
      {pad + "[@`{]" + pad, "[@`{]", true},               // the bytes next to the letters stay
      {pad + "[@`{]" + pad, "{@@[", false},
      {pad + "{" + pad, "[", false},
      {pad + "x" + pad, "X", true},                       // one letter
      {pad + "ccccccccccccccccccccccccd", "CCCD", true},  // after many near misses
      {std::string(40, ' '), "A", false},                 // an empty field
      {"", "A", false},
      {pad + "ABC" + pad, "", false},                     // no text, nothing found
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field + " / " + c.text);
    const CaseFoldFinder finder(c.text);
    EXPECT_EQ(finder.In(c.field), c.found);
    EXPECT_EQ(finder.InBytewise(c.field), c.found);
    EXPECT_EQ(Folded(c.field, c.text), c.found);
  }
}

// A text just beyond either end of the field given is not found: the field
// is a window into its record.
TEST(CaseFoldFinder, LooksOnlyInsideTheFieldGiven) {
  const std::string record = "*  17CHICKEN" + std::string(33, ' ') + "BEEF, ONIONS" + std::string(30, ' ') + "CHICKEN";
  for (std::size_t len = 16; len <= 60; ++len) {
    SCOPED_TRACE(len);
    const std::string_view field = std::string_view(record).substr(12, len);
    const CaseFoldFinder chicken("CHICKEN"), onions("ONIONS");
    EXPECT_FALSE(chicken.In(field));
    EXPECT_FALSE(chicken.InBytewise(field));
    EXPECT_EQ(onions.In(field), len >= 45);
    EXPECT_EQ(onions.InBytewise(field), len >= 45);
  }
}

// Fields of every length around the sixteen and thirty-two places, texts of 1 to 20
// bytes, made of letters of both cases, their neighbours and CP437 bytes.
TEST(CaseFoldFinder, SameAnswerAsFoldingOverRandomFields) {
  const std::string alphabet = "aAbBzZ@[`{ \xA4\xA5\x81\x9A\x85" "0\x10";  // with bytes equal but for bit 5
  std::mt19937 rng(13);
  auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
  for (int round = 0; round < 20000; ++round) {
    const std::size_t m = 1 + rng() % 20;
    const std::size_t n = rng() % 160;
    std::string field(n, ' ');
    for (char& c : field) c = pick();
    std::string text(m, ' ');
    if (n >= m && rng() % 2 == 0) {
      text = field.substr(rng() % (n - m + 1), m);  // a part of the field, in upper case
      for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
      if (rng() % 4 == 0) text[rng() % m] = pick();  // sometimes spoilt
    } else {
      for (char& c : text) c = pick();
    }
    ExpectSame(field, text);
  }
}

// MarkRecords over blocks of records of many shapes: each way of looking
// (the widest the machine has, sixteen places, one at a time) marks a
// record when InBytewise finds the text in its field, and keeps the marks
// already set.
TEST(CaseFoldFinder, MarkRecordsMarksWhatInBytewiseFinds) {
  const std::string alphabet = "aAbBzZ@[`{ \xA4\xA5\x85" "0\x10";
  std::mt19937 rng(7);
  auto pick = [&] { return alphabet[rng() % alphabet.size()]; };
  for (int round = 0; round < 3000; ++round) {
    const std::size_t record_len = 1 + rng() % 150;
    const std::size_t count = 1 + rng() % 12;
    const std::size_t offset = rng() % record_len;
    const std::size_t len = 1 + rng() % (record_len - offset);
    std::string records(record_len * count, ' ');  // exactly the block: nothing readable after it
    for (char& c : records) c = pick();
    std::string text(1 + rng() % 12, ' ');
    for (char& c : text) c = pick();
    if (rng() % 2 == 0 && len >= text.size()) {  // a part of one record's field, in upper case
      const std::size_t k = rng() % count;
      text = records.substr(k * record_len + offset + rng() % (len - text.size() + 1), text.size());
      for (char& c : text) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
      }
    }
    const CaseFoldFinder finder(text);
    std::vector<char> before(count);
    for (char& m : before) m = rng() % 4 == 0 ? 1 : 0;
    std::vector<char> want = before;
    for (std::size_t k = 0; k < count; ++k) {
      if (finder.InBytewise(std::string_view(records).substr(k * record_len + offset, len))) want[k] = 1;
    }
    for (const auto places : {CaseFoldFinder::Places::kWidest, CaseFoldFinder::Places::kSixteen,
                              CaseFoldFinder::Places::kOne}) {
      std::vector<char> marks = before;
      finder.MarkRecords(records, record_len, offset, len, marks.data(), places);
      EXPECT_EQ(marks, want) << "round " << round << " places " << static_cast<int>(places);
    }
  }
}

}  // namespace
}  // namespace pantrix
