// pantrix import: Recipes, Import without its two pickers.
#include <string>
#include <vector>

#include "app/cmd.h"
#include "console/screen.h"
#include "recipes/imp_rec.h"

namespace pantrix::cli {
namespace {

// The name the import gives the text file (the recipes' default name), as
// the text file picker's answer makes it: a .txt file by its base name and
// ".TXT" (soups.txt is soups.TXT), any other by its whole name.
std::string SourceName(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (ext == ".TXT") name = name.substr(0, name.size() - 4) + ".TXT";
  }
  return name;
}

int RunImport(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--into"}, {});
  if (a.operands().size() != 1) throw UsageError("import takes one text file");
  const std::optional<std::string> into = a.value("--into");
  if (!into) throw UsageError("--into names the recipe file");
  Session& s = run.s;
  const std::string& text_file = a.operands()[0];
  UseRecipeFile(s, *into);
  std::string messages;
  s.unattended->messages = &messages;
  const std::optional<std::uint32_t> added = ImportRecipes(s, text_file, SourceName(text_file));
  s.unattended->messages = nullptr;
  s.db.CloseAll();
  run.io.err += Utf8(messages);
  if (!added) throw Failure("nothing has been imported");
  run.io.out += std::to_string(*added) + " recipes imported\n";
  return 0;
}

}  // namespace

extern const Command kImportCommand = {
    "import",
    "pantrix import TEXTFILE --into FILE",
    "append the recipes of a text file to a recipe file",
    "Does what Recipes, Import does with TEXTFILE as the source and the recipe\n"
    "file FILE (by its base name, which must exist) as the destination: a\n"
    "plain text file's recipes are separated by &&& and may begin with NAME:,\n"
    "KEY: and SOURCE: lines; a file with Meal-Master start lines is read as a\n"
    "Meal-Master collection.  Prints \"N recipes imported\", or says why\n"
    "nothing was (the text file cannot be read, or the recipe file would hold\n"
    "more than 9,999 recipes) and changes nothing.  A recipe cut to the memo's\n"
    "limit is named on standard error.\n",
    RunImport,
};

}  // namespace pantrix::cli
