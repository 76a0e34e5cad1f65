// VIEW_REC: the recipe viewer's screen and key loop (see viewer.h).
#include <cctype>
#include <string>

#include "console/field.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "console/picture.h"
#include "core/fill_names.h"
#include "recipes/find_text.h"
#include "recipes/help.h"
#include "recipes/item_codes.h"
#include "recipes/mprn_rec.h"
#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "ui/alerts.h"
#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
namespace key = console::key;

constexpr std::string_view kProc = "VIEW_REC";
constexpr int kNoRecipeFilesAlert = 23;
constexpr int kNoMatchAlert = 30;

constexpr std::string_view kKeyLines[4] = {
    "     TAB = NEXT FIELD       A = ADD NEW RECIPE      E = EDIT CURRENT FIELD",
    "       + = NEXT RECIPE      D = DELETE THIS RECIPE  T = TOGGLE TAG FIELD",
    "       - = PREVIOUS RECIPE  P = PRINT               G = GOTO RECIPE #",
    "     ESC = EXIT             L = LOOK AT             F = FIND TEXT",
};
// The instructions window lies inside this box, below the rule on row 10, so redrawing the text
// leaves the frame alone.
constexpr console::Rect kBox{5, 2, 22, 78};
constexpr console::Rect kInstructions{11, 4, 21, 76};
constexpr int kValueCol = 24;
constexpr std::string_view kNumberPicture = "@Z 9999";

// The "@!" turns letters into capitals, and the forty X's set the width shown.
std::string NamePicture() { return "@! " + std::string(40, 'X'); }

// The title is written after the box because it overwrites part of the top border. The rule fills
// columns 3 to 77, just between the two sides.
void DrawFrame(Session& s) {
  for (int row = 0; row < 4; ++row) s.con.Say(row, 1, kKeyLines[row]);
  s.con.Box(kBox, console::kDoubleFrame);
  s.con.Say(kBox.top, 5, " RECIPE FILE: " + s.g.RFILE + " ");
  s.con.Say(10, 3, std::string(75, '='));
}

void ShowInstructions(Session& s, const std::string& txt, int wline) {
  console::MemoEditOptions options;
  options.rect = kInstructions;
  options.editable = false;
  options.display_only = true;
  options.line_length = kInstructionsWidth;
  options.first_line = wline;
  (void)console::MEMOEDIT(s.con, txt, options);
}

// Shows `text` centred on row 24 for up to `seconds` (a key ends the
// wait and is then used as typed after it), then clears the row.
void Notice(Session& s, std::string_view text, double seconds) { FlashMessage(s, text, seconds); }

// Takes a record number. The viewer also uses it for recipe numbers, which works while each
// recipe's number equals its record number.
void Go(Session& s, int recno) { Check(s, kProc, s.db.Goto(static_cast<std::uint32_t>(recno))); }

// Sets TAG to `tag` in every record, then goes back to the current one.
void TagAll(Session& s, bool tag) {
  // The loop moves the table's current record, so the place is noted first and the viewer stays on
  // the same recipe.
  const std::uint32_t current = s.db.Recno();
  for (std::uint32_t r = 1; r <= s.db.LastRec(); ++r) {
    Check(s, kProc, s.db.Goto(r));
    Check(s, kProc, s.db.ReplaceBool(rf::TAG, tag));
  }
  Check(s, kProc, s.db.Goto(current));
}

// G: the recipe number typed on row 24.
void GotoRecipe(Session& s, Viewer& v) {
  s.con.SetCursorOn(true);
  BLANKLINE(s);
  // Zero is outside the accepted range, so leaving the field unfilled ends in the notice and not
  // in a move.
  double number = 0;
  console::FieldSpec field = console::NumberField(24, 0, number, 4, 0, std::string(kNumberPicture));
  field.label = "Recipe number: ";
  (void)console::READ(s.con, {field});
  s.con.SetCursorOn(false);
  if (number < 1 || number > v.HOWMANY) {
    Notice(s, "Invalid recipe number.", 3);
    return;
  }
  // The typed number is used directly as a record number; the upper bound above keeps it within
  // the table.
  Go(s, static_cast<int>(number));
  v.WLINE = 1;
  BLANKLINE(s);
}

// A: a blank recipe appended as the new last one.
void AddRecipe(Session& s, Viewer& v) {
  // RNUM holds four digits: a 10,000th recipe could not be numbered.
  if (static_cast<std::uint32_t>(v.HOWMANY) >= rf::kMaxRecipes) {
    Notice(s, "This recipe file is full (9,999 recipes).", 3);
    return;
  }
  if (!rf::RoomToAddRecipe(s)) return;
  Check(s, kProc, s.db.GoBottom());
  Check(s, kProc, s.db.AppendBlank());
  // The earlier matches were found without the new record, so L now opens the search form instead
  // of showing them.
  v.FIND_FLG = false;
  v.HOWMANY = static_cast<int>(s.db.LastRec());
  // The appended record is the current one, so the number goes into it and the main loop shows it
  // on its next pass. The count was refreshed first, so a third record gets number 3.
  Check(s, kProc, s.db.ReplaceNum(rf::RNUM, v.HOWMANY));
}

// F: a new search over every recipe.
void Find(Session& s, Viewer& v) {
  // One empty slot per recipe; the slots are emptied in place (the last
  // search's few matches keep their storage), which costs far less than
  // making every slot anew.
  v.FINDARRY.resize(static_cast<std::size_t>(v.HOWMANY));
  for (std::string& slot : v.FINDARRY) slot.clear();
  if (FIND_TEXT(s, v.FINDARRY)) {
    v.FIND_FLG = DSPL_FIND(s, v.FINDARRY, v.WCHL);
  } else {
    DO_ALERT(s, kNoMatchAlert);
  }
}

// L: the last search's matches again, or the search form when there are none.
void LookAgain(Session& s, Viewer& v) {
  if (!v.FIND_FLG) {
    // The queued key is read by the main loop's next wait, which then runs the search as if F had
    // been typed.
    s.con.KEYBOARD("F");
    return;
  }
  v.FIND_FLG = DSPL_FIND(s, v.FINDARRY, v.WCHL);
}

// S: the item codes of the instructions added to the shopping list.
void SendToShoppingList(Session& s, const RecipeShow& show) {
  ShowMessage(s, "Getting items from recipe.");
  const std::string items = FILL_ITEM(show.TXT);
  ShowMessage(s, "Putting items in User's Shopping List.");
  (void)ADD2USHOP(s, items);
  // The key loop works on whichever area is selected, so the recipe area is selected again after
  // the shopping list work.
  Check(s, kProc, s.db.Select(rf::kArea));
}

// The area is selected before the move back, because the move applies to the selected area.
// Without both steps the loop could show another record.
void Print(Session& s) {
  const std::uint32_t current = s.db.Recno();
  (void)MPRN_REC(s);
  Check(s, kProc, s.db.Select(rf::kArea));
  Check(s, kProc, s.db.Goto(current));
}

}  // namespace

// Copies the current record of the selected area; `proc` is handed to Check with each read. Later
// changes to the table do not show in the copy until it is read again.
RecipeShow ReadShow(Session& s, std::string_view proc) {
  RecipeShow show;
  show.RNUM = static_cast<int>(Check(s, proc, s.db.GetNum(rf::RNUM)));
  show.NAME = Check(s, proc, s.db.GetStr(rf::NAME));
  show.KING = Check(s, proc, s.db.GetStr(rf::KING));
  show.SOURCE = Check(s, proc, s.db.GetStr(rf::SOURCE));
  show.TXT = Check(s, proc, s.db.GetMemo(rf::TXT));
  show.TAG = Check(s, proc, s.db.GetBool(rf::TAG));
  return show;
}

// Draws in the colour in force, so the caller chooses normal or highlight. Any number other than 1
// to 3 draws the instructions, and only those use `wline`.
void ShowField(Session& s, const RecipeShow& show, int fld, int wline) {
  switch (fld) {
    case 1: s.con.Say(7, kValueCol, console::FormatText(show.NAME, NamePicture())); break;
    case 2: s.con.Say(8, kValueCol, console::FormatText(show.KING, std::string(30, 'X'))); break;
    case 3: s.con.Say(9, kValueCol, console::FormatText(show.SOURCE, std::string(40, 'X'))); break;
    default: ShowInstructions(s, show.TXT, wline); break;
  }
}

void SHOWRECP(Session& s, const RecipeShow& show, int wline) {
  s.con.Say(6, 4, "            NUMBER: " + console::FormatNumber(show.RNUM, kNumberPicture, 4));
  s.con.Say(6, 68, std::string("TAGGED: ") + (show.TAG ? "Y" : "N"));
  s.con.Say(7, 4, "       RECIPE NAME: ");
  s.con.Say(8, 4, "MAIN INGREDIENT(S): ");
  s.con.Say(9, 4, "            SOURCE: ");
  for (int fld = 1; fld <= 4; ++fld) ShowField(s, show, fld, wline);
}

// Each pass of the loop reads the current record again and redraws it, so a key's handler only has
// to move the record or change the viewer's state. Leaving by Esc or F10 closes the table and puts
// the screen and file name settings back.
int VIEW_REC(Session& s) {
  const std::string chosen = rf::ChooseRecipeFile(s);
  if (chosen == "NONE") return 0;
  if (chosen.empty()) {
    s.g.RFILE = "NONE";
    FILL_NAMES(s, 1);
    DO_ALERT(s, kNoRecipeFilesAlert);
    return 0;
  }
  if (!rf::SetRecipeFile(s, chosen)) return 0;

  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.READINSERT(true);
  s.con.SetCursorOn(false);
  s.con.Clear();
  DrawFrame(s);
  const std::string highlight = FLIP_COLOR(s, 2);

  Viewer v;
  rf::OpenRecipeFile(s, kProc);
  v.HOWMANY = static_cast<int>(s.db.LastRec());
  s.g.HTEST = 2;

  for (;;) {
    ShowMessage(s, "[F1] or [H] = HELP");
    // True for a table without records, both on opening a new file and after the only recipe was
    // deleted. The blank record must exist before ReadShow reads one.
    if (s.db.Eof() && s.db.Bof()) {
      Check(s, kProc, s.db.AppendBlank());
      v.HOWMANY = static_cast<int>(s.db.LastRec());
      Check(s, kProc, s.db.ReplaceNum(rf::RNUM, 1));
      v.WLINE = 1;
    }
    v.SHOW = ReadShow(s, kProc);
    v.MAXLINES = console::MLCOUNT(v.SHOW.TXT, kInstructionsWidth);
    SHOWRECP(s, v.SHOW, v.WLINE);
    // SETCOLOR hands back the colour it replaces, so the selected field is drawn a second time in
    // the highlight and the normal colour returns before the key wait.
    const std::string normal = s.con.SETCOLOR(highlight);
    ShowField(s, v.SHOW, v.FLD, v.WLINE);
    s.con.SETCOLOR(normal);

    const int k = s.con.WaitKey().code;
    // Only codes 1 to 255 are put through toupper, which is undefined for most values outside the
    // unsigned char range; other key codes pass unchanged.
    const int letter = (k > 0 && k < 256) ? std::toupper(k) : k;
    const int recno = static_cast<int>(s.db.Recno());
    // Tested before the switch, because a break inside the switch would leave only the switch and
    // not the loop.
    if (k == key::kEsc || k == key::kF10) break;
    switch (letter) {
      case key::kTab:
      case key::kRight:
      // Cycles 1, 2, 3, 4 and back to 1: 4 % 4 + 1 = 1.
      case key::kDown: v.FLD = v.FLD % 4 + 1; break;
      case key::kLeft:
      // Adding 2 before the remainder steps back by one without going below 1: from 1, 3 % 4 + 1 =
      // 4.
      case key::kUp: v.FLD = (v.FLD + 2) % 4 + 1; break;
      case key::kPgUp: v.WLINE = std::max(1, v.WLINE - 10); break;
      case key::kPgDn:
        v.WLINE += 10;
        // With 25 lines, 21 + 10 = 31 is past the end and becomes 24, so the last two lines stay
        // in view. A text of one line or none gives 1.
        if (v.WLINE > v.MAXLINES) v.WLINE = std::max(1, v.MAXLINES - 1);
        break;
      case '+':
      case '=':
        if (recno >= v.HOWMANY) {
          Notice(s, "Bottom of file.", 5);
        } else {
          Go(s, recno + 1);
          v.WLINE = 1;
        }
        break;
      case '-':
        if (recno <= 1) {
          Notice(s, "Top of file.", 5);
        } else {
          Go(s, recno - 1);
          v.WLINE = 1;
        }
        break;
      case 'G': GotoRecipe(s, v); break;
      case 'E': REC_EDIT(s, v); break;
      case 'A': AddRecipe(s, v); break;
      case 'D':
        // REC_DEL gives back the count used from here on. The kept matches are dropped because a
        // delete renumbers the recipes.
        v.HOWMANY = REC_DEL(s, v);
        v.FIND_FLG = false;
        v.WLINE = 1;
        break;
      case 'T': Check(s, kProc, s.db.ReplaceBool(rf::TAG, !v.SHOW.TAG)); break;
      case 'U': TagAll(s, false); break;
      case 'X': TagAll(s, true); break;
      case 'F': Find(s, v); break;
      case 'L': LookAgain(s, v); break;
      case 'P': Print(s); break;
      case 'S': SendToShoppingList(s, v.SHOW); break;
      case 'M': REC_ADDMEN(s, v.SHOW); break;
      case key::kF1:
      case 'H': HELP(s); break;
      default: break;
    }
  }

  s.db.CloseArea();
  s.con.RESTSCREEN(saved);
  s.g.HTEST = 0;
  // The name is reset before FILL_NAMES runs, the same order as in the branch for no recipe files.
  s.g.RFILE = "NONE";
  FILL_NAMES(s, 1);
  return 0;
}

}  // namespace pantrix
