// PICK_DIR: the full-screen file picker.
//
//   col 1        col 14  col 17 / col 20
//   ╔════════════╗  There are N recipe files.            row 1
//   ║TITLE       ║                                       row 2
//   ╟────────────╢  Use the [UP-ARROW] and ...           row 3
//   ║  NAME      ║  ... help texts ...
//   ║  (list in rows 4-22, columns 4-11)
//   ╚════════════╝                                       row 23
#include <algorithm>
#include <cctype>
#include <span>
#include <vector>

#include "console/pick_list.h"
#include "ui/pickers.h"
#include "ui/screen_say.h"

namespace pantrix {
namespace {

constexpr int kListRows = 19;  // rows 4 to 22

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// DOS wildcard match of a whole name: '*' any run, '?' any one character,
// letters without regard to case.
bool WildMatch(std::string_view mask, std::string_view name) {
  std::size_t m = 0, n = 0, star = std::string_view::npos, resume = 0;
  while (n < name.size()) {
    if (m < mask.size() && (mask[m] == '?' || Upper(mask[m]) == Upper(name[n]))) {
      ++m, ++n;
    } else if (m < mask.size() && mask[m] == '*') {
      star = m++;
      resume = n;
    } else if (star != std::string_view::npos) {
      m = star + 1;
      n = ++resume;
    } else {
      return false;
    }
  }
  while (m < mask.size() && mask[m] == '*') ++m;
  return m == mask.size();
}

// The names of the files of `dir` matching one of `masks`, sorted: the
// base name (cut at the last '.', in upper case as DOS lists them) for the
// first mask, the whole name (upper case) for the others.
std::vector<std::string> MatchingNames(Session& s, std::span<const std::string_view> masks, std::string_view dir) {
  std::vector<std::string> names;
  // The files are those of dir + "\" + mask: a directory value that is a
  // drive alone (C:) means the drive's root, where a bare "C:" would be the
  // current directory.
  const std::string folder = std::string(dir) + "\\";
  const xbase::Result<std::vector<std::string>> listed = s.fs.List(folder);
  if (!listed.ok()) return names;  // a directory that cannot be read has no files to offer
  for (const std::string& entry : listed.value()) {
    std::size_t which = 0;
    while (which < masks.size() && !WildMatch(masks[which], entry)) ++which;
    if (which == masks.size()) continue;
    if (s.fs.IsDirectory(folder + entry)) continue;
    std::string name = which == 0 ? entry.substr(0, entry.rfind('.')) : entry;
    std::transform(name.begin(), name.end(), name.begin(), Upper);
    names.push_back(std::move(name));
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::string CountLine(std::string_view title, std::size_t count) {
  std::string_view kind;
  if (title == "RECIPE FILES") kind = "recipe file";
  else if (title == " TEXT FILES ") kind = "text file";
  else return "";
  if (count == 1) return "There is 1 " + std::string(kind) + ".";
  return "There are " + std::to_string(count) + " " + std::string(kind) + "s.";
}

void DrawHelp(Session& s, bool paged) {
  ScreenSay(s, 3, 17, "Use the [UP-ARROW] and [DOWN-ARROW] keys to move");
  ScreenSay(s, 4, 17, "the highlight bar to the file you want.");
  int first = 0, second = 0;
  if (paged) {
    ScreenSay(s, 5, 17, "As you move through the selections, the window");
    ScreenSay(s, 6, 17, "will scroll to show all the file names.");
    ScreenSay(s, 8, 17, "Press [PAGE-DOWN] to move down a full window.");
    ScreenSay(s, 9, 17, "Press [PAGE-UP] to move up a full window.");
    ScreenSay(s, 18, 20, " [PAGE-DOWN] = move down a full window");
    ScreenSay(s, 19, 20, "   [PAGE-UP] = move up a full window");
    first = 6;
    second = 3;
  }
  ScreenSay(s, 5 + first, 17, "Press the [ENTER] key to select the file.");
  ScreenSay(s, 7 + first, 17, "To abort without selecting any file press [ESC].");
  ScreenSay(s, 15, 20, "  [UP-ARROW] = move the highlight bar up one");
  ScreenSay(s, 16, 20, "[DOWN-ARROW] = move the highlight bar down one");
  ScreenSay(s, 18 + second, 20, "     [ENTER] = select file name");
  ScreenSay(s, 19 + second, 20, "       [ESC] = abort without choosing a file");
}

}  // namespace

std::string PICK_DIR(Session& s, std::string_view skeleton, std::string_view ser_drv,
                     std::string_view ttl_str) {
  return PICK_DIR(s, std::span<const std::string_view>(&skeleton, 1), ser_drv, ttl_str);
}

std::string PICK_DIR(Session& s, std::span<const std::string_view> skeletons, std::string_view ser_drv,
                     std::string_view ttl_str) {
  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.Clear();
  const std::vector<std::string> names = MatchingNames(s, skeletons, ser_drv);
  if (names.empty()) return "";

  s.con.screen().Box(console::Rect{1, 1, 23, 14}, console::kDoubleFrame, s.con.colors().standard);
  ScreenSay(s, 2, 2, ttl_str);
  ScreenSay(s, 3, 1, "\xC7" + std::string(12, '\xC4') + "\xB6");
  ScreenSay(s, 1, 17, CountLine(ttl_str, names.size()));
  DrawHelp(s, names.size() > kListRows);

  // Names with their extension may need the box's whole width.
  const bool wide = std::any_of(names.begin(), names.end(), [](const std::string& n) { return n.size() > 8; });
  const int chosen = console::ACHOICE(s.con, wide ? console::Rect{4, 2, 22, 13} : console::Rect{4, 4, 22, 11}, names);
  s.con.RESTSCREEN(saved);
  if (chosen == 0) return "NONE";
  return names[static_cast<std::size_t>(chosen - 1)];
}

}  // namespace pantrix
