// Alert boxes: a framed box centred on the screen with lines of text and a
// bottom prompt, closed by any key (ALERT_BOX), and the catalogue of the
// system's numbered alerts (DO_ALERT).  The caller reads the key that closed
// the box with s.con.LASTKEY(); alerts that offer choices do not check it.
#pragma once
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "console/screen.h"

namespace pantrix {

inline constexpr std::string_view kAnyKeyPrompt = "-<PRESS ANY KEY>-";
inline constexpr std::string_view kChooseOptionPrompt = "-<CHOOSE OPTION>-";

// Where an alert's parts go.  With n = lines + 2 and w = the longest of the
// prompt and the lines + 1, the inner area is top = (24 - n) / 2,
// left = (79 - w) / 2, bottom = top + n, right = left + w, computed with
// fractions; every position is the integer part of its value.
struct AlertLayout {
  std::vector<std::string> lines;  // the message cut at its carriage returns
  std::string prompt;
  console::Rect frame;             // full-block frame, (top-1, left-1)-(bottom+1, right+1)
  console::Rect inner;             // cleared area, (top, left)-(bottom, right)
  int first_line_row = 0;          // line i (0-based) is on first_line_row + i
  int line_col = 0;
  int prompt_row = 0;
  int prompt_col = 0;
};

// The layout of an alert with `message` (lines ended by carriage returns,
// code 13; a missing last one is added) and `prompt` (nullopt: the default
// "-<PRESS ANY KEY>-").  nullopt when nothing is to be shown: the message is
// empty or only blanks, it has more than 18 lines, or a line or the prompt
// is longer than 75 characters.
std::optional<AlertLayout> LayoutAlert(std::string_view message,
                                       std::optional<std::string_view> prompt = std::nullopt);

// ALERT_BOX(string, wds): shows the alert, waits for any key with a plain
// INKEY(0) (no assigned key procedures run), then restores the screen area,
// the colour setting and the cursor exactly.  Returns 0 after the key, or -1
// at once without showing anything when LayoutAlert gives nullopt (LASTKEY()
// then stays what it was).  Frame in FLIP_COLOR(1), inside in FLIP_COLOR(2)
// of that.  Unattended (Session::unattended) nothing is shown: the run
// ends (ProgramEnd, status 1) with the alert's lines joined by blanks.
int ALERT_BOX(Session& s, std::string_view string,
              std::optional<std::string_view> wds = std::nullopt);

// The message of alert `which` with its lines joined by carriage returns, and
// its prompt (nullopt: the default prompt).  `wfn` is the text some alerts
// insert (a file name or a path); ENKEY, SYS_DRV and DAT_DRV come from `g`.
// A number outside the catalogue gives an empty message (nothing shows).
// Every alert of the catalogue shows whatever it names: a file name, a path
// or SYS_DRV / DAT_DRV too long for its line (75 characters) is shown by its
// end after "...", the line then filling the 75 columns.
struct AlertText {
  std::string message;
  std::optional<std::string> prompt;
};
AlertText AlertMessage(const Globals& g, int which, std::string_view wfn = "");

// DO_ALERT(which, wfn): shows alert `which` with ALERT_BOX.
void DO_ALERT(Session& s, int which, std::string_view wfn = "");

// A choice: alert `which` shown again until it is closed by one of `keys`
// (key codes as LASTKEY() gives them: list both cases of a letter); returns
// that key.
int ChooseWithAlert(Session& s, int which, std::initializer_list<int> keys,
                    std::string_view wfn = "");

}  // namespace pantrix
