/*
 * Runs the item picker inside a real memo editor on a scripted keyboard and checks the text, the
 * screen and the console state it leaves. The fixture opens the recipe table in area 5, and its
 * Edit helper queues the keys with screen checks between them, binds F2, runs the editor and
 * returns the edited text. A check numbered n runs just before key n is read, so it sees the
 * effect of keys 0 to n-1. The screen is also copied just before the closing Ctrl-W, so tests can
 * look at the editor after the picker has gone.
 */
#include "recipes/stuf_num.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "console/color.h"
#include "console/keys.h"
#include "console/memo_edit.h"
#include "data/data_dir_testing.h"
#include "recipes/recipe_file.h"
#include "ui/colors.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

using testing::DataDir;
using console::CharKey;
using console::NamedKey;
namespace key = console::key;

// The instructions editor as the recipe viewer runs it: the old data
// directory's recipe file open in area 5, the editing message on row 24,
// the highlight colour, F2 bound to STUF_NUM only while MEMOEDIT runs.
class StufNum : public ::testing::Test {
 protected:
  // The recipe file name goes into the session before FILL_NAMES and the open. The menu colour is
  // in force when the highlight is taken from FLIP_COLOR, and Edit sets that highlight again for
  // each run.
  void SetUp() override {
    d_.LoadLegacy();
    s().g.RFILE = "RECIPES";
    FILL_NAMES(s(), 1);
    recipe_file::OpenRecipeFile(s(), "TEST", 5);
    s().con.SETCOLOR(s().g.MENUCOLOR);
    highlight_ = FLIP_COLOR(s(), 2);
  }
  Session& s() { return d_.s(); }

  // Edits `text` with the cursor moved `right` characters in, the keys of
  // `keys` typed (`between` runs after the first `at` of them), then Ctrl-W.
  using Checks = std::vector<std::pair<std::size_t, std::function<void(const console::Screen&)>>>;
  // Wraps the single optional check into the list the other overload takes; an empty function adds
  // no check.
  std::string Edit(const std::string& text, int right, const std::vector<console::KeyEvent>& keys,
                   std::size_t at = 0, std::function<void(const console::Screen&)> between = {}) {
    Checks checks;
    if (between) checks.emplace_back(at, std::move(between));
    return Edit(text, right, keys, checks);
  }
  // The same with a look at the screen before each key numbered in `checks`.
  std::string Edit(const std::string& text, int right, const std::vector<console::KeyEvent>& keys,
                   const Checks& checks) {
    ShowMessage(s(), kInstructionsEditMessage);
    s().con.SETCOLOR(highlight_);
    // The console's own form of the colour is kept, because the tests later compare it with what
    // SETCOLOR() gives back.
    editing_color_ = s().con.SETCOLOR();
    s().con.SetCursorOn(true);
    // These moves come before the numbered keys and are not counted in the check positions.
    for (int i = 0; i < right; ++i) d_.keys().Push(NamedKey(key::kRight));
    for (std::size_t i = 0; i < keys.size(); ++i) {
      // A position equal to or beyond the number of keys would match no key here and its check
      // would not be queued.
      for (const auto& [at, check] : checks) {
        if (i == at) d_.keys().Checkpoint(check);
      }
      d_.keys().Push(keys[i]);
    }
    d_.keys().Checkpoint([&](const console::Screen& sc) { before_ctrl_w_ = sc; });
    d_.keys().Push(console::CtrlKey('w'));
    std::string cursor_line;
    // The binding reads cursor_line when F2 is pressed, so it must be the same string whose
    // address the editor gets in its options below.
    s().con.SetKey(key::kF2, [&] { STUF_NUM(s(), cursor_line); });
    console::MemoEditOptions options;
    options.rect = console::Rect{11, 4, 21, 76};
    options.line_length = 70;
    options.cursor_line = &cursor_line;
    std::string edited = console::MEMOEDIT(s().con, text, options);
    // The binding refers to a local string, so it has to be removed before this function returns.
    s().con.SetKey(key::kF2, {});
    // A key left over would mean the editor ended earlier than the script expected.
    EXPECT_TRUE(d_.keys().ScriptEmpty());
    return edited;
  }

  static std::vector<console::KeyEvent> Downs(int n) {
    return std::vector<console::KeyEvent>(static_cast<std::size_t>(n), NamedKey(key::kDown));
  }
  static std::vector<console::KeyEvent> Join(std::vector<console::KeyEvent> a,
                                             const std::vector<console::KeyEvent>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
  }

  DataDir d_;
  std::string highlight_;
  std::string editing_color_;  // the highlight colour as the console gives it back
  console::Screen before_ctrl_w_;
};

const console::KeyEvent kF2 = CharKey(key::kF2);
const console::KeyEvent kEnter = CharKey(key::kEnter);
const console::KeyEvent kEsc = CharKey(key::kEsc);

TEST_F(StufNum, ChoosingAnItemTypesItsCodeAtTheCursorInInsertMode) {
  s().con.insert = false;  // the user had switched to overwrite
  // Set inside the check, so that a check that never ran fails the test instead of passing unseen.
  bool list_checked = false;
  // Category 12, FRUIT - CANNED: its row 1200 is highlighted first, the
  // peaches (1203) follow it.
  std::vector<console::KeyEvent> keys = Join({kF2}, Downs(11));
  keys.push_back(kEnter);
  // F2, eleven Downs and Enter are keys 0 to 12, so this is 13: the check runs with the item list
  // open, before the Down to the peaches.
  const std::size_t in_list = keys.size();
  keys.push_back(NamedKey(key::kDown));
  keys.push_back(kEnter);
  auto check_list = [&](const console::Screen& sc) {
    list_checked = true;
    EXPECT_EQ(console::ScreenText(sc, 9, 14, 2), "╔═");
    EXPECT_EQ(console::ScreenText(sc, 23, 60, 2), "═╝");
    EXPECT_FALSE(sc.cursor_visible());
    // The entries of the master list, the category row highlighted.
    bool found = false;
    // The row the category lands on is not fixed by the test, so every row of the list is
    // searched.
    for (int row = 10; row <= 22; ++row) {
      const std::string text = console::ScreenText(sc, row, 16, 44);
      if (text.rfind("1200      FRUIT - CANNED", 0) == 0) {
        found = true;
        EXPECT_EQ(console::ScreenText(sc, row + 1, 16, 12), "1203 PEACHES");
        EXPECT_NE(sc.At(row, 16).attr, sc.At(row + 1, 16).attr);
      }
    }
    EXPECT_TRUE(found);
  };
  // "Open the cans " is 14 characters, so the cursor stands before "and" and "@1203 " must push it
  // right despite the overwrite mode set above.
  const std::string edited = Edit("Open the cans and chill.", 14, keys, in_list, check_list);
  EXPECT_TRUE(list_checked);
  EXPECT_EQ(edited, "Open the cans @1203 and chill.");
  // Back in the editor: its message, its colour, area 5, the box gone.
  EXPECT_EQ(console::ScreenText(before_ctrl_w_, 24, 0, 80), MESS_CENT(kInstructionsEditMessage, 80));
  EXPECT_EQ(s().con.SETCOLOR(), editing_color_);
  EXPECT_EQ(s().db.selected(), 5);
  EXPECT_TRUE(before_ctrl_w_.cursor_visible());
  // The box is 48 columns wide, 14 to 61. Its top and bottom rows lie outside the editor's rows 11
  // to 21, so they must be blank again.
  EXPECT_EQ(console::ScreenText(before_ctrl_w_, 9, 14, 48), std::string(48, ' '));
  EXPECT_EQ(console::ScreenText(before_ctrl_w_, 23, 14, 48), std::string(48, ' '));
}

TEST_F(StufNum, EscInEitherListOrACategoryRowTypesNothing) {
  struct Case {
    const char* what;
    std::vector<console::KeyEvent> keys;
  };
  const std::vector<console::KeyEvent> to_fruit = Join({kF2}, Downs(11));
  // The last two cases take numbers divisible by 100, which the picker treats as category rows.
  const Case cases[] = {
      {"Esc in the category list", {kF2, NamedKey(key::kDown), kEsc}},
      {"Esc in the item list", Join(to_fruit, {kEnter, NamedKey(key::kDown), kEsc})},
      {"the category row", Join(to_fruit, {kEnter, kEnter})},
      {"another category row", Join(to_fruit, {kEnter, NamedKey(key::kDown), NamedKey(key::kDown), kEnter})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The X typed afterwards shows where the cursor was put back.
    std::vector<console::KeyEvent> keys = c.keys;
    keys.push_back(CharKey('X'));
    EXPECT_EQ(Edit("Open the cans and chill.", 14, keys), "Open the cans Xand chill.");
    EXPECT_EQ(console::ScreenText(before_ctrl_w_, 24, 0, 80), MESS_CENT(kInstructionsEditMessage, 80));
    EXPECT_EQ(s().con.SETCOLOR(), editing_color_);
    EXPECT_EQ(s().db.selected(), 5);
  }
}

// The highlighted row of the category list (rows 10-15, columns 43-70)
// and of the item list (rows 10-22, columns 16-59), trimmed; "" for none.
std::string Highlighted(const console::Screen& sc, const Session& s, int bottom, int col, int width) {
  // The highlight is recognised by its colour in the first column of the list; the first such row
  // from row 10 down is taken.
  const console::Attr enhanced = console::ParseColorSetting(s.g.MENUCOLOR).enhanced;
  for (int row = 10; row <= bottom; ++row) {
    if (sc.At(row, col).attr != enhanced) continue;
    std::string text = console::ScreenText(sc, row, col, width);
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
  return "";
}
std::string HighlightedCategory(const console::Screen& sc, const Session& s) {
  return Highlighted(sc, s, 15, 43, 28);
}
std::string HighlightedItem(const console::Screen& sc, const Session& s) {
  return Highlighted(sc, s, 22, 16, 44);
}

TEST_F(StufNum, ALineNamingAnItemStartsBothListsOnItSoEnterEnterTakesIt) {
  // The cursor at the end of the second line, a blank typed first.
  const std::string text = "2 lb ground beef\r\n1 cn kidney beans; drained\r\n\r\nBrown the beef.";
  // The keys are numbered from 0, so F2 is key 3. Check 4 sees the category list before the first
  // Enter, and check 5 the item list before the second.
  const std::vector<console::KeyEvent> keys = {NamedKey(key::kDown), NamedKey(key::kEnd), CharKey(' '), kF2,
                                               kEnter, kEnter};
  std::string category = "not shown", item = "not shown";
  const std::string edited = Edit(text, 0, keys, {{4, [&](const console::Screen& sc) {
                                                     category = HighlightedCategory(sc, s());
                                                   }},
                                                  {5, [&](const console::Screen& sc) {
                                                     item = HighlightedItem(sc, s());
                                                   }}});
  // Item 1401 gives category 1401 / 100 = 14. Enter there returns row 1400, which equals 1401 /
  // 100 * 100, so the item list starts on the item itself.
  EXPECT_EQ(category, "VEGETABLES - CANNED");
  EXPECT_EQ(item, "1401 KIDNEY BEANS");
  EXPECT_EQ(edited, "2 lb ground beef\r\n1 cn kidney beans; drained @1401 \r\n\r\nBrown the beef.");
  EXPECT_EQ(s().db.selected(), 5);
}

TEST_F(StufNum, BlankLinesCodedLinesAndLinesNamingNothingStartTheListsAsBefore) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<console::KeyEvent> to_line;
  };
  // The first two cases are blank lines and the third holds a code, so those skip the matcher; the
  // last two reach it and find no item.
  const Case cases[] = {
      {"a blank line", "2 lb ground beef\r\n\r\nBrown it.", {NamedKey(key::kDown)}},
      {"an empty text", "", {}},
      {"a line with a code", "2 lb ground beef @2201 2\r\n", {}},
      {"a line naming no item of the list", "1 c  water\r\n", {}},
      {"a sentence", "Brown the beef with the onions.", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<console::KeyEvent> keys = c.to_line;
    keys.push_back(kF2);
    // Taken after F2 is added, so it numbers the Enter that follows; the category list is open at
    // that point and the item list one key later.
    const std::size_t at_f2 = keys.size();
    keys.push_back(kEnter);
    keys.push_back(kEsc);
    std::string category = "not shown", item = "not shown";
    const std::string edited = Edit(c.text, 0, keys, {{at_f2, [&](const console::Screen& sc) {
                                                         category = HighlightedCategory(sc, s());
                                                       }},
                                                      {at_f2 + 1, [&](const console::Screen& sc) {
                                                         item = HighlightedItem(sc, s());
                                                       }}});
    EXPECT_EQ(category, "VEGETABLES - FRESH");
    // With no item named, category 1 is the start, and its row is 100.
    EXPECT_EQ(item, "100      VEGETABLES - FRESH");
    EXPECT_EQ(edited, c.text);
  }
}

TEST_F(StufNum, AnotherCategoryChosenStartsTheItemListOnItsRow) {
  // The line names the kidney beans (category 14); the user goes up to 13.
  const std::vector<console::KeyEvent> keys = {kF2, NamedKey(key::kUp), kEnter, kEsc};
  std::string item = "not shown";
  // Key 3 is the Esc, read while the item list is open. Row 1300 differs from the 1400 of the
  // named item, so the list starts on the chosen category's row.
  Edit("1 cn kidney beans", 0, keys, {{3, [&](const console::Screen& sc) { item = HighlightedItem(sc, s()); }}});
  EXPECT_EQ(item, "1300      DRINKS - JUICE");
}

}  // namespace
}  // namespace pantrix
