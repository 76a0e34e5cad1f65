// DO_ALERT: the catalogue of the system's numbered alerts.
//
// TO ADD AN ALERT: add its case below (lines in order, an empty text for an
// empty line, kChoose when the alert offers choices), add its number to the
// table of the DoAlert tests, and name the number at its caller.
#include <initializer_list>

#include "ui/alerts.h"

namespace pantrix {
namespace {

constexpr bool kChoose = true;

AlertText Lines(std::initializer_list<std::string> lines, bool choose = false) {
  AlertText a;
  for (const std::string& line : lines) a.message += line + '\r';
  if (choose) a.prompt = std::string(kChooseOptionPrompt);
  return a;
}

std::string Trim(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = t.find_last_not_of(' ');
  return std::string(t.substr(first, last - first + 1));
}

// A line that carries a path or a file name: before + insert + after.  An
// alert line holds 75 characters; a larger alert is not shown at all, and
// its caller would then act on the key typed before it (alert 28 would
// replace the file, alert 5 would ask again and again without waiting).
// Host paths can be much longer than DOS ones, so an insert too long for
// the line keeps its end (the file's own name) after "...".
std::string FitLine(std::string_view before, std::string_view insert, std::string_view after) {
  constexpr std::size_t kLineRoom = 75;
  constexpr std::string_view kCut = "...";
  std::string line(before);
  const std::size_t fixed = before.size() + after.size();
  if (fixed + insert.size() > kLineRoom && fixed + kCut.size() < kLineRoom) {
    const std::size_t keep = kLineRoom - fixed - kCut.size();
    line.append(kCut).append(insert.substr(insert.size() - keep));
  } else {
    line.append(insert);
  }
  return line.append(after);
}

// Alert 26: the memo editing keys.
AlertText MemoKeys() {
  const std::string up = "\x18", down = "\x19", left = "\x1B", right = "\x1A";
  return Lines({
      "     CTRL-E or " + up + " = Move up one line",
      "     CTRL-X or " + down + " = Move down one line",
      "     CTRL-S or " + left + " = Move left one character",
      "     CTRL-D or " + right + " = Move right one character",
      "CTRL-A or CTRL-" + left + " = Move left one word",
      "CTRL-F or CTRL-" + right + " = Move right one word",
      "            HOME = Beginning of current line",
      "             END = End of current line",
      "       CTRL-HOME = Beginning of current screen",
      "        CTRL-END = End of current screen",
      "            PgUp = Previous screen",
      "            PgDn = Next screen",
      "          CTRL-Y = Delete current line",
      "          CTRL-T = Delete word right",
      "          CTRL-B = Reform paragraph",
  });
}

}  // namespace

AlertText AlertMessage(const Globals& g, int which, std::string_view wfn_view) {
  const std::string wfn(wfn_view);
  const std::string& enkey = g.ENKEY;
  switch (which) {
    case 0: return Lines({FitLine("Unable to locate " + wfn + " on ", g.SYS_DRV, ".")});
    case 1: return Lines({FitLine("Unable to locate " + wfn + " on ", g.DAT_DRV, ".")});
    case 3: return Lines({"There is not enough room on the disk to add another record."});
    case 5:
      return Lines({"Please insert the recipe disk", FitLine("with file: ", wfn, ""),
                    FitLine("into drive: ", g.DAT_DRV, "."), "", "ESC = ABORT",
                    enkey + " = CONTINUE"});
    case 6: return Lines({"Printer is unavailable."});
    case 7:
      return Lines({"C = CONTENTS PAGE", "A = ALL", "T = TAGGED ONLY",
                    enkey + " = THIS RECIPE ONLY", "ESC = ABORT"},
                   kChoose);
    case 10:
      return Lines({FitLine("", wfn, ""), "already exists.  If you choose to continue",
                    "any data in it will be lost!", "", "  " + enkey + " = CONTINUE",
                    "  ESC = ABORT"},
                   kChoose);
    case 12: return Lines({FitLine("Drive/Path :", wfn, ""), "is not a valid drive/path name."});
    case 13:
      return Lines({"You must have a FORMATTED disk", "in drive: " + g.DAT_DRV.substr(0, 1), "",
                    "  " + enkey + " = CONTINUE ", "  ESC = RETURN TO MAIN MENU "},
                   kChoose);
    case 14: return Lines({FitLine("FILE: ", wfn, ""), "already exists!"});
    case 15: return Lines({"New recipe file ready to use."});
    case 16: return Lines({"Unable to make new recipe file."});
    case 17: return Lines({"Your recipe disk is getting DANGEROUSLY full!"});
    case 18:
      return Lines({"You may not edit the item numbers.  PANTRIX assigns",
                    "these numbers automatically.  To move the item to",
                    "another category, delete the item, and re-enter it",
                    "under the desired category."});
    case 19:
      return Lines({" !!! WARNING !!!", "All your old menu records will be deleted.", "",
                    enkey + " = CONTINUE", "ESC = ABORT"},
                   kChoose);
    case 20:
      return Lines({" !!! WARNING !!!", "All items on your old shopping", "list will be deleted.", "",
                    enkey + " = CONTINUE", "ESC = ABORT"},
                   kChoose);
    case 21:
      return Lines({"ESC = ABORT", enkey + " = THIS RECIPE ONLY", "  A = ALL MENU RECORDS",
                    "  B = BETWEEN TWO DATES ONLY"},
                   kChoose);
    case 22: return Lines({"There is no recipe file for this menu entry."});
    case 23: return Lines({"There are no recipe files on", FitLine("drive/path: ", g.DAT_DRV, "")});
    case 24:
      return Lines({"Print the recipe to:", "", "    P = PRINTER", "    F = FILE", "    S = SCREEN",
                    "  ESC = ABORT"},
                   kChoose);
    case 25: return Lines({"There is not enough room on your disk", "for the operation you requested."});
    case 26: return MemoKeys();
    case 27:
      return Lines({"  A = ALL MENU RECORDS", "  B = BETWEEN TWO DATES ONLY", "ESC = ABORT"}, kChoose);
    case 28:
      return Lines({FitLine("FILE: ", Trim(wfn), ","), "already exists. Do you want to:", "",
                    "    [ESC] = ABORT", "        O = OVERWRITE", "        N = NEW FILENAME"},
                   kChoose);
    case 30:
      return Lines({"There are no recipes that match", "the information you searched for."});
    default: return AlertText{};
  }
}

void DO_ALERT(Session& s, int which, std::string_view wfn) {
  const AlertText alert = AlertMessage(s.g, which, wfn);
  if (alert.prompt) {
    ALERT_BOX(s, alert.message, *alert.prompt);
  } else {
    ALERT_BOX(s, alert.message);
  }
}

int ChooseWithAlert(Session& s, int which, std::initializer_list<int> keys, std::string_view wfn) {
  for (;;) {
    DO_ALERT(s, which, wfn);
    const int key = s.con.LASTKEY();
    for (int k : keys) {
      if (key == k) return key;
    }
  }
}

}  // namespace pantrix
