// REC_EDIT: editing the highlighted field of the recipe on the viewer's
// screen.  The three header fields are entries at their screen places; the
// instructions are edited with the memo editor in the instructions window.
#include <string>

#include "console/field.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "recipes/recipe_file.h"
#include "recipes/stuf_num.h"
#include "recipes/viewer.h"
#include "ui/colors.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "xbase/dbt.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;

constexpr std::string_view kProc = "REC_EDIT";

struct HeaderField {
  int row;
  std::string_view name;
  std::string picture;
  std::string RecipeShow::*shown;
};

HeaderField HeaderFieldOf(int fld) {
  switch (fld) {
    case 1: return {7, rf::NAME, "@! " + std::string(40, 'X'), &RecipeShow::NAME};
    case 2: return {8, rf::KING, std::string(30, 'X'), &RecipeShow::KING};
    default: return {9, rf::SOURCE, std::string(40, 'X'), &RecipeShow::SOURCE};
  }
}

void EditHeader(Session& s, Viewer& v) {
  const HeaderField f = HeaderFieldOf(v.FLD);
  s.con.SetCursorOn(true);
  std::string value = Check(s, kProc, s.db.GetStr(f.name));
  const console::ReadResult read =
      console::READ(s.con, {console::TextField(f.row, 24, value, f.picture)});
  if (!read.escaped && read.updated) Check(s, kProc, s.db.ReplaceStr(f.name, value));
  v.SHOW.*f.shown = Check(s, kProc, s.db.GetStr(f.name));
  s.con.SetCursorOn(false);
}

void EditInstructions(Session& s, Viewer& v) {
  (void)rf::WarnRecipeDiskFull(s);
  ShowMessage(s, kInstructionsEditMessage);
  s.con.SetPos(11, 4);
  s.g.HTEST = 1;
  s.con.SetCursorOn(true);
  std::string cursor_line;
  s.con.SetKey(console::key::kF2, [&s, &cursor_line] { STUF_NUM(s, cursor_line); });
  const std::string normal = s.con.SETCOLOR(FLIP_COLOR(s, 2));

  console::MemoEditOptions options;
  options.rect = console::Rect{11, 4, 21, 76};
  options.editable = true;
  options.line_length = kInstructionsWidth;
  options.first_line = 1;
  options.max_length = xbase::MemoFile::kMaxMemoLength;
  options.cursor_line = &cursor_line;
  const std::string old_text = Check(s, kProc, s.db.GetMemo(rf::TXT));
  const std::string edited = console::MEMOEDIT(s.con, old_text, options);
  // Esc gives the old text back; an unchanged text is not written again, so
  // the memo file keeps its bytes.
  if (edited != old_text) Check(s, kProc, s.db.ReplaceStr(rf::TXT, edited));
  v.SHOW.TXT = edited;

  s.con.SETCOLOR(normal);
  s.con.SetCursorOn(false);
  s.g.HTEST = 2;
  s.con.SetKey(console::key::kF2, {});
  BLANKLINE(s);
}

}  // namespace

void REC_EDIT(Session& s, Viewer& v) {
  if (v.FLD == 4) {
    EditInstructions(s, v);
  } else {
    EditHeader(s, v);
  }
}

}  // namespace pantrix
