// MESS_CENT, ShowMessage, FlashMessage, NoticeWait and BLANKLINE: the centred
// message row.
#include "ui/messages.h"
#include "ui/screen_say.h"

namespace pantrix {

std::string MESS_CENT(std::string_view tx, int line_len) {
  const int len = static_cast<int>(tx.size());
  // An odd gap leaves its extra blank on the right: 5 characters in 80 give 37 before and 38
  // after. Text of line_len or more comes back uncut.
  const int before = len < line_len ? (line_len - len) / 2 : 0;
  const int after = len < line_len ? line_len - len - before : 0;
  std::string out(static_cast<std::size_t>(before), ' ');
  out.append(tx);
  out.append(static_cast<std::size_t>(after), ' ');
  return out;
}

void ShowMessage(Session& s, std::string_view text) {
  // Blank text, as BLANKLINE sends, clears the row without adding a line to the unattended
  // messages.
  if (s.unattended != nullptr && s.unattended->messages != nullptr &&
      text.find_first_not_of(' ') != std::string_view::npos) {
    s.unattended->messages->append(text).append("\n");
  }
  ScreenSay(s, kMessageRow, 0, MESS_CENT(text, 80));
}

void BLANKLINE(Session& s) { ShowMessage(s, " "); }

void NoticeWait(Session& s, double seconds) {
  // INKEY has already taken the key, so it is put back for the next read.
  if (s.con.INKEY(seconds) != 0) s.con.UngetKey(s.con.LastKeyEvent());
}

void FlashMessage(Session& s, std::string_view text, double seconds) {
  ShowMessage(s, text);
  NoticeWait(s, seconds);
  BLANKLINE(s);
}

}  // namespace pantrix
