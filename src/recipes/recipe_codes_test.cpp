/*
 * Tests the coding of single texts, of a recipe file on a real disk, and of the same work when a
 * write fails. The text cases use a small built-in item list and run each expected result through
 * a second pass. The file cases share a fixture that makes a three-recipe file, selects it and
 * builds the matcher from the data directory's own master list, then compare the lines told, the
 * counts, the stored recipes and the raw file bytes. The fault cases repeat an applying run on a
 * fresh in-memory disk, failing one write later each time, until a run gets through.
 */
#include "recipes/recipe_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "core/fill_names.h"
#include "core/session_testing.h"
#include "data/data_dir_testing.h"
#include "data/dir_contents_testing.h"
#include "faulty_file_system.h"
#include "fixture_files.h"
#include "mem_file_system.h"
#include "run_command.h"
#include "ui/error_report.h"
#include "ntx_check.h"
#include "recipes/master_rows.h"
#include "recipes/recipe_file.h"
#include "recipes/recipe_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;

// Item numbers and names in ascending order. The rows with five leading blanks are section
// headings, and no case expects their numbers as a code.
const std::vector<MasterRow>& Rows() {
  static const std::vector<MasterRow> rows = {
      {100, "     VEGETABLES - FRESH"}, {102, "ONIONS"}, {1100, "     SPICES"}, {1101, "CHILI POWDER"},
      {1400, "     VEGETABLES - CANNED"}, {1401, "KIDNEY BEANS"}, {1414, "WATER CHESTNUTS"},
      {2200, "     BEEF"}, {2201, "GROUND BEEF"}, {3600, "     DAIRY"}, {3602, "EGGS"},
  };
  return rows;
}

// Runs CodeText over the built-in rows. `out` starts as "unset" so that a call which coded nothing
// but failed to fill the string would show, as in the empty text case, where "" is expected.
std::string Coded(const std::string& text, int* count = nullptr, std::vector<CodeLine::Kind>* kinds = nullptr) {
  const ItemMatcher matcher(Rows());
  std::string out = "unset";
  const int n = CodeText(matcher, text, ItemMatcher::kMinScore,
                         [&](const CodeLine& l) {
                           if (kinds != nullptr) kinds->push_back(l.kind);
                         },
                         &out);
  if (count != nullptr) *count = n;
  return out;
}

TEST(CodeText, EachLineNamingAnItemGetsItsCodeAtItsEnd) {
  using K = CodeLine::Kind;
  struct Case {
    const char* what;
    std::string text, coded;
    std::vector<K> kinds;
  };
  // `kinds` lists only the lines CodeText tells about, in order. In the fourth case the first line
  // has a code, the water line is an ingredient without an item, and the sentence is not told at
  // all although it names beef and onions. In the second case, blank and empty lines are passed
  // over but their line ends must come back unchanged.
  const Case cases[] = {
      {"CR LF lines, the last one without a line end",
       "2 lb ground beef\r\n2 onions, chopped\r\n1 cn kidney beans; drained",
       "2 lb ground beef @2201 1\r\n2 onions, chopped @102 1\r\n1 cn kidney beans; drained @1401 1",
       {K::kCoded, K::kCoded, K::kCoded}},
      {"lone LF and lone CR line ends, blank lines", "1 egg\n\n  \r2 tb chili powder\r\r\n",
       "1 egg @3602 1\n\n  \r2 tb chili powder @1101 1\r\r\n", {K::kCoded, K::kCoded}},
      {"a line ending in a blank gets no second one", "2 eggs \r\n", "2 eggs @3602 1\r\n", {K::kCoded}},
      {"lines left: one with a code, one naming nothing, prose",
       "2 lb ground beef @2201 2\r\n1 c  water\r\nBrown the beef with the onions.\r\n",
       "2 lb ground beef @2201 2\r\n1 c  water\r\nBrown the beef with the onions.\r\n", {K::kHasCode, K::kLeft}},
      {"a soft break is no line end", "2 lb ground\x8d\nbeef\r\n", "2 lb ground\x8d\nbeef @2201 1\r\n",
       {K::kCoded}},
      {"an empty text", "", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<K> kinds;
    int count = -1;
    EXPECT_EQ(Coded(c.text, &count, &kinds), c.coded);
    EXPECT_EQ(kinds, c.kinds);
    EXPECT_EQ(count, std::count(c.kinds.begin(), c.kinds.end(), K::kCoded));
    // A second pass codes nothing and gives the text back as it is.
    int again = -1;
    EXPECT_EQ(Coded(c.coded, &again), c.coded);
    EXPECT_EQ(again, 0);
  }
}

// The old data directory's master list, and a recipe file CODES of three
// recipes as the imports store them.
class CodeRecipes : public ::testing::Test {
 protected:
  // The files live on the host's disk because Python and the index checker open them by path.
  CodeRecipes() : d_(DataDir::Disk::kHost) {}
  void SetUp() override {
    d_.LoadLegacy();
    testing::MakeRecipeFile(s(), "CODES",
                            {{"CHILI", "beef", "",
                              "Yield: 6 servings\r\n\r\n2 lb ground beef\r\n2 onions, chopped\r\n"
                              "1 cn kidney beans; drained\r\n1 c  water\r\n\r\nBrown the beef, add the rest.",
                              false},
                             {"PANCAKES", "", "", "1 1/2 c  flour\r\n1 egg\r\n1 1/4 c milk @3601 1\r\n\r\nMix.", true},
                             {"NOTES", "", "", "Serve with a green salad.", false}});
    // CODE_RECIPES works on the current recipe file, so CODES has to be selected before any test
    // calls Run.
    ASSERT_TRUE(recipe_file::SetRecipeFile(s(), "CODES"));
    // The matcher needs the rows of the loaded data directory, so it can only be built here; that
    // is why the member is optional. These rows hold more items than Rows(), among them 501, which
    // the flour line gets.
    matcher_.emplace(ReadMasterRows(s(), "TEST"));
  }
  Session& s() { return d_.s(); }
  CodeCounts Run(bool apply, std::vector<std::uint32_t> numbers = {}, std::vector<std::string>* listed = nullptr) {
    CodeRun run;
    // The span points into the by-value parameter, which lives until CODE_RECIPES has returned.
    run.numbers = numbers;
    run.apply = apply;
    return CODE_RECIPES(s(), "TEST", *matcher_, run, [&](const CodeLine& l) {
      if (listed != nullptr) {
        // Each line told becomes "recipe item text", with item 0 when no item was matched.
        listed->push_back(std::to_string(l.rnum) + " " + std::to_string(l.match.itemno) + " " + std::string(l.line));
      }
    });
  }
  // The raw bytes of table, memo file and index, so that a comparison also catches a rewrite that
  // leaves the recipes equal.
  std::vector<std::string> Files() {
    return {*d_.FileBytes("CODES.DBF"), *d_.FileBytes("CODES.DBT"), *d_.FileBytes("CODES.NTX")};
  }

  DataDir d_;
  std::optional<ItemMatcher> matcher_;
};

TEST_F(CodeRecipes, WithoutApplyItTellsEveryLineAndChangesNothing) {
  const std::vector<std::string> before = Files();
  std::vector<std::string> listed;
  const CodeCounts counts = Run(false, {}, &listed);
  // Water gets 0 because it names no item, and the milk line gets 0 because a line with a code is
  // never given to the matcher. The yield line and the sentences do not appear.
  EXPECT_EQ(listed, (std::vector<std::string>{"1 2201 2 lb ground beef", "1 102 2 onions, chopped",
                                               "1 1401 1 cn kidney beans; drained", "1 0 1 c  water",
                                               "2 501 1 1/2 c  flour", "2 3602 1 egg", "2 0 1 1/4 c milk @3601 1"}));
  // NOTES counts as looked at although none of its lines is told, so three recipes give two
  // changed ones.
  EXPECT_EQ(counts.recipes, 3u);
  EXPECT_EQ(counts.changed, 2u);
  EXPECT_EQ(counts.coded, 5u);
  EXPECT_EQ(counts.left, 1u);
  EXPECT_EQ(counts.had_codes, 1u);
  EXPECT_EQ(Files(), before);
  // Work area 5 stays selected, but its table is closed.
  EXPECT_EQ(s().db.selected(), 5);
  EXPECT_FALSE(s().db.Used());
}

TEST_F(CodeRecipes, ApplyCodesTheFileInOneCommitAndASecondPassChangesNoByte) {
  const CodeCounts counts = Run(true);
  EXPECT_EQ(counts.coded, 5u);
  EXPECT_EQ(counts.changed, 2u);
  const std::vector<testing::Recipe> recipes = testing::ReadRecipes(s(), "CODES");
  ASSERT_EQ(recipes.size(), 3u);
  EXPECT_EQ(recipes[0].txt,
            "Yield: 6 servings\r\n\r\n2 lb ground beef @2201 1\r\n2 onions, chopped @102 1\r\n"
            "1 cn kidney beans; drained @1401 1\r\n1 c  water\r\n\r\nBrown the beef, add the rest.");
  EXPECT_EQ(recipes[1].txt, "1 1/2 c  flour @501 1\r\n1 egg @3602 1\r\n1 1/4 c milk @3601 1\r\n\r\nMix.");
  EXPECT_EQ(recipes[2].txt, "Serve with a green salad.");
  // The other fields as they were.
  EXPECT_EQ(recipes[1].name, "PANCAKES");
  EXPECT_TRUE(recipes[1].tag);
  EXPECT_EQ(testing::IndexRecords(s().fs, s().g.NX[6]), testing::OneTo(3));
  // No scratch file is left beside it.
  const std::filesystem::path dir = std::filesystem::path(d_.HostPath("CODES.DBF")).parent_path();
  // Looks only at names that begin with "PX".
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    EXPECT_FALSE(entry.path().filename().string().starts_with("PX")) << entry.path();
  }

  const std::vector<std::string> coded = Files();
  const CodeCounts again = Run(true);
  EXPECT_EQ(again.coded, 0u);
  // The five codes added by the first pass and the one the milk line already had.
  EXPECT_EQ(again.had_codes, 6u);
  EXPECT_EQ(Files(), coded);
}

TEST_F(CodeRecipes, OnlyTheRecipesNamedAreCoded) {
  const CodeCounts counts = Run(true, {2});
  // Only recipe 2 is looked at, yet all three records must be in the new file, since the unchosen
  // ones are copied too. Two lines are coded there, as the milk line keeps its own code.
  EXPECT_EQ(counts.recipes, 1u);
  EXPECT_EQ(counts.coded, 2u);
  const std::vector<testing::Recipe> recipes = testing::ReadRecipes(s(), "CODES");
  ASSERT_EQ(recipes.size(), 3u);
  EXPECT_EQ(recipes[0].txt.find('@'), std::string::npos);
  EXPECT_EQ(recipes[1].txt, "1 1/2 c  flour @501 1\r\n1 egg @3602 1\r\n1 1/4 c milk @3601 1\r\n\r\nMix.");
}

TEST_F(CodeRecipes, TheCodedFileReadsInDbfreadAndItsIndexIsSound) {
  if (!interop::HaveDbfread()) GTEST_SKIP() << "python3-dbfread missing";
  Run(true);
  const interop::CommandResult dbf = interop::RunCommand(
      {"/usr/bin/python3", "-c",
       "import sys, dbfread\n"
       "for r in dbfread.DBF(sys.argv[1]): print(r['RNUM'], r['NAME'], r['TAG'], repr(r['TXT']))\n",
       d_.HostPath("CODES.DBF")});
  ASSERT_EQ(dbf.exit_code, 0) << dbf.err;
  // Python's repr prints line ends as backslash sequences, hence the doubled backslashes. NAME,
  // TAG and RNUM are printed too, to show that the copy kept them.
  EXPECT_EQ(dbf.out,
            "1 CHILI False 'Yield: 6 servings\\r\\n\\r\\n2 lb ground beef @2201 1\\r\\n2 onions, chopped @102 1\\r\\n"
            "1 cn kidney beans; drained @1401 1\\r\\n1 c  water\\r\\n\\r\\nBrown the beef, add the rest.'\n"
            "2 PANCAKES True '1 1/2 c  flour @501 1\\r\\n1 egg @3602 1\\r\\n1 1/4 c milk @3601 1\\r\\n\\r\\nMix.'\n"
            "3 NOTES False 'Serve with a green salad.'\n");
  const ntx_check::Report check = ntx_check::CheckFile(d_.HostPath("CODES.NTX"), {.records = 3});
  EXPECT_TRUE(check.ok()) << check.error;
}

// A write that fails at any step of --apply (once, after half its bytes as
// on a full disk, or from then on): the error report ends the run and the
// directory is byte for byte what it was, no scratch file left.  Without a
// fault the run codes the file.
TEST(CodeRecipesFaults, AFailedWriteLeavesTheDirectoryAsItWas) {
  struct Mode {
    const char* name;
    bool short_write, sticky;
  };
  for (const Mode mode : {Mode{"one write fails", false, false}, Mode{"half a write", true, false},
                          Mode{"every write from then on", true, true}}) {
    SCOPED_TRACE(mode.name);
    bool completed = false;
    // Each round fails write `k` on a new disk. The first `k` beyond the number of writes a run
    // makes is never reached, so that run completes and ends the loop; 200 is only a bound.
    for (int k = 1; k < 200 && !completed; ++k) {
      SCOPED_TRACE(k);
      xbase::MemFileSystem mem;
      xbase::FaultyFileSystem faulty(mem);
      (void)mem.MakeDir("/FOOD");
      testing::TestSession t(faulty, "/FOOD");
      Session& s = t.s;
      s.g.DAT_DRV = s.g.SYS_DRV = "C:\\FOOD";
      s.g.HARD_DRV = true;
      FILL_NAMES(s, 0);
      for (const char* name : {"AISLE.DBF", "MASSHOP.DBF", "ITEMNO.NTX"}) {
        mem.SetFile(std::string("/FOOD/") + name, xbase::FixtureBytes(std::string("legacy/") + name));
      }
      testing::MakeRecipeFile(s, "CODES",
                              {{"CHILI", "", "", "2 lb ground beef\r\n1 cn kidney beans\r\n", false},
                               {"EGGS", "", "", std::string(3000, 'x') + "\r\n2 eggs\r\n", false}});
      ASSERT_TRUE(recipe_file::SetRecipeFile(s, "CODES"));
      const ItemMatcher matcher(ReadMasterRows(s, "TEST"));
      const auto before = testing::DirContents(mem, "/FOOD");
      // Armed after the files are made and the directory is recorded, so `k` counts from the start
      // of the coding.
      faulty.FailWrite(k, mode.short_write, mode.sticky);
      CodeRun run;
      run.apply = true;
      try {
        CODE_RECIPES(s, "TEST", matcher, run);
        // Reached only when CODE_RECIPES returns; a failure leaves it as ProgramEnd, thrown by way
        // of the error report.
        completed = true;
      } catch (const ProgramEnd&) {
      }
      // Read before the faults are cleared. They are cleared before the files are closed and read
      // back, so a sticky fault cannot disturb the checks.
      const bool hit = faulty.fault_hit();
      faulty.ClearFaults();
      s.db.CloseAll();
      if (completed) {
        EXPECT_FALSE(hit);
        // Completing at `k` means the writes 1 to k - 1 each failed in an earlier round, so at
        // least three different failures were tried.
        EXPECT_GT(k, 3) << "the coding wrote almost nothing";
        const std::vector<testing::Recipe> recipes = testing::ReadRecipes(s, "CODES");
        ASSERT_EQ(recipes.size(), 2u);
        EXPECT_EQ(recipes[0].txt, "2 lb ground beef @2201 1\r\n1 cn kidney beans @1401 1\r\n");
        break;
      }
      // A run that ended early must have ended because of the planned fault and not for some other
      // reason.
      EXPECT_TRUE(hit);
      EXPECT_EQ(testing::DirContents(mem, "/FOOD"), before);
    }
    // Fails when every `k` up to 199 met its fault, which would leave the undisturbed run
    // untested.
    EXPECT_TRUE(completed);
  }
}

}  // namespace
}  // namespace pantrix
