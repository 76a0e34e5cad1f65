// Recipe printing from the viewer (key P): the recipe on screen, all
// recipes, only the tagged ones, or a contents page, to the printer, a text
// file or the screen.
//
// Layouts (rows from 0; the margin is added to every column but those of
// the contents heading):
//   contents page  TOP_HEAD on row 1 (RFILE, date, "Page n"); from row 3
//                  the recipe number in 4 columns ("@Z 9999") at the
//                  margin, the name in capitals at margin + 17.  Margin 12
//                  on the printer, 0 otherwise; printer pages of rows 3-59
//                  (57 recipes), screen pages of rows 3-21 with the same
//                  page number; a file never breaks.
//   one recipe     files only: "=====< RECIPE EXTRACTED FROM PANTRIX " +
//                  VERNO + " >=====" and an empty row; then FILENAME,
//                  RECIPE NUMBER, RECIPE NAME, KEY INGREDIENTS, SOURCE, an
//                  empty row and the instructions wrapped at 70.  Margin 6
//                  on the printer.  Printer pages continue on row 3, screen
//                  pages on row 1.
// A file gets CR LF line ends and a form feed before each recipe that
// follows another piece.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "core/session.h"
#include "ui/output.h"

namespace pantrix {

// MPRN_REC(): the device (WCH_DEV), the printer's readiness or the file
// name (default R1.TXT, R2.TXT ... in the system directory, the first that
// does not exist), then alert 7 (C, A, T, Enter, Esc) until one of its keys,
// then the output.  Returns -1 when nothing was printed (Esc, printer not
// ready, no tagged recipe), 1 otherwise.  The recipe file is open in work
// area 5; its current record afterwards is not the one before.
int MPRN_REC(Session& s);

// PRN_CON(out): the contents page of the whole file, in the file's order.
// Returns the row after its last line, or 1 when it stopped early (Esc on a
// screen page, or too little room on the recipe drive for a file: alert
// 25).  The current record afterwards may be another one.
int PRN_CON(Session& s, Printout& out);

// PREC(out): the current recipe.  Returns the row after its last line, or
// -1 when it stopped early (Esc on a screen page, or too little room on the
// system drive for a file: alert 25).
int PREC(Session& s, Printout& out);

// "R" + n + ".TXT" for the smallest n from 1 for which SYS_DRV + "\" +
// that name is not a file.
std::string DefaultRecipeFileName(Session& s);

// The printouts of MPRN_REC once the device is known (1, 2 or 3), through
// its own output protocol, on the recipe file open in the current area:
//   PrintRecipeContents  what C prints;
//   PrintRecipeNumbers   the recipes `numbers` (record numbers, in the
//                        order given), each a piece of its own as T
//                        prints the tagged ones (one recipe: what Enter
//                        prints).  REQUIRES: each number is a record.
// Returns -1 when nothing was printed (printer not ready, no file name),
// 1 otherwise.
int PrintRecipeContents(Session& s, int device);
int PrintRecipeNumbers(Session& s, int device, const std::vector<std::uint32_t>& numbers);

}  // namespace pantrix
