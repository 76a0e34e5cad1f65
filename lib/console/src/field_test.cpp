/*
 * Runs whole READ calls from scripted keys and checks the variables, the screen and the returned
 * result. Each test first queues keys on the headless backend, with checkpoints between them where
 * the screen matters in mid-edit, and then calls READ, which works through the queue in order. The
 * script therefore has to be complete before the call and must contain a key that ends the READ.
 * Colours, insert mode and the field variables are set up beforehand, and the variables have to
 * live until READ returns because the specs only point at them.
 */
#include "console/field.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "console/headless.h"
#include "console_testing.h"

namespace console {
namespace {

// Standard, enhanced and unselected all differ, so a cell's colour tells
// which role drew it.
constexpr const char* kColors = "W+/N,N/W,,,GR/B";

// GoogleTest builds a new fixture for each test, so keys, insert mode and screen contents do not
// carry over from one test to the next.
class ReadTest : public ::testing::Test {
 protected:
  ReadTest() : console_(backend_) {
    console_.SETCOLOR(kColors);
    console_.insert = false;  // overwrite unless a test says otherwise
  }

  // Columns [col, col + n) of a row of the console's screen.
  std::string Text(int row, int col, int n) const {
    // The row is cut to the columns asked for, so a test can include a column beyond a field to
    // prove that nothing was drawn there.
    return console_.screen().RowText(row).substr(static_cast<std::size_t>(col), static_cast<std::size_t>(n));
  }
  Attr AttrAt(int row, int col) const { return console_.screen().At(row, col).attr; }
  void Keys(std::initializer_list<int> codes) {
    for (int c : codes) backend_.Push(NamedKey(c));
  }

  // Declared before console_, because members are built in declaration order and the console's
  // constructor takes the backend.
  HeadlessBackend backend_;
  Console console_;
};

// The recipe search form: four upper-case fields after labels at column 1.
struct SearchForm {
  // The lengths matter: a text field is as wide as its string, so these blanks give entries of 40,
  // 30, 40 and 58 columns.
  std::string name = std::string(40, ' ');
  std::string king = std::string(30, ' ');
  std::string source = std::string(40, ' ');
  std::string txt = std::string(58, ' ');
  // The specs point at this object's strings, so the form has to outlive the READ that uses them.
  std::vector<FieldSpec> Fields() {
    std::vector<FieldSpec> f = {TextField(11, 1, name, "@!"), TextField(12, 1, king, "@!"),
                                TextField(13, 1, source, "@!"), TextField(14, 1, txt, "@!")};
    // Each label is padded to 17 characters, so the entries line up at column 19: 1 + 17 + a gap
    // of 1.
    const char* labels[] = {"     RECIPE NAME:", "MAIN INGREDIENTS:", "          SOURCE:",
                            "    INSTRUCTIONS:"};
    for (int i = 0; i < 4; ++i) f[static_cast<std::size_t>(i)].label = labels[i];
    return f;
  }
};

TEST_F(ReadTest, EnterThroughTheFormStoresWhatWasTyped) {
  SearchForm form;
  // This Enter passes over the name. The three after "chick" leave the second, third and fourth
  // fields, and the last of them ends the READ.
  backend_.PushCode(key::kEnter);
  backend_.Type("chick");
  Keys({key::kEnter, key::kEnter, key::kEnter});
  const ReadResult r = READ(console_, form.Fields());
  EXPECT_EQ(r.key, key::kEnter);
  EXPECT_FALSE(r.escaped);
  EXPECT_TRUE(r.updated);
  // Passing over a field with Enter must leave its value alone, blanks and length included.
  EXPECT_EQ(form.name, std::string(40, ' '));
  EXPECT_EQ(form.king, "CHICK" + std::string(25, ' '));
  EXPECT_EQ(Text(12, 1, 17), "MAIN INGREDIENTS:");
  EXPECT_EQ(Text(12, 19, 6), "CHICK ");
  EXPECT_EQ(AttrAt(12, 19), console_.colors().unselected);
  EXPECT_EQ(AttrAt(12, 1), console_.colors().standard);
  EXPECT_TRUE(backend_.ScriptEmpty());
}

TEST_F(ReadTest, EscPutsBackEveryVariable) {
  SearchForm form;
  // Padded to the full 40 characters, since a shorter string would make a narrower field.
  form.name = "SOUP" + std::string(36, ' ');
  const std::string old_name = form.name;
  backend_.Type("stew");
  backend_.PushCode(key::kEnter);  // the first field is stored ...
  backend_.Type("beef");
  backend_.PushCode(key::kEsc);    // ... and put back by Esc
  const ReadResult r = READ(console_, form.Fields());
  EXPECT_TRUE(r.escaped);
  // False even though the first field was stored on the way, because Esc undid that store.
  EXPECT_FALSE(r.updated);
  EXPECT_EQ(r.key, key::kEsc);
  EXPECT_EQ(console_.LASTKEY(), key::kEsc);
  EXPECT_EQ(form.name, old_name);
  EXPECT_EQ(form.king, std::string(30, ' '));
  EXPECT_EQ(Text(11, 19, 5), "SOUP ");
  // "beef" was on the screen but never reached its variable; the redraw after Esc wipes it.
  EXPECT_EQ(Text(12, 19, 5), "     ");
}

TEST_F(ReadTest, WriteKeysEndTheReadKeepingValues) {
  for (int end_key : {key::kCtrlW, key::kPgUp, key::kPgDn}) {
    SearchForm form;
    backend_.Type("ab");
    backend_.PushCode(key::kDown);
    backend_.Type("cd");
    // The second field is still active with "cd" unsaved, so this also proves that the end key
    // stores the field it leaves.
    backend_.PushCode(end_key);
    const ReadResult r = READ(console_, form.Fields());
    EXPECT_EQ(r.key, end_key);
    EXPECT_EQ(console_.LASTKEY(), end_key);
    EXPECT_FALSE(r.escaped);
    EXPECT_EQ(form.name.substr(0, 3), "AB ") << end_key;
    EXPECT_EQ(form.king.substr(0, 3), "CD ") << end_key;
  }
}

TEST_F(ReadTest, UpAndDownStopAtTheEndsOfTheForm) {
  std::string a(3, ' '), b(3, ' ');
  const std::vector<FieldSpec> fields = {TextField(5, 0, a), TextField(6, 0, b)};
  Keys({key::kUp});                 // first field: stays
  backend_.Type("x");
  Keys({key::kTab, key::kDown});    // to the last field, where Down stays
  backend_.Type("y");
  backend_.Push(NamedKey(key::kShiftTab));
  // Coming back makes a new buffer with the cursor at the first position, so "z" overwrites the
  // "x" stored earlier instead of following it.
  backend_.Type("z");               // back on the first field
  Keys({key::kEnter, key::kEnter});
  READ(console_, fields);
  EXPECT_EQ(a, "z  ");
  EXPECT_EQ(b, "y  ");
}

TEST_F(ReadTest, TypingToTheEndMovesOnUnlessConfirming) {
  {
    console_.confirm = false;
    std::string a(2, ' '), b(2, ' ');
    // "b" fills the first field and moves on; "d" fills the second, which is the last, and so ends
    // the READ without Enter.
    backend_.Type("abcd");  // fills both fields; the last one ends the READ
    const ReadResult r = READ(console_, {TextField(5, 0, a), TextField(6, 0, b)});
    EXPECT_EQ(a, "ab");
    EXPECT_EQ(b, "cd");
    EXPECT_EQ(r.key, 'd');
    EXPECT_TRUE(backend_.ScriptEmpty());
  }
  {
    // With confirm on, a full field waits. The cursor stays on the last position, so "c" replaces
    // "b" and gives "ac", and only Enter moves on.
    console_.confirm = true;
    std::string a(2, ' '), b(2, ' ');
    backend_.Type("abc");  // the third key types over the last position
    backend_.PushCode(key::kEnter);
    backend_.Type("d");
    backend_.PushCode(key::kEnter);
    READ(console_, {TextField(5, 0, a), TextField(6, 0, b)});
    EXPECT_EQ(a, "ac");
    EXPECT_EQ(b, "d ");
  }
}

// An impossible date: a beep and "Invalid date." over row 0 until the next
// key, which puts the row back and goes on editing; the field stays until
// a real date is given.
TEST_F(ReadTest, ImpossibleDateIsRefusedWithABeepAndSaidOnRowZero) {
  const std::string legend = " A = ADD NEW ITEM             E = EDIT ITEM        S = ADD TO SHOPPING LIST";
  // Differs from the standard colour, so the checks can tell cells the message covered from those
  // it left alone.
  const Attr legend_attr = MakeAttr(14, 1);
  console_.screen().Put(0, 0, legend, legend_attr);
  const std::string row0 = console_.screen().RowText(0);
  calendar::Date day;
  backend_.Type("023026");
  backend_.PushCode(key::kEnter);  // 02/30: refused, the field stays
  backend_.Checkpoint([&](const Screen& s) {
    EXPECT_EQ(s.RowText(24).substr(5, 8), "02/30/26");
    EXPECT_EQ(s.cursor_row(), 24);
    // The message is 13 characters long, so the row must be unchanged from column 13 onwards.
    EXPECT_EQ(s.RowText(0), "Invalid date." + row0.substr(13));
    EXPECT_EQ(s.At(0, 0).attr, console_.colors().standard);
    EXPECT_EQ(s.At(0, 13).attr, legend_attr);
  });
  // Home does two jobs: as the next key it takes the message off, and it brings the cursor back to
  // the month.
  backend_.Push(NamedKey(key::kHome));
  backend_.Checkpoint([&](const Screen& s) {
    EXPECT_EQ(s.RowText(0), row0);
    EXPECT_EQ(s.At(0, 0).attr, legend_attr);
  });
  backend_.Type("13");  // 13/30/26, typed as digits: refused again
  backend_.PushCode(key::kEnter);
  backend_.Checkpoint([&](const Screen& s) { EXPECT_EQ(s.RowText(0), "Invalid date." + row0.substr(13)); });
  backend_.Push(NamedKey(key::kHome));
  // Only month and day are typed again. The year 26 is still in the buffer from the first attempt,
  // which gives 02/28/26.
  backend_.Type("0228");
  backend_.PushCode(key::kEnter);
  FieldSpec f = DateField(24, 5, day);
  const ReadResult r = READ(console_, {f});
  // One beep for each refused Enter. Filling the date's last digit does not try to leave the
  // field, or there would be more.
  EXPECT_EQ(backend_.beeps(), 2);
  EXPECT_EQ(console_.screen().RowText(0), row0);
  EXPECT_EQ(r.key, key::kEnter);
  ASSERT_FALSE(day.blank());
  EXPECT_EQ(day.month(), 2);
  EXPECT_EQ(day.day(), 28);
  EXPECT_EQ(Text(24, 5, 8), "02/28/26");
}

TEST_F(ReadTest, NumberEntryClearsAndFormatsOnLeaving) {
  double price = 0;
  double number = 7;
  // Looked at before any key: a zero under @Z starts as blanks around the literal point.
  backend_.Checkpoint([](const Screen& s) { EXPECT_EQ(s.RowText(24).substr(5, 5), "  .  "); });
  // The "." moves the 3 next to the point and the cursor to the first decimal, so the 5 lands
  // there. Leaving redraws the stored value as " 3.50".
  backend_.Type("3.5");
  backend_.PushCode(key::kEnter);
  backend_.Type("12");
  backend_.PushCode(key::kEnter);
  // The second field lies on the row above the first: READ follows the order of the list, not the
  // position on the screen.
  READ(console_, {NumberField(24, 5, price, 5, 2, "@Z 99.99"), NumberField(23, 0, number, 4, 0, "@Z 9999")});
  EXPECT_DOUBLE_EQ(price, 3.5);
  EXPECT_DOUBLE_EQ(number, 12);
  EXPECT_EQ(Text(24, 5, 5), " 3.50");
  EXPECT_EQ(Text(23, 0, 4), "  12");
}

TEST_F(ReadTest, UntouchedFieldKeepsItsExactValue) {
  // Has one more decimal than the field shows. Storing the buffer back would turn it into 1.23.
  double value = 1.234;
  backend_.PushCode(key::kEnter);
  const ReadResult r = READ(console_, {NumberField(3, 3, value, 5, 2, "99.99")});
  EXPECT_DOUBLE_EQ(value, 1.234);
  EXPECT_FALSE(r.updated);
  EXPECT_EQ(Text(3, 3, 5), " 1.23");
}

TEST_F(ReadTest, ActiveFieldEnhancedOthersUnselectedCursorOnlyWhileTyping) {
  std::string a = "one", b = "two";
  // Starts with the cursor off, so that the check at the end can prove READ restores that state
  // and does not just leave the cursor on.
  console_.SetCursorOn(false);
  backend_.Checkpoint([this](const Screen& s) {
    const std::map<Attr, char> legend = {{kDefaultAttr, '.'},
                                         {console_.colors().enhanced, 'E'},
                                         {console_.colors().unselected, 'u'}};
    // Columns 9 to 13 take in one cell on either side of the three-column fields, so colour
    // spilling past an edge would show.
    EXPECT_EQ(AttrRows(s, 5, 6, legend, 9, 13), (std::vector<std::string>{".EEE.", ".uuu."}));
    EXPECT_TRUE(s.cursor_visible());
    EXPECT_EQ(s.cursor_row(), 5);
    EXPECT_EQ(s.cursor_col(), 10);
  });
  backend_.PushCode(key::kDown);
  backend_.Checkpoint([this](const Screen& s) {
    EXPECT_EQ(s.At(5, 10).attr, console_.colors().unselected);
    EXPECT_EQ(s.At(6, 10).attr, console_.colors().enhanced);
    EXPECT_EQ(s.cursor_row(), 6);
  });
  backend_.PushCode(key::kEnter);
  READ(console_, {TextField(5, 10, a), TextField(6, 10, b)});
  EXPECT_FALSE(console_.CURSOR());
  EXPECT_EQ(AttrAt(6, 10), console_.colors().unselected);
}

TEST_F(ReadTest, ScrollingWindowFollowsTheCursor) {
  std::string path = "C:\\FOOD\\AISLE.TXT" + std::string(23, ' ');
  backend_.Push(NamedKey(key::kEnd));  // after the text: column 17 of 40
  backend_.Checkpoint([](const Screen& s) {
    // The cursor at 17 in a ten-column window scrolls 17 - 10 + 1 = 8 characters away, which is
    // exactly "C:\FOOD\".
    EXPECT_EQ(s.RowText(9).substr(28, 10), "AISLE.TXT ");
    EXPECT_EQ(s.cursor_col(), 28 + 9);
  });
  backend_.Push(NamedKey(key::kHome));
  backend_.Checkpoint([](const Screen& s) {
    EXPECT_EQ(s.RowText(9).substr(28, 10), "C:\\FOOD\\AI");
    EXPECT_EQ(s.cursor_col(), 28);
  });
  backend_.PushCode(key::kEnter);
  // The mask has 41 positions but the value 40 characters. The value decides the width, so its
  // length must still be 40 afterwards.
  READ(console_, {TextField(9, 28, path, "@S10! " + std::string(41, 'X'))});
  EXPECT_EQ(path.size(), 40u);
  EXPECT_EQ(Text(9, 28, 11), "C:\\FOOD\\AI ");  // ten columns only
}

TEST_F(ReadTest, InsKeyTogglesInsertMode) {
  std::string a = "abc  ";
  console_.insert = true;
  // Inserted, so "abc  " becomes "xabc ". After Ins the "y" overwrites the "a", giving "xybc ".
  backend_.Type("x");
  backend_.PushCode(key::kIns);
  backend_.Type("y");
  backend_.PushCode(key::kEnter);
  READ(console_, {TextField(0, 0, a)});
  EXPECT_EQ(a, "xybc ");
  EXPECT_FALSE(console_.insert);
  // Although given true, the call answers with the mode in force before it, the one Ins left
  // behind.
  EXPECT_TRUE(console_.READINSERT(true) == false);
}

TEST_F(ReadTest, AssignedKeyRunsWhileReading) {
  int helps = 0;
  console_.SetKey(key::kF1, [&] { ++helps; });
  std::string a = "abc";
  backend_.PushCode(key::kF1);
  // F1 must not have reached the buffer or moved the cursor, so "z" still replaces the first
  // letter.
  backend_.Type("z");
  backend_.PushCode(key::kEnter);
  READ(console_, {TextField(0, 0, a)});
  EXPECT_EQ(helps, 1);
  EXPECT_EQ(a, "zbc");
}

TEST_F(ReadTest, FailingCheckKeepsTheFieldActive) {
  std::string code(3, ' ');
  std::string other(3, ' ');
  FieldSpec f = TextField(0, 0, code);
  int asked = 0;
  // Set before the spec is copied into the list below, since the copy takes the check along. It
  // reads `code` itself, which READ has stored by then.
  f.valid = [&] {
    ++asked;
    return code != "   ";
  };
  backend_.PushCode(key::kEnter);  // blank: refused
  backend_.Type("ok");
  backend_.PushCode(key::kEnter);
  backend_.Type("x");
  backend_.PushCode(key::kEnter);
  READ(console_, {f, TextField(1, 0, other)});
  // Once for the blank refused and once for "ok". The second field has no check and adds nothing.
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(code, "ok ");
  EXPECT_EQ(other, "x  ");
}

TEST_F(ReadTest, YesNoAnswer) {
  // "q" does not fit a Y/N position, so the answer stays false. In the last case "y" is accepted
  // but Esc puts the old value back.
  const struct {
    const char* keys;
    int end;
    bool answer;
  } cases[] = {{"y", key::kEnter, true}, {"n", key::kEnter, false}, {"q", key::kEnter, false},
               {"y", key::kEsc, false}};
  for (const auto& c : cases) {
    bool answer = false;
    backend_.Type(c.keys);
    backend_.PushCode(c.end);
    READ(console_, {LogicalField(24, 40, answer, "Y")});
    EXPECT_EQ(answer, c.answer) << c.keys << " " << c.end;
    EXPECT_EQ(Text(24, 40, 1), c.answer ? "Y" : "N");
  }
}

TEST_F(ReadTest, GetShowsAtOnceAndReadClearsTheList) {
  GetList gets(console_);
  std::string name = "RECIPES ";
  FieldSpec f = TextField(24, 5, name, "@! ANNNNNNN");
  f.label = "Filename: ";
  gets.GET(f);
  // The label fills columns 5 to 14, the gap is column 15 and the entry starts at 16, all before
  // any READ.
  EXPECT_EQ(Text(24, 5, 24), "Filename:  RECIPES      ");
  EXPECT_EQ(AttrAt(24, 16), console_.colors().unselected);
  // Ctrl-Y at the first position blanks the whole entry. The "9" is then refused because the
  // template wants a letter there, so "soups" begins in the first column.
  backend_.Push(CtrlKey('y'));
  backend_.Type("9soups");
  backend_.PushCode(key::kEnter);
  gets.READ();
  EXPECT_EQ(name, "SOUPS   ");
  EXPECT_TRUE(gets.fields().empty());
  gets.GET(f);
  gets.CLEAR_GETS();
  // No key is queued at this point; an empty list returns key 0 at once instead of waiting.
  EXPECT_EQ(gets.READ().key, 0);  // nothing left to read
}

}  // namespace
}  // namespace console
