/*
 * Runs ACHOICE on a headless console and checks the returned item, counted from 1, the text and
 * colours in the window, and the calls a key function receives. Keys are queued before each call
 * and read in order, and a checkpoint between them looks at the screen as it stands there. The
 * first tests use the list's own keys; the later ones add a key function that records its
 * arguments with the last key and steers the list by its answers.
 */
#include "console/pick_list.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console_testing.h"

namespace console {
namespace {

class PickListTest : public ::testing::Test {
 protected:
  // The fifth colour field sets unselected items apart from the standard and enhanced ones; the
  // dimming test needs all three to differ.
  PickListTest() : console_(backend_) { console_.SETCOLOR("W+/N,N/W,,,GR/B"); }
  std::string Text(int row, int col, int n) const {
    return console_.screen().RowText(row).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(n));
  }
  Attr AttrAt(int row, int col) const { return console_.screen().At(row, col).attr; }
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) backend_.Push(NamedKey(c));
  }
  // Zero padding keeps names up to ITEM99 six characters long, the width the tests read back.
  static std::vector<std::string> Numbered(int n) {
    std::vector<std::string> v;
    char buf[16];
    for (int i = 1; i <= n; ++i) {
      std::snprintf(buf, sizeof buf, "ITEM%02d", i);
      v.push_back(buf);
    }
    return v;
  }

  // Must come before console_, which is constructed from it.
  HeadlessBackend backend_;
  Console console_;
};

TEST_F(PickListTest, SubmenuChoosesWithEnter) {
  const std::vector<std::string> items = {"Defaults", "Change Colors", "Rebuild Indexes"};
  // Both edges are inclusive: rows 3 to 5 and columns 4 to 18 make three rows of 15 cells, just
  // enough for "Rebuild Indexes".
  const Rect window{3, 4, 5, 18};
  Keys({key::kDown});
  backend_.Checkpoint([this](const Screen& s) {
    EXPECT_EQ(s.RowText(4).substr(4, 15), "Change Colors  ");
    EXPECT_EQ(s.At(4, 4).attr, console_.colors().enhanced);
    // Column 18 lies beyond the text of "Change Colors", so this checks that the highlight runs to
    // the window's right edge.
    EXPECT_EQ(s.At(4, 18).attr, console_.colors().enhanced);
    EXPECT_EQ(s.At(3, 4).attr, console_.colors().standard);
    EXPECT_EQ(s.RowText(5).substr(4, 15), "Rebuild Indexes");
  });
  Keys({key::kEnter});
  EXPECT_EQ(ACHOICE(console_, window, items), 2);
}

TEST_F(PickListTest, EscLeftAndRightEndWithZero) {
  const std::vector<std::string> items = {"Edit", "Print"};
  // All three keys return 0 even though Down has moved to the second item; only LASTKEY() tells
  // them apart.
  for (int end : {key::kEsc, key::kLeft, key::kRight}) {
    Keys({key::kDown, end});
    EXPECT_EQ(ACHOICE(console_, Rect{3, 14, 4, 28}, items), 0);
    EXPECT_EQ(console_.LASTKEY(), end);
  }
}

TEST_F(PickListTest, UnselectableItemsAreSkippedAndDimmed) {
  const std::vector<std::string> items = {"one", "two", "three", "four"};
  PickListOptions o;
  o.selectable = {true, false, true, false};
  // From "one" a single Down has to pass over "two" and land on "three", which the checkpoint then
  // sees highlighted.
  Keys({key::kDown});
  backend_.Checkpoint([this](const Screen& s) {
    // Maps each colour to a letter, so that a whole row of attributes can be compared as a string.
    const std::map<Attr, char> legend = {{console_.colors().standard, 's'},
                                         {console_.colors().enhanced, 'E'},
                                         {console_.colors().unselected, 'u'}};
    EXPECT_EQ(ScreenRows(s, 0, 3), (std::vector<std::string>{"one", "two", "three", "four"}));
    EXPECT_EQ(AttrRows(s, 0, 3, legend, 0, 9),
              (std::vector<std::string>{"ssssssssss", "uuuuuuuuuu", "EEEEEEEEEE", "uuuuuuuuuu"}));
  });
  Keys({key::kDown, key::kEnd, key::kEnter});  // no item below "three" can be chosen
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 3, 9}, items, o), 3);

  o.first_item = 2;  // starts on the next item that can be chosen
  Keys({key::kEnter});
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 3, 9}, items, o), 3);
}

TEST_F(PickListTest, WindowScrollsOverALongList) {
  const std::vector<std::string> items = Numbered(30);
  const Rect window{4, 4, 13, 11};  // ten rows
  // Twelve Downs highlight index 12, which needs top 3 in a ten-row window, hence ITEM04. A third
  // PgDn aims at index 30 and is held at 29. End followed by PgUp moves both top 20 and index 29
  // back by ten, giving item 20 under ITEM11.
  const struct {
    std::vector<int> keys;
    int chosen;
    const char* top_row;
  } cases[] = {
      {{key::kDown, key::kDown}, 3, "ITEM01"},
      {std::vector<int>(12, key::kDown), 13, "ITEM04"},
      {{key::kPgDn}, 11, "ITEM11"},
      {{key::kPgDn, key::kPgDn, key::kPgDn}, 30, "ITEM21"},
      {{key::kEnd}, 30, "ITEM21"},
      {{key::kCtrlPgDn}, 30, "ITEM21"},
      {{key::kEnd, key::kPgUp}, 20, "ITEM11"},
      {{key::kEnd, key::kHome}, 1, "ITEM01"},
      {{key::kEnd, key::kCtrlPgUp}, 1, "ITEM01"},
      {{key::kPgDn, key::kCtrlEnd}, 20, "ITEM11"},
      {{key::kPgDn, key::kDown, key::kCtrlHome}, 11, "ITEM11"},
      {{key::kUp}, 1, "ITEM01"},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) backend_.Push(NamedKey(k));
    Keys({key::kEnter});
    EXPECT_EQ(ACHOICE(console_, window, items), c.chosen) << c.chosen;
    // The list leaves its last drawing on the screen, so the scroll position can still be read
    // after the call.
    EXPECT_EQ(Text(4, 4, 6), c.top_row) << c.chosen;
  }
}

TEST_F(PickListTest, StartsOnTheCallersItem) {
  const std::vector<std::string> items = Numbered(30);
  PickListOptions o;
  // The default options put the starting item in the window's top row when enough items follow it.
  o.first_item = 15;
  Keys({key::kEnter});
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 9, 9}, items, o), 15);
  EXPECT_EQ(Text(0, 0, 6), "ITEM15");

  // The highest top for 30 items in ten rows is index 20, so item 29 appears on the ninth row
  // below ITEM21.
  o.first_item = 29;  // near the end the window stays full
  Keys({key::kEnter});
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 9, 9}, items, o), 29);
  EXPECT_EQ(Text(0, 0, 6), "ITEM21");

  o.first_item = 99;  // past the end: the last item
  Keys({key::kEnter});
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 9, 9}, items, o), 30);
}

TEST_F(PickListTest, LetterMovesToTheNextItemStartingWithIt) {
  // From "Apple" the first 'a' finds "  Avocado", because leading blanks are skipped, and a second
  // one wraps round past "Cherry" to "Apple". 'z' matches nothing and leaves item 1.
  const std::vector<std::string> items = {"Apple", "banana", "  Avocado", "Cherry"};
  const struct {
    const char* keys;
    int chosen;
  } cases[] = {{"a", 3}, {"aa", 1}, {"B", 2}, {"c", 4}, {"z", 1}};
  for (const auto& c : cases) {
    backend_.Type(c.keys);
    Keys({key::kEnter});
    EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 3, 9}, items), c.chosen) << c.keys;
  }
}

TEST_F(PickListTest, NothingToChooseEndsAtOnce) {
  PickListOptions o;
  o.selectable = {false, false};
  // No keys are queued: both calls have to return without waiting for one.
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 3, 9}, {"a", "b"}, o), 0);
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 3, 9}, {}), 0);
  EXPECT_TRUE(backend_.ScriptEmpty());
}

// The system's item lists: Enter picks, Esc aborts, a digit queues Right
// and jumps to the next item starting with it.
struct Call {
  PickMode mode;
  // Counts from 1; 0 when no item is highlighted.
  int item;
  // Counts from 0 at the top of the window, not of the list.
  int row;
  int key;
  // Lets a whole sequence of calls be compared with the expected one in a single check.
  bool operator==(const Call&) const = default;
};

TEST_F(PickListTest, KeyFunctionSeesUnhandledKeysAndSteersTheList) {
  const std::vector<std::string> items = {"101 FLOUR", "205 SUGAR", "310 MILK", "312 EGGS"};
  std::vector<Call> calls;
  PickListOptions o;
  o.key_function = [&](PickMode mode, int item, int row) {
    // The arguments carry no key, so the function asks the console for it.
    const int k = console_.LASTKEY();
    calls.push_back(Call{mode, item, row, k});
    if (k == key::kEsc) return pick_answer::kAbort;
    if (k == key::kEnter) return pick_answer::kSelect;
    if (k >= '0' && k <= '9') {
      // The jump itself is not reported. The queued Right comes back as an exception call that
      // carries the new item and row. Queueing it does not change LASTKEY(), so the jump still
      // searches for the digit.
      console_.PushKey(CharKey(key::kRight));
      return pick_answer::kGoto;
    }
    return pick_answer::kContinue;
  };
  Keys({key::kUp});      // at the top: reported, nothing moves
  // The first '3' jumps from item 1 to "310 MILK", the second on to "312 EGGS". The Right pushed
  // after the first is read before the second '3', as the expected calls show.
  backend_.Type("33");
  Keys({key::kLeft, key::kEnter});
  EXPECT_EQ(ACHOICE(console_, Rect{2, 2, 3, 30}, items, o), 4);
  const std::vector<Call> expected = {
      {PickMode::kTop, 1, 0, key::kUp},
      {PickMode::kException, 1, 0, '3'},
      {PickMode::kException, 3, 1, key::kRight},  // the window scrolled to keep 3 in view
      {PickMode::kException, 3, 1, '3'},
      {PickMode::kException, 4, 1, key::kRight},
      {PickMode::kException, 4, 1, key::kLeft},   // Left does not end a list with a key function
      {PickMode::kException, 4, 1, key::kEnter},
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(PickListTest, KeyFunctionHearsIdleAfterMovesAndCanAbort) {
  std::vector<Call> calls;
  PickListOptions o;
  o.key_function = [&](PickMode mode, int item, int row) {
    calls.push_back(Call{mode, item, row, console_.LASTKEY()});
    return console_.LASTKEY() == key::kEsc ? pick_answer::kAbort : pick_answer::kContinue;
  };
  // In a window of two rows item 2 is on row 1; going on to item 3 scrolls the list by one, so the
  // row stays 1.
  Keys({key::kDown, key::kDown, key::kEsc});
  // The braced items are a temporary that lives until the call returns, which is as long as the
  // list refers to them.
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 1, 9}, {"a", "b", "c"}, o), 0);
  const std::vector<Call> expected = {
      {PickMode::kIdle, 2, 1, key::kDown},
      {PickMode::kIdle, 3, 1, key::kDown},
      {PickMode::kException, 3, 1, key::kEsc},
  };
  EXPECT_EQ(calls, expected);
}

TEST_F(PickListTest, KeyFunctionWithNothingToChoose) {
  PickListOptions o;
  o.selectable = {false};
  std::vector<PickMode> modes;
  o.key_function = [&](PickMode mode, int item, int) {
    modes.push_back(mode);
    EXPECT_EQ(item, 0);
    return console_.LASTKEY() == key::kEsc ? pick_answer::kAbort : pick_answer::kContinue;
  };
  // Down is reported as kNoItem like any other key, and the list stays open after the kContinue
  // answer; it takes the abort on Esc to end it.
  Keys({key::kDown, key::kEsc});
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 1, 9}, {"x"}, o), 0);
  EXPECT_EQ(modes, (std::vector<PickMode>{PickMode::kNoItem, PickMode::kNoItem}));
}

TEST_F(PickListTest, AssignedKeyRunsWhileWaiting) {
  int runs = 0;
  console_.SetKey(key::kF1, [&] { ++runs; });
  Keys({key::kF1, key::kDown, key::kEnter});
  // F1 goes to its handler during the wait and does not disturb the list: Down and Enter still
  // choose item 2.
  EXPECT_EQ(ACHOICE(console_, Rect{0, 0, 1, 9}, {"a", "b"}), 2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace console
