// FIND_TEXT and DSPL_FIND: searching the open recipe file and listing what
// was found.
//
//   FIND_TEXT screen               DSPL_FIND screen
//   rows 1-9   explanation         box rows 1-23, columns 0-50, the list in
//   rows 11-14 the four fields     rows 2-22, columns 2-48; the count and the
//   row 16     progress            hints at column 52
#include "recipes/find_text.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string_view>

#include "console/field.h"
#include "console/pick_list.h"
#include "recipes/case_fold_finder.h"
#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/pickers.h"
#include "xbase/dbf.h"

namespace pantrix {
namespace {

namespace rf = recipe_file;
constexpr std::string_view kProc = "FIND_TEXT";
constexpr int kNoMatchAlert = 30;
constexpr int kProgressRow = 16;
constexpr int kProgressCol = 41;
// The progress number is drawn at most this often: a person can read it,
// and a fast scan is not slowed by drawing.
constexpr auto kProgressInterval = std::chrono::milliseconds(100);
// SearchRecipes tells its progress every this many recipes (the clock is
// looked at no more often).
constexpr std::uint32_t kProgressEvery = 64;

constexpr std::string_view kExplanation[] = {
    "Searches are NOT case specific. You do NOT have to fill in all",
    "of the boxes with information. Simply fill in those areas you",
    "want PANTRIX to search in. Searching for information in the",
    "recipe header will take less time than searching for information",
    "in the instructions portion. The more recipes there are in your",
    "file, the longer it will take to complete ANY search.",
};

std::string Trim(std::string_view t) {
  const std::size_t first = t.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  const std::size_t last = t.find_last_not_of(' ');
  return std::string(t.substr(first, last - first + 1));
}

void UpperInPlace(std::string& text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
}

// The index of a field of the recipe file in its record layout.
int IndexOf(Session& s, const xbase::RecordLayout& layout, std::string_view name) {
  const int i = layout.Find(name);
  if (i < 0) ReportFatal(s, kProc, "field not found " + std::string(name));
  return i;
}

SearchTexts AskTexts(Session& s) {
  std::string name, king, source, txt;
  auto field = [](int row, const char* label, std::string& value, int width) {
    console::FieldSpec f = console::TextField(row, 1, value, "@! " + std::string(width, 'X'));
    f.label = label;
    return f;
  };
  s.con.SetCursorOn(true);
  (void)console::READ(s.con, {
                                 field(11, "     RECIPE NAME:", name, 40),
                                 field(12, "MAIN INGREDIENTS:", king, 30),
                                 field(13, "          SOURCE:", source, 40),
                                 field(14, "    INSTRUCTIONS:", txt, 58),
                             });
  s.con.SetCursorOn(false);
  SearchTexts texts{Trim(name), Trim(king), Trim(source), Trim(txt)};
  // The fields turn what is typed into capitals; a value that was already
  // there is not typed, so make sure.
  UpperInPlace(texts.name);
  UpperInPlace(texts.king);
  UpperInPlace(texts.source);
  UpperInPlace(texts.txt);
  return texts;
}

}  // namespace

bool SearchRecipes(Session& s, const SearchTexts& texts, std::vector<std::string>& findarry,
                   const std::function<void(int)>& progress) {
  const xbase::RecordLayout layout(s.db.Fields());
  struct HeaderSearch {
    CaseFoldFinder finder;
    int field;
  };
  const int rnum = IndexOf(s, layout, rf::RNUM);
  const int name = IndexOf(s, layout, rf::NAME);
  std::vector<HeaderSearch> header;
  if (!texts.name.empty()) header.push_back({CaseFoldFinder(texts.name), name});
  if (!texts.king.empty()) header.push_back({CaseFoldFinder(texts.king), IndexOf(s, layout, rf::KING)});
  if (!texts.source.empty()) header.push_back({CaseFoldFinder(texts.source), IndexOf(s, layout, rf::SOURCE)});
  // Instructions (kilobytes each) are searched in place with the same
  // folding.
  const CaseFoldFinder memo_finder(texts.txt);

  bool any = false;
  auto header_holds = [&](std::string_view record) {
    for (const HeaderSearch& h : header) {
      if (h.finder.In(layout.Raw(record, h.field))) return true;
    }
    return false;
  };
  // The slot from the record's bytes: its number as GetNum reads it, the
  // name as stored.
  auto found = [&](std::uint32_t r, std::string_view record) {
    const int number = static_cast<int>(layout.Number(record, rnum));
    findarry[r - 1] = std::to_string(number) + " ";
    findarry[r - 1] += layout.Raw(record, name);
    any = true;
  };
  // Recipe k is record k: the scan goes through the records in order,
  // which is also the order of the index.
  const std::uint32_t last = std::min<std::uint32_t>(s.db.LastRec(), static_cast<std::uint32_t>(findarry.size()));
  if (texts.txt.empty()) {
    // The header fields alone: each block of records is searched as the
    // table reads it, one field at a time; the pointer does not move.
    std::vector<char> marks;
    Check(s, kProc, s.db.ScanBlocks([&](std::uint32_t first, std::uint32_t count, std::string_view block) {
      if (first > last) return false;
      if (progress) progress(static_cast<int>(first));
      const std::size_t rl = block.size() / count;
      const std::uint32_t n = std::min(count, last - first + 1);
      block = block.substr(0, n * rl);
      marks.assign(n, 0);
      for (const HeaderSearch& h : header) {
        h.finder.MarkRecords(block, rl, layout.offset(h.field), static_cast<std::size_t>(layout.field(h.field).len),
                             marks.data());
      }
      for (std::uint32_t k = 0; k < n; ++k) {
        if (marks[k] != 0) found(first + k, block.substr(k * rl, rl));
      }
      return true;
    }));
    return any;
  }
  for (std::uint32_t r = 1; r <= last; ++r) {
    Check(s, kProc, s.db.Goto(r));
    if (progress && r % kProgressEvery == 1) progress(static_cast<int>(r));
    // The memo is read only when its text is searched for.
    const std::string_view record = s.db.RecordBytes();
    if (header_holds(record) || memo_finder.In(Check(s, kProc, s.db.GetMemo(rf::TXT)))) {
      found(r, record);
    }
  }
  return any;
}

bool FIND_TEXT(Session& s, std::vector<std::string>& findarry) {
  const std::uint32_t current = s.db.Recno();
  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.Clear();
  for (int i = 0; i < 6; ++i) s.con.Say(1 + i, 1, kExplanation[i]);
  s.con.Say(8, 1, "If you want to abort this function, simply press [RETURN] at");
  s.con.Say(9, 1, "each of the prompts.");

  const SearchTexts texts = AskTexts(s);
  if (texts.empty()) {
    s.con.RESTSCREEN(saved);
    return false;
  }

  s.con.Say(kProgressRow, 1, "Please stand by ... searching recipe #: ");
  auto last_drawn = std::chrono::steady_clock::now() - kProgressInterval;
  const bool any = SearchRecipes(s, texts, findarry, [&](int number) {
    const auto now = std::chrono::steady_clock::now();
    if (now - last_drawn < kProgressInterval) return;
    last_drawn = now;
    s.con.Say(kProgressRow, kProgressCol, std::string(5, ' '));
    s.con.Say(kProgressRow, kProgressCol, std::to_string(number));
    s.con.Refresh();
  });

  s.con.RESTSCREEN(saved);
  Check(s, kProc, s.db.Goto(current));
  return any;
}

bool DSPL_FIND(Session& s, const std::vector<std::string>& findarry, int& wchl) {
  std::vector<std::string> matches;
  for (const std::string& slot : findarry) {
    std::string t = Trim(slot);
    if (!t.empty()) matches.push_back(std::move(t));
  }
  if (matches.empty()) {
    DO_ALERT(s, kNoMatchAlert);
    return false;
  }

  const console::SavedRegion saved = s.con.SAVESCREEN();
  s.con.Clear();
  s.con.Box(console::Rect{1, 0, 23, 50}, console::kDoubleFrame);
  auto say = [&](int row, std::string_view text) { s.con.Say(row, 52, text); };
  say(1, "There are " + std::to_string(matches.size()) + " recipes");
  say(2, "that contain the information");
  say(3, "you are searching for.");
  say(5, "Use the [UP-ARROW] and");
  say(6, "[DOWN-ARROW] keys to move");
  say(7, "the highlight bar to the");
  say(8, "file you want.");
  if (matches.size() >= 20) {
    say(10, "As you move through the");
    say(11, "selections, the window will");
    say(12, "scroll to show them all.");
    say(13, "Press [PAGE-DOWN] to move");
    say(14, "down a full window or press");
    say(15, "[PAGE-UP] to move up a full");
    say(16, "a full window.");
  }
  say(18, "Press [ENTER] to select a");
  say(19, "recipe to view. Press [ESC]");
  say(20, "to abort and go back to");
  say(21, "viewing recipes normally.");

  console::PickListOptions options;
  options.first_item = wchl;
  options.key_function = [&s](console::PickMode mode, int item, int row) {
    return MENUSELECT(s, static_cast<int>(mode), item, row);
  };
  const int chosen = console::ACHOICE(s.con, console::Rect{2, 2, 22, 48}, matches, options);
  if (chosen > 0) {
    const int number = std::atoi(matches[static_cast<std::size_t>(chosen - 1)].c_str());
    Check(s, "DSPL_FIND", s.db.Goto(static_cast<std::uint32_t>(number)));
    wchl = chosen;
  }
  s.con.RESTSCREEN(saved);
  return true;
}

}  // namespace pantrix
