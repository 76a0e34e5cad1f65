// A table browse over the current work area: the DBEDIT source that moves
// the area's record pointer (index order, hidden deleted records), and
// columns that show one field under a display picture.  Every editor of the
// system tables runs its browse through these.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/browse.h"
#include "core/session.h"

namespace pantrix {

// The rows of the area current when the browse runs, in its order.  A
// failed table operation goes to the error report as one of `proc`.
class AreaBrowseSource final : public console::BrowseSource {
 public:
  AreaBrowseSource(Session& s, std::string proc) : s_(s), proc_(std::move(proc)) {}
  void GoTop() override;
  void GoBottom() override;
  long Skip(long n) override;
  bool AtEof() override;
  bool Empty() override;
  std::uint64_t Position() override;

 private:
  Session& s_;
  std::string proc_;
};

// A column showing `field` of the current record under `picture` (numbers,
// logicals, dates and text; "" shows the value's own form).  The width is that of
// the formatted cell.
console::BrowseColumn PictureColumn(Session& s, std::string proc, std::string field,
                                    std::string picture, std::string heading);

// The system editors' browse of the current work area: a double-line box
// on `box`, the rows in `window` (headings included) under a double line
// (character 205), the columns one blank apart, `handler` the key function
// (mode, column), the highlight first on `first_column`.  Returns when the
// handler closes the browse; the area stays open.
void BrowseInBox(Session& s, const std::string& proc, console::Rect box, console::Rect window,
                 std::vector<console::BrowseColumn> columns, const console::BrowseKeyFunction& handler,
                 int first_column = 1);

// The editors' answer for a move past either end of the list: after Up in
// mode 1 "Top of file.", after Down in mode 2 "Bottom of file.", each on
// row 24 for up to `seconds` or until a key; then the browse goes on.
int AtEndOfList(Session& s, int ed_mode, double seconds);

// For a browse whose highlight stays on one column: on any other column
// the arrow keys that bring it back are queued (Right from a column before
// it, Left from one after) and the answer is false, for a redraw; true on
// `column` itself.
bool HoldColumn(Session& s, int ed_field, int column);

// The editors' P: asks for the device (WCH_DEV; Esc prints nothing), runs
// `printout` with it, and puts the record pointer back where it was.  The
// browse then goes on without a redraw.
int PrintFromBrowse(Session& s, std::string_view proc, const std::function<int(Session&, int)>& printout);

// The close of an editor that browsed its table with SET DELETED on and
// marked deletions in DELFLAG: SET DELETED goes back off; when DELFLAG is 1
// `standby` is shown on row 24, `pack` runs (it puts the current area's
// table packed in place, with whatever goes with it, in one commit) and
// DELFLAG goes back to 0; then the current work area is closed.
void CloseAfterDeletes(Session& s, std::string_view standby, const std::function<void()>& pack);

}  // namespace pantrix
