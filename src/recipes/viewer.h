// The recipe viewer (VIEW_REC): one recipe at a time in a fixed screen,
// worked on with single keys.  Everything typed goes straight into the
// recipe table in work area 5; there is no separate save step.
//
//   row  0   "     TAB = NEXT FIELD       A = ADD NEW RECIPE      E = EDIT CURRENT FIELD"
//   rows 1-3 the other three key lines (column 1)
//   row  5   double-line box to row 22, columns 2-78, titled " RECIPE FILE: N "
//   row  6   "            NUMBER: 9999"  ...  "TAGGED: Y" at column 68
//   rows 7-9 RECIPE NAME / MAIN INGREDIENT(S) / SOURCE, values from column 24
//   row 10   75 "=" from column 3
//   rows 11-21, columns 4-76: the instructions wrapped at 70, from WLINE
//   row 24   "[F1] or [H] = HELP", centred
//
// The highlighted field (FLD) is drawn again in the highlight colour
// (FLIP_COLOR(2)).  HTEST is 2 while the viewer runs, 1 while the
// instructions are edited, 0 again when it ends; RFILE is "NONE" on return.
#pragma once
#include <string>
#include <vector>

#include "core/session.h"

namespace pantrix {

// SHOW: the display copy of the current record.
struct RecipeShow {
  int RNUM = 0;
  std::string NAME, KING, SOURCE, TXT;
  bool TAG = false;
};

// The state of one run of the viewer.
struct Viewer {
  int HOWMANY = 0;  // recipes (records) in the file
  int FLD = 1;      // highlighted field: 1 name, 2 main ingredients, 3 source, 4 instructions
  int WLINE = 1;    // first instructions line shown (1-based)
  int MAXLINES = 0; // lines of the instructions wrapped at 70
  RecipeShow SHOW;
  // Search state: a result is available for L; one slot per recipe
  // ("" or number + " " + name); the match-list position chosen last.
  bool FIND_FLG = false;
  std::vector<std::string> FINDARRY;
  int WCHL = 1;
};

inline constexpr int kInstructionsWidth = 70;

// VIEW_REC(): Recipes, "Edit".  Returns 0.
int VIEW_REC(Session& s);

// SHOWRECP: the four labelled lines and the instructions window of SHOW,
// the instructions from line `wline`, in the colour in force.
void SHOWRECP(Session& s, const RecipeShow& show, int wline);

// The highlighted field `fld` of SHOW drawn again, in the colour in force.
void ShowField(Session& s, const RecipeShow& show, int fld, int wline);

// Copies the current record of work area 5 into SHOW.
RecipeShow ReadShow(Session& s, std::string_view proc);

// REC_EDIT(fld): edits the highlighted field of the current recipe in place
// (fields 1-3 by an entry at their screen place; 4, the instructions, by the
// memo editor in rows 11-21, columns 4-76, from the top: Ctrl-W keeps the
// edited text, Esc the old one).  SHOW follows the table.
void REC_EDIT(Session& s, Viewer& v);

// REC_DEL(): asks "Delete recipe number: " + n; on Y removes the recipe,
// renumbers every later one and goes to the recipe that followed it (or
// the new last one).  Returns the number of recipes.
int REC_DEL(Session& s, Viewer& v);

// REC_ADDMEN(): puts the current recipe on the menu plan (MENU.DBF).
void REC_ADDMEN(Session& s, const RecipeShow& show);

}  // namespace pantrix
