// Item codes: the groceries a recipe's instructions name, turned into
// shopping-list quantities.  The one place that does so, for the viewer's S
// key (one recipe) and the menu plan's transfer (every recipe of a day
// range, their item list texts joined and added at once).
//
// An item code, anywhere in a text and any number of times:
//   "@", the item number (the decimal digits right after it), exactly one
//   separator character (normally a blank), then an optional quantity
//   (2, 1.5, .5; a fraction 1/2 reads its whole part 1; a word or nothing
//   means no quantity).
// An item list text carries the codes from FILL_ITEM to ADD2USHOP, one
// entry per code: number "/" quantity "*", the quantity "0" for none and
// otherwise written with two decimals (2.00, 0.50).  Texts of several
// recipes may simply be joined.
#pragma once
#include <string>
#include <string_view>

#include "core/session.h"

namespace pantrix {

// FILL_ITEM(text): the item list text of the codes in `text` ("" when it
// holds no "@").  Every "@" gives one entry, in order:
//   - the item number: the digits right after the "@", written without
//     leading zeros (12031 is item 12031, never 1203 followed by 1); "@"
//     with no digit after it gives item 0, which names no item;
//   - the quantity: after the number exactly one separator is skipped, then
//     the number that starts there, read as "0" + the rest (".5" is 0.5,
//     "1/2" is 1, a blank, a word or the end is none); quantities beyond
//     999999.99 read as that.  An "@" right after the number is the next
//     code, not a separator: the code has no quantity.
// Opens no table and shows nothing.
std::string FILL_ITEM(std::string_view text);

// ADD2USHOP(item_list): adds the entries of an item list text to the
// shopping list.
//   1. No entry (no "*"): returns 0, nothing is opened or shown.
//   2. MASSHOP.DBF, ITEMNO.NTX, USRSHOP.DBF, UITEM.NTX, AISLE.DBF are tested
//      in that order; the first missing one is named by alert 0 and 0 is
//      returned, nothing changed.
//   3. Row 24 "Getting Master Shopping List.": one slot for every item row
//      of the master list (category rows, numbers c * 100, have none) in
//      item-number order, with its MULT flag and a total of 0.
//   4. "Comparing recipe items to Master Shopping List.": for each entry in
//      order, the first slot of its number: MULT true adds the quantity to
//      the total; then a total still 0 becomes 1.  An entry whose number has
//      no slot is ignored.  So for a MULT item a code without quantity then
//      one of 2 gives 3, the other order 2; a MULT false item gets 1.
//   5. "Adding items from recipe(s) to User's Shopping List.": for each slot
//      with a total, in item-number order, the shopping-list row of its
//      number (found through UITEM.NTX): none -> a new row with the total;
//      MULT true -> the total is added to its QUANTITY; MULT false -> left
//      alone.
//   6. Returns 1 (also when no entry named an item).
// A shopping-list quantity never goes beyond 99.99, the most QUANTITY
// holds: a larger one is stored as 99.99, and after the transfer row 24
// says "Quantity of item NNNN limited to 99.99." naming the first item
// limited (in item-number order), for up to 5 seconds or until a key, then
// blanks the row.  Otherwise the last progress message stays on row 24.  AISLE.DBF, MASSHOP.DBF
// and USRSHOP.DBF are opened in areas 1, 2 and 3 and closed again; area 3
// is selected on return, so the caller selects its own area again.
// The changed shopping list (and its index, when rows are added) is made
// under a scratch name beside the old one and put in its place by renames,
// so that a write that fails (a full disk, an I/O error) leaves USRSHOP.DBF
// and UITEM.NTX as they were, readable and in step.  A run stopped among the
// renames has them finished at the next start (RemoveLeftScratch).
// Failures of the files go to the error report as failures of ADD2USHOP.
int ADD2USHOP(Session& s, std::string_view item_list);

}  // namespace pantrix
