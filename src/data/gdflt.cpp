/*
 * Runs a dialog of five screens that edits the settings in the session's globals in place and
 * undoes them on an abort. Choose draws a key menu and returns the key, AskPath loops on an entry
 * field until the directory exists, and GDFLT calls the screens in order. Because the screens
 * write their answers straight into s.g, GDFLT copies the old values first. Rows 22 to 24 hold a
 * status block that is updated piecemeal while the rows above are redrawn.
 */
#include "data/gdflt.h"

#include <cctype>

#include "console/field.h"
#include "console/keys.h"
#include "core/fill_names.h"
#include "data/key_screen.h"
#include "data/sysparm.h"
#include "ui/alerts.h"
#include "ui/colors.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "GDFLT";
constexpr int kTextCol = 2;
constexpr int kChoiceCol = 10;
constexpr int kStatusCol = 1;
constexpr int kStatusValueCol = 27;
constexpr int kHardDiskRow = 22;
constexpr int kDataRow = 23;
constexpr int kSystemRow = 24;
constexpr int kPathWidth = 45;
// Capitals, a letter first; 45 columns on the screen.  A value longer than
// the field (a deep current directory taken over at start-up, or an answer
// the rules made longer) scrolls in those columns and is kept whole.
const std::string kPathPicture =
    "@!S" + std::to_string(kPathWidth) + " A" + std::string(kPathWidth - 1, 'X');

// The settings as they were on entry, for an abort.
struct Saved {
  bool hard_drv;
  std::string dat_drv, sys_drv, menucolor, color;
};

// "No " is padded to three characters so that it covers a "Yes" already on the row.
void ShowHardDisk(Session& s) { s.con.Say(kHardDiskRow, kStatusValueCol, s.g.HARD_DRV ? "Yes" : "No "); }

void ShowStatus(Session& s) {
  s.con.Say(kHardDiskRow, kStatusCol, "              HARD DISK =");
  s.con.Say(kDataRow, kStatusCol, "        DATA DRIVE/PATH =");
  s.con.Say(kSystemRow, kStatusCol, "SYSTEM FILES DRIVE/PATH =");
  ShowHardDisk(s);
  s.con.Say(kDataRow, kStatusValueCol, s.g.DAT_DRV);
  s.con.Say(kSystemRow, kStatusValueCol, s.g.SYS_DRV);
}

// Restores only the storage flag and the two directories; an abort after a colour change must put
// the colours back itself.
void PutBack(Session& s, const Saved& old) {
  s.g.HARD_DRV = old.hard_drv;
  s.g.DAT_DRV = old.dat_drv;
  s.g.SYS_DRV = old.sys_drv;
}

// A screen of choices: texts at column 2 from `text_row`, the choices at
// column 10 from `choice_row`, and the keys it takes.  Screens 1 and 5 clear
// the whole screen and draw the status block; screen 4 clears rows 0 to 21.
struct ChoiceScreen {
  bool with_status;
  int text_row;
  std::initializer_list<std::string_view> texts;
  int choice_row;
  std::initializer_list<std::string_view> choices;
  std::initializer_list<int> keys;
};

// Shows the screen; returns the key chosen (a letter in upper case).
int Choose(Session& s, const ChoiceScreen& c) {
  // A full clear wipes the status block too, so it is drawn again; the other branch stops at row
  // 21 and leaves it standing.
  if (c.with_status) {
    s.con.Clear();
    ShowStatus(s);
  } else {
    s.con.ClearRect({0, 0, 21, 79});
  }
  SayLines(s, c.text_row, kTextCol, c.texts);
  SayLines(s, c.choice_row, kChoiceCol, c.choices);
  return WaitForOneOf(s, c.keys);
}

// Screen 1: false after Esc.
bool RecipeStorage(Session& s) {
  const std::string enter = "  " + s.g.ENKEY + " = KEEP CURRENT SETTING";
  const int key = Choose(
      s, {true, 4,
          {"You must tell PANTRIX where you will be storing your recipe files.",
           "If you are going to store your recipe files on floppies, press [F],",
           "even if you have a hard disk.  If you want to store your recipe files",
           "on your hard disk, press [H]."},
          9,
          {"  [F] = STORE RECIPES ON FLOPPIES", "  [H] = STORE RECIPES ON HARD DISK", enter,
           "[ESC] = ABORT"},
          {'F', 'H', console::key::kEnter, console::key::kEsc}});
  switch (key) {
    case 'F': s.g.HARD_DRV = false; break;
    case 'H': s.g.HARD_DRV = true; break;
    case console::key::kEsc: return false;
    default: break;
  }
  // The path screens clear only down to row 21, so the new answer has to be written into row 22
  // here.
  ShowHardDisk(s);
  return true;
}

// Screens 2 and 3.
struct PathScreen {
  std::string_view first_line;
  bool system;  // screen 3: two more text rows, the system directory
  std::string_view prompt;
  int status_row;
};

// Writes dir only once an answer has passed, so the caller's setting never holds a rejected path.
// The loop has no abort: Esc in the field just leaves the earlier text, which is tested like any
// answer.
void AskPath(Session& s, const PathScreen& p, std::string& dir) {
  s.con.ClearRect({0, 0, 21, 79});
  // Screen 3's extra lines take rows 4 and 5 and push the rest down, so its entry field lands on
  // row 15 + 2 = 17.
  const int shift = p.system ? 2 : 0;
  s.con.Say(2, kTextCol, p.first_line);
  s.con.Say(3, kTextCol, "are located.  This must be an existing, legal, MS-DOS path name.");
  if (p.system) {
    SayLines(s, 4, kTextCol,
          {"(You may put recipe files and the system files in the same disk areas",
           "if you are using a hard disk drive.)"});
  }
  s.con.Say(4 + shift, kTextCol, "for example:");
  SayLines(s, 6 + shift, kChoiceCol,
        {"A:\\               The root directory of the A drive",
         "B:\\PANTRIX        The PANTRIX directory on drive B",
         "C:\\UTIL\\PANTRIX   The PANTRIX directory, in the UTIL directory",
         "                       on your hard disk."});
  SayLines(s, 11 + shift, kTextCol,
        {"PANTRIX will check to see if the information you typed is a legal",
         "MS-DOS drive/path designation.  If it is not, you will be re-prompted",
         "for the information."});
  s.con.Say(17 + shift, kChoiceCol, s.g.ENKEY + " = KEEP CURRENT SETTING");

  std::string answer = dir;
  for (;;) {
    // Blanks give room to type past a short value: C:\FOOD has 7 characters and gets 38 more. A
    // longer value is not cut.
    if (answer.size() < kPathWidth) answer.resize(kPathWidth, ' ');
    s.con.SetCursorOn(true);
    console::FieldSpec field = console::TextField(15 + shift, 3, answer, kPathPicture);
    field.label = std::string(p.prompt);
    (void)console::READ(s.con, {field});
    s.con.SetCursorOn(false);
    answer = NormalisePath(answer);
    // An empty answer is refused without asking ISDIR. After a refusal the normalised text stays
    // in answer and pre-fills the next round.
    if (!answer.empty() && s.fs.ISDIR(answer)) break;
    DO_ALERT(s, 12, answer);
  }
  if (answer.ends_with('\\')) answer.pop_back();
  dir = answer;
  // Blanks columns 27 to 78 first, or the tail of a longer old path would show after a shorter
  // one.
  s.con.Say(p.status_row, kStatusValueCol, std::string(52, ' '));
  s.con.Say(p.status_row, kStatusValueCol, dir);
}

// Screen 4: false after Esc.
bool Colours(Session& s) {
  const std::string press = "press " + s.g.ENKEY + " to keep the current screen colors.";
  const std::string enter = "  " + s.g.ENKEY + " = KEEP CURRENT COLORS";
  const int key = Choose(
      s, {false, 2,
          {"If you want to change the default screen colors, press [C], otherwise", press}, 5,
          {"  [C] = CHANGE SCREEN COLORS", enter, "[ESC] = ABORT"},
          {'C', console::key::kEnter, console::key::kEsc}});
  // Only C changes colours and only Esc aborts, so an abort from this screen has no colours to
  // undo.
  if (key == 'C') {
    s.g.MENUCOLOR = DO_COL(s);
    s.con.SETCOLOR(s.g.MENUCOLOR);
  }
  return key != console::key::kEsc;
}

// Screen 5: false after Esc.
bool Saving(Session& s) {
  const std::string press = "only for this session, press " + s.g.ENKEY + ".";
  const std::string enter = "  " + s.g.ENKEY + " = EXIT USE NEW SETTINGS WITHOUT SAVING DEFAULTS";
  const int key = Choose(
      s, {true, 2,
          {"If you want to save these defaults so that they will be available",
           "the next time you use PANTRIX, press [S].  If you want to use them", press},
          6, {"  [S] = SAVE DEFAULTS", enter, "[ESC] = ABORT AND USE OLD SETTINGS"},
          {'S', console::key::kEnter, console::key::kEsc}});
  if (key == 'S') SaveDefaults(s, kProc);
  return key != console::key::kEsc;
}

}  // namespace

std::string NormalisePath(std::string_view answer) {
  const std::size_t first = answer.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = answer.find_last_not_of(' ');
  std::string p(answer.substr(first, last - first + 1));
  // The cast matters because toupper is undefined for negative values other than EOF, which a char
  // above 127 can be.
  for (char& c : p) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (p.size() == 1) p += ":\\";
  if (p.size() == 2) p += "\\";
  if (p.size() >= 2 && p.find(':') != 1) p.insert(1, ":");
  if (p.size() >= 3 && p.find('\\') != 2) p.insert(2, "\\");
  if (p.size() > 3 && p.ends_with('\\')) p.pop_back();
  return p;
}

int GDFLT(Session& s) {
  const Saved old{s.g.HARD_DRV, s.g.DAT_DRV, s.g.SYS_DRV, s.g.MENUCOLOR, s.con.SETCOLOR()};
  if (!RecipeStorage(s)) return 0;
  AskPath(s, {"You must tell PANTRIX the drive and path where your recipe files", false,
              "RECIPE DRIVE/PATH: ", kDataRow},
          s.g.DAT_DRV);
  AskPath(s, {"You must tell PANTRIX the drive and path where your system files", true,
              "SYSTEM DRIVE/PATH: ", kSystemRow},
          s.g.SYS_DRV);
  if (!Colours(s)) {
    PutBack(s, old);
    return 0;
  }
  if (!Saving(s)) {
    PutBack(s, old);
    s.g.MENUCOLOR = old.menucolor;
    s.con.SETCOLOR(old.color);
    return 0;
  }
  // Reached only after S or Enter, when SYS_DRV is final; an abort returns earlier and leaves the
  // file names matching the restored directories.
  FILL_NAMES(s, 0);
  return 0;
}

}  // namespace pantrix
