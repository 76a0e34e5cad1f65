/*
 * Runs menus on a headless console and checks the returned item number, the last key, and the text
 * and colours on the screen. Keys are queued before the call and the menu takes them in order; a
 * checkpoint queued among them inspects the screen at that point of the script. A script therefore
 * ends with a key that closes the menu, and leftover keys would run into the next call on the same
 * console.
 */
#include "console/menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/headless.h"

namespace console {
namespace {

class MenuTest : public ::testing::Test {
 protected:
  MenuTest() : console_(backend_) {
    console_.SETCOLOR("W+/N,N/W,,,GR/B");
    const char* names[] = {" Utility ", " Aisles  ", " Grocery ", " Shopping", " Recipes ", " Menus   ",
                           " Quit    "};
    // Items start at columns 5, 15 and so on to 65; every name is nine wide, so one blank column
    // separates neighbours.
    for (int i = 0; i < 7; ++i) {
      // 36 blanks, nine characters of text and 35 blanks make exactly 80, a full screen row.
      const std::string msg = "message " + std::to_string(i + 1);
      // Messages arrive centred by the caller; the menu writes them as given.
      bar_.push_back(Prompt{1, i * 10 + 5, names[i], std::string(36, ' ') + msg + std::string(35, ' ')});
    }
  }
  std::string Row(int r) const { return console_.screen().RowText(r); }
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) backend_.Push(NamedKey(c));
  }

  // Must be declared before console_, which is constructed from it.
  HeadlessBackend backend_;
  Console console_;
  std::vector<Prompt> bar_;
};

TEST_F(MenuTest, MovesWithoutWrappingAndEnterChooses) {
  const struct {
    int initial;
    std::vector<int> keys;
    int chosen;
  } cases[] = {
      {1, {key::kRight, key::kRight, key::kEnter}, 3},
      {1, {key::kLeft, key::kEnter}, 1},             // no wrap at the first
      {7, {key::kRight, key::kEnter}, 7},            // no wrap at the last
      {4, {key::kUp, key::kUp, key::kEnter}, 2},
      {2, {key::kDown, key::kEnter}, 3},
      {3, {key::kEnd, key::kLeft, key::kEnter}, 6},
      {6, {key::kHome, key::kEnter}, 1},
      {0, {key::kEnter}, 1},                          // out of range: item 1
      {9, {key::kEnter}, 1},
      {5, {key::kEsc}, 0},
  };
  for (const auto& c : cases) {
    for (int k : c.keys) backend_.Push(NamedKey(k));
    EXPECT_EQ(MENU_TO(console_, bar_, c.initial), c.chosen) << "from " << c.initial;
    EXPECT_EQ(console_.LASTKEY(), c.keys.back());
  }
}

TEST_F(MenuTest, FirstLetterChoosesAtOnce) {
  const struct {
    char key;
    int chosen;
  } cases[] = {{'r', 5}, {'R', 5}, {'q', 7}, {'G', 3}, {'u', 1}};
  for (const auto& c : cases) {
    backend_.Type(std::string(1, c.key));
    // No Enter is queued, so the letter alone has to end the menu. The names begin with a blank,
    // so the match is on the first visible letter; 'u' also shows that an item before the starting
    // one is found.
    EXPECT_EQ(MENU_TO(console_, bar_, 2), c.chosen) << c.key;
    EXPECT_EQ(Row(24).substr(36, 9), "message " + std::to_string(c.chosen));
  }
  // A letter no item starts with is ignored.
  backend_.Type("z");
  Keys({key::kEnter});
  EXPECT_EQ(MENU_TO(console_, bar_, 4), 4);
}

TEST_F(MenuTest, HighlightAndMessageFollowTheBar) {
  Keys({key::kRight});
  backend_.Checkpoint([this](const Screen& s) {
    EXPECT_EQ(s.RowText(1).substr(5, 20), " Utility   Aisles   ");
    EXPECT_EQ(s.At(1, 15).attr, console_.colors().enhanced);
    // Columns 15 and 23 are the first and last cells of the second item: the highlight covers its
    // padding too.
    EXPECT_EQ(s.At(1, 23).attr, console_.colors().enhanced);
    EXPECT_EQ(s.At(1, 5).attr, console_.colors().standard);
    EXPECT_EQ(s.RowText(24), bar_[1].message.substr(0, 80));
  });
  Keys({key::kEsc});
  EXPECT_EQ(MENU_TO(console_, bar_, 1), 0);
}

TEST_F(MenuTest, MessageWrittenAsGivenAtColumnZero) {
  // The '#' fill would show through wherever a message fails to blank the rest of the row, above
  // all for the empty message of "No".
  console_.screen().Put(24, 0, std::string(80, '#'), console_.colors().standard);
  std::vector<Prompt> items = {{3, 3, "Yes", "abc"}, {4, 3, "No", ""}};
  Keys({key::kDown});
  backend_.Checkpoint([](const Screen& s) { EXPECT_EQ(s.RowText(24), std::string(80, ' ')); });
  Keys({key::kUp, key::kEnter});
  EXPECT_EQ(MENU_TO(console_, items, 1), 1);
  EXPECT_EQ(Row(24), "abc" + std::string(77, ' '));
}

TEST_F(MenuTest, NoMessageRowLeavesRow24Alone) {
  // The messages start with 36 blanks, so writing one would wipe out "keep".
  console_.message_row = 0;
  console_.screen().Put(24, 0, "keep", console_.colors().standard);
  Keys({key::kEnter});
  EXPECT_EQ(MENU_TO(console_, bar_, 3), 3);
  EXPECT_EQ(Row(24).substr(0, 4), "keep");
}

TEST_F(MenuTest, QueuedRightAndEnterOpenTheNeighbour) {
  // The main menu reopens the next entry by queueing Right and Enter.
  console_.KEYBOARD(std::string{static_cast<char>(key::kRight), static_cast<char>(key::kEnter)});
  EXPECT_EQ(MENU_TO(console_, bar_, 5), 6);
  // At the last item Right changes nothing, so the queued Enter chooses item 7 again.
  console_.KEYBOARD(std::string{static_cast<char>(key::kRight), static_cast<char>(key::kEnter)});
  EXPECT_EQ(MENU_TO(console_, bar_, 7), 7);
}

TEST_F(MenuTest, PromptListRunsAndClears) {
  PromptList list;
  list.PROMPT(2, 2, "One");
  list.PROMPT(2, 8, "Two");
  Keys({key::kRight, key::kEnter});
  EXPECT_EQ(list.MENU_TO(console_), 2);
  EXPECT_TRUE(list.prompts().empty());
  EXPECT_EQ(MENU_TO(console_, {}, 1), 0);  // nothing to choose: no wait
}

TEST_F(MenuTest, AssignedKeyRunsWhileWaiting) {
  int runs = 0;
  console_.SetKey(key::kF1, [&] { ++runs; });
  Keys({key::kF1, key::kEnter});
  // The assigned key neither moves the highlight nor ends the menu: Enter still chooses item 2.
  EXPECT_EQ(MENU_TO(console_, bar_, 2), 2);
  EXPECT_EQ(runs, 1);
}

}  // namespace
}  // namespace console
