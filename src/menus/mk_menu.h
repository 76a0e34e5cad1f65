// The menu plan editor (Menus, "Edit") and emptying the plan (Menus,
// "Delete All").
//
//   row 0   A = ADD NEW ITEM             E = EDIT ITEM        S = ADD TO SHOPPING LIST
//   row 1   D = DELETE CURRENT ITEM      P = PRINT          ESC = EXIT
//   row 2           -> or <- = MOVE BETWEEN FIELDS ^ or v = MOVE BETWEEN RECORDS
//   rows 4-21, columns 2-74: a double-line box around the browse of MENU.DBF
//   in MDATE.NTX order (undated entries first, then by day and by the text
//   of the order number):  DATE  #  DESCRIPTION  RFILE  NUM
#pragma once

#include "core/session.h"

namespace pantrix {

// MK_MENU: alert 0 naming MENU.DBF or MDATE.NTX when one is missing (and 0);
// otherwise opens MENU.DBF with MDATE.NTX in work area 4, runs the browse
// with UMENED as its key handler until Esc or F10, and closes the area.
// The recipe columns are shown but never stay highlighted; an empty table
// gets a blank entry at once.  Keys: A adds a blank entry and highlights it
// (alert 3 when the system drive lacks the room), D deletes the highlighted entry at once
// (pack), E edits the date, order or description on row 24, P prints
// (WCH_DEV, PRN_MENU), S sends recipes to the shopping list (MADDSHOP).
// Returns 1 after the browse, 0 when a file is missing.
int MK_MENU(Session& s);

// UMENED(ed_mode, ed_field): the browse's key handler (modes and answers
// of console/browse.h).  Work area 4 must be current.
int UMENED(Session& s, int ed_mode, int ed_field);

// NEW_MENU: FILE_CK(4) (false: 0); alert 19 until Enter or Esc (Esc: 0);
// then "Zapping all the old records." on row 24, every entry removed
// (MDATE.NTX emptied with them), and 1.
int NEW_MENU(Session& s);

}  // namespace pantrix
