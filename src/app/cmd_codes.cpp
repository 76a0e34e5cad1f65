// pantrix codes: item codes for a whole recipe file at once -- every
// ingredient line that names a master-list item gets that item's code.
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/cmd.h"
#include "recipes/item_match.h"
#include "recipes/master_rows.h"
#include "recipes/recipe_codes.h"
#include "recipes/recipe_export.h"
#include "recipes/recipe_file.h"

namespace pantrix::cli {
namespace {

// Turns the ingredient lines of one recipe file into lines that carry master-list item codes, or
// lists what it would code. RunCodes checks the arguments and the recipe numbers first, then reads
// the master rows, builds an ItemMatcher from them and hands both the matcher and the choice of
// recipes to CODE_RECIPES. The same call serves both modes: a listing run passes a callback that
// appends each line to the output, an applying run passes an empty one. The counts it returns make
// the closing sentence either way.
constexpr std::string_view kProc = "CODES";

double MinScore(const Args& a) {
  const std::optional<std::string> given = a.value("--min-score");
  if (!given) return ItemMatcher::kMinScore;
  char* end = nullptr;
  const double value = std::strtod(given->c_str(), &end);
  // An empty value, or text after the number, is refused. The range test is written as a negated
  // "inside" test so that NaN, which strtod accepts as "nan" and which fails every comparison, is
  // refused too.
  if (given->empty() || *end != '\0' || !(value >= 0 && value <= 1)) {
    throw UsageError("--min-score takes a number from 0 to 1, not " + *given);
  }
  return value;
}

// A recipe number operand: 1 to the file's count.
std::uint32_t RecipeNumber(const std::string& text, std::uint32_t count, const std::string& file) {
  char* end = nullptr;
  const long n = std::strtol(text.c_str(), &end, 10);
  // The upper limit is tested while n is still a long, so the later casts to 32 bits cannot wrap a
  // huge number into a valid one. A number too long for strtol comes back as LONG_MAX and fails
  // the same test.
  if (text.empty() || *end != '\0' || n < 1 || n > static_cast<long>(recipe_file::kMaxRecipes)) {
    throw UsageError("no recipe number: " + text);
  }
  // A well-formed number beyond this file's count is a Failure and not a UsageError: the words are
  // right, but the file has no such recipe.
  if (static_cast<std::uint32_t>(n) > count) {
    throw Failure(file + " holds " + std::to_string(count) + " recipes: there is no recipe " + text);
  }
  return static_cast<std::uint32_t>(n);
}

void AppendNumber(std::string& out, long n) {
  char digits[24];
  const auto [end, ec] = std::to_chars(digits, digits + sizeof digits, n);
  out.append(digits, end);
}

// A score with two decimals, never shown above what it is (0.596 is 0.59).
void AppendScore(std::string& out, double score) {
  // The small addend makes up for binary rounding: 0.29 * 100 is a hair below 29 and would floor
  // to 28 without it. It is too small to lift 59.6, so 0.596 still gives 59.
  const long hundredths = static_cast<long>(std::floor(score * 100 + 1e-6));
  const long part = hundredths % 100;
  AppendNumber(out, hundredths / 100);
  // The part after the point is written as a plain number, so one digit needs its zero here: 105
  // hundredths give 1, ".0" and 5, or 1.05.
  out += part < 10 ? ".0" : ".";
  AppendNumber(out, part);
}

// Drops trailing blanks only; leading ones stay. Text of nothing but blanks gives "".
std::string Trimmed(const std::string& text) {
  const std::size_t last = text.find_last_not_of(' ');
  return last == std::string::npos ? "" : text.substr(0, last + 1);
}

int RunCodes(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--min-score"}, {"--apply"});
  if (a.operands().empty()) throw UsageError("which recipe file?");
  const double min_score = MinScore(a);
  Session& s = run.s;
  RequireSystemTables(s, {2});
  UseRecipeFile(s, a.operands()[0]);
  const std::string file = s.g.RFILE;

  recipe_file::OpenRecipeFile(s, kProc);
  const std::uint32_t count = s.db.LastRec();
  s.db.CloseArea();
  std::vector<std::uint32_t> numbers;
  // Every number is checked before the matching starts, so one bad operand ends the command with
  // no recipe changed. With no numbers the vector stays empty, which stands for the whole file.
  for (std::size_t i = 1; i < a.operands().size(); ++i) {
    numbers.push_back(RecipeNumber(a.operands()[i], count, file));
  }

  const std::vector<MasterRow> rows = ReadMasterRows(s, kProc);
  std::unordered_map<int, std::string> descriptions;  // in UTF-8, as listed
  // emplace keeps the first row when an item number occurs twice.
  for (const MasterRow& row : rows) descriptions.emplace(row.itemno, Utf8(Trimmed(row.descrip)));
  const ItemMatcher matcher(rows);

  std::string& out = run.io.out;
  const bool apply = a.flag("--apply");
  // Each line appended to `out` where it stands, without a string of its own.
  auto list = [&](const CodeLine& l) {
    AppendNumber(out, l.rnum);
    // 0 stands for "no item" and stays so for a line that has a code, and for a left line without
    // a nearest item.
    int itemno = 0;
    double score = 0;
    switch (l.kind) {
      case CodeLine::Kind::kCoded:
        out += "\tcode\t";
        itemno = l.match.itemno;
        score = l.match.score;
        break;
      case CodeLine::Kind::kLeft:
        out += "\tleave\t";
        itemno = l.match.nearest;
        score = l.match.nearest_score;
        break;
      case CodeLine::Kind::kHasCode:
        out += "\thas-code\t";
        break;
    }
    if (itemno != 0) {
      AppendNumber(out, itemno);
      out += '\t';
      AppendScore(out, score);
    } else {
      // The tab for the empty SCORE is still written, so LINE and DESCRIPTION keep their columns:
      // a line without an item reads "1", "leave", two empty fields, then its text.
      out += '\t';
    }
    out += '\t';
    AppendTextAsUtf8(out, l.line);
    out += '\t';
    if (itemno != 0) {
      const auto description = descriptions.find(itemno);
      // An item without a description in the map leaves the last column empty.
      if (description != descriptions.end()) out += description->second;
    }
    out += '\n';
  };
  const CodeCounts counts = CODE_RECIPES(s, kProc, matcher, CodeRun{numbers, min_score, apply},
                                         apply ? std::function<void(const CodeLine&)>() : list);
  out += std::to_string(counts.coded) + (apply ? " lines coded in " : " lines to code in ") +
         std::to_string(counts.changed) + " of " + std::to_string(counts.recipes) + " recipes, " +
         std::to_string(counts.left) + " ingredient lines left, " + std::to_string(counts.had_codes) +
         " lines with a code already";
  // Said only when it happened, so the usual sentence ends with the lines that had a code.
  if (counts.too_long > 0) {
    out += ", " + std::to_string(counts.too_long) + " recipes left whole (too long with their codes)";
  }
  out += "\n";
  return 0;
}

}  // namespace

extern const Command kCodesCommand = {
    "codes",
    "pantrix codes FILE [NUMBER...] [--apply] [--min-score S]",
    "code a recipe file's ingredient lines with master-list items",
    "Finds, for each ingredient line of the recipes of the recipe file FILE\n"
    "(its base name; only the recipes NUMBER... when given), the item of the\n"
    "master grocery list it names, as the F2 item picker of the instructions\n"
    "editor does.  A line that already holds an item code is left alone.\n"
    "\n"
    "Without --apply nothing is changed: one line per ingredient line,\n"
    "NUMBER<TAB>WHAT<TAB>ITEM<TAB>SCORE<TAB>LINE<TAB>DESCRIPTION, where WHAT\n"
    "is code (the item it would code), leave (no item scores S or more; ITEM\n"
    "and SCORE are then the nearest, if any) or has-code; then the counts.\n"
    "\n"
    "With --apply each line to code gets the code \" @ITEM 1\" at its end (one\n"
    "unit: the master list's unit size; change the quantity in the viewer),\n"
    "all of them in one commit of the recipe file, and the counts are printed.\n"
    "A second run codes nothing and changes nothing.\n"
    "\n"
    "S is a score from 0 to 1 (default 0.6): higher codes fewer lines, more\n"
    "surely.\n",
    RunCodes,
};

}  // namespace pantrix::cli
