// MERG_RCP: Recipes, "Merge".
#include "recipes/merg_rcp.h"

#include <string>

#include "console/keys.h"
#include "recipes/recipe_append.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "MERG_RCP";
constexpr std::string_view kAll = "ALL RECIPES";
// MergeFiles tells the two choices apart by the first letter alone, so a rewording must keep "T"
// here and another letter in kAll. Both texts are also shown on the screen.
constexpr std::string_view kTagged = "TAGGED RECIPES ONLY";

struct Choices {
  std::string source, destination, which;
  // An empty string means "not chosen". This check keeps a run from merging after C has emptied
  // its choices, or when the picker gave back an empty name.
  bool complete() const { return !source.empty() && !destination.empty() && !which.empty(); }
};

bool IsLetter(int key, char upper) { return key == upper || key == upper - 'A' + 'a'; }

// Clears rows 7 to 19 only, so the explanation above and the chosen values in rows 20 to 22 stay
// visible. ClearEos(7, 0) in the dialog wipes those values too.
void ClearMiddle(Session& s) { s.con.ClearRect(console::Rect{7, 0, 19, 79}); }

// The whole of MERG_RCP, also as the nested run after C.
int Run(Session& s);
int MergeFiles(Session& s, const Choices& c);

// Step 6 and 7: true for Enter, false for Esc.
bool Confirm(Session& s, Choices& c) {
  ClearMiddle(s);
  s.con.Say(21, 1, "DESTINATION: " + c.destination);
  s.con.Say(7, 1, "PANTRIX will now merge " + c.which + " from " + c.source);
  s.con.Say(8, 1, "into " + c.destination + " if you choose to continue.");
  s.con.Say(10, 10, "[ESC] = ABORT");
  s.con.Say(11, 10, "  [C] = CHANGE PARAMETERS");
  s.con.Say(12, 10, "  " + s.g.ENKEY + " = CONTINUE");
  for (;;) {
    const int key = s.con.INKEY(0);
    if (key == console::key::kEsc) return false;
    if (key == console::key::kEnter) return true;
    if (IsLetter(key, 'C')) {
      // Emptied before the nested run, which keeps choices of its own. Afterwards Enter still
      // returns true here, but complete() is then false and the outer Run ends with 0, so nothing
      // is merged twice. The screen is not redrawn for the outer question.
      c = Choices{};
      (void)Run(s);
    }
  }
}

// Steps 1 to 7: false when the user aborted.
bool RunDialog(Session& s, Choices& c) {
  s.con.SETCOLOR(FLIP_COLOR(s, 1));
  s.con.Say(2, 1, "To merge recipes from one file to another, you must choose");
  s.con.Say(3, 1, "a SOURCE file and a DESTINATION file.  The SOURCE file is");
  s.con.Say(4, 1, "the file containing the recipes you want to move.  The ");
  s.con.Say(5, 1, "DESTINATION file is the file where you want them put.");
  s.con.SETCOLOR(s.g.MENUCOLOR);
  s.con.ClearEos(7, 0);
  s.con.Say(7, 1, "First you must choose the SOURCE file.");
  s.con.Say(9, 10, "[ESC] = ABORT");
  s.con.Say(10, 10, "  " + s.g.ENKEY + " = CHOOSE SOURCE FILE");
  if (!EnterOrEsc(s)) return false;
  c.source = recipe_file::ChooseRecipeFile(s);
  if (c.source == "NONE") return false;

  s.con.ClearEos(7, 0);
  s.con.Say(20, 1, "     SOURCE: " + c.source);
  s.con.Say(7, 1, "You may choose to merge ALL recipes or only the TAGGED");
  s.con.Say(8, 1, "recipes into the DESTINATION file.");
  s.con.Say(10, 10, "[ESC] = ABORT");
  s.con.Say(11, 10, "  [A] = ALL RECIPES");
  s.con.Say(12, 10, "  [T] = TAGGED RECIPES ONLY");
  // Other keys lead back to INKEY, so the loop is left only with a choice made or by Esc.
  for (;;) {
    const int key = s.con.INKEY(0);
    if (key == console::key::kEsc) return false;
    if (IsLetter(key, 'A')) c.which = std::string(kAll);
    else if (IsLetter(key, 'T')) c.which = std::string(kTagged);
    else continue;
    break;
  }

  ClearMiddle(s);
  s.con.Say(22, 1, "      MERGE: " + c.which);
  s.con.Say(7, 1, "You must choose the DESTINATION file.");
  s.con.Say(9, 10, "[ESC] = ABORT");
  s.con.Say(10, 10, "  " + s.g.ENKEY + " = CHOOSE DESTINATION FILE");
  if (!EnterOrEsc(s)) return false;
  c.destination = recipe_file::ChooseRecipeFile(s);
  if (c.destination == "NONE") return false;
  return Confirm(s, c);
}

// Steps 9 to 13.
int MergeFiles(Session& s, const Choices& c) {
  // Compared before either file is opened, so a refusal leaves both untouched.
  if (c.source == c.destination) {
    ALERT_BOX(s, "The SOURCE and the DESTINATION are both " + c.source + ".\r"
                 "A recipe file cannot be merged into itself.\rNothing has been merged.");
    return 0;
  }
  ClearMiddle(s);
  s.con.Say(7, 10, "MERGING FILES");
  // The order matters: SetRecipeFile changes the current file names, and the append is created
  // while they still name the destination. The second call switches them to the source, which the
  // code below reads from FN and which stays current after the merge.
  if (!recipe_file::SetRecipeFile(s, c.destination)) return 0;
  RecipeAppend append(s, kProc, recipe_file::kArea);
  if (!recipe_file::SetRecipeFile(s, c.source)) return 0;

  // The source gets the second work area because the append uses kArea for the destination.
  Check(s, kProc, s.db.Select(recipe_file::kSecondArea));
  const std::string& source = s.g.FN[recipe_file::kTableSlot];
  RetryOpen(s, kProc, source, [&] { return s.db.Use(source); });
  const bool tagged_only = c.which[0] == 'T';
  // Callers use the result's value right after this check, so they rely on Fail not coming back.
  auto failed = [&](const xbase::Status& st) {
    if (!st.ok()) append.Fail(st);
  };
  auto tagged = [&] {
    xbase::Result<bool> tag = s.db.GetBool(recipe_file::TAG);
    failed(tag.status());
    return *tag;
  };
  const std::uint32_t records = s.db.LastRec();
  std::uint32_t incoming = records;
  // The tagged recipes are counted in a pass of their own because the room check needs the total
  // before the first one is added. With 9,996 recipes in the destination and two of four tagged,
  // the sum is 9,998 and fits, while all four would make 10,000.
  if (tagged_only) {
    incoming = 0;
    for (std::uint32_t r = 1; r <= records; ++r) {
      failed(s.db.Goto(r));
      if (tagged()) ++incoming;
    }
  }
  // Nothing has been added at this point; only the source's area needs closing.
  if (!RoomForRecipes(s, c.source, incoming, c.destination, append.existing(), "merged")) {
    s.db.CloseArea();
    return 0;
  }

  // One record serves the whole loop, as each round overwrites all four fields. The tag is not
  // among the fields read, and copies arrive untagged.
  RecipeFields recipe;
  auto text = [&](std::string_view field, std::string& into) {
    // TXT is a memo field and needs GetMemo; the other three are plain strings.
    xbase::Result<std::string> value = field == recipe_file::TXT ? s.db.GetMemo(field) : s.db.GetStr(field);
    failed(value.status());
    into = std::move(*value);
  };
  for (std::uint32_t r = 1; r <= records; ++r) {
    failed(s.db.Goto(r));
    if (tagged_only && !tagged()) continue;
    text(recipe_file::NAME, recipe.name);
    text(recipe_file::KING, recipe.king);
    text(recipe_file::SOURCE, recipe.source);
    text(recipe_file::TXT, recipe.txt);
    append.Add(recipe);
  }
  s.db.CloseArea();
  // Also reached when no recipe was tagged: the destination's index is still built anew and the
  // merge counts as done.
  append.Finish();
  return 1;
}

int Run(Session& s) {
  Choices c;
  if (!RunDialog(s, c) || !c.complete()) return 0;
  return MergeFiles(s, c);
}

}  // namespace

int MERG_RCP(Session& s) { return Run(s); }

}  // namespace pantrix
