/*
 * Drives the message row, the dialogs and the menu key function with scripted keys and checks both
 * the answer and the screen. A dialog returns only once it is answered, so each test queues its
 * keys before the call. A Checkpoint queued among them looks at the screen at that point of the
 * script, while the dialog is still open. Checks after the call cover what the dialog leaves
 * behind.
 */
#include <gtest/gtest.h>

#include "calendar/date.h"
#include "console/keys.h"
#include "console/pick_list.h"
#include "ui/messages.h"
#include "ui/pickers.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using testing::UiTest;

class MessageRow : public UiTest {};

TEST_F(MessageRow, ShowMessageCentresAndBlanklineClears) {
  Scribble();
  ShowMessage(s(), "Top of file.");
  // The text has 12 characters, so (80 - 12) / 2 = 34 blanks come before it.
  EXPECT_EQ(Row(24), std::string(34, ' ') + "Top of file.");
  // Scribble gives each row its own letter, counted from 'a' on row 0, so row 23 holds 'x' and
  // shows that the message stayed on its row.
  EXPECT_EQ(Row(23), std::string(80, 'x'));
  BLANKLINE(s());
  EXPECT_EQ(Row(24), "");
  // Row() drops trailing blanks, so the full 80 cells are compared as well.
  EXPECT_EQ(Text(screen(), 24, 0, 80), std::string(80, ' '));
}

TEST_F(MessageRow, TopHeadOnTheScreen) {
  TOP_HEAD(s(), "ORDER OF AISLES LIST", 12);
  const std::string row = Row(1);
  EXPECT_EQ(row.substr(0, 20), "ORDER OF AISLES LIST");
  EXPECT_EQ(row.substr(40, 8), calendar::Dtoc(calendar::Date::Today()));
  EXPECT_EQ(row.substr(70), "Page 12");
}

class Yorn : public UiTest {};

TEST_F(Yorn, AnswersAndTheQuestionRow) {
  struct Case {
    const char* typed;
    bool expected;
  };
  // Enter alone accepts the N already in the field, and Esc gives false even after a typed Y.
  const Case cases[] = {{"Y\r", true}, {"y\r", true}, {"N\r", false}, {"\r", false}, {"\x1B", false},
                        {"Y\x1B", false}};
  for (const Case& c : cases) {
    keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 24), "     Save changes? [Y/N]:  N");
      EXPECT_TRUE(sc.cursor_visible());
    });
    keys().Type(c.typed);
    EXPECT_EQ(YORN(s(), "Save changes?"), c.expected) << c.typed;
    EXPECT_EQ(Row(24), "");
    EXPECT_FALSE(screen().cursor_visible());
  }
}

class MkFname : public UiTest {
 protected:
  const std::string proposed_ = "C:\\FOOD\\AISLE.TXT";
};

TEST_F(MkFname, WindowAndEnterGivesTheProposalPadded) {
  Scribble();
  s().con.SetCursorOn(false);
  const console::Screen before = screen();
  keys().Checkpoint([&](const console::Screen& sc) {
    // The frame spans columns 11 to 69, 59 in all. The block character takes several bytes in
    // UTF-8, so the expected text is appended piece by piece instead of using the repeat
    // constructor of std::string.
    EXPECT_EQ(Text(sc, 8, 11, 59), [] { std::string r; for (int i = 0; i < 59; ++i) r += "█"; return r; }());
    EXPECT_EQ(Text(sc, 8, 10, 1), "i");
    EXPECT_EQ(Text(sc, 9, 11, 1), "█");
    EXPECT_EQ(Text(sc, 9, 69, 1), "█");
    // The label fills 16 columns from column 12, so the field starts at 28. The name has 17
    // characters; the 24 blanks are the 23 left in the 40-column field and column 68.
    EXPECT_EQ(Text(sc, 9, 12, 57), " PATH\\FILENAME: C:\\FOOD\\AISLE.TXT" + std::string(24, ' '));
    EXPECT_TRUE(sc.cursor_visible());
    // The label in FLIP_COLOR(2)'s standard (N/W), the frame in W/N.
    EXPECT_EQ(sc.At(9, 13).attr, console::MakeAttr(0, 7));
    EXPECT_EQ(sc.At(8, 30).attr, console::MakeAttr(7, 0));
  });
  keys().Type("\r");
  const std::string got = MK_FNAME(s(), proposed_);
  EXPECT_EQ(got, proposed_ + std::string(40 - proposed_.size(), ' '));
  EXPECT_EQ(screen().Save().cells, before.Save().cells);
  EXPECT_FALSE(screen().cursor_visible());
}

TEST_F(MkFname, EscOrBlankGiveNoneAndTypingIsUpperCase) {
  // Esc discards the proposal as well as the typed letter.
  keys().Type("x\x1B");
  EXPECT_EQ(MK_FNAME(s(), proposed_), "NONE");
  keys().PushCode(console::key::kCtrlY);  // clears the field from the cursor (its start)
  keys().Type("\r");
  EXPECT_EQ(MK_FNAME(s(), proposed_), "NONE");
  keys().PushCode(console::key::kCtrlY);
  keys().Type("c:\\food\\menu.txt\r");
  const std::string typed = MK_FNAME(s(), proposed_);
  EXPECT_EQ(typed.substr(0, 16), "C:\\FOOD\\MENU.TXT");
  EXPECT_EQ(typed.size(), 40u);
  // The name ends after 16 characters, and the rest of the 40 must be padding.
  EXPECT_EQ(typed.find_first_not_of(' ', 16), std::string::npos);
}

TEST_F(MkFname, LongProposalStaysWholeAndAVisibleCursorComesBack) {
  // 52 characters, more than the 40 of the field: the name must come back neither cut nor padded.
  const std::string long_name = "C:\\" + std::string(45, 'A') + ".TXT";
  s().con.SetPos(3, 4);
  s().con.SetCursorOn(true);
  keys().Type("\r");
  EXPECT_EQ(MK_FNAME(s(), long_name), long_name);
  EXPECT_TRUE(screen().cursor_visible());
  EXPECT_EQ(screen().cursor_row(), 3);
  EXPECT_EQ(screen().cursor_col(), 4);
}

// A name longer than the field scrolls within the window: 40 columns from
// column 28, column 68 blank and the frame at 69 untouched, wherever the
// cursor goes in the name.
TEST_F(MkFname, ALongNameScrollsWithinTheWindow) {
  const std::string long_name = "C:\\" + std::string(45, 'A') + "\\MENU.TXT";  // 57 characters
  const auto window_row = [&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 9, 68, 2), " █");
    EXPECT_EQ(Text(sc, 9, 70, 10), std::string(10, ' '));  // past the window: the screen as it was
    EXPECT_GE(sc.cursor_col(), 28);
    EXPECT_LE(sc.cursor_col(), 67);
  };
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(Text(sc, 9, 28, 40), long_name.substr(0, 40));
    window_row(sc);
  });
  // The checkpoint before End sees the first 40 characters, the one after it the end of the name.
  keys().PushCode(console::key::kEnd);
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string shown = Text(sc, 9, 28, 40);
    // Searched for anywhere in the field, so the test does not depend on how far End scrolls it.
    EXPECT_NE(shown.find("\\MENU.TXT"), std::string::npos) << shown;
    window_row(sc);
  });
  keys().Type("\r");
  EXPECT_EQ(MK_FNAME(s(), long_name), long_name);
}

class WchDev : public UiTest {};

TEST_F(WchDev, OnlyTheOfferedKeysCloseTheChoice) {
  struct Case {
    const char* typed;
    int expected;
  };
  // In "xq\r9f" the first four keys, Enter included, must be passed over before F answers 2.
  const Case cases[] = {{"P", 1}, {"p", 1}, {"F", 2}, {"f", 2}, {"S", 3}, {"s", 3},
                        {"\x1B", 0}, {"xq\r9f", 2}, {"  s", 3}};
  for (const Case& c : cases) {
    keys().Checkpoint([&](const console::Screen& sc) {
      // An alert of six lines, as number 24 is, has n = 8 and top = (24 - 8) / 2 = 8, which puts
      // its first line on row 9.
      EXPECT_NE(console::ScreenRow(sc, 9).find("Print the recipe to:"), std::string::npos);
    });
    keys().Type(c.typed);
    EXPECT_EQ(WCH_DEV(s()), c.expected) << c.typed;
    // An empty script shows that the refused keys were read too, not left for the next case.
    EXPECT_TRUE(keys().ScriptEmpty());
  }
}

class Menuselect : public UiTest {
 protected:
  int Run() {
    console::PickListOptions opt;
    // MENUSELECT takes the mode as a plain int, hence the adapter around it.
    opt.key_function = [&](console::PickMode mode, int item, int row) {
      return MENUSELECT(s(), static_cast<int>(mode), item, row);
    };
    return console::ACHOICE(s().con, console::Rect{2, 2, 8, 20}, items_, opt);
  }
  // Two items start with 2, so that repeating the digit has somewhere to go. Results are positions
  // counted from 1, not the digits: "4 Pie" gives 5, and 0 means Esc.
  std::vector<std::string> items_ = {"1 Soup", "2 Salad", "3 Stew", "2 Bread", "4 Pie"};
};

TEST_F(Menuselect, EnterEscAndDigitJumps) {
  keys().Type("\r");
  EXPECT_EQ(Run(), 1);
  keys().Type("\x1B");
  EXPECT_EQ(Run(), 0);
  keys().Type("3\r");
  EXPECT_EQ(Run(), 3);
  keys().Type("22\r");  // the next item starting with 2, then the one after
  EXPECT_EQ(Run(), 4);
  keys().Type("x4q\r");  // other keys go on
  EXPECT_EQ(Run(), 5);
}

}  // namespace
}  // namespace pantrix
