// pantrix print: a printout as the full screen writes it to a file.
#include <charconv>
#include <string>
#include <vector>

#include "aisles/prn_asle.h"
#include "app/cmd.h"
#include "data/menu_table.h"
#include "grocery/prn_mshop.h"
#include "menus/prn_menu.h"
#include "menus/prn_sctch.h"
#include "recipes/mprn_rec.h"
#include "recipes/recipe_file.h"
#include "shopping/prn_ushop.h"
#include "ui/error_report.h"
#include "ui/output.h"

namespace pantrix::cli {
namespace {

// Turns the words after "print" into one call of a printout routine that writes to the file
// device, then delivers the collected text. RunPrint parses the options, Print picks the routine
// by the first operand, and the bytes come back through the session's unattended printout. Options
// and operand counts are checked before tables are opened, while recipe numbers have to wait for
// the recipe file, whose record count bounds them. Output is delivered after Print returns, so an
// exception leaves standard output and the --output file untouched.
constexpr std::string_view kProc = "PRINT";

// Text that is not a number is a UsageError (status 2), and a number outside the file is a Failure
// (status 1). With count 3, "two" gives the first and "4" or "0" the second.
std::uint32_t RecipeNumber(const std::string& text, std::uint32_t count, const std::string& file) {
  std::uint32_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first non-digit without an error, so "2x" would pass as 2 if the end
  // were not compared. Empty, negative and overflowing text fails through ec.
  if (ec != std::errc() || end != text.data() + text.size()) throw UsageError(text + " is not a recipe number");
  if (n < 1 || n > count) {
    throw Failure("no recipe " + text + " in " + file + " (it holds " + std::to_string(count) + ")");
  }
  return n;
}

// The printout of `what`, for the file device; the bytes are in the
// unattended printout text afterwards.
void Print(Session& s, const std::string& what, const Args& a) {
  const std::vector<std::string>& ops = a.operands();
  // The operands include the WHAT word itself, so a limit of 1 means that nothing may follow it.
  const auto no_more = [&](std::size_t n) {
    if (ops.size() > n) throw UsageError("too many arguments for " + what);
  };
  // RunPrint accepts --from and --to for every WHAT, so the printouts without days have to refuse
  // them here.
  const auto no_range = [&] {
    if (a.value("--from") || a.value("--to")) throw UsageError("--from and --to are for menus and scratch");
  };
  if (what != "scratch" && what != "menus") no_range();
  if (what == "aisles") {
    no_more(1);
    RequireSystemTables(s, {1});
    PrintAisles(s, kDeviceFile);
  } else if (what == "master-list") {
    no_more(1);
    RequireSystemTables(s, {2});
    PrintMasterList(s, kDeviceFile);
  } else if (what == "shopping-list") {
    no_more(1);
    RequireSystemTables(s, {1, 2, 3});
    PrintShoppingList(s, kDeviceFile);
  } else if (what == "menus") {
    no_more(1);
    // The days are parsed before a table is touched, so a mistyped day ends as a usage error.
    // Without the two options the range stays empty and every entry is printed.
    const std::optional<DayRange> range = DayRangeOf(a);
    RequireSystemTables(s, {4});
    menu_table::Open(s, kProc);
    PrintMenus(s, kDeviceFile, range);
    // An exception skips this close; the handlers in RunIn then close all areas.
    s.db.CloseArea();
  } else if (what == "scratch") {
    no_more(1);
    // The sheet's length is fixed at five days, so a last day would have no meaning: --from
    // 2027-01-04 ends at 01/08/27.
    if (a.value("--to")) throw UsageError("the scratch sheet takes --from only");
    const std::optional<std::string> from = a.value("--from");
    PrintScratchSheet(s, kDeviceFile, from ? ParseDay(*from, "--from") : calendar::Date{});
  } else if (what == "contents") {
    if (ops.size() != 2) throw UsageError("print contents takes one recipe file");
    UseRecipeFile(s, ops[1]);
    recipe_file::OpenRecipeFile(s, kProc);
    PrintRecipeContents(s, kDeviceFile);
    s.db.CloseArea();
  } else if (what == "recipe") {
    if (ops.size() < 3) throw UsageError("print recipe takes a recipe file and recipe numbers");
    UseRecipeFile(s, ops[1]);
    recipe_file::OpenRecipeFile(s, kProc);
    std::vector<std::uint32_t> numbers;
    // LastRec belongs to the recipe file just opened, so the open must come first. All numbers are
    // checked before printing starts, so one bad number prints no recipe; order and repeats are
    // kept as typed.
    for (std::size_t i = 2; i < ops.size(); ++i) numbers.push_back(RecipeNumber(ops[i], s.db.LastRec(), ops[1]));
    PrintRecipeNumbers(s, kDeviceFile, numbers);
    s.db.CloseArea();
  } else {
    throw UsageError("nothing to print called " + what);
  }
}

int RunPrint(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--output", "--from", "--to"}, {});
  if (a.operands().empty()) throw UsageError("what to print?");
  // The string belongs to the CommandSession; this reference is bound while it is still empty and
  // sees what Print puts there.
  std::string& bytes = *run.s.unattended->printout;
  Print(run.s, a.operands()[0], a);
  if (const std::optional<std::string> path = a.value("--output")) {
    WriteOutputFile(run.s, *path, bytes);
  } else {
    // A text for other programs ends its last line.
    run.io.out += WithLf(bytes);
    // The emptiness test keeps an empty printout from becoming a lone line feed.
    if (!run.io.out.empty() && !run.io.out.ends_with('\n')) run.io.out += '\n';
  }
  return 0;
}

}  // namespace

// A const object at namespace scope is private to its source file unless declared extern, and the
// command table refers to this one by name.
extern const Command kPrintCommand = {
    "print",
    "pantrix print WHAT [--output PATH]\n"
    "  WHAT: aisles | master-list | shopping-list | menus [--from DAY --to DAY]\n"
    "        | scratch [--from DAY] | recipe FILE NUMBER... | contents FILE",
    "write a printout on standard output or into a file",
    "Writes the same text as the printout does to a file, on standard output\n"
    "(LF line ends, UTF-8) or, with --output PATH, into that file exactly as\n"
    "the full screen's file printout writes it (CR LF line ends; the file is\n"
    "replaced whole).\n"
    "\n"
    "  aisles         the order of aisles\n"
    "  master-list    the master grocery list\n"
    "  shopping-list  the shopping list in aisle order with its estimated cost\n"
    "  menus          every menu entry, or those from --from to --to\n"
    "  scratch        the menu scratch sheet; --from dates its five days\n"
    "  recipe         recipes of recipe file FILE by number, each as printed\n"
    "  contents       the contents page of recipe file FILE\n"
    "\n"
    "FILE is a recipe file of the recipe directory by its base name (RECIPES),\n"
    "in any case.  A DAY is MM/DD/YY or YYYY-MM-DD.\n",
    RunPrint,
};

}  // namespace pantrix::cli
