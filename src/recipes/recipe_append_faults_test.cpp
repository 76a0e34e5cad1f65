// A write that fails at any step of an import or a merge (the engine's
// fault-injecting file system: one write failing, or failing after half
// its bytes as on a full disk, or every write from then on failing): the
// program ends through the error report, and the directory is byte for
// byte what it was -- the destination, its index, the source of a merge,
// and no scratch file left.  Without a fault the same runs complete, and
// their files pass python3-dbfread and Perl XBase::Index.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/session_testing.h"
#include "data/dir_contents_testing.h"
#include "faulty_file_system.h"
#include "mem_file_system.h"
#include "recipes/imp_rec.h"
#include "recipes/merg_rcp.h"
#include "recipes/recipe_testing.h"
#include "run_command.h"
#include "temp_dir.h"
#include "ui/error_report.h"
#include "xbase/file_system.h"

namespace pantrix {
namespace {

using testing::Recipe;

struct Mode {
  const char* name;
  bool short_write;
  bool sticky;
};
constexpr Mode kModes[] = {{"one write fails", false, false},
                           {"half a write, as on a full disk", true, false},
                           {"every write from then on fails", true, true}};

std::vector<Recipe> Some(const std::string& prefix, int n, std::size_t text_bytes) {
  std::vector<Recipe> out;
  for (int i = 1; i <= n; ++i)
    out.push_back({prefix + " " + std::to_string(i), "king", "source",
                   std::string(text_bytes + static_cast<std::size_t>(i) * 37, static_cast<char>('a' + i)), i % 2 == 1});
  return out;
}

// One run on a fresh disk: `prepare` makes the files, `keys` drive the
// feature, write `k` from the start of the feature fails.
struct Outcome {
  bool completed = false;
  bool fault_hit = false;
  std::string report;
};

class FaultRun {
 public:
  FaultRun() : faulty_(mem_), t_(faulty_, "/FOOD") {
    (void)mem_.MakeDir("/FOOD");
    Session& s = t_.s;
    s.g.DAT_DRV = s.g.SYS_DRV = "C:\\FOOD";
    s.g.HARD_DRV = true;
  }
  Session& s() { return t_.s; }
  xbase::MemFileSystem& mem() { return mem_; }
  std::optional<std::string> Bytes(const std::string& name) { return mem_.FileContents("/FOOD/" + name); }

  Outcome Run(int (*feature)(Session&), const std::string& keys, int k, const Mode& mode) {
    t_.keys().Type(keys);
    faulty_.FailWrite(k, mode.short_write, mode.sticky);
    Outcome out;
    try {
      out.completed = feature(t_.s) == 1;
    } catch (const ProgramEnd& end) {
      out.report = end.message;
    }
    out.fault_hit = faulty_.fault_hit();
    t_.db.CloseAll();
    faulty_.ClearFaults();
    return out;
  }

 private:
  xbase::MemFileSystem mem_;
  xbase::FaultyFileSystem faulty_;
  testing::TestSession t_;
};

// The files of each run's destination, copied to a real directory for the
// independent readers, with what each must show.
struct Copies {
  xbase::ScopedTempDir dir;
  std::vector<std::string> names;
  std::vector<std::size_t> counts;

  void Add(FaultRun& run, const std::string& recipe_file, std::size_t count) {
    const std::string name = "F" + std::to_string(names.size());
    for (const char* ext : {".DBF", ".DBT", ".NTX"}) {
      auto bytes = run.Bytes(recipe_file + ext);
      ASSERT_TRUE(bytes.has_value()) << recipe_file << ext;
      auto file = xbase::HostFileSystem().Open(dir.File(name + ext), xbase::OpenMode::kCreate);
      ASSERT_TRUE(file.ok());
      ASSERT_TRUE((*file)->WriteAt(0, *bytes).ok());
    }
    names.push_back(name);
    counts.push_back(count);
  }

  // python3-dbfread: every record with its memo, RNUM its record number
  // (all the copies in one run); Perl XBase::Index: the index in key order,
  // one entry per record (the first, a middle and the last copy).
  void CheckAll() {
    ASSERT_TRUE(interop::HaveDbfread());
    ASSERT_TRUE(interop::HavePerlXBase());
    ASSERT_FALSE(names.empty());
    std::vector<std::string> dbf = {"/usr/bin/python3", "-c",
                                    "import sys, dbfread\n"
                                    "for p in sys.argv[1:]:\n"
                                    "    t = list(dbfread.DBF(p, encoding='cp437', char_decode_errors='strict'))\n"
                                    "    ok = all(r['RNUM'] == i + 1 and r['TXT'] is not None for i, r in enumerate(t))\n"
                                    "    print(len(t), int(ok))\n"};
    std::string want_dbf;
    for (std::size_t i = 0; i < names.size(); ++i) {
      dbf.push_back(dir.File(names[i] + ".DBF"));
      want_dbf += std::to_string(counts[i]) + " 1\n";
    }
    const interop::CommandResult read = interop::RunCommand(dbf);
    ASSERT_EQ(read.exit_code, 0) << read.err;
    EXPECT_EQ(read.out, want_dbf);
    for (std::size_t i : {std::size_t{0}, names.size() / 2, names.size() - 1}) {
      const interop::CommandResult walked =
          interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, dir.File(names[i] + ".NTX"), "N"});
      ASSERT_EQ(walked.exit_code, 0) << walked.err;
      std::string want;
      for (std::size_t r = 1; r <= counts[i]; ++r) want += std::to_string(r) + "\t" + std::to_string(r) + "\n";
      EXPECT_EQ(walked.out, want) << names[i];
    }
  }
};

// After a completed run: the destination opens, holds the old recipes and
// then the added ones in order, and its index lists every record once, in
// order.
void CheckDestination(FaultRun& run, const std::string& name, const std::vector<Recipe>& old_recipes,
                      const std::vector<Recipe>& added) {
  const std::vector<Recipe> got = testing::ReadRecipes(run.s(), name);
  ASSERT_EQ(got.size(), old_recipes.size() + added.size());
  for (std::size_t i = 0; i < got.size(); ++i)
    EXPECT_EQ(got[i], i < old_recipes.size() ? old_recipes[i] : added[i - old_recipes.size()]) << i;
  EXPECT_EQ(testing::IndexRecords(run.s().fs, "C:\\FOOD\\" + name + ".NTX"),
            testing::OneTo(static_cast<std::uint32_t>(got.size())));
}

// One feature's fault loop: for each mode, write k = 1, 2, ... fails on a
// fresh disk made by `prepare` until a run is not reached by its fault.
// The run the fault missed completes with `dest` holding the old recipes
// and the added ones; every run the fault reached ends in the error report
// of `proc` with every file of the directory as it was and nothing added.
// Each mode's loop must reach more than six faults.
struct FaultLoop {
  std::string proc;
  int (*feature)(Session&);
  std::string keys;
  std::function<void(FaultRun&)> prepare;
  std::string dest;
  std::vector<Recipe> old_recipes;
  std::vector<Recipe> added;

  void Run() const {
    const std::size_t total = old_recipes.size() + added.size();
    Copies copies;
    for (const Mode& mode : kModes) {
      SCOPED_TRACE(mode.name);
      int failures = 0;
      bool completed = false;
      for (int k = 1; !completed && k < 400; ++k) {
        SCOPED_TRACE(k);
        FaultRun run;
        prepare(run);
        const auto before = testing::DirContents(run.mem(), "/FOOD");
        const Outcome out = run.Run(feature, keys, k, mode);
        if (!out.fault_hit) {
          ASSERT_TRUE(out.completed) << out.report;
          completed = true;
          CheckDestination(run, dest, old_recipes, added);
          EXPECT_EQ(testing::DirContents(run.mem(), "/FOOD").size(), before.size());
          copies.Add(run, dest, total);
          continue;
        }
        ++failures;
        ASSERT_FALSE(out.completed);
        EXPECT_TRUE(out.report.starts_with("Proc " + proc + " line ")) << out.report;
        EXPECT_TRUE(testing::DirContents(run.mem(), "/FOOD") == before);
        if (failures == 1) copies.Add(run, dest, old_recipes.size());
      }
      EXPECT_TRUE(completed);
      EXPECT_GT(failures, 6);  // the appends and the index build were reached
    }
    copies.CheckAll();
  }
};

// The text file: three recipes, one of them large enough to need batches
// of its own.
const std::string kText = "NAME: one\r\nfirst&&&NAME: two\r\n" + std::string(1500000, 'b') + "&&&third";
const std::vector<Recipe> kImported = {{"ONE", "none", "Imported from ASCII file", "first", false},
                                       {"TWO", "none", "Imported from ASCII file", std::string(1500000, 'b'), false},
                                       {"SOUPS.TXT", "none", "Imported from ASCII file", "third", false}};

TEST(RecipeAppendFaults, ImportFailingAtAnyWrite) {
  const std::vector<Recipe> old_recipes = Some("old", 2, 300);
  FaultLoop{.proc = "IMP_REC",
            .feature = IMP_REC,
            .keys = "\r\r\r\rx",
            .prepare =
                [&](FaultRun& run) {
                  testing::MakeRecipeFile(run.s(), "RECIPES", old_recipes);
                  run.mem().SetFile("/FOOD/SOUPS.TXT", kText);
                },
            .dest = "RECIPES",
            .old_recipes = old_recipes,
            .added = kImported}
      .Run();
}

TEST(RecipeAppendFaults, MergeFailingAtAnyWrite) {
  const std::vector<Recipe> old_recipes = Some("dest", 3, 200);
  const std::vector<Recipe> source = Some("soup", 6, 400000);
  std::vector<Recipe> copied = source;
  for (Recipe& r : copied) r.tag = false;
  // SOUPS (first) into TEN (second), all recipes.
  FaultLoop{.proc = "MERG_RCP",
            .feature = MERG_RCP,
            .keys = "\r\ra\r\x18\r\r",
            .prepare =
                [&](FaultRun& run) {
                  testing::MakeRecipeFile(run.s(), "SOUPS", source);
                  testing::MakeRecipeFile(run.s(), "TEN", old_recipes);
                },
            .dest = "TEN",
            .old_recipes = old_recipes,
            .added = copied}
      .Run();
}

}  // namespace
}  // namespace pantrix
