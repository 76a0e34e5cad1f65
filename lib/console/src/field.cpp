// READ: the key loop over a form's fields.  Each field, when it becomes
// active, gets a FieldBuffer made from its variable; leaving it stores the
// buffer back (if the user changed it).  The variables' values at the start
// are kept so that Esc can put every one of them back, including those
// stored when their fields were left earlier in the same READ.
#include "console/field.h"

#include <cassert>
#include <optional>
#include <utility>

#include "console/picture.h"
#include "field_buffer.h"

namespace console {
namespace {

using Saved = std::variant<std::string, double, calendar::Date, bool>;

// What one field looks like right now. It is built again from the variable whenever a field is
// drawn or entered, so a value changed elsewhere shows up without extra bookkeeping.
struct Shape {
  FieldKind kind = FieldKind::kText;
  Picture picture;
  std::string buffer;  // the value as the field shows it
  int shown = 1;       // columns on the screen
};

Shape ShapeOf(const FieldSpec& f) {
  Shape s;
  s.picture = ParsePicture(f.picture);
  if (auto* text = std::get_if<std::string*>(&f.target)) {
    assert(*text != nullptr);
    s.kind = FieldKind::kText;
    // A text field is as wide as its value is now: 40 blanks give 40 columns. An empty value falls
    // back to the mask's length and then to 1, because FieldBuffer must not be given empty text.
    int width = static_cast<int>((*text)->size());
    if (width == 0) width = static_cast<int>(s.picture.mask.size());
    if (width == 0) width = 1;
    s.buffer = TextBuffer(**text, s.picture, width);
  } else if (auto* number = std::get_if<NumberRef>(&f.target)) {
    assert(number->value != nullptr);
    s.kind = FieldKind::kNumber;
    // The template replaces the mask before the buffer is made, so that the buffer here and the
    // FieldBuffer in Edit follow the same positions.
    s.picture.mask = NumberTemplate(s.picture, number->width, number->decimals);
    s.buffer = NumberBuffer(*number->value, s.picture, number->width, number->decimals);
  } else if (auto* date = std::get_if<calendar::Date*>(&f.target)) {
    assert(*date != nullptr);
    s.kind = FieldKind::kDate;
    s.buffer = DateBuffer(**date);
  } else {
    bool* const logical = std::get<bool*>(f.target);
    assert(logical != nullptr);
    s.kind = FieldKind::kLogical;
    s.buffer = LogicalBuffer(*logical, s.picture);
  }
  const int width = static_cast<int>(s.buffer.size());
  // A window only narrows: 10 over a 40-column buffer shows 10, while 0 or a window as wide as the
  // buffer shows everything.
  s.shown = (s.picture.window > 0 && s.picture.window < width) ? s.picture.window : width;
  return s;
}

// Copies the value out, so later stores to the variable do not touch the copy. The alternative
// chosen in Saved matches the target's kind.
Saved Save(const FieldTarget& t) {
  if (auto* text = std::get_if<std::string*>(&t)) return **text;
  if (auto* number = std::get_if<NumberRef>(&t)) return *number->value;
  if (auto* date = std::get_if<calendar::Date*>(&t)) return **date;
  return *std::get<bool*>(t);
}

// Needs a value that Save took from the same target; with another kind std::get throws.
void Restore(const FieldTarget& t, const Saved& v) {
  if (auto* text = std::get_if<std::string*>(&t)) **text = std::get<std::string>(v);
  else if (auto* number = std::get_if<NumberRef>(&t)) *number->value = std::get<double>(v);
  else if (auto* date = std::get_if<calendar::Date*>(&t)) **date = std::get<calendar::Date>(v);
  else *std::get<bool*>(t) = std::get<bool>(v);
}

// Stores the buffer into the field's variable.  False (nothing stored) for
// a date that does not exist.
bool Store(const FieldSpec& f, const FieldBuffer& b) {
  if (auto* text = std::get_if<std::string*>(&f.target)) {
    **text = b.text();
  } else if (auto* number = std::get_if<NumberRef>(&f.target)) {
    *number->value = ParseNumberBuffer(b.text());
  } else if (auto* date = std::get_if<calendar::Date*>(&f.target)) {
    // Parsed before anything is assigned, so a refused date leaves the variable as it was. A blank
    // date parses and is stored.
    const std::optional<calendar::Date> d = ParseDateBuffer(b.text());
    if (!d) return false;
    **date = *d;
  } else {
    *std::get<bool*>(f.target) = ParseLogicalBuffer(b.text());
  }
  return true;
}

// Puts `shown` columns of the text, starting at `offset`. Padding to the full width overwrites
// whatever the screen held there. The offset must not lie past the end of the text, or substr
// throws.
void Draw(Console& c, const FieldSpec& f, const std::string& text, int offset, int shown, Attr attr) {
  std::string part = text.substr(static_cast<std::size_t>(offset), static_cast<std::size_t>(shown));
  part.resize(static_cast<std::size_t>(shown), ' ');
  c.screen().Put(f.row, FieldColumn(f), part, attr);
}

// Where an impossible date is said (the status row), until the next key.
constexpr int kInvalidDateRow = 0;
constexpr std::string_view kInvalidDate = "Invalid date.";

// What the key loop of one active field decided.
enum class Step { kStay, kNext, kPrevious, kEnd, kEscape };

// Serves a single READ. It keeps references to the console and the field list, so both must
// outlive it, and the list must not be empty.
class Reader {
 public:
  Reader(Console& c, const std::vector<FieldSpec>& fields) : c_(c), fields_(fields) {}

  ReadResult Run() {
    // Taken before the first key, in field order, so that saved_[k] belongs to fields_[k] when Esc
    // restores.
    for (const FieldSpec& f : fields_) saved_.push_back(Save(f.target));
    for (const FieldSpec& f : fields_) {
      if (!f.label.empty()) c_.screen().Put(f.row, f.col, f.label, c_.colors().standard);
      ShowField(c_, f, c_.colors().unselected);
    }
    const bool cursor_was_on = c_.CURSOR();
    const int last = static_cast<int>(fields_.size()) - 1;
    int i = 0;
    for (;;) {
      const Step step = Edit(i);
      if (step == Step::kEscape) {
        // Testing before decrementing lets the unsigned index come down to 0 without wrapping
        // round.
        for (std::size_t k = fields_.size(); k-- > 0;) Restore(fields_[k].target, saved_[k]);
        result_.escaped = true;
        // Earlier fields may have set this when they were stored, but after the restore none of
        // those changes is left.
        result_.updated = false;
        break;
      }
      if (step == Step::kEnd) break;
      if (step == Step::kNext) {
        // Only Enter or a filled field ends the READ here. Down or Tab on the last field keeps i,
        // so Edit enters the same field again with a new buffer; Up on the first field does
        // likewise.
        if (i == last && end_after_last_) break;
        if (i < last) ++i;
      } else if (step == Step::kPrevious && i > 0) {
        --i;
      }
    }
    // Takes the active colour off the last field and, after Esc, shows the restored values.
    for (const FieldSpec& f : fields_) ShowField(c_, f, c_.colors().unselected);
    c_.SetCursorOn(cursor_was_on);
    return result_;
  }

 private:
  // Edits field i until a key leaves it.
  Step Edit(int i) {
    const FieldSpec& f = fields_[static_cast<std::size_t>(i)];
    const Shape shape = ShapeOf(f);
    FieldBuffer b(shape.kind, shape.picture, shape.buffer);
    int offset = 0;
    for (;;) {
      const int cur = b.cursor();
      // Scrolls just enough to keep the cursor in view. With 10 columns shown and the cursor at
      // 17, offset becomes 17 - 10 + 1 = 8, which puts the cursor in the window's last column.
      if (cur < offset) offset = cur;
      if (cur >= offset + shape.shown) offset = cur - shape.shown + 1;
      Draw(c_, f, b.text(), offset, shape.shown, c_.colors().enhanced);
      c_.SetPos(f.row, FieldColumn(f) + cur - offset);
      c_.SetCursorOn(true);
      const KeyEvent k = c_.WaitKey();
      // The message goes before the key acts. Were it still up when Leave refuses again, the next
      // SAVESCREEN would save the message instead of the row beneath it.
      if (notice_) {
        c_.RESTSCREEN(*notice_);
        notice_.reset();
      }
      result_.key = k.code;
      // Cleared for each key, so that an Enter refused on the last field does not make a later
      // Down end the READ.
      end_after_last_ = false;
      switch (k.code) {
        case key::kEsc:
          return Step::kEscape;
        case key::kEnter:
          end_after_last_ = true;
          if (Leave(f, b)) return Step::kNext;
          break;
        case key::kDown:
        case key::kTab:
          if (Leave(f, b)) return Step::kNext;
          break;
        case key::kUp:
        case key::kShiftTab:
          if (Leave(f, b)) return Step::kPrevious;
          break;
        // These end the READ from any field but still go through Leave, so a bad date or failing
        // check holds them back. Esc alone skips Leave.
        case key::kCtrlW:
        case key::kPgUp:
        case key::kPgDn:
          if (Leave(f, b)) return Step::kEnd;
          break;
        case key::kIns: c_.insert = !c_.insert; break;
        case key::kLeft: b.Left(); break;
        case key::kRight: b.Right(); break;
        case key::kHome: b.Home(); break;
        case key::kEnd: b.End(); break;
        case key::kCtrlLeft: b.WordLeft(); break;
        case key::kCtrlRight: b.WordRight(); break;
        case key::kBackspace: b.Backspace(); break;
        case key::kDel: b.Delete(); break;
        case key::kCtrlY: b.ClearToEnd(); break;
        case key::kCtrlT: b.DeleteWordRight(); break;
        case key::Ctrl('u'): b = FieldBuffer(shape.kind, shape.picture, shape.buffer); break;
        default:
          if (k.code < 32 || k.code > 255) break;  // a key READ does not use
          // DecimalPoint declines outside numbers with decimals, and the character is then typed
          // like any other.
          if ((k.code == '.' || k.code == ',') && b.DecimalPoint()) break;
          if (b.Type(static_cast<char>(k.code), c_.insert) == FieldBuffer::Typed::kFilled &&
              !c_.confirm) {
            end_after_last_ = true;
            if (Leave(f, b)) return Step::kNext;
          }
          break;
      }
    }
  }

  // Stores the field and runs its check; false keeps it active.
  bool Leave(const FieldSpec& f, const FieldBuffer& b) {
    // Storing only after a change protects digits the field cannot show: 1.234 displayed as 1.23
    // stays 1.234.
    if (b.changed()) {
      if (!Store(f, b)) {
        c_.Beep();
        notice_ = c_.SAVESCREEN(Rect{kInvalidDateRow, 0, kInvalidDateRow, Screen::kCols - 1});
        c_.screen().Put(kInvalidDateRow, 0, kInvalidDate, c_.colors().standard);
        return false;
      }
      result_.updated = true;
    }
    // The check takes no arguments and can only look at variables, so it has to come after the
    // store. It runs for an unchanged field too.
    if (f.valid && !f.valid()) return false;
    ShowField(c_, f, c_.colors().unselected);
    return true;
  }

  Console& c_;
  const std::vector<FieldSpec>& fields_;
  std::vector<Saved> saved_;
  ReadResult result_;
  bool end_after_last_ = false;  // the key that left the field ends the READ on the last one
  std::optional<SavedRegion> notice_;  // the status row under "Invalid date."
};

}  // namespace

// Where the entry starts: a 17-character label at column 1 with a gap of 1 puts it at column 19.
// Without a label the gap is ignored.
int FieldColumn(const FieldSpec& field) {
  return field.label.empty() ? field.col
                             : field.col + static_cast<int>(field.label.size()) + field.label_gap;
}

// Draws from the variable, not from an edit in progress, and from its first column, so a scrolled
// field returns to its beginning when left.
void ShowField(Console& console, const FieldSpec& field, Attr attr) {
  const Shape shape = ShapeOf(field);
  std::string text = shape.buffer;
  // A zero under @Z shows as blanks only, as a SAY with the picture does.
  if (shape.kind == FieldKind::kNumber && shape.picture.blank_zero && ParseNumberBuffer(text) == 0)
    text.assign(text.size(), ' ');
  Draw(console, field, text, 0, shape.shown, attr);
}

namespace {

FieldSpec MakeField(int row, int col, FieldTarget target, std::string picture) {
  FieldSpec f;
  f.row = row;
  f.col = col;
  f.target = target;
  f.picture = std::move(picture);
  return f;
}

}  // namespace

// The spec keeps the variable's address, so the variable must outlive every use of the spec. This
// holds for the other three makers as well.
FieldSpec TextField(int row, int col, std::string& value, std::string picture) {
  return MakeField(row, col, &value, std::move(picture));
}

FieldSpec NumberField(int row, int col, double& value, int width, int decimals, std::string picture) {
  return MakeField(row, col, NumberRef{&value, width, decimals}, std::move(picture));
}

FieldSpec DateField(int row, int col, calendar::Date& value, std::string picture) {
  return MakeField(row, col, &value, std::move(picture));
}

FieldSpec LogicalField(int row, int col, bool& value, std::string picture) {
  return MakeField(row, col, &value, std::move(picture));
}

ReadResult READ(Console& console, const std::vector<FieldSpec>& fields) {
  // Reader would index field 0 of an empty list, so an empty READ returns a default result without
  // waiting for a key.
  if (fields.empty()) return ReadResult{};
  return Reader(console, fields).Run();
}

// Draws before the push, since the move leaves `field` without its contents.
void GetList::GET(FieldSpec field) {
  if (!field.label.empty()) console_.screen().Put(field.row, field.col, field.label, console_.colors().standard);
  ShowField(console_, field, console_.colors().unselected);
  fields_.push_back(std::move(field));
}

ReadResult GetList::READ() {
  // The list is emptied before the first key, so a GET made while this READ runs goes into a fresh
  // list and cannot disturb the vector the Reader refers to.
  std::vector<FieldSpec> fields = std::move(fields_);
  fields_.clear();
  // Qualified because a plain READ here would name this member function.
  return console::READ(console_, fields);
}

}  // namespace console
