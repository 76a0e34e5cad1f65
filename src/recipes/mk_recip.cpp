// MK_RECIP and GETRFNAME: Recipes, "Create New".
//
//   row 24:      Filename: [SOUPS   ]
//                ^ column 5 ^ column 16, 8 positions
#include "recipes/mk_recip.h"

#include <array>
#include <cctype>

#include "core/fill_names.h"
#include "console/field.h"
#include "console/keys.h"
#include "data/recipe_create.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "MK_RECIP";
constexpr int kFormattedDiskAlert = 13;
constexpr int kFileExistsAlert = 14;
constexpr int kReadyAlert = 15;

constexpr int kNameRow = 24;
constexpr int kNameCol = 5;
// A letter, then seven letters or digits, all upper case.
constexpr std::string_view kNamePicture = "@! ANNNNNNN";

std::string Trim(const std::string& text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return "";
  const std::size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool IsLetter(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsLetterOrDigit(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The field's template keeps each position to its kind, but blanks can be
// left between typed characters and deleting shifts a digit into the first
// position; the whole name is checked once more when the field is left.
bool IsRecipeFileName(const std::string& trimmed) {
  if (trimmed.empty()) return true;  // nothing typed: no file
  if (!IsLetter(trimmed[0])) return false;
  for (char c : trimmed) {
    if (!IsLetterOrDigit(c)) return false;
  }
  return true;
}

// Step 1: false when the user chose to go back to the main menu.
bool FormattedDiskReady(Session& s) {
  namespace key = console::key;
  return ChooseWithAlert(s, kFormattedDiskAlert, {key::kEnter, key::kEsc}) == key::kEnter;
}

// Every way out of MK_RECIP: no current recipe file.
int NoRecipeFile(Session& s, int result) {
  s.g.RFILE.clear();
  FILL_NAMES(s, 1);
  return result;
}

}  // namespace

std::string GETRFNAME(Session& s) {
  BLANKLINE(s);
  s.con.SetCursorOn(true);
  std::string name;  // empty: the field takes the template's 8 positions
  console::FieldSpec field = console::TextField(kNameRow, kNameCol, name, std::string(kNamePicture));
  field.label = "Filename: ";
  field.valid = [&] {
    if (IsRecipeFileName(Trim(name))) return true;
    s.con.Beep();
    return false;
  };
  (void)console::READ(s.con, {field});
  s.con.SetCursorOn(false);
  std::string value = Trim(name);
  if (value.empty()) return "NONE";
  for (char& c : value) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return value;
}

int MK_RECIP(Session& s) {
  if (!s.g.HARD_DRV && !FormattedDiskReady(s)) return NoRecipeFile(s, 0);

  s.g.RFILE = GETRFNAME(s);
  FILL_NAMES(s, 1);
  if (IsNoRecipeFile(s.g.RFILE)) return NoRecipeFile(s, 0);

  struct Part {
    const std::string& path;
    const std::string& name;
  };
  const std::array<Part, 3> parts = {{
      {s.g.FN[recipe_file::kTableSlot], s.g.FILE_NAME[recipe_file::kTableSlot]},
      {s.g.FN[recipe_file::kMemoSlot], s.g.FILE_NAME[recipe_file::kMemoSlot]},
      {s.g.NX[recipe_file::kIndexSlot], s.g.FILE_NAMTX[recipe_file::kIndexSlot]},
  }};
  for (const Part& part : parts) {
    if (!s.fs.Exists(part.path)) continue;
    DO_ALERT(s, kFileExistsAlert, part.name);
    return NoRecipeFile(s, 0);
  }

  CreateRecipeFile(s, kProc);
  DO_ALERT(s, kReadyAlert);
  NoRecipeFile(s, 1);
  BLANKLINE(s);
  return 1;
}

}  // namespace pantrix
