/*
 * Turns a variable's value into a fixed-width text, edits that text one keystroke at a time under
 * a template, and parses it back. The constructor gives each position a slot class; typing, cursor
 * moves and deletions then consult the slots, so literals stay in place and the text's length does
 * not change. A number starts with clear_pending_ set: the first accepted character or decimal
 * point blanks the old value, while any cursor or delete call cancels the clearing and keeps it.
 */
#include "field_buffer.h"

#include <utility>

namespace console {
namespace {

// Only tells literals from digits: positions 2 and 5 are literal, and positions past the mask's
// end count as digits.
constexpr std::string_view kDateMask = "99/99/99";

bool IsBlank(char c) { return c == ' '; }

}  // namespace

// ShapeOf and NumberBuffer both get their template here, so the slots and the formatted text
// follow the same mask.
std::string NumberTemplate(const Picture& picture, int width, int decimals) {
  return picture.mask.empty() ? NumberMask(width, decimals) : picture.mask;
}

std::string TextBuffer(std::string_view value, const Picture& picture, int width) {
  std::string text(value.substr(0, static_cast<std::size_t>(width)));
  text.resize(static_cast<std::size_t>(width), ' ');
  for (std::size_t i = 0; i < text.size(); ++i) {
    // Positions past the template's end behave as "X", so a value longer than its template can
    // still be edited there.
    const char m = i < picture.mask.size() ? picture.mask[i] : 'X';
    switch (m) {
      case 'X': case 'A': case 'N': case '9': case '#': case 'L':
        if (picture.upper) text[i] = UpperChar(text[i]);
        break;
      case '!': case 'Y':
        text[i] = UpperChar(text[i]);
        break;
      default:
        text[i] = m;  // a literal of the template stands in the text
        break;
    }
  }
  return text;
}

std::string NumberBuffer(double value, const Picture& picture, int width, int decimals) {
  const std::string mask = NumberTemplate(picture, width, decimals);
  std::string text = FormatNumber(value, mask, width, decimals);
  // Under @Z a zero starts with blank digits; the template's literals (the
  // decimal point) stay, as the cursor skips them.
  if (picture.blank_zero && ParseNumberBuffer(text) == 0)
    for (std::size_t i = 0; i < text.size(); ++i)
      if (mask[i] == '9' || mask[i] == '#') text[i] = ' ';
  return text;
}

std::string DateBuffer(const calendar::Date& value) { return calendar::Dtoc(value); }

std::string LogicalBuffer(bool value, const Picture& picture) {
  return FormatLogical(value, picture.mask);
}

double ParseNumberBuffer(std::string_view text) {
  std::string s;
  // Blanks and commas may stand anywhere, even between digits: "1,234.50" reads as 1234.5 and "1
  // 2.50" as 12.5.
  for (char c : text)
    if (!IsBlank(c) && c != ',') s += c;
  std::size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) negative = s[i++] == '-';
  double whole = 0;
  while (i < s.size() && IsDigit(s[i])) whole = whole * 10 + (s[i++] - '0');
  double fraction = 0;
  // The decimals are gathered as a whole number and divided once at the end: "12.75" gives whole
  // 12, fraction 75 and scale 100. Reading stops at the first character that does not fit, and
  // whatever follows is ignored.
  double scale = 1;
  if (i < s.size() && s[i] == '.') {
    ++i;
    while (i < s.size() && IsDigit(s[i])) {
      fraction = fraction * 10 + (s[i++] - '0');
      scale *= 10;
    }
  }
  const double value = whole + fraction / scale;
  return negative ? -value : value;
}

std::optional<calendar::Date> ParseDateBuffer(std::string_view text) {
  return calendar::Ctod(text);
}

bool ParseLogicalBuffer(std::string_view text) {
  // Only the first character counts; an empty or blank text is false.
  return !text.empty() && (text[0] == 'Y' || text[0] == 'T' || text[0] == 'y' || text[0] == 't');
}

FieldBuffer::FieldBuffer(FieldKind kind, const Picture& picture, std::string text)
    : kind_(kind), text_(std::move(text)) {
  // One blank stands in for an empty text, so position 0 exists for the cursor.
  if (text_.empty()) text_ = " ";
  slots_.resize(text_.size(), Slot::kLiteral);
  for (std::size_t i = 0; i < text_.size(); ++i) {
    Slot& s = slots_[i];
    switch (kind_) {
      case FieldKind::kText: {
        const char m = i < picture.mask.size() ? picture.mask[i] : 'X';
        switch (m) {
          case 'X': s = picture.letters_only ? Slot::kLetter : Slot::kAny; break;
          case '!': s = picture.letters_only ? Slot::kLetter : Slot::kAny; break;
          case 'A': s = Slot::kLetter; break;
          case 'N': s = Slot::kAlnum; break;
          case '9': case '#': s = Slot::kDigit; break;
          case 'Y': s = Slot::kYesNo; break;
          case 'L': s = Slot::kTrueFalse; break;
          default: s = Slot::kLiteral; break;
        }
        break;
      }
      case FieldKind::kNumber: {
        const char m = i < picture.mask.size() ? picture.mask[i] : '9';
        s = (m == '9' || m == '#') ? Slot::kNumber : Slot::kLiteral;
        // Only the first "." counts as the decimal point; DecimalPoint relies on this position.
        if (m == '.' && decimal_point_ < 0) decimal_point_ = static_cast<int>(i);
        break;
      }
      case FieldKind::kDate:
        s = (i < kDateMask.size() && kDateMask[i] != '9') ? Slot::kLiteral : Slot::kDigit;
        break;
      case FieldKind::kLogical:
        s = (!picture.mask.empty() && picture.mask[0] == 'Y') ? Slot::kYesNo : Slot::kTrueFalse;
        // Just the first position of a logical can be edited, whatever the length of its text.
        if (i > 0) s = Slot::kLiteral;
        break;
    }
  }
  // Upper case per position: "!" in a text template.
  if (kind_ == FieldKind::kText) {
    upper_positions_.resize(text_.size(), picture.upper);
    for (std::size_t i = 0; i < text_.size() && i < picture.mask.size(); ++i)
      if (picture.mask[i] == '!') upper_positions_[i] = true;
  }
  // Searching from just outside either end lets position 0 and the last position be found. When
  // all positions are literal, first_ stays -1 and the cursor rests at 0, so methods must test
  // first_ or the slot before they write.
  first_ = NextEditable(-1);
  last_ = PrevEditable(static_cast<int>(text_.size()));
  cursor_ = first_ >= 0 ? first_ : 0;
  clear_pending_ = kind_ == FieldKind::kNumber;
}

std::optional<char> FieldBuffer::Accept(int i, char c) const {
  // Compared as unsigned, so that characters from 128 up are not taken for control codes where
  // char is signed.
  const unsigned char u = static_cast<unsigned char>(c);
  if (u < 32) return std::nullopt;
  // upper_positions_ is filled for text fields only, so the kind must be tested before it is
  // indexed.
  const bool upper = kind_ == FieldKind::kText && upper_positions_[static_cast<std::size_t>(i)];
  switch (slots_[static_cast<std::size_t>(i)]) {
    case Slot::kLiteral: return std::nullopt;
    case Slot::kAny: return upper ? UpperChar(c) : c;
    case Slot::kLetter:
      if (!IsLetter(c)) return std::nullopt;
      return upper ? UpperChar(c) : c;
    case Slot::kAlnum:
      if (!IsLetter(c) && !IsDigit(c)) return std::nullopt;
      return upper ? UpperChar(c) : c;
    case Slot::kDigit:
      if (!IsDigit(c)) return std::nullopt;
      return c;
    case Slot::kNumber:
      if (!IsDigit(c) && c != '-' && c != ' ') return std::nullopt;
      return c;
    case Slot::kYesNo: {
      const char up = UpperChar(c);
      if (up != 'Y' && up != 'N') return std::nullopt;
      return up;
    }
    case Slot::kTrueFalse: {
      const char up = UpperChar(c);
      // Y and N are stored as T and F, so the buffer holds one spelling whichever was typed.
      if (up == 'T' || up == 'Y') return 'T';
      if (up == 'F' || up == 'N') return 'F';
      return std::nullopt;
    }
  }
  return std::nullopt;
}

int FieldBuffer::NextEditable(int from) const {
  for (int i = from + 1; i < width(); ++i)
    if (Editable(i)) return i;
  return -1;
}

int FieldBuffer::PrevEditable(int from) const {
  for (int i = from - 1; i >= 0; --i)
    if (Editable(i)) return i;
  return -1;
}

// In "999,999.99" the run from position 0 ends at 2 and the run from position 4 ends at 6. The
// callers pass an editable position.
int FieldBuffer::RunEnd(int i) const {
  while (i + 1 < width() && Editable(i + 1)) ++i;
  return i;
}

FieldBuffer::Typed FieldBuffer::Type(char c, bool insert) {
  if (first_ < 0) return Typed::kRejected;
  // Tested before the pending clear, so a refused key does not wipe the old number.
  const std::optional<char> stored = Accept(cursor_, c);
  if (!stored) return Typed::kRejected;
  if (clear_pending_) {
    for (int i = 0; i < width(); ++i)
      if (Editable(i)) text_[static_cast<std::size_t>(i)] = ' ';
    clear_pending_ = false;
  }
  const bool shifts = insert && (kind_ == FieldKind::kText || kind_ == FieldKind::kNumber);
  if (shifts) {
    const int end = RunEnd(cursor_);
    // A text run must have a blank in its last position to make room. A number goes on and loses
    // the last digit of the run: inserting 9 at the start of "123" gives "912".
    if (kind_ == FieldKind::kText && !IsBlank(text_[static_cast<std::size_t>(end)])) return Typed::kRejected;
    // Each character moves one place right; refuse if a slot would not take it.
    for (int i = end; i > cursor_; --i) {
      const char moved = text_[static_cast<std::size_t>(i - 1)];
      if (!IsBlank(moved) && !Accept(i, moved)) return Typed::kRejected;
    }
    // Goes from the right end down, so each character is copied before its place is overwritten.
    // The check above has passed for the whole run by now, so a refusal never leaves it half
    // shifted.
    for (int i = end; i > cursor_; --i) text_[static_cast<std::size_t>(i)] = text_[static_cast<std::size_t>(i - 1)];
  }
  text_[static_cast<std::size_t>(cursor_)] = *stored;
  changed_ = true;
  const int next = NextEditable(cursor_);
  if (next < 0) return Typed::kFilled;
  cursor_ = next;
  return Typed::kStored;
}

bool FieldBuffer::DecimalPoint() {
  if (kind_ != FieldKind::kNumber) return false;
  if (decimal_point_ < 0) return false;
  const std::size_t dp = static_cast<std::size_t>(decimal_point_);
  const int first_decimal = NextEditable(static_cast<int>(dp));
  // Returns before anything is cleared, so a number without decimals keeps its value and its
  // pending clear.
  if (first_decimal < 0) return false;
  if (clear_pending_) {
    for (int i = 0; i < width(); ++i)
      if (Editable(i)) text_[static_cast<std::size_t>(i)] = ' ';
    clear_pending_ = false;
  }
  // Right-justify what stands in the integer slots.
  std::vector<int> slots;
  std::string typed;
  for (int i = 0; i < static_cast<int>(dp); ++i) {
    if (!Editable(i)) continue;
    slots.push_back(i);
    if (!IsBlank(text_[static_cast<std::size_t>(i)])) typed += text_[static_cast<std::size_t>(i)];
  }
  // Under "999.99", a typed "12" stands in slots 0 and 1 of three. The pad is 1, so the digits
  // move to slots 1 and 2 and the cursor goes to position 4. At most one character comes from each
  // slot, so the subtraction cannot wrap.
  const std::size_t pad = slots.size() - typed.size();
  for (std::size_t k = 0; k < slots.size(); ++k)
    text_[static_cast<std::size_t>(slots[k])] = k < pad ? ' ' : typed[k - pad];
  cursor_ = first_decimal;
  changed_ = true;
  return true;
}

void FieldBuffer::Left() {
  Moved();
  // Literals are stepped over: in "12/25/99" the cursor goes from position 3 to 1. At the first
  // editable position it stays.
  const int p = PrevEditable(cursor_);
  if (p >= 0) cursor_ = p;
}

void FieldBuffer::Right() {
  Moved();
  const int n = NextEditable(cursor_);
  if (n >= 0) cursor_ = n;
}

void FieldBuffer::Home() {
  Moved();
  if (first_ >= 0) cursor_ = first_;
}

void FieldBuffer::End() {
  Moved();
  if (first_ < 0) return;
  int last_text = -1;
  for (int i = 0; i < width(); ++i)
    if (Editable(i) && !IsBlank(text_[static_cast<std::size_t>(i)])) last_text = i;
  if (last_text < 0) {
    cursor_ = first_;
    return;
  }
  // In "AB   " the last text is at 1, so the cursor goes to 2. With no editable position after the
  // text it goes to the last one.
  const int after = NextEditable(last_text);
  cursor_ = after >= 0 ? after : last_;
}

// Skips the blanks to the left, then the word before them: in "one two" the cursor goes from 6 to
// 4, and from 4 to 0. Literals count as part of a word.
void FieldBuffer::WordLeft() {
  Moved();
  int i = cursor_;
  while (i > 0 && IsBlank(text_[static_cast<std::size_t>(i - 1)])) --i;
  while (i > 0 && !IsBlank(text_[static_cast<std::size_t>(i - 1)])) --i;
  if (!Editable(i)) i = NextEditable(i);
  // Stepping off a literal can overshoot to the right; the cursor is then left where it was.
  if (i >= 0 && i <= cursor_) cursor_ = i;
}

void FieldBuffer::WordRight() {
  Moved();
  int i = cursor_;
  while (i < width() && !IsBlank(text_[static_cast<std::size_t>(i)])) ++i;
  while (i < width() && IsBlank(text_[static_cast<std::size_t>(i)])) ++i;
  // With no further word, the cursor goes to the last editable position.
  if (i >= width()) {
    cursor_ = last_ >= 0 ? last_ : cursor_;
    return;
  }
  if (!Editable(i)) i = NextEditable(i);
  if (i >= 0) cursor_ = i;
}

void FieldBuffer::DeleteAt(int i) {
  if (i < 0 || !Editable(i)) return;
  if (kind_ == FieldKind::kDate) {
    // A date's digit pairs stay in place: only the one digit goes blank.
    text_[static_cast<std::size_t>(i)] = ' ';
  } else {
    // The rest of the run moves left whatever its slots say, so repeated
    // deletes always empty a field (a path's ":" may reach a letter slot;
    // the caller checks what it stores).
    const int end = RunEnd(i);
    // Within one run, deleting at position 1 of "ABCD" gives "ACD ". The freed place at the run's
    // end is blanked, and later runs do not move.
    for (int k = i; k < end; ++k) text_[static_cast<std::size_t>(k)] = text_[static_cast<std::size_t>(k + 1)];
    text_[static_cast<std::size_t>(end)] = ' ';
  }
  changed_ = true;
}

void FieldBuffer::Backspace() {
  Moved();
  // The position to the left may lie across a literal: from position 3 of "12/25/99" the digit at
  // 1 is blanked.
  const int p = PrevEditable(cursor_);
  if (p < 0) return;
  cursor_ = p;
  DeleteAt(cursor_);
}

void FieldBuffer::Delete() {
  Moved();
  DeleteAt(cursor_);
}

void FieldBuffer::ClearToEnd() {
  Moved();
  // Unlike Delete, this crosses literals and blanks the editable positions of later runs too.
  for (int i = cursor_; i < width(); ++i)
    if (Editable(i)) {
      text_[static_cast<std::size_t>(i)] = ' ';
      changed_ = true;
    }
}

// On "one two  " with the cursor at 0, three deletions leave " two     " and a fourth brings "two"
// to the cursor.
void FieldBuffer::DeleteWordRight() {
  Moved();
  if (first_ < 0) return;
  const int end = RunEnd(cursor_);
  // Delete the rest of the word under the cursor, then the blanks after it;
  // each deletion pulls the rest of the run left onto the cursor.
  int guard = end - cursor_ + 1;
  while (guard-- > 0 && !IsBlank(text_[static_cast<std::size_t>(cursor_)])) DeleteAt(cursor_);
  // Without this test, a run with only blanks left would go on deleting blanks to no effect.
  bool rest_blank = true;
  for (int k = cursor_; k <= end; ++k)
    if (!IsBlank(text_[static_cast<std::size_t>(k)])) rest_blank = false;
  // The count bounds the loop. A date needs it, because its digits do not shift and the position
  // under the cursor stays blank after each deletion.
  guard = end - cursor_ + 1;
  while (!rest_blank && guard-- > 0 && IsBlank(text_[static_cast<std::size_t>(cursor_)])) DeleteAt(cursor_);
}

}  // namespace console
