// pantrix send-menus: what Menus, Edit, S then A or B does -- the coded
// items of the recipes the menu entries name go to the shopping list.
#include <string>
#include <vector>

#include "app/cmd.h"
#include "console/screen.h"
#include "data/menu_table.h"
#include "menus/maddshop.h"

namespace pantrix::cli {
namespace {

constexpr std::string_view kProc = "SEND_MENUS";

int RunSendMenus(Run& run, const std::vector<std::string>& args) {
  const Args a(args, {"--from", "--to"}, {"--all"});
  if (!a.operands().empty()) throw UsageError("unexpected " + a.operands()[0]);
  const std::optional<DayRange> range = DayRangeOf(a);
  if (range.has_value() == a.flag("--all")) throw UsageError("--from and --to, or --all");
  Session& s = run.s;
  // The shopping list's files and those the transfer reads.
  RequireSystemTables(s, {1, 2, 3, 4});
  std::string messages;
  s.unattended->messages = &messages;
  SentToShopping sent;
  try {
    menu_table::Open(s, kProc);
    SendMenuEntries(s, range, &sent);
  } catch (...) {
    // What was shown up to the failure comes before its message.
    s.unattended->messages = nullptr;
    run.io.err += Utf8(messages);
    throw;
  }
  s.db.CloseAll();
  s.unattended->messages = nullptr;
  run.io.err += Utf8(messages);
  run.io.out += std::to_string(sent.recipes) + " recipes, " + std::to_string(sent.items) +
                " items sent to the shopping list\n";
  return 0;
}

}  // namespace

extern const Command kSendMenusCommand = {
    "send-menus",
    "pantrix send-menus --from DAY --to DAY | --all",
    "send the recipes' items of menu entries to the shopping list",
    "Does what S of the menu plan editor does with B (the entries from --from\n"
    "to --to, both days included) or A (--all, every entry naming a recipe):\n"
    "the item codes of the recipes the entries name are added to the shopping\n"
    "list, as the master list's MULT flag of each item decides.  The messages\n"
    "the screen would show go to standard error; standard output says how\n"
    "many recipes were read and how many items they sent.  A recipe file\n"
    "that is missing sends nothing and the others go ahead.\n"
    "\n"
    "A DAY is MM/DD/YY or YYYY-MM-DD.\n",
    RunSendMenus,
};

}  // namespace pantrix::cli
