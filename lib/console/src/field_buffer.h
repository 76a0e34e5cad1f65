// The edit buffer of one entry field: the text being typed, the cursor and
// the rules each position follows.  No screen and no keyboard here: READ
// (field.cpp) turns keys into these calls, and the tests drive them directly.
//
// Every position of the buffer is a slot of one class, fixed by the field's
// kind and template:
//   text     X any, A letter, N letter or digit, 9 # digit, ! any (upper),
//            Y Y/N, L T/F; positions past the template's end are X;
//            @A makes X and ! positions letters only; @! upper-cases all
//   number   9 # a digit, "-" or blank; the "." and "," stay literal
//   date     the template "99/99/99": digits and two literal slashes
//   logical  one slot, Y/N under "Y", T/F (also typed as Y/N) otherwise
// Literal positions are never edited and the cursor never stops on them.
// A run is a stretch of editable positions between literals; Del,
// Backspace and insert shift characters only within the run under the
// cursor.  Insert refuses when a character would land in a position that
// does not take it (typing never breaks the template); deleting always
// shifts, so that a field can always be emptied.  A date never shifts.
#pragma once
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "calendar/date.h"
#include "console/picture.h"

namespace console {

enum class FieldKind { kText, kNumber, kDate, kLogical };

class FieldBuffer {
 public:
  // `text` is the starting buffer (see the *Buffer functions below); its
  // length is the field's width.  REQUIRES: text not empty.
  FieldBuffer(FieldKind kind, const Picture& picture, std::string text);

  enum class Typed {
    kRejected,  // the character does not fit the position (nothing changed)
    kStored,    // stored; the cursor moved on
    kFilled,    // stored in the last editable position; the cursor stays
  };
  // Types one character at the cursor.  In insert mode the rest of the run
  // moves right: a text field refuses when that would push a character off
  // the run's end, a number drops its last digit; dates and logicals always
  // overwrite.  A number's first character typed before any other key
  // clears the old value first.
  Typed Type(char c, bool insert);
  // "." or "," in a number with decimals: the digits typed so far move to
  // the right of the integer part and the cursor goes to the first decimal.
  // False (nothing done) for other fields.
  bool DecimalPoint();

  void Left();
  void Right();
  void Home();       // the first editable position
  void End();        // after the last non-blank character (or the last position)
  void WordLeft();
  void WordRight();
  void Backspace();  // deletes the character left of the cursor
  void Delete();     // deletes the character under the cursor
  void ClearToEnd();       // Ctrl-Y: blanks from the cursor to the end
  void DeleteWordRight();  // Ctrl-T: deletes up to the start of the next word

  const std::string& text() const { return text_; }
  int cursor() const { return cursor_; }
  int width() const { return static_cast<int>(text_.size()); }
  bool changed() const { return changed_; }
  bool HasEditable() const { return first_ >= 0; }

 private:
  enum class Slot { kLiteral, kAny, kLetter, kAlnum, kDigit, kNumber, kYesNo, kTrueFalse };

  bool Editable(int i) const { return slots_[static_cast<std::size_t>(i)] != Slot::kLiteral; }
  // The character stored for `c` at position i, or nullopt when refused.
  std::optional<char> Accept(int i, char c) const;
  int NextEditable(int from) const;  // first editable > from, or -1
  int PrevEditable(int from) const;  // last editable < from, or -1
  int RunEnd(int i) const;           // last position of i's run
  void DeleteAt(int i);
  void Moved() { clear_pending_ = false; }

  FieldKind kind_;
  std::vector<bool> upper_positions_;  // text: letters typed here become capitals
  std::string text_;
  std::vector<Slot> slots_;
  int cursor_ = 0;
  int first_ = -1;               // first editable position; -1 when none
  int last_ = -1;                // last editable position
  int decimal_point_ = -1;       // a number's "." position; -1 when none
  bool clear_pending_ = false;   // a number clears on its first typed character
  bool changed_ = false;
};

// The buffer a field starts with, `width` columns for text (the value cut or
// padded), the template's length for the others.
std::string TextBuffer(std::string_view value, const Picture& picture, int width);
std::string NumberBuffer(double value, const Picture& picture, int width, int decimals);
std::string DateBuffer(const calendar::Date& value);
std::string LogicalBuffer(bool value, const Picture& picture);

// The template a number field edits with: its own, or one made from the
// width and decimals.
std::string NumberTemplate(const Picture& picture, int width, int decimals);

// The values typed.  A number reads as xBase VAL does after the blanks are
// removed ("-12.5" -> -12.5, "" -> 0); nullopt for an impossible date (a
// blank date is fine); a logical is true for Y or T.
double ParseNumberBuffer(std::string_view text);
std::optional<calendar::Date> ParseDateBuffer(std::string_view text);
bool ParseLogicalBuffer(std::string_view text);

}  // namespace console
