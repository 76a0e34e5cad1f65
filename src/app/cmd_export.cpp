// pantrix export: every recipe (or the tagged ones) of a recipe file in a
// form the import reads back.
#include <string>
#include <vector>

#include "app/cmd.h"
#include "recipes/recipe_export.h"
#include "recipes/recipe_file.h"
#include "ui/error_report.h"

namespace pantrix::cli {
namespace {

// Writes the recipes of one file, in its current record order, as import text or as a Meal-Master
// collection. RunExport opens the file, narrows it to tagged records if asked, then reads each
// record's four fields into one RecipeFields and appends them to the ResultWriter's buffer. The
// buffer is flushed after each recipe, and Finish is called once the last one is through.
constexpr std::string_view kProc = "EXPORT";

int RunExport(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--format", "--output"}, {"--tagged"});
  if (a.operands().size() != 1) throw UsageError("export takes one recipe file");
  const std::string format = a.value("--format").value_or("text");
  if (format != "text" && format != "mealmaster") throw UsageError("--format is text or mealmaster");
  Session& s = run.s;
  UseRecipeFile(s, a.operands()[0]);
  recipe_file::OpenRecipeFile(s, kProc);
  if (a.flag("--tagged")) {
    Check(s, kProc, s.db.SetFilter("tag"));
    // Setting a filter does not move the record pointer, so GoTop is needed to land on the first
    // tagged record. If there is none, the command fails before the writer is made.
    Check(s, kProc, s.db.GoTop());
    if (s.db.Eof()) throw Failure("There are no TAGGED recipes.");
  }
  ResultWriter writer(s, run.io, a.value("--output"));
  std::string& out = writer.buffer();
  bool first = true;
  RecipeFields r;
  // The test comes before the first read, so a file without recipes goes straight to Finish.
  for (; !s.db.Eof(); Check(s, kProc, s.db.Skip())) {
    r.name = Check(s, kProc, s.db.GetStr(recipe_file::NAME));
    r.king = Check(s, kProc, s.db.GetStr(recipe_file::KING));
    r.source = Check(s, kProc, s.db.GetStr(recipe_file::SOURCE));
    r.txt = Check(s, kProc, s.db.GetMemo(recipe_file::TXT));
    if (format == "text") {
      // The text form needs to know the first recipe, as &&& stands between recipes and not before
      // them.
      AppendRecipeText(out, r, first);
    } else {
      AppendMealMaster(out, r);
    }
    first = false;
    writer.Flush();
  }
  s.db.CloseAll();
  writer.Finish();
  return 0;
}

}  // namespace

extern const Command kExportCommand = {
    "export",
    "pantrix export FILE [--tagged] [--format text | mealmaster] [--output PATH]",
    "write a recipe file's recipes in a form the import reads back",
    "Writes every recipe of the recipe file FILE (by its base name), or with\n"
    "--tagged the tagged ones, on standard output or into PATH (replaced\n"
    "whole), in UTF-8 with CR LF line ends:\n"
    "\n"
    "  text        the import's own form: NAME:, KEY: and SOURCE: lines, the\n"
    "              instructions, and &&& between recipes\n"
    "  mealmaster  a Meal-Master collection\n"
    "\n"
    "`pantrix import` of the output into an empty recipe file gives back the\n"
    "same names, main ingredients, sources and instructions.\n",
    RunExport,
};

}  // namespace pantrix::cli
