// A Meal-Master collection is read in one pass that settles how its bytes
// are read as they come: these cases put the bytes that decide it in later
// blocks of the file than the first.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/data_dir_testing.h"
#include "forwarding_file_system.h"
#include "recipes/imp_rec.h"
#include "recipes/import_survey.h"
#include "recipes/import_text.h"
#include "recipes/meal_master.h"
#include "core/fill_names.h"
#include "core/session_testing.h"
#include "recipes/recipe_testing.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::Recipe;

constexpr char kStart[] = "MMMMM----- Recipe via Meal-Master (tm) v8.05\r\n";

std::string Mm(const std::string& title, const std::string& body) {
  return std::string(kStart) + "      Title: " + title + "\r\n Categories: Test\r\n\r\n" + body + "MMMMM\r\n";
}

// Recipes "FILL 1", "FILL 2", ... of about 1 KiB each until the text has
// at least `size` bytes.
void FillTo(std::string& text, std::size_t size) {
  for (int i = 1; text.size() < size; ++i) text += Mm("Fill " + std::to_string(i), "  " + std::string(1000, 'x') + "\r\n");
}

struct Imported {
  std::vector<Recipe> recipes;
  std::string finished;  // row 15
};

Imported ImportCollection(DataDir& d, const std::string& text) {
  d.InstallFresh();
  d.PutFile("MIX.MMF", text);
  d.keys().Type("\r\r\r\r");
  Imported out;
  d.keys().Checkpoint([&](const console::Screen& sc) { out.finished = console::ScreenRow(sc, 15); });
  d.keys().Type("x");
  EXPECT_EQ(IMP_REC(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  out.recipes = testing::ReadRecipes(d.s(), "RECIPES");
  d.s().g.RFILE = "RECIPES";
  FILL_NAMES(d.s(), 1);
  EXPECT_EQ(testing::IndexRecords(d.s().fs, d.s().g.NX[6]),
            testing::OneTo(static_cast<std::uint32_t>(out.recipes.size())));
  return out;
}

std::string Finished(std::size_t n) {
  return testing::TrimRight(MESS_CENT("FINISHED. " + std::to_string(n) + " recipes imported to file.", 80));
}

std::vector<std::string> Names(const std::vector<Recipe>& recipes) {
  std::vector<std::string> names;
  for (const Recipe& r : recipes) names.push_back(r.name);
  return names;
}

// The recipes as the file's reading judged on all of it (the first
// reading's answer) and then one reading of it that way give them.
std::vector<Recipe> ReadAsJudgedWhole(const std::string& text) {
  const std::string bytes = text.substr(0, text.find('\0'));
  ImportSurveyor surveyor;
  for (std::size_t at = 0; at < bytes.size(); at += kImportBlock) surveyor.Feed(std::string_view(bytes).substr(at, kImportBlock));
  const ImportSurvey survey = surveyor.Finish();
  std::vector<Recipe> out;
  MealMasterReader reader(
      [&](MealMasterRecipe&& r) {
        Recipe got;
        got.name = r.title.substr(0, 40);
        for (char& c : got.name)
          if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        got.name = testing::TrimRight(got.name);
        got.king = testing::TrimRight(r.categories.substr(0, 30));
        got.source = "Meal-Master: MIX.MMF";
        got.txt = r.txt;
        out.push_back(got);
      },
      survey.charset);
  for (std::size_t at = 0; at < bytes.size(); at += kImportBlock) reader.Feed(std::string_view(bytes).substr(at, kImportBlock));
  reader.Finish();
  return out;
}

// Text of about `size` bytes before a recipe, so that what follows starts
// at byte `size` of the file (blank lines and lines of x pad it).
std::string PadTo(std::string text, std::size_t size) {
  while (text.size() + 80 < size) text += "  " + std::string(68, 'x') + "\r\n";
  while (text.size() + 2 < size) text += "x";
  while (text.size() < size) text += "\r\n";
  text.resize(size);
  return text;
}

// The one pass reads each file as the reading judged on all its bytes
// does: the bytes that settle it early or late, in the first reading's
// block or a later one, a character cut by a block's end, a byte 0, start
// lines that one reading finds and the other not (the first reading then
// goes to the end and its answer is taken).
TEST(ImportCollection, EachFileIsReadAsItsWholeBytesCallFor) {
  const std::string cafe8 = "Caf\xC3\xA9", cafe1 = "Caf\xE9", bom = "\xEF\xBB\xBF";
  std::string filled;
  FillTo(filled, kImportBlock - 2000);
  const std::string recipe8 = Mm(cafe8 + " au lait", "  Stir the caf\xC3\xA9.\r\n");
  struct Case {
    const char* what;
    std::string text;
  };
  std::vector<Case> cases = {
      {"ASCII", Mm("Soup", "  Stir.\r\n") + Mm("Stew", "      1 c  water\r\n\r\n  Boil.\r\n")},
      {"seven-bit", Mm(cafe1, "  Stir.\r\n") + Mm("Cr\xE8me", "  Whip.\r\n")},
      {"UTF-8", recipe8 + Mm("Cr\xC3\xA8me \xE2\x82\xAC \xF0\x9F\x8D\xB2", "  Whip.\r\n")},
      {"UTF-8 with a byte order mark", bom + "\r\n" + recipe8},
      {"a byte order mark, then invalid", bom + recipe8 + Mm(cafe1, "  Pour.\r\n")},
      {"UTF-8 first in a later block", PadTo(filled, 2 * kImportBlock + 7) + recipe8},
      {"UTF-8 first in a later block, invalid in it", PadTo(filled, 2 * kImportBlock + 7) + recipe8 + Mm(cafe1 + " noir", "  Pour.\r\n")},
      {"UTF-8 first in a later block, open at the end", PadTo(filled, 2 * kImportBlock + 7) + recipe8 + cafe1},
      {"UTF-8, invalid three blocks on", recipe8 + PadTo(filled, 3 * kImportBlock) + Mm(cafe1, "  Pour.\r\n")},
      {"invalid in the first high byte's block", recipe8 + "  " + cafe1 + "\r\n" + filled},
      {"an open sequence at the end", recipe8 + "\xE2\x82"},
      {"a byte 0, invalid after it", recipe8 + std::string(1, '\0') + Mm(cafe1, "  Pour.\r\n")},
      {"a byte 0, invalid before it", Mm(cafe1, "  Stir.\r\n") + std::string(1, '\0') + recipe8},
      {"a byte 0 in a later block", recipe8 + PadTo(filled, kImportBlock + 100) + std::string(1, '\0') + "\xFF"},
      {"high bytes in the start line",
       "MMMMM----- Recipe via Meal-Master (tm) v8.05 \xC3\xA9\r\n      Title: A\r\n\r\n  x\r\nMMMMM\r\n" + recipe8},
      {"a start line only the seven-bit way", "\xCDMMMM----- Meal-Master\r\n      Title: A\r\n\r\n  x\r\nMMMMM\r\n"},
      {"a start line near the end", PadTo("Notes \xC3\xA9\r\n", 3 * kImportBlock + 5) + recipe8},
      {"a start line near the end, seven-bit", PadTo("Notes \xE9\r\n", 3 * kImportBlock + 5) + recipe8},
      {"a start line only as UTF-8 reads it", bom + recipe8},
  };
  // A character cut by the first block's end (in a directions line that
  // runs up to it), the first above 127 or after another; of two, three
  // and four bytes, and a cut one that is broken.
  for (const std::string ch : {"\xC3\xA9", "\xE2\x82\xAC", "\xF0\x9F\x8D\xB2", "\xC3\x41", "\xE2\x82\x41"}) {
    for (std::size_t cut = 1; cut < ch.size(); ++cut) {
      for (const std::string& head : {Mm("Head", "  Stir.\r\n"), recipe8}) {
        std::string t = PadTo(head, kImportBlock - 1000) + kStart + "      Title: Cut\r\n\r\n  ";
        t += std::string(kImportBlock - cut - t.size(), 'd') + ch + " done.\r\nMMMMM\r\n";
        cases.push_back({"a character cut by the block's end", t});
      }
    }
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d;
    const Imported got = ImportCollection(d, c.text);
    const std::vector<Recipe> want = ReadAsJudgedWhole(c.text);
    EXPECT_FALSE(want.empty());
    EXPECT_EQ(got.recipes, want);
    EXPECT_EQ(got.finished, Finished(got.recipes.size()));
  }
}

// Valid UTF-8 in the first block, a Latin-1 letter two blocks on: the file
// is no UTF-8, so all of it is read the seven-bit way -- the recipes read
// as UTF-8 before are undone, not kept twice or half one way.
TEST(ImportCollection, ALaterByteThatBreaksUtf8MakesTheWholeFileSevenBit) {
  std::string text = Mm("Caf\xC3\xA9", "  Stir.\r\n");
  FillTo(text, 2 * kImportBlock + 100);
  text += Mm("Caf\xE9 noir", "  Pour.\r\n");
  DataDir d;
  const Imported got = ImportCollection(d, text);
  ASSERT_GE(got.recipes.size(), 3u);
  EXPECT_EQ(got.recipes.front().name, "CAFC)");
  EXPECT_EQ(got.recipes.back().name, "CAFI NOIR");
  EXPECT_EQ(got.recipes[1].name, "FILL 1");
  EXPECT_EQ(got.finished, Finished(got.recipes.size()));
}

// A UTF-8 sequence still open at the end of the file breaks UTF-8 too.
TEST(ImportCollection, AnOpenSequenceAtTheEndMakesTheFileSevenBit) {
  DataDir d;
  const Imported got = ImportCollection(d, Mm("Caf\xC3\xA9", "  Stir.\r\n") + "\xC3");
  ASSERT_EQ(got.recipes.size(), 1u);
  EXPECT_EQ(got.recipes[0].name, "CAFC)");
}

// The first byte above 127 in a later block: from there the file is read
// as UTF-8, as it would be from the start.  A byte order mark that opens
// such a block is no longer the file's first character: it is kept, as
// "?", where a file's own byte order mark would be dropped.
TEST(ImportCollection, UtfEightFirstSeenInALaterBlockIsReadFromThere) {
  std::string text = Mm("Plain", "  ");
  text.resize(text.size() - std::string("MMMMM\r\n").size() - 2);  // the directions line begun
  while (text.size() + 150 < kImportBlock) text += "  " + std::string(68, 'x') + "\r\n";
  text += "  " + std::string(kImportBlock - text.size() - 2, 'y');
  ASSERT_EQ(text.size(), kImportBlock);
  text += "\xEF\xBB\xBF" "Caf\xC3\xA9 au lait.\r\nMMMMM\r\n" + Mm("Cr\xC3\xA8me", "  Whip.\r\n");
  DataDir d;
  const Imported got = ImportCollection(d, text);
  ASSERT_EQ(got.recipes.size(), 2u);
  EXPECT_EQ(Names(got.recipes), (std::vector<std::string>{"PLAIN", "CR\x8A" "ME"}));
  const std::string& txt = got.recipes[0].txt;
  const std::string tail = "y?Caf\x82 au lait.";
  ASSERT_GE(txt.size(), tail.size());
  EXPECT_EQ(txt.substr(txt.size() - tail.size()), tail);
  EXPECT_EQ(got.recipes[1].txt, "Whip.");
}

// The collection's file system, failing every read past the first block of
// MIX.MMF: the first reading stops at the start line in the first block,
// so only the import's own pass meets the failure.
class FailingLaterReads final : public xbase::ForwardingFileSystem {
 public:
  using ForwardingFileSystem::ForwardingFileSystem;
  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path, xbase::OpenMode mode) override {
    auto file = base().Open(path, mode);
    if (!file.ok() || path.find("MIX.MMF") == std::string::npos) return file;
    return std::unique_ptr<xbase::File>(std::make_unique<Reads>(std::move(*file)));
  }

 private:
  class Reads final : public xbase::File {
   public:
    explicit Reads(std::unique_ptr<xbase::File> f) : f_(std::move(f)) {}
    xbase::Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
      if (offset >= kImportBlock) return xbase::Status::IOError("read failed", 5);
      return f_->ReadAt(offset, n, out);
    }
    xbase::Status WriteAt(std::uint64_t offset, std::string_view data) override { return f_->WriteAt(offset, data); }
    xbase::Status Truncate(std::uint64_t size) override { return f_->Truncate(size); }
    xbase::Status Sync() override { return f_->Sync(); }
    xbase::Result<std::uint64_t> Size() override { return f_->Size(); }
    xbase::Status Lock(bool exclusive) override { return f_->Lock(exclusive); }

   private:
    std::unique_ptr<xbase::File> f_;
  };
};

TEST(ImportCollection, AReadThatFailsPartWayImportsNothing) {
  DataDir d;
  d.InstallFresh();
  std::string text;
  FillTo(text, 3 * kImportBlock);
  d.PutFile("MIX.MMF", text);
  const std::vector<std::string> files = *d.mem().List("/FOOD");
  const auto table = d.FileBytes("RECIPES.DBF"), memo = d.FileBytes("RECIPES.DBT");
  FailingLaterReads failing(d.mem());
  testing::TestSession t(failing, "/FOOD");
  t.s.g = d.s().g;
  t.s.g.RFILE = "RECIPES";
  FILL_NAMES(t.s, 1);
  std::string shown;
  t.keys().Checkpoint([&](const console::Screen& sc) { shown = console::ScreenLines(sc); });
  t.keys().Type("x");
  EXPECT_EQ(ImportRecipes(t.s, "C:\\FOOD\\MIX.MMF", "MIX.MMF"), std::nullopt);
  EXPECT_NE(shown.find("Unable to read MIX.MMF:"), std::string::npos) << shown;
  EXPECT_NE(shown.find("Nothing has been imported."), std::string::npos) << shown;
  EXPECT_EQ(d.FileBytes("RECIPES.DBF"), table);
  EXPECT_EQ(d.FileBytes("RECIPES.DBT"), memo);
  EXPECT_EQ(*d.mem().List("/FOOD"), files);  // no scratch file left
}

// MIX.MMF as the first reading finds it, then other bytes from its second
// opening on: a file changed while it is imported.
class ChangedFile final : public xbase::ForwardingFileSystem {
 public:
  ChangedFile(xbase::MemFileSystem& mem, std::string later)
      : ForwardingFileSystem(mem), mem_(mem), later_(std::move(later)) {}
  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path, xbase::OpenMode mode) override {
    if (path.find("MIX.MMF") != std::string::npos && ++opened_ == 2) mem_.SetFile(path, later_);
    return base().Open(path, mode);
  }

 private:
  xbase::MemFileSystem& mem_;
  std::string later_;
  int opened_ = 0;
};

// A byte order mark before the only start line: only the UTF-8 reading
// finds it, so the first reading goes to the end and the collection is
// read as UTF-8.  When the file is no longer valid UTF-8 by then, it is
// read the seven-bit way, once.
TEST(ImportCollection, AFileThatStopsBeingUtf8BeforeTheImportIsReadSevenBit) {
  DataDir d;
  d.InstallFresh();
  const std::string recipe = Mm("Caf\xC3\xA9", "  Stir.\r\n");
  d.PutFile("MIX.MMF", "\xEF\xBB\xBF" + recipe);
  ChangedFile changed(d.mem(), "\xEF\xBB\xBF" + recipe + Mm("Caf\xE9", "  Pour.\r\n"));
  testing::TestSession t(changed, "/FOOD");
  t.s.g = d.s().g;
  t.s.g.RFILE = "RECIPES";
  FILL_NAMES(t.s, 1);
  // Read the seven-bit way the mark is "o;?" before the start line, which
  // is then none: only the second recipe is one.
  EXPECT_EQ(ImportRecipes(t.s, "C:\\FOOD\\MIX.MMF", "MIX.MMF"), std::optional<std::uint32_t>(1));
  EXPECT_EQ(Names(testing::ReadRecipes(d.s(), "RECIPES")), (std::vector<std::string>{"CAFI"}));
}

}  // namespace
}  // namespace pantrix
