/*
 * Lets DBEDIT walk the current work area through its own record pointer, and shows fields of
 * whatever record that pointer is on. AreaBrowseSource turns the browse's moves into single steps
 * in the area, PictureColumn builds cells that read the current record, and BrowseInBox joins both
 * with a key function. The other functions serve those key functions and the closing of an editor.
 * Since the pointer is shared by all of them, code that moves it for another purpose notes Recno()
 * first and returns there.
 */
#include "ui/area_browse.h"

#include <utility>

#include "console/picture.h"
#include "console/keys.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix {

void AreaBrowseSource::GoTop() { Check(s_, proc_, s_.db.GoTop()); }

void AreaBrowseSource::GoBottom() { Check(s_, proc_, s_.db.GoBottom()); }

// Steps one record at a time so that the result is the number of rows really moved, negative
// upwards. With two rows below the current one, Skip(5) returns 2 and ends on the last row: the
// step that reaches Eof() is undone and not counted. Skip(0) moves nothing.
long AreaBrowseSource::Skip(long n) {
  long moved = 0;
  if (n > 0) {
    while (moved < n) {
      Check(s_, proc_, s_.db.Skip(1));
      if (s_.db.Eof()) {
        Check(s_, proc_, s_.db.Skip(-1));  // back onto the last row
        break;
      }
      ++moved;
    }
  } else {
    while (moved > n) {
      Check(s_, proc_, s_.db.Skip(-1));
      if (s_.db.Bof()) break;  // stayed on the first row
      --moved;
    }
  }
  return moved;
}

bool AreaBrowseSource::AtEof() { return s_.db.Eof(); }

bool AreaBrowseSource::Empty() {
  // On a record that is shown there is at least one row; otherwise look
  // from the top and come back.
  if (!s_.db.Eof() && !(s_.db.deleted_hidden() && s_.db.Deleted())) return false;
  // The look from the top moves the shared pointer, so the record number is kept and gone back to
  // whatever the answer is.
  const std::uint32_t here = s_.db.Recno();
  Check(s_, proc_, s_.db.GoTop());
  const bool empty = s_.db.Eof();
  Check(s_, proc_, s_.db.Goto(here));
  return empty;
}

std::uint64_t AreaBrowseSource::Position() { return s_.db.Recno(); }

console::BrowseColumn PictureColumn(Session& s, std::string proc, std::string field,
                                    std::string picture, std::string heading) {
  console::BrowseColumn column;
  column.heading = std::move(heading);
  // The field's type and size decide how it is shown.
  int width = 10, decimals = 0;
  // These defaults stay when no field name matches exactly; the cell is then read as text.
  char type = 'C';
  for (const xbase::FieldDef& f : s.db.Fields()) {
    if (f.name == field) {
      type = f.type;
      width = f.len;
      decimals = f.dec;
    }
  }
  // The session is held by reference and must outlive the column. Type and size are fixed here,
  // while the value is read afresh at each call.
  column.cell = [&s, proc = std::move(proc), field = std::move(field), picture = std::move(picture),
                 type, width, decimals]() -> std::string {
    switch (type) {
      case 'N': return console::FormatNumber(Check(s, proc, s.db.GetNum(field)), picture, width, decimals);
      case 'L': return console::FormatLogical(Check(s, proc, s.db.GetBool(field)), picture);
      case 'D': return console::FormatDate(Check(s, proc, s.db.GetDate(field)), picture);
      default: return console::FormatText(Check(s, proc, s.db.GetStr(field)), picture);
    }
  };
  // Runs the cell once on the record current now, so the table must already be the current area
  // when its columns are built.
  column.width = static_cast<int>(column.cell().size());
  return column;
}

void BrowseInBox(Session& s, const std::string& proc, console::Rect box, console::Rect window,
                 std::vector<console::BrowseColumn> columns, const console::BrowseKeyFunction& handler,
                 int first_column) {
  s.con.Box(box, console::kDoubleFrame);
  console::BrowseOptions options;
  options.rect = window;
  options.heading_separator = "\xCD";
  options.column_separator = " ";
  options.columns = std::move(columns);
  options.first_column = first_column;
  AreaBrowseSource source(s, proc);
  console::DBEDIT(s.con, source, options, handler);
}

int AtEndOfList(Session& s, int ed_mode, double seconds) {
  const int key = s.con.LASTKEY();
  if (ed_mode == console::browse::kTop && key == console::key::kUp) FlashMessage(s, "Top of file.", seconds);
  if (ed_mode == console::browse::kBottom && key == console::key::kDown) {
    FlashMessage(s, "Bottom of file.", seconds);
  }
  return console::browse::kContinue;
}

bool HoldColumn(Session& s, int ed_field, int column) {
  if (ed_field == column) return true;
  const int key = ed_field < column ? console::key::kRight : console::key::kLeft;
  // One arrow is queued per column of distance: from column 1 to column 3, two Rights.
  s.con.KEYBOARD(std::string(static_cast<std::size_t>(ed_field < column ? column - ed_field : ed_field - column),
                             static_cast<char>(key)));
  return false;
}

int PrintFromBrowse(Session& s, std::string_view proc, const std::function<int(Session&, int)>& printout) {
  const int which = WCH_DEV(s);
  if (which == 0) return console::browse::kContinue;
  // Noted before the printout, which may move the pointer; otherwise the browse would go on from
  // another record.
  const std::uint32_t here = s.db.Recno();
  printout(s, which);
  Check(s, proc, s.db.Goto(here));
  return console::browse::kContinue;
}

void CloseAfterDeletes(Session& s, std::string_view standby, const std::function<void()>& pack) {
  s.db.SetDeleted(false);
  if (s.g.DELFLAG == 1) {
    ShowMessage(s, standby);
    pack();
    // Cleared only after pack returns: if it throws, DELFLAG stays 1 and the area is not closed
    // here.
    s.g.DELFLAG = 0;
  }
  s.db.CloseArea();
}

}  // namespace pantrix
