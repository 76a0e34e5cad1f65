// Recipes written out in the forms the import reads back (imp_rec.h): the
// import's own text form and a Meal-Master collection.
//
// Text form, in UTF-8 (the import reads a file with characters above 127
// that is valid UTF-8 as UTF-8, each character its CP437 code again):
//
//   NAME: CHILI CON CARNE<CR LF>
//   KEY: ground beef, beans<CR LF>
//   SOURCE: Grandma's card<CR LF>
//   the instructions as stored&&&<CR LF>
//   NAME: PANCAKES<CR LF> ...
//
// Each header value is the field trimmed of blanks at its end, after one
// blank when the line stays within the length MKHDR takes (45, 34 and 47
// characters with the marker), else right after the marker.  The
// instructions follow exactly as stored, and "&&&" comes right after
// them, so the import gives back NAME, KING, SOURCE and TXT as they were
// for every recipe whose fields hold what the import can store: no "&&&"
// and no codes below 32 but tab, CR and LF in the instructions, which do
// not begin with blanks or line ends, and a name in capitals without
// leading blanks.
#pragma once
#include <string>

#include "recipes/recipe_append.h"

namespace pantrix {

// Meal-Master collection, in UTF-8 with CR LF line ends (meal_master.h
// for the layout the import reads and what it stores):
//
//   MMMMM----- Recipe via Meal-Master (tm) v8.05
//         Title: NAME
//    Categories: KING as it stands (its commas part the categories)
//         Yield: 6 servings         the TXT's yield line, when it has one
//
//         1 lb ground beef          the ingredient lines, at the columns:
//         2    onions, chopped      amount 0-6, unit 8-9, the rest from 11
//                -finely            and "-" continuations past column 40
//
//     Brown the beef ...            the directions, wrapped at 79 columns;
//     :Drain the fat.               a line of its own after the first of a
//                                   paragraph begins with ":" (unless it is
//   MMMMM                           a numbered step after a sentence)
//
// The TXT is read in the layout that import stores: a first part of one
// "Yield:" or "Servings:" line is the yield; for a recipe that came from a
// Meal-Master import (SOURCE "Meal-Master: ...") the part after it is the
// ingredients; everything else is directions, its parts the paragraphs.
// Each stored line is written so that the import reads it back as that
// line, so a Meal-Master recipe exported and imported from a file of the
// same name gives back NAME, KING, SOURCE and TXT.
void AppendMealMaster(std::string& out, const RecipeFields& r);

// Appends recipe `r` (CP437, as the table holds it) in the text form;
// `first` false puts the "&&&" line end before it.
void AppendRecipeText(std::string& out, const RecipeFields& r, bool first);

// `cp437` in UTF-8, the codes below 32 (line ends, tabs) as they are.
void AppendTextAsUtf8(std::string& out, std::string_view cp437);

}  // namespace pantrix
