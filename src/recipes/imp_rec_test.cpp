// Recipes, "Import": the recipes each kind of text file gives, the screens
// of the dialog and every way out of it, and the refusals that change
// nothing (a missing part, a text file that cannot be read, the 9,999
// limit).
#include "recipes/imp_rec.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "recipes/import_text.h"
#include "recipes/mkhdr.h"
#include "recipes/recipe_testing.h"
#include "mem_file_system.h"
#include "ui/colors.h"
#include "ui/messages.h"
#include "xbase/dbt.h"
#include "xbase/text_file.h"

namespace pantrix {
namespace {

using console::key::kEnter;
using console::key::kEsc;
using testing::DataDir;
using testing::Recipe;
using testing::TrimRight;

// Looks at one row at a time, so a text that runs over from one row to the next is not found.
bool Shows(const console::Screen& sc, std::string_view text) {
  for (int r = 0; r < console::Screen::kRows; ++r)
    if (console::ScreenRow(sc, r).find(text) != std::string::npos) return true;
  return false;
}

// Every cell of the screen, to tell that a screen came back as it was.
std::vector<std::pair<unsigned, console::Attr>> Cells(const console::Screen& sc) {
  // The colour is kept beside the character, so a screen that came back with the right text in the
  // wrong colours still counts as different.
  std::vector<std::pair<unsigned, console::Attr>> cells;
  for (int r = 0; r < console::Screen::kRows; ++r)
    for (int c = 0; c < console::Screen::kCols; ++c) cells.emplace_back(sc.At(r, c).ch, sc.At(r, c).attr);
  return cells;
}

// Gives every row its own letter, "a" for row 0, "b" for row 1, so a row that is not restored, or
// is restored in the wrong place, shows up when the cells are compared.
void Scribble(Session& s) {
  for (int r = 0; r < console::Screen::kRows; ++r)
    s.con.screen().Put(r, 0, std::string(80, static_cast<char>('a' + r)), console::MakeAttr(r % 16, r % 8));
}

constexpr char kNone[] = "none";
constexpr char kAscii[] = "Imported from ASCII file";

// The recipe expected from a text without header lines. The name is fixed, so it fits only texts
// imported from SOUPS.TXT.
Recipe Plain(std::string txt) { return {"SOUPS.TXT", kNone, kAscii, std::move(txt), false}; }

// Runs IMP_REC on SOUPS.TXT into RECIPES: Enter, the text file, Enter, the
// recipe file, then a key for the closing line.
struct Imported {
  // IMP_REC returns 0 or 1, so -1 shows that no result was stored.
  int result = -1;
  std::vector<Recipe> recipes;
  std::string finished;  // row 15
};

// Besides collecting the recipes, this checks the index after every import: it must hold one
// record for each recipe read back. RFILE and FILL_NAMES come first because the index path is
// taken from NX.
Imported ImportInto(DataDir& d, const std::string& text) {
  d.PutFile("SOUPS.TXT", text);
  d.keys().Type("\r\r\r\r");
  Imported out;
  // Row 15 has to be copied between the last Enter and the closing key, because IMP_REC restores
  // the screen before it returns.
  d.keys().Checkpoint([&](const console::Screen& sc) { out.finished = console::ScreenRow(sc, 15); });
  d.keys().Type("x");
  out.result = IMP_REC(d.s());
  EXPECT_TRUE(d.keys().Finish());
  out.recipes = testing::ReadRecipes(d.s(), "RECIPES");
  d.s().g.RFILE = "RECIPES";
  FILL_NAMES(d.s(), 1);
  EXPECT_EQ(testing::IndexRecords(d.s().fs, d.s().g.NX[6]), testing::OneTo(static_cast<std::uint32_t>(out.recipes.size())));
  return out;
}

TEST(ImpRec, EachKindOfTextFileGivesItsRecipes) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Recipe> want;
  };
  // After "NAME: " (6 characters) come 52 letters. The first 39 fill the line up to 45 and become
  // the name; the other 13 stay in the recipe's text.
  const std::string long_name = "NAME: ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz\r\nrest";
  // Number of recipes is separators plus one, so an empty file gives one empty recipe. High bytes
  // lose 128: 0x8D is 141 and becomes 13, a carriage return; 0xC8 is 200 and becomes 72, "H". Some
  // literals are split in two because a hex escape would otherwise take a following "b" or "c" as
  // another digit. The text with a byte 0 gives its length, 23, since a plain C string would end
  // at that byte.
  const std::vector<Case> cases = {
      {"headers at the top", "NAME: Chili con carne\r\nKEY: Ground Beef\r\nSOURCE: Aunt Mary\r\nBrown the meat.\r\n",
       {{"CHILI CON CARNE", "Ground Beef", "Aunt Mary", "Brown the meat.\r\n", false}}},
      {"no separator, no headers", "  \r\n\tStir well.\r\nServe.", {Plain("Stir well.\r\nServe.")}},
      {"two separators, one inside a line", "one&&&two\r\n&&&three",
       {Plain("one"), Plain("two\r\n"), Plain("three")}},
      {"a separator and a line end at the end", "only&&&\r\n", {Plain("only"), Plain("")}},
      {"an empty file", "", {Plain("")}},
      {"headers in any order and place",
       "Intro text\r\nSOURCE: Book\r\nmore\r\nKEY: eggs\r\nNAME: omelette\r\nend",
       {{"OMELETTE", "eggs", "Book", "Intro text\r\n\rmore\r\n\r\rend", false}}},
      {"a NAME: line over 45 characters", long_name,
       {{"ABCDEFGHIJKLMNOPQRSTUVWXYZABCDEFGHIJKLM", kNone, kAscii, "nopqrstuvwxyz\rrest", false}}},
      {"a lone NAME: line without a line end", "NAME: x", {{"X", kNone, kAscii, "", false}}},
      {"long values cut to their fields, tabs made blanks",
       "KEY:\tone two three four five six seven\nSOURCE: " + std::string(45, 's') + "\nNAME:\tsoup\tof the day\n",
       {{"SOUP OF THE DAY", "one two three four five six s", std::string(39, 's'), "even\nssssss\n", false}}},
      {"form feed, Ctrl-Z, 141 and 200", "a\x0C" "b\x1A" "c\x8D" "d\xC8", {Plain("abc\rdH")}},
      {"a lone & before bytes the rule would drop", "x&\x0C\x8Dy&&", {Plain("x&\x0C\x8Dy&&")}},
      {"& + 128 is no separator", "\xA6\xA6\xA6", {Plain("&&&")}},
      {"a byte 0 in the middle ends the input", std::string("first&&&sec\0ond&&&third", 23),
       {Plain("first"), Plain("sec")}},
      {"an & with one byte before the end", "ab&c", {Plain("ab&c")}},
      {"&&&& keeps one & in the next recipe", "a&&&&b", {Plain("a"), Plain("&b")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new directory for each case keeps the recipes of one case out of the next, so the list
    // read back holds this import alone.
    DataDir d;
    d.InstallFresh();
    const Imported got = ImportInto(d, c.text);
    EXPECT_EQ(got.result, 1);
    EXPECT_EQ(got.recipes, c.want);
    EXPECT_EQ(got.finished, MESS_CENT("FINISHED. " + std::to_string(c.want.size()) + " recipes imported to file.", 80)
                                .substr(0, got.finished.size()));
  }
}

// The same recipes written four ways: plain ASCII; as an old word
// processor wrote them, the high bit set on the last letter of each word;
// in UTF-8 as editors write today, with and without a byte order mark. The
// first two are stored alike by the seven-bit rule, the UTF-8 ones alike
// with each accented letter in its CP437 form; a Latin-1 file (not valid
// UTF-8) keeps the seven-bit rule.
TEST(ImpRec, UtfEightAndSevenBitTextSideBySide) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<Recipe> want;
  };
  const std::vector<Recipe> ascii = {{"CREME BRULEE", "cream", kAscii, "Heat the cream to 1/2 boil.", false},
                                     Plain("Serve cold.")};
  const std::vector<Recipe> utf8 = {
      {"CR\x8AME BR\x96L\x82" "E", "cr\x8A" "me", kAscii, "Heat the cream to \xAB boil.", false},
      Plain("Serve cold.")};
  const std::vector<Case> cases = {
      {"plain ASCII", "NAME: Creme brulee\r\nKEY: cream\r\nHeat the cream to 1/2 boil.&&&Serve cold.", ascii},
      {"the high bit on the last letter of each word",
       "NAME: Crem\xE5 brule\xE5\r\nKEY: crea\xED\r\nHea\xF4 th\xE5 crea\xED t\xEF 1/\xB2 boil.&&&Serv\xE5 cold.", ascii},
      {"UTF-8", "NAME: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\r\nKEY: cr\xC3\xA8me\r\nHeat the cream to \xC2\xBD boil.&&&Serve cold.",
       utf8},
      {"UTF-8 with a byte order mark",
       "\xEF\xBB\xBFNAME: Cr\xC3\xA8me br\xC3\xBBl\xC3\xA9" "e\r\nKEY: cr\xC3\xA8me\r\nHeat the cream to \xC2\xBD boil.&&&Serve cold.",
       utf8},
      {"Latin-1 is no UTF-8: the seven-bit rule", "NAME: Cr\xE8me\r\nCaf\xE9", {{"CRHME", kNone, kAscii, "Cafi", false}}},
      {"characters CP437 lacks, or has only among its control codes, become ?",
       "It\xE2\x80\x99s \xE2\x86\x92 here \xE2\x98\xBA \xF0\x9F\x8D\xB0.", {Plain("It?s ? here ? ?.")}},
      {"an & takes the two characters after it, a UTF-8 letter being one", "a&\xC3\xA9&&&b",
       {Plain("a&\x82&&&b")}},
      {"the same bytes read the seven-bit way: the & takes two bytes", "a&\xC3\xA9&&&b\xE1",
       {Plain("a&\xC3\xA9"), Plain("ba")}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d;
    d.InstallFresh();
    const Imported got = ImportInto(d, c.text);
    EXPECT_EQ(got.recipes, c.want);
    EXPECT_EQ(got.finished, MESS_CENT("FINISHED. " + std::to_string(c.want.size()) + " recipes imported to file.", 80)
                                .substr(0, got.finished.size()));
  }
}

// Recipes longer than a memo holds are cut there; row 24 names the first,
// by its number in the import, and how many were cut; the rest are whole.
TEST(ImpRec, RecipesCutToTheLongestMemoAreNamed) {
  DataDir d;
  d.InstallFresh();
  const std::size_t limit = xbase::MemoFile::kMaxMemoLength;
  const std::string huge(limit + 100, 'x');
  d.PutFile("SOUPS.TXT", "NAME: small\r\nsoup&&&NAME: huge\r\n" + huge + "&&&" + huge + "&&&last");
  d.keys().Type("\r\r\r\r");
  std::string row24;
  d.keys().Checkpoint([&](const console::Screen& sc) { row24 = console::ScreenRow(sc, 24); });
  d.keys().Type("x");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  // The NAME: line came out of the collected text, so the stored text is
  // that much shorter than the limit.
  EXPECT_EQ(row24, TrimRight(MESS_CENT("Recipe 2 cut to 16,777,204 bytes. 2 recipes were cut.", 80)));
  const auto got = testing::ReadRecipes(d.s(), "RECIPES");
  ASSERT_EQ(got.size(), 4u);
  EXPECT_EQ(got[0], (Recipe{"SMALL", kNone, kAscii, "soup", false}));
  EXPECT_EQ(got[1].name, "HUGE");
  EXPECT_EQ(got[1].txt, std::string(limit - 12, 'x'));
  EXPECT_EQ(got[2].txt, std::string(limit, 'x'));
  EXPECT_EQ(got[3], Plain("last"));
}

// Imported recipes follow the ones already there, numbered on.
TEST(ImpRec, RecipesFollowTheOnesThere) {
  DataDir d;
  d.LoadLegacy();
  const std::vector<Recipe> before = testing::ReadRecipes(d.s(), "RECIPES");
  // Stops here unless the three recipes are there, as an empty file would say nothing about the
  // order of old and new ones.
  ASSERT_EQ(before.size(), 3u);
  // The headers of the first recipe must not carry over: "cold" has none of its own and gets the
  // default name, ingredients and source.
  const Imported got = ImportInto(d, "NAME: soup\r\nhot&&&cold");
  std::vector<Recipe> want = before;
  want.push_back({"SOUP", kNone, kAscii, "hot", false});
  want.push_back(Plain("cold"));
  EXPECT_EQ(got.recipes, want);
}

// The reading in blocks gives what reading one character at a time gives:
// a model of that reading (FREADSTR of 1, and of 2 after an "&") against
// the scanner fed in blocks of several sizes, on random texts rich in "&",
// byte 0, 26 and high bytes.
struct Event {
  bool separator;
  std::string text;
  bool operator==(const Event&) const = default;
};

// Joins neighbouring Text calls into one event. The scanner hands out text at the end of each
// block, so the number of calls depends on the block size, while the joined text must not.
class Collect final : public ImportSink {
 public:
  void Text(std::string_view t) override {
    if (events.empty() || events.back().separator) events.push_back({false, ""});
    events.back().text.append(t);
  }
  void Separator() override { events.push_back({true, ""}); }
  std::vector<Event> events;
};

// The rules are written out again here, without the scanner's table or its waiting "&", so a
// mistake in either shows as a difference.
std::vector<Event> OneCharacterAtATime(const std::string& bytes) {
  xbase::MemFileSystem mem;
  mem.SetFile("/t.txt", bytes);
  auto reader = xbase::TextFileReader::Open(mem, "/t.txt");
  EXPECT_TRUE(reader.ok());
  Collect out;
  for (;;) {
    std::string c = (*reader)->ReadStr(1);
    if (c.empty()) break;
    if (c == "&") {
      // Near the end of the file this gets fewer than two bytes. What is then in c cannot equal
      // "&&&", so it goes on as text.
      c += (*reader)->ReadStr(2);
      if (c == "&&&") {
        out.Separator();
      } else {
        // The two bytes after the "&" are not put through the 128 rule; byte 26 is the one value
        // left out.
        std::string kept = "&";
        for (char b : c.substr(1))
          if (b != 0x1A) kept.push_back(b);
        out.Text(kept);
      }
      continue;
    }
    // Without the cast, a byte such as 0xC8 is negative where char is signed, and the test for 128
    // would miss it.
    int code = static_cast<unsigned char>(c[0]);
    if (code >= 128) code -= 128;
    if ((code >= 32 && code <= 126) || code == 13 || code == 10 || code == 9)
      out.Text(std::string(1, static_cast<char>(code)));
  }
  return out.events;
}

TEST(ImportScanner, BlocksOfAnySizeReadAsOneCharacterAtATime) {
  std::mt19937 rng(15);
  const std::string alphabet = std::string("&&&&ab\r\n\t\x1A\x0C\x8D\xA6\xC8\xFF", 16) + std::string(1, '\0');
  for (int round = 0; round < 400; ++round) {
    std::string text(rng() % 60, ' ');
    for (char& c : text) c = alphabet[rng() % (round % 4 == 0 ? alphabet.size() : alphabet.size() - 1)];
    const std::vector<Event> want = OneCharacterAtATime(text);
    for (std::size_t block : {std::size_t{1}, std::size_t{2}, std::size_t{3}, std::size_t{7}, std::size_t{64}}) {
      Collect got;
      ImportScanner scan(got);
      for (std::size_t at = 0; at < text.size(); at += block) scan.Feed(std::string_view(text).substr(at, block));
      scan.Finish();
      ASSERT_EQ(got.events.size(), want.size()) << round << " " << block;
      for (std::size_t i = 0; i < want.size(); ++i) EXPECT_TRUE(got.events[i] == want[i]) << round << " " << block << " " << i;
    }
  }
  // And through the file reader in 64 KiB blocks, with separators on both
  // sides of block edges.
  std::string big;
  while (big.size() < 3 * kImportBlock) big += "recipe text " + std::to_string(big.size()) + "\r\n&&&";
  xbase::MemFileSystem mem;
  for (std::size_t shift : {0, 1, 2}) {
    const std::string text = std::string(shift, 'x') + big;
    mem.SetFile("/t.txt", text);
    Collect got;
    ImportScanner scan(got);
    ASSERT_TRUE(ReadImportFile(mem, "/t.txt", [&](std::string_view b) {
      scan.Feed(b);
      return true;
    }).ok());
    scan.Finish();
    EXPECT_TRUE(got.events == OneCharacterAtATime(text)) << shift;
  }
}

// ---- The dialog ---------------------------------------------------------

class ImpRecDialog : public ::testing::Test {
 protected:
  // SOUPS.TXT is the text file these tests choose with a plain Enter in the picker. The recipe
  // file starts empty, so RecipeCount tells directly whether anything was imported.
  ImpRecDialog() {
    d_.InstallFresh();
    d_.PutFile("SOUPS.TXT", "NAME: soup\r\nhot");
  }
  // Puts the look at the screen in line with the keys, so the order of Check and key calls in a
  // test is the order of the dialog. The check runs later, inside IMP_REC, so whatever it captures
  // by reference must still exist then.
  void Check(std::function<void(const console::Screen&)> check) { d_.keys().Checkpoint(std::move(check)); }
  // Rows and columns count from 0: the text of row 2 follows one blank and is therefore read from
  // column 1.
  static std::string At(const console::Screen& sc, int row, int col, int len) {
    return console::ScreenText(sc, row, col, len);
  }
  std::size_t RecipeCount() { return testing::ReadRecipes(d_.s(), "RECIPES").size(); }
  DataDir d_;
};

TEST_F(ImpRecDialog, ScreensFromTheFirstPromptToTheClosingLine) {
  Session& s = d_.s();
  // Worked out before the run from the menu colour. The explanation in row 2 must have this
  // colour, the prompt in row 8 the menu colour itself.
  const std::string flip = FlipColor(s.g.MENUCOLOR, 1);
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(At(sc, 2, 1, 50), "To import an ASCII file into your recipe database,");
    EXPECT_EQ(At(sc, 3, 1, 53), "you must choose a SOURCE file and a DESTINATION file.");
    EXPECT_EQ(At(sc, 4, 1, 52), "The SOURCE file is the text file you want to import.");
    EXPECT_EQ(At(sc, 5, 1, 52), "The DESTINATION file is the recipe database you want");
    EXPECT_EQ(At(sc, 6, 1, 23), "the text imported into.");
    EXPECT_EQ(sc.At(2, 1).attr, console::ParseColorSetting(flip).standard);
    EXPECT_EQ(sc.At(8, 1).attr, console::ParseColorSetting(s.g.MENUCOLOR).standard);
    EXPECT_EQ(At(sc, 8, 1, 38), "First you must choose the SOURCE file.");
    EXPECT_EQ(At(sc, 10, 10, 14), " [ESC] = ABORT");
    EXPECT_EQ(At(sc, 11, 10, 26), "  ◄─┘ = CHOOSE SOURCE FILE");
  });
  // If the prompt took this key, the checks that follow would meet the wrong screen.
  d_.keys().Type("q");  // ignored
  d_.keys().PushCode(kEnter);
  Check([&](const console::Screen& sc) { EXPECT_EQ(At(sc, 2, 2, 12), " TEXT FILES "); });
  d_.keys().PushCode(kEnter);
  // The picker covered part of row 2, so finding the whole sentence there again shows that the
  // picker gave back what was under it.
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 20), "      SOURCE: SOUPS");
    EXPECT_EQ(At(sc, 8, 1, 37), "You must choose the DESTINATION file.");
    EXPECT_EQ(At(sc, 10, 10, 13), "[ESC] = ABORT");
    EXPECT_EQ(At(sc, 11, 10, 31), "  ◄─┘ = CHOOSE DESTINATION FILE");
    EXPECT_EQ(console::ScreenRow(sc, 2), " To import an ASCII file into your recipe database,");
  });
  d_.keys().PushCode(kEnter);
  Check([&](const console::Screen& sc) { EXPECT_EQ(At(sc, 2, 2, 12), "RECIPE FILES"); });
  d_.keys().PushCode(kEnter);
  Check([&](const console::Screen& sc) {
    for (int row = 8; row <= 19; ++row) {
      // These four rows hold the messages of the import. The others from 8 to 19 must be blank,
      // which shows that the second prompt was cleared.
      if (row == 10 || row == 12 || row == 15 || row == 17) continue;
      EXPECT_EQ(console::ScreenRow(sc, row), "") << row;
    }
    // The sentence has 27 characters and starts after 26 blanks, which makes the 53 columns
    // compared.
    EXPECT_EQ(console::ScreenRow(sc, 10), MESS_CENT("Stand by...Writing to file.", 80).substr(0, 53));
    EXPECT_EQ(console::ScreenRow(sc, 12), TrimRight(MESS_CENT("Appending recipe #: 1", 80)));
    EXPECT_EQ(console::ScreenRow(sc, 15), TrimRight(MESS_CENT("FINISHED. 1 recipes imported to file.", 80)));
    EXPECT_EQ(console::ScreenRow(sc, 17), TrimRight(MESS_CENT("=====< Press any key to continue >=====", 80)));
    EXPECT_EQ(console::ScreenRow(sc, 20), "      SOURCE: SOUPS");
    EXPECT_EQ(console::ScreenRow(sc, 21), " DESTINATION: RECIPES");
  });
  // The screen is filled and recorded before IMP_REC starts, so it is this pattern that must come
  // back, not a blank screen.
  Scribble(s);
  const auto before = Cells(s.con.screen());
  d_.keys().Type("x");
  EXPECT_EQ(IMP_REC(s), 1);
  EXPECT_TRUE(d_.keys().Finish());
  EXPECT_TRUE(Cells(s.con.screen()) == before);  // restored
  EXPECT_EQ(s.g.RFILE, "RECIPES");
  EXPECT_EQ(RecipeCount(), 1u);
}

// Esc at either prompt and in either picker imports nothing and restores
// the screen.
TEST_F(ImpRecDialog, EscAtEveryStepImportsNothing) {
  // The number of Enters before Esc picks the step: 0 is the first prompt, 1 the text file picker,
  // 2 the second prompt and 3 the recipe file picker.
  for (int enters = 0; enters < 4; ++enters) {
    SCOPED_TRACE(enters);
    Scribble(d_.s());
    const auto before = Cells(d_.s().con.screen());
    for (int i = 0; i < enters; ++i) d_.keys().PushCode(kEnter);
    d_.keys().PushCode(kEsc);
    EXPECT_EQ(IMP_REC(d_.s()), 0);
    EXPECT_TRUE(d_.keys().Finish());
    EXPECT_TRUE(Cells(d_.s().con.screen()) == before);
    // All four rounds share one directory, so a recipe added in any of them would be counted here.
    EXPECT_EQ(RecipeCount(), 0u);
  }
}

TEST_F(ImpRecDialog, NoTextFileOrNoRecipeFileToChoose) {
  struct Case {
    const char* remove;
    int enters;
    const char* message;
  };
  // One Enter leads into the text file picker, three lead into the recipe file picker. Erasing
  // RECIPES.DBT alone empties the second list, though the table and index are still there.
  for (const Case& c : {Case{"SOUPS.TXT", 1, "There are no text files to import!"},
                        Case{"RECIPES.DBT", 3, "There are no recipe data bases!"}}) {
    SCOPED_TRACE(c.message);
    // Uses its own directory instead of d_, because each case erases a file that the other one
    // needs.
    DataDir d;
    d.InstallFresh();
    d.PutFile("SOUPS.TXT", "x");
    ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\" + std::string(c.remove)).ok());
    for (int i = 0; i < c.enters; ++i) d.keys().PushCode(kEnter);
    d.keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 8), TrimRight(MESS_CENT(c.message, 80)));
      EXPECT_EQ(console::ScreenRow(sc, 10), TrimRight(MESS_CENT("=====< Press any key to continue >=====", 80)));
      // Row 20 is among these, so a SOURCE line shown before the second picker must be gone as
      // well.
      for (int row = 11; row <= 24; ++row) EXPECT_EQ(console::ScreenRow(sc, row), "") << row;
    });
    d.keys().Type("x");
    EXPECT_EQ(IMP_REC(d.s()), 0);
    EXPECT_TRUE(d.keys().Finish());
  }
}

// The destination is checked before anything is read or written: alert 1
// names its missing part.
TEST_F(ImpRecDialog, ADestinationWithAMissingPartIsNamedAndLeftAlone) {
  ASSERT_TRUE(d_.s().fs.ERASE("C:\\FOOD\\RECIPES.DBF").ok());
  const auto memo = d_.FileBytes("RECIPES.DBT"), index = d_.FileBytes("RECIPES.NTX");
  d_.keys().Type("\r\r\r\r");
  Check([&](const console::Screen& sc) {
    EXPECT_TRUE(Shows(sc, "Unable to locate RECIPES.DBF on C:\\FOOD."));
  });
  d_.keys().Type("x");
  EXPECT_EQ(IMP_REC(d_.s()), 0);
  EXPECT_TRUE(d_.keys().Finish());
  EXPECT_EQ(d_.s().g.RFILE, "NONE");
  EXPECT_EQ(d_.FileBytes("RECIPES.DBT"), memo);
  EXPECT_EQ(d_.FileBytes("RECIPES.NTX"), index);
  EXPECT_FALSE(d_.FileBytes("RECIPES.DBF"));
}

// A text file that cannot be opened is named with the reason; nothing is
// imported (no empty recipe reported as one imported).  Here it is a link
// whose file has gone.
TEST(ImpRec, ATextFileThatCannotBeOpenedIsReportedAndNothingImported) {
  // A link whose target is missing needs a real file system, hence the host disk.
  DataDir d(DataDir::Disk::kHost);
  d.InstallFresh();
  // GONE.TXT is not created. The directory still lists SOUPS.TXT, so it can be chosen, and the
  // failure comes when it is opened.
  ASSERT_EQ(::symlink(d.HostPath("GONE.TXT").c_str(), d.HostPath("SOUPS.TXT").c_str()), 0);
  const auto table = d.FileBytes("RECIPES.DBF");
  d.keys().Type("\r\r\r\r");
  const std::string all = d.RunToMessage(IMP_REC);
  EXPECT_NE(all.find("Unable to read SOUPS.TXT:"), std::string::npos) << all;
  EXPECT_NE(all.find("the file is not there."), std::string::npos) << all;
  EXPECT_NE(all.find("Nothing has been imported."), std::string::npos) << all;
  EXPECT_EQ(all.find("FINISHED."), std::string::npos) << all;
  EXPECT_EQ(d.FileBytes("RECIPES.DBF"), table);
  EXPECT_EQ(testing::ReadRecipes(d.s(), "RECIPES").size(), 0u);
}

// 9,999 recipes at most: a text file that would take the recipe file past
// them is refused with both counts, and nothing changes.
TEST(ImpRec, PastNineThousandNineHundredNinetyNineRecipesNothingIsImported) {
  DataDir d;
  d.InstallFresh();
  // 9,997 leaves room for two: the three recipes below would make 10,000 and are refused, while
  // two make exactly 9,999.
  testing::MakeRecipeFile(d.s(), "BIG", std::vector<testing::Recipe>(9997, Plain("x")));
  ASSERT_TRUE(d.s().fs.ERASE("C:\\FOOD\\RECIPES.DBT").ok());  // BIG is the only recipe file
  // All three parts are recorded, since a refused import may not touch the table, the memo or the
  // index.
  const auto table = d.FileBytes("BIG.DBF"), memo = d.FileBytes("BIG.DBT"), index = d.FileBytes("BIG.NTX");
  d.PutFile("SOUPS.TXT", "a&&&b&&&c");
  d.keys().Type("\r\r\r\r");
  const std::string all = d.RunToMessage(IMP_REC);
  EXPECT_NE(all.find("SOUPS.TXT holds 3 recipes and BIG holds 9,997."), std::string::npos) << all;
  EXPECT_NE(all.find("A recipe file holds at most 9,999 recipes."), std::string::npos) << all;
  EXPECT_NE(all.find("Nothing has been imported."), std::string::npos) << all;
  EXPECT_EQ(d.FileBytes("BIG.DBF"), table);
  EXPECT_EQ(d.FileBytes("BIG.DBT"), memo);
  EXPECT_EQ(d.FileBytes("BIG.NTX"), index);

  // Two recipes fill it exactly.
  d.PutFile("SOUPS.TXT", "a&&&b");
  // The fifth key answers the closing line, which appears only because this import goes through.
  d.keys().Type("\r\r\r\rx");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_EQ(testing::ReadRecipes(d.s(), "BIG").size(), 9999u);
}

}  // namespace
}  // namespace pantrix
