// MPRN_REC, PRN_CON and PREC: printing recipes through the output device
// protocol (ui/output.h); the layouts are in mprn_rec.h.
#include "recipes/mprn_rec.h"

#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "calendar/date.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "console/picture.h"
#include "recipes/recipe_file.h"
#include "recipes/viewer.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
namespace key = console::key;

constexpr std::string_view kProc = "MPRN_REC";
constexpr int kWhatToPrintAlert = 7;
constexpr int kNoRoomAlert = 25;
constexpr std::string_view kAnyKey = "Press any key to continue.";

constexpr int kPrinterLastRow = 59;  // a page is ejected before row 60
constexpr int kScreenLastRow = 21;   // a screen pauses before row 22
constexpr int kContentsFirstRow = 3;
constexpr int kContentsNameCol = 17;
constexpr int kContinuedRecipeRow = 3;  // printer pages after the first
constexpr std::uint64_t kContentsBytesPerRecipe = 80;
constexpr std::uint64_t kRecipeFixedBytes = 770;

std::string Today() { return calendar::Dtoc(calendar::Date::Today()); }

// A recipe number field that already reads as "@Z 9999" shows it: blanks,
// then digits without a leading zero, in four columns (what a recipe file
// holds for 1 to 9999).
bool ShowsAsStored(std::string_view number) {
  if (number.size() != 4) return false;
  std::size_t i = number.find_first_not_of(' ');
  if (i == std::string_view::npos || number[i] == '0') return false;
  for (; i < number.size(); ++i)
    if (!console::IsDigit(number[i])) return false;
  return true;
}

// Goes down to `row`, the row after a piece's last line, writing nothing
// there: the line end that closes a piece on the printer and in a file.
int EndPiece(Printout& out, int row) {
  out.Say(row, 0, "");
  return row;
}

// "@ 0, 0" on the printer or in the file: a page break before the next
// piece, unless nothing was written on this page yet.
void NewPiece(Printout& out) {
  if (!out.to_screen()) out.Say(0, 0, "");
}

// The alert 7 key: Enter, C, A or T (upper case), or Esc.
int WhatToPrint(Session& s) {
  for (;;) {
    DO_ALERT(s, kWhatToPrintAlert);
    const int k = s.con.LASTKEY();
    const int letter = (k > 0 && k < 256) ? std::toupper(k) : k;
    if (letter == key::kEsc || letter == key::kEnter || letter == 'C' || letter == 'A' ||
        letter == 'T') {
      return letter;
    }
  }
}

void PrintAll(Session& s, Printout& out) {
  (void)PRN_CON(s, out);
  if (out.to_screen()) {
    if (s.con.LASTKEY() == key::kEsc) return;
    if (!out.ScreenPause()) return;
  }
  Check(s, kProc, s.db.GoTop());
  while (!s.db.Eof()) {
    NewPiece(out);
    const int row = PREC(s, out);
    if (out.to_screen()) {
      if (row == -1 || !out.ScreenPause()) return;
    }
    Check(s, kProc, s.db.Skip());
  }
}

void PrintTagged(Session& s, Printout& out) {
  while (!s.db.Eof()) {
    NewPiece(out);
    (void)PREC(s, out);  // an Esc in its pages cuts only this recipe short
    if (out.to_screen() && !out.ScreenPause()) return;
    Check(s, kProc, s.db.Skip());
  }
}

PrintoutSpec RecipeSpec(Session& s) {
  PrintoutSpec spec;
  spec.proc = std::string(kProc);
  spec.printer_message = "Sending file to printer.";
  spec.default_file = DefaultRecipeFileName(s);
  spec.finish_screen_prompt = false;  // each choice ends with its own prompt
  return spec;
}

}  // namespace

int PrintRecipeContents(Session& s, int device) {
  Printout out(s, device, RecipeSpec(s));
  if (out.Prepare() != Printout::Prepared::kReady) return -1;
  do {
    out.Start();
    (void)PRN_CON(s, out);
  } while (!out.Finish());
  return 1;
}

int PrintRecipeNumbers(Session& s, int device, const std::vector<std::uint32_t>& numbers) {
  Printout out(s, device, RecipeSpec(s));
  if (out.Prepare() != Printout::Prepared::kReady) return -1;
  do {
    out.Start();
    for (const std::uint32_t n : numbers) {
      Check(s, kProc, s.db.Goto(n));
      NewPiece(out);
      (void)PREC(s, out);
      if (out.to_screen() && !out.ScreenPause()) break;
    }
  } while (!out.Finish());
  return 1;
}

std::string DefaultRecipeFileName(Session& s) {
  for (int n = 1;; ++n) {
    const std::string name = "R" + std::to_string(n) + ".TXT";
    if (!s.fs.Exists(s.g.SYS_DRV + "\\" + name)) return name;
  }
}

int PRN_CON(Session& s, Printout& out) {
  int margin = 0;
  std::optional<console::SavedRegion> saved;
  if (out.to_printer()) {
    margin = 12;
  } else if (out.to_file()) {
    const std::uint64_t needed = std::uint64_t{s.db.LastRec()} * kContentsBytesPerRecipe;
    if (!EnoughSpace(s, s.g.DAT_DRV, needed)) {
      DO_ALERT(s, kNoRoomAlert);
      return 1;
    }
  } else {
    saved = s.con.SAVESCREEN();
    s.con.Clear();
  }

  int page = 1;
  TOP_HEAD(s, s.g.RFILE, page);
  int row = kContentsFirstRow;
  // A recipe's line: its number, then its name in capitals.
  const console::Picture number_picture = console::ParsePicture("@Z 9999");
  const auto say_number = [&](double number) {
    out.Say(row, margin, console::FormatNumber(number, number_picture, 4));
  };
  std::string upper;
  const auto say_name = [&](std::string_view name) {
    upper.assign(name);
    for (char& c : upper) c = console::UpperChar(c);
    out.Say(row, margin + kContentsNameCol, upper);
    ++row;
  };
  // After each line: a new page on the printer, a pause on the screen
  // (false when Esc ends the contents there).
  const auto page_rule = [&] {
    if (out.to_printer() && row > kPrinterLastRow) {
      out.Eject();
      TOP_HEAD(s, s.g.RFILE, ++page);
      row = kContentsFirstRow;
    } else if (out.to_screen() && row > kScreenLastRow) {
      if (!out.ScreenPause()) return false;
      TOP_HEAD(s, s.g.RFILE, page);
      row = kContentsFirstRow;
    }
    return true;
  };

  // The printer and a file take the recipes as the records' bytes are read
  // in order; the screen, whose pauses wait for keys, steps from record to
  // record (so does a table whose fields are not those of a recipe file,
  // and gets the field getters' errors).
  const xbase::RecordLayout layout(s.db.Fields());
  const int rnum_field = layout.Find(rf::RNUM);
  const int name_field = layout.Find(rf::NAME);
  if (!out.to_screen() && rnum_field >= 0 && name_field >= 0 && layout.field(rnum_field).type == 'N' &&
      layout.field(name_field).type == 'C') {
    // Each line in one piece: the number's four columns, blanks up to the
    // name's column, the name in capitals -- the bytes two writes at the
    // two columns would give.
    std::string line(kContentsNameCol + static_cast<std::size_t>(layout.field(name_field).len), ' ');
    Check(s, kProc, s.db.ScanInOrder([&](std::uint32_t, std::string_view record) {
      const std::string_view number = layout.Raw(record, rnum_field);
      if (ShowsAsStored(number)) {
        number.copy(line.data(), 4);
      } else {
        const std::string shown = console::FormatNumber(layout.Number(record, rnum_field), number_picture, 4);
        std::string_view(shown).copy(line.data(), 4);
      }
      char* to = line.data() + kContentsNameCol;
      for (const char c : layout.Raw(record, name_field)) *to++ = console::UpperChar(c);
      out.Say(row++, margin, line);
      (void)page_rule();
      return true;
    }));
  } else {
    Check(s, kProc, s.db.GoTop());
    while (!s.db.Eof()) {
      say_number(Check(s, kProc, s.db.GetNum(rf::RNUM)));
      say_name(Check(s, kProc, s.db.GetStr(rf::NAME)));
      Check(s, kProc, s.db.Skip());
      if (!page_rule()) return 1;
    }
  }

  if (!out.to_screen()) return EndPiece(out, row);
  ShowMessage(s, kAnyKey);
  s.con.INKEY(0);
  s.con.RESTSCREEN(*saved);
  return row;
}

int PREC(Session& s, Printout& out) {
  const std::string txt = Check(s, kProc, s.db.GetMemo(rf::TXT));
  console::MemoLineBlock lines;
  lines.Wrap(txt, kInstructionsWidth);
  int margin = 0;
  if (out.to_printer()) {
    margin = 6;
  } else if (out.to_file()) {
    const std::uint64_t needed = lines.size() * std::uint64_t{kInstructionsWidth} + kRecipeFixedBytes;
    if (!EnoughSpace(s, s.g.SYS_DRV, needed)) {
      DO_ALERT(s, kNoRoomAlert);
      return -1;
    }
  }

  int row = 0;
  if (out.to_file()) {
    out.Say(row, 0, "=====< RECIPE EXTRACTED FROM PANTRIX " + s.g.VERNO + " >=====");
    row += 2;
  }
  const int number = static_cast<int>(Check(s, kProc, s.db.GetNum(rf::RNUM)));
  const std::string header[] = {
      "       FILENAME: " + s.g.RFILE + std::string(15, ' ') + Today(),
      "  RECIPE NUMBER: " + std::to_string(number),
      "    RECIPE NAME: " + Check(s, kProc, s.db.GetStr(rf::NAME)),
      "KEY INGREDIENTS: " + Check(s, kProc, s.db.GetStr(rf::KING)),
      "         SOURCE: " + Check(s, kProc, s.db.GetStr(rf::SOURCE)),
  };
  for (const std::string& line : header) out.Say(row++, margin, line);
  ++row;

  for (std::size_t n = 0; n < lines.size(); ++n) {
    const std::string_view line = lines[n];
    if (out.to_printer() && row > kPrinterLastRow) {
      out.Eject();
      row = kContinuedRecipeRow;
    } else if (out.to_screen() && row > kScreenLastRow) {
      if (!out.ScreenPause()) return -1;
      row = 1;
    }
    out.Say(row++, margin, line);
  }
  if (!out.to_screen()) EndPiece(out, row);
  return row;
}

int MPRN_REC(Session& s) {
  const int device = WCH_DEV(s);
  if (device == 0) return -1;

  Printout out(s, device, RecipeSpec(s));
  if (out.Prepare() != Printout::Prepared::kReady) return -1;

  const int choice = WhatToPrint(s);
  if (choice == key::kEsc) return -1;

  if (choice == 'T') {
    Check(s, kProc, s.db.SetFilter("tag"));
    Check(s, kProc, s.db.GoTop());
    if (s.db.Eof()) {
      ShowMessage(s, "There are no TAGGED recipes.");
      s.con.INKEY(0);
      Check(s, kProc, s.db.SetFilter(""));
      BLANKLINE(s);
      return -1;
    }
  }

  do {
    out.Start();
    switch (choice) {
      case 'C': (void)PRN_CON(s, out); break;
      case 'A': PrintAll(s, out); break;
      case 'T':
        Check(s, kProc, s.db.GoTop());
        PrintTagged(s, out);
        break;
      default:
        (void)PREC(s, out);
        if (out.to_screen()) {
          ShowMessage(s, kAnyKey);
          s.con.INKEY(0);
        }
        break;
    }
  } while (!out.Finish());
  if (choice == 'T') Check(s, kProc, s.db.SetFilter(""));
  return 1;
}

}  // namespace pantrix
