// Recipes, "Import": recipes read from a text file of the recipe directory
// and appended to a recipe file.
#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "core/session.h"

namespace pantrix {

// IMP_REC(): the import dialog and the import.
//
//   rows 2-6 (alternate colour)  what SOURCE and DESTINATION mean
//   row 8   "First you must choose the SOURCE file."  [ESC] / Enter
//           -> the text file picker (" TEXT FILES "): *.TXT files by their
//              base name, Meal-Master *.MMF and *.MM files by their whole
//              name
//   row 20  "     SOURCE: " + name
//   row 8   "You must choose the DESTINATION file."   [ESC] / Enter
//           -> the recipe file picker
//   row 21  "DESTINATION: " + name
//   row 10  "Stand by...Writing to file."
//   row 12  "Appending recipe #: " + count, for each recipe
//   row 15  "FINISHED. " + count + " recipes imported to file."
//   row 17  "=====< Press any key to continue >====="
//   row 24  when a recipe was longer than a memo holds (16 MiB) and was
//           cut: "Recipe " + its number in the import + " cut to " + the
//           bytes kept (16,777,216) + " bytes.", and when more were,
//           + " " + how many + " recipes were cut."
//
// A file with at least one Meal-Master start line is read as a Meal-Master
// collection (meal_master.h): each recipe is one record, NAME its title
// (upper case, up to 40), KING its categories (up to 30), SOURCE
// "Meal-Master: " + the file's name.  Any other file is read the plain way:
// recipes separated by "&&&" (import_text.h for the characters), each of
// which may start with NAME:, KEY: and SOURCE: lines (mkhdr.h); a recipe
// without them is named after the file (SOUPS.TXT), with "none" as its main
// ingredients and "Imported from ASCII file" as its source.  A file is
// never read both ways, and its bytes are read one way (import_charset.h:
// a file of valid UTF-8 with bytes above 127 as UTF-8, each character
// stored as its CP437 code; any other byte by byte under the seven-bit
// rule).  Every imported recipe is untagged and numbered on from the
// recipe file's last; a Meal-Master start line with nothing after it makes
// no recipe and is not counted as one imported.
//
// The destination must pass the opening check (alert 1 naming a missing
// part).  A text file that cannot be opened or read is named with the
// reason and nothing is imported.  When the recipes of the text file would
// take the recipe file past 9,999, an alert gives both counts and nothing
// is imported: a plain file's recipes (its separators and one) are counted
// before anything is written, a collection's (the recipes it stores) as it
// is read, the recipes appended so far then undone.  A write that fails
// during the import leaves the recipe file as it was and goes to the error
// report (recipe_append.h).
//
// Returns 1 after an import, 0 when the user aborted or nothing was
// imported.  The screen is restored on every way out; RFILE is left naming
// the destination (NONE when it failed its check).
int IMP_REC(Session& s);

// The import itself, once both files are chosen and the destination passed
// its opening check (RFILE names it): the text file `source_name` (as the
// recipes' default name takes it, SOUPS.TXT), read from the path
// `source_path`, appended to the recipe file by the rules above, with the
// count on row 12 and a cut recipe named on row 24.  Returns how many
// recipes were imported, or nullopt when nothing was: the text file could
// not be read, or the recipe file would pass 9,999 recipes (each said in
// its alert).
std::optional<std::uint32_t> ImportRecipes(Session& s, const std::string& source_path,
                                           const std::string& source_name);

}  // namespace pantrix
