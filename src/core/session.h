// Session: everything one run of the program shares — the console, the
// file system (DOS paths), the six work areas, and the global variables
// every procedure reads and sets.  Passed explicitly to every procedure;
// there are no C++ globals.  Tests build one over a headless console and a
// temporary directory.
#pragma once
#include <string>

#include "core/one_based.h"
#include "console/console.h"
#include "xbase/dos_fs.h"
#include "xbase/work_area.h"

namespace pantrix {

// The global variables of the system, with their start values.
struct Globals {
  // The Enter-key glyph (a left arrow, a line, a lower-right corner).
  std::string ENKEY = "\x11\xC4\xD9";
  OneBased<std::string, 6> FILE_NAME = Make6("AISLE.DBF", "MASSHOP.DBF", "USRSHOP.DBF", "MENU.DBF", "", "");
  OneBased<std::string, 6> FILE_NAMTX = Make6("ASLE.NTX", "CATEG.NTX", "ITEMNO.NTX", "UITEM.NTX", "MDATE.NTX", "");
  OneBased<std::string, 6> FN;  // full paths of the tables (FILL_NAMES)
  OneBased<std::string, 6> NX;  // full paths of the indexes (FILL_NAMES)
  std::string MSG_LINE = std::string(80, '\xC4');
  // The version the opening screen and printed recipes show, and
  // `pantrix --version` prints: the build's own (the project's VERSION).
  std::string VERNO = PANTRIX_VERSION;
  std::string DAT_DRV;  // recipe directory, e.g. C:\FOOD (never a trailing backslash)
  std::string SYS_DRV;  // system directory
  bool HARD_DRV = false;  // recipes on a hard disk (false: floppies)
  std::string MENUCOLOR = "W+/N,N/W,,,W/N";
  std::string RFILE = "NONE";  // base name of the current recipe file
  std::string SYS_COLOR;       // the colour setting in force at start-up
  int DELFLAG = 0;
  OneBased<bool, 6> TFILE;     // table k installed during this run
  int HTEST = 0;               // which help text the recipe help shows
  // The four saved defaults, as restored from / saved to sysparm.mem.
  std::string QWERT1, QWERT2, QWERT3;
  bool QWERT4 = false;

 private:
  static OneBased<std::string, 6> Make6(const char* a, const char* b, const char* c,
                                        const char* d, const char* e, const char* f) {
    OneBased<std::string, 6> r;
    r[1] = a; r[2] = b; r[3] = c; r[4] = d; r[5] = e; r[6] = f;
    return r;
  }
};

// A run with no one at the keys: a command of the command line (pantrix
// COMMAND).  The features run as they do on the screen, except where a
// person would be asked something: a printout for a file goes into
// `printout` without the file-name window, and a table another running
// copy holds is waited for up to `lock_wait` seconds (then the run ends
// with the report line) instead of the Retry question.  When `messages` is
// set, every message shown on the message row is added to it as a line.
struct Unattended {
  std::string* printout = nullptr;  // the bytes a file printout would get
  std::string* messages = nullptr;  // the message row's texts, CP437
  double lock_wait = 5;             // seconds
  double lock_waited = 0;           // seconds waited so far in this run
};

struct Session {
  console::Console& con;
  // The system's DOS paths (C:\FOOD\AISLE.DBF) on the host, with the DOS
  // queries (ISDIR, CURDRV, CURDIR, FILE, ERASE, DISKSPACE).
  xbase::DosFileSystem& fs;
  xbase::Workspace& db;    // work areas 1 to 6
  Globals g;
  Unattended* unattended = nullptr;  // set only by the command line
};

}  // namespace pantrix
