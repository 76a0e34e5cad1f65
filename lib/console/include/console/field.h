// Entry fields: GET, READ and CLEAR GETS.  A form is a table of FieldSpecs,
// each editing one of the caller's variables in place (text, number, date or
// logical) at a row and column with a picture (console/picture.h).
//
// READ over the fields of a form:
//   typing        into the active field, as its picture allows; literal
//                 template characters are skipped; a number's first typed
//                 character clears its old value, "." jumps to its decimals
//   Enter         next field; on the last field the READ ends
//   Down, Tab     next field (the last field stays active)
//   Up, Shift-Tab previous field (the first field stays active)
//   Ctrl-W, PgUp, PgDn   end the READ, keeping what was typed
//   Esc           ends the READ; every variable is as it was before it
//   Left Right Home End Ctrl-Left Ctrl-Right   move in the field
//   Backspace Del Ctrl-Y (clear to end) Ctrl-T (delete word right)
//   Ctrl-U        puts the field back as it was when it became active
//   Ins           toggles the console's insert mode (READINSERT)
// Typing into the last position of a field moves on as Enter does, unless
// the console's confirmation mode is on (then only Enter moves on).
// Leaving a field (by any key but Esc) stores its value; an impossible date
// is refused with a beep and "Invalid date." at row 0, column 0 (in the
// standard colour, until the next key puts the row back as it was), and
// the field stays active, as it does when the field's `valid` check
// answers false.  A field is stored only when the user
// changed it, so an untouched variable keeps its exact value.
//
// Colours: the active field in the enhanced colour, the others in the
// unselected colour, labels in the standard colour.  The cursor is shown
// while the READ waits for keys and put back as it was when the READ ends.
// Keys assigned with Console::SetKey run while the READ waits.
// On return every field shows its variable's value in the unselected colour.
#pragma once
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "calendar/date.h"
#include "console/console.h"

namespace console {

// A number variable with its xBase width and decimals (a table field N 5.2
// is {&price, 5, 2}).  The width and decimals shape the field when the
// picture has no template.
struct NumberRef {
  double* value = nullptr;
  int width = 10;
  int decimals = 0;
};

// The variable a field edits.  Not owned; it must outlive the READ.
using FieldTarget = std::variant<std::string*, NumberRef, calendar::Date*, bool*>;

struct FieldSpec {
  int row = 0;
  int col = 0;
  FieldTarget target;            // REQUIRES: a non-null pointer
  std::string picture;           // "" = the value's own form
  // When not empty: written at (row, col) in the standard colour, and the
  // field starts `label_gap` columns after it (@ row, col SAY label GET ...).
  std::string label;
  int label_gap = 1;
  // VALID: asked when the field is left (not on Esc), after its value is
  // stored; false keeps the field active.  Empty: always valid.
  std::function<bool()> valid;
};

// The field of a form.  A text field is as wide as its value (padded with
// blanks when stored); a text that is empty takes the template's length.
FieldSpec TextField(int row, int col, std::string& value, std::string picture = "");
FieldSpec NumberField(int row, int col, double& value, int width, int decimals,
                      std::string picture = "");
FieldSpec DateField(int row, int col, calendar::Date& value, std::string picture = "99/99/99");
FieldSpec LogicalField(int row, int col, bool& value, std::string picture = "");

struct ReadResult {
  int key = 0;           // the key that ended the READ (also LASTKEY())
  bool escaped = false;  // ended with Esc: nothing was stored
  bool updated = false;  // at least one variable was changed
};

// Shows the labels and fields, then edits them as described above.  An empty
// form returns at once with key 0.
ReadResult READ(Console& console, const std::vector<FieldSpec>& fields);

// Shows a field's label and current value in `attr` (the field's columns
// only; @S<n> shows n columns).
void ShowField(Console& console, const FieldSpec& field, Attr attr);

// The column where a field's entry area starts (after its label).
int FieldColumn(const FieldSpec& field);

// @ ... GET, READ and CLEAR GETS for code that builds a form step by step.
class GetList {
 public:
  explicit GetList(Console& console) : console_(console) {}
  // Shows the field (label in the standard colour, value in the unselected
  // colour) and adds it to the pending form.
  void GET(FieldSpec field);
  // Reads the pending form, then clears it.
  ReadResult READ();
  // Drops the pending form without reading it.
  void CLEAR_GETS() { fields_.clear(); }
  const std::vector<FieldSpec>& fields() const { return fields_; }

 private:
  Console& console_;
  std::vector<FieldSpec> fields_;
};

}  // namespace console
