// MEMOEDIT driven by scripted keys on the headless console.
#include "console/memo_edit.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console_testing.h"

namespace console {
namespace {

// A window of 3 rows and 12 columns at rows 11-13, columns 4-15, wrapping at
// 10.
MemoEditOptions SmallWindow() {
  MemoEditOptions o;
  o.rect = Rect{11, 4, 13, 15};
  // Two columns narrower than the window's twelve, so wrapped rows end in at least two blanks.
  o.line_length = 10;
  return o;
}

// Rows are cut out of the CP437 bytes, where one byte is one column, and only then converted,
// because a UTF-8 character can take several bytes and would shift the offsets. Trailing blanks
// stay, so expected rows must be a full 12 characters.
std::vector<std::string> Window(const Screen& s) {
  std::vector<std::string> rows;
  for (int r = 11; r <= 13; ++r) rows.push_back(Cp437ToUtf8(s.RowText(r).substr(4, 12)));
  return rows;
}

// Ten columns hold "the quick " with its blank, but the "b" no longer fits, so the line breaks at
// that blank and shows nine characters. The returned text still has the blank and no line end. The
// keys are queued before the call because MEMOEDIT returns only after a key has ended it.
TEST(MemoEdit, TypedTextWrapsWithoutLineEnds) {
  HeadlessConsole hc;
  hc.backend.Type("the quick brown fox");
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(Window(s), (std::vector<std::string>{"the quick   ", "brown fox   ", "            "}));
    EXPECT_EQ(s.cursor_row(), 12);
    EXPECT_EQ(s.cursor_col(), 4 + 9);
  });
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "", SmallWindow()), "the quick brown fox");
  EXPECT_EQ(hc.console.LASTKEY(), key::kCtrlW);
}

TEST(MemoEdit, EnterWritesTheOnlyHardLineEnds) {
  HeadlessConsole hc;
  hc.backend.Type("ab");
  hc.backend.PushCode(key::kEnter);
  hc.backend.Type("cd efgh ijkl");
  hc.backend.Push(CtrlKey('w'));
  // "cd efgh ijkl" is 12 characters and wraps after "efgh" on the screen, yet only the Enter shows
  // up in the result, as CR LF.
  EXPECT_EQ(MEMOEDIT(hc.console, "", SmallWindow()), "ab\r\ncd efgh ijkl");
}

TEST(MemoEdit, EscReturnsTheTextAsItWas) {
  HeadlessConsole hc;
  const std::string original = "keep \x8D\nthis";  // a soft break, kept as given
  hc.backend.Type("xyz");
  hc.backend.Push(CtrlKey('y'));
  hc.backend.PushCode(key::kEsc);
  // Comparing with the untouched argument also covers the 141 LF pair, which leaving with Ctrl-W
  // would drop (next test).
  EXPECT_EQ(MEMOEDIT(hc.console, original, SmallWindow()), original);
  EXPECT_EQ(hc.console.LASTKEY(), key::kEsc);
}

TEST(MemoEdit, CtrlWReturnsTheTextWithoutSoftBreaks) {
  HeadlessConsole hc;
  hc.backend.Push(CtrlKey('w'));
  // Only the pair itself goes. The blank in front of it belongs to the text and keeps the two
  // words apart.
  EXPECT_EQ(MEMOEDIT(hc.console, "one \x8D\ntwo", SmallWindow()), "one two");
}

// Keys that share a code with a Ctrl letter do what the physical key says.
TEST(MemoEdit, NamedKeysAndCtrlLettersDiffer) {
  struct Case {
    const char* name;
    KeyEvent k;
    std::string want;  // after the key, "X" typed, Ctrl-W
  };
  // The text "one two" with the cursor after "two" (End of the line first).
  const std::vector<Case> cases = {
      {"Home goes to the line start", NamedKey(key::kHome), "Xone two"},
      {"Ctrl-A goes a word left", CtrlKey('a'), "one Xtwo"},
      {"End goes to the line end", NamedKey(key::kEnd), "one twoX"},
      {"Ctrl-Left goes a word left", NamedKey(key::kCtrlLeft), "one Xtwo"},
      {"Ctrl-End stays in the editor", NamedKey(key::kCtrlEnd), "one twoX"},
      {"Ctrl-B goes to the next paragraph", CtrlKey('b'), "one twoX"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HeadlessConsole hc;
    // From offset 7 the two meanings of a shared code land in different places: Home at 0, Ctrl-A
    // at 4.
    hc.backend.Push(NamedKey(key::kEnd));
    // For Ctrl-End the "X" in the result is the proof: had the key ended the edit as Ctrl-W does,
    // nothing would have been typed.
    hc.backend.Push(c.k);
    hc.backend.Type("X");
    hc.backend.Push(CtrlKey('w'));
    EXPECT_EQ(MEMOEDIT(hc.console, "one two", SmallWindow()), c.want);
  }
  // Ctrl-F from the start and Ctrl-Right both go a word right.
  for (KeyEvent k : {CtrlKey('f'), NamedKey(key::kCtrlRight)}) {
    // No End key here: the cursor starts at offset 0, so one word right is offset 4, just before
    // "two".
    HeadlessConsole hc;
    hc.backend.Push(k);
    hc.backend.Type("X");
    hc.backend.Push(CtrlKey('w'));
    EXPECT_EQ(MEMOEDIT(hc.console, "one two", SmallWindow()), "one Xtwo");
  }
}

TEST(MemoEdit, DisplayOnlyDrawsFromTheLineAndReturns) {
  HeadlessConsole hc;
  hc.console.SETCOLOR("GR+/B");
  // Parks the cursor outside the window, so the checks at the end can tell that drawing left it
  // alone.
  hc.console.SetPos(24, 0);
  MemoEditOptions o = SmallWindow();
  o.display_only = true;
  // Counted from 1: the window's top row shows "l3".
  o.first_line = 3;
  // Six lines at width 10; no keys are scripted: a wait would throw.
  const std::string text = "l1\r\nl2\r\nl3\r\nl4\r\nl5 is long enough to wrap";
  EXPECT_EQ(MEMOEDIT(hc.console, text, o), text);
  const Screen& s = hc.console.screen();
  EXPECT_EQ(Window(s), (std::vector<std::string>{"l3          ", "l4          ", "l5 is long  "}));
  // The colour must fill the window's whole width, including the two columns beyond the wrap
  // width, and stop there: columns 3 and 16 keep the default.
  for (int c = 4; c <= 15; ++c) EXPECT_EQ(s.At(12, c).attr, MakeAttr(14, 1)) << c;
  EXPECT_EQ(s.At(12, 3).attr, kDefaultAttr);
  EXPECT_EQ(s.At(12, 16).attr, kDefaultAttr);
  EXPECT_EQ(s.cursor_row(), 24);
  EXPECT_EQ(s.cursor_col(), 0);
}

TEST(MemoEdit, PageKeysScrollTheWindow) {
  HeadlessConsole hc;
  std::string text;
  // The CR LF after "line8" leaves an empty ninth line, on which the cursor can stand.
  for (int i = 1; i <= 8; ++i) text += "line" + std::to_string(i) + "\r\n";
  hc.backend.PushCode(key::kPgDn);
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(Window(s)[0], "line4       ");
    EXPECT_EQ(s.cursor_row(), 11);
  });
  hc.backend.PushCode(key::kPgDn);
  hc.backend.PushCode(key::kPgDn);
  hc.backend.Checkpoint([](const Screen& s) {
    // Nine lines (the last one empty): the window ends on the last.
    EXPECT_EQ(Window(s), (std::vector<std::string>{"line7       ", "line8       ", "            "}));
  });
  hc.backend.PushCode(key::kPgUp);
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(Window(s)[0], "line4       "); });
  // Ctrl-Home: the first line in the window.
  hc.backend.Push(NamedKey(key::kCtrlHome));
  hc.backend.Type("X");
  hc.backend.Push(CtrlKey('w'));
  std::string want = text;
  want.insert(want.find("line4"), "X");
  EXPECT_EQ(MEMOEDIT(hc.console, text, SmallWindow()), want);
}

// After 15 characters the cursor stands at offset 15 and needs a column of its own. The window
// therefore starts at offset 15 - 11 = 4, the "e", and the last column is the blank under the
// cursor.
TEST(MemoEdit, ScrollsSidewaysOverLinesWiderThanTheWindow) {
  HeadlessConsole hc;
  MemoEditOptions o = SmallWindow();
  o.line_length = 20;
  hc.backend.Type("abcdefghijklmno");
  hc.backend.Checkpoint([](const Screen& s) {
    EXPECT_EQ(Window(s)[0], "efghijklmno ");
    EXPECT_EQ(s.cursor_col(), 15);
  });
  hc.backend.Push(NamedKey(key::kHome));
  hc.backend.Checkpoint([](const Screen& s) { EXPECT_EQ(Window(s)[0], "abcdefghijkl"); });
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "", o), "abcdefghijklmno");
}

// The procedure's keys come before those still waiting in the backend: "@1203 " is typed first,
// then "2". If overwriting had stayed on, these seven characters would have replaced "cup flo".
TEST(MemoEdit, KeysQueuedByAnAssignedKeyAreTypedAtTheCursor) {
  HeadlessConsole hc;
  hc.console.SetKey(key::kF2, [&hc] {
    hc.console.READINSERT(true);
    hc.console.KEYBOARD("@1203 ");
  });
  hc.console.insert = false;  // overwrite until the procedure switches
  hc.backend.Push(NamedKey(key::kRight));
  hc.backend.Push(NamedKey(key::kRight));
  hc.backend.PushCode(key::kF2);
  hc.backend.Type("2");
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "1 cup flour", SmallWindow()), "1 @1203 2cup flour");
}

TEST(MemoEdit, AnAssignedKeyReadsTheWholeLineTheCursorIsIn) {
  // Lines end with CR LF, a lone LF or a lone CR; the second line wraps at
  // 10 into several window rows, all of them one line.
  const std::string text = "Yield: 4\r\n2 lb ground beef, browned\n\rlast";
  struct Case {
    const char* what;
    std::vector<KeyEvent> moves;
    const char* line;
  };
  // In the text, LF CR is not a pair like CR LF but two line ends, which is where the empty line
  // before "last" comes from.
  const Case cases[] = {
      {"the first line", {}, "Yield: 4"},
      {"a wrapped line's first row", {NamedKey(key::kDown)}, "2 lb ground beef, browned"},
      {"a later row of it", {NamedKey(key::kDown), NamedKey(key::kDown), NamedKey(key::kEnd)},
       "2 lb ground beef, browned"},
      {"the last line", {NamedKey(key::kCtrlPgDn)}, "last"},
      {"the empty line before it", {NamedKey(key::kCtrlPgDn), NamedKey(key::kUp)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HeadlessConsole hc;
    // Two different markers: "not called" means F2 did not run the procedure, "unset" that it ran
    // before the editor had filled in the line.
    std::string line = "unset";
    std::string seen = "not called";
    // Copies the line while the editor is still running, which is when a key procedure would read
    // it.
    hc.console.SetKey(key::kF2, [&] { seen = line; });
    MemoEditOptions o = SmallWindow();
    o.cursor_line = &line;
    for (const KeyEvent& k : c.moves) hc.backend.Push(k);
    hc.backend.PushCode(key::kF2);
    hc.backend.Push(CtrlKey('w'));
    // The LF and the lone CR come back as they were, not turned into CR LF.
    EXPECT_EQ(MEMOEDIT(hc.console, text, o), text);
    EXPECT_EQ(seen, c.line);
  }
}

// The first Ins switches to overwriting, so "XY" replaces "ab"; the second switches back, so "Z"
// pushes "cd" along. Two toggles leave the console's own flag as it began.
TEST(MemoEdit, OverwriteModeAndInsToggle) {
  HeadlessConsole hc;
  hc.console.insert = true;
  hc.backend.PushCode(key::kIns);
  hc.backend.Type("XY");
  hc.backend.PushCode(key::kIns);
  hc.backend.Type("Z");
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "abcd", SmallWindow()), "XYZcd");
  EXPECT_TRUE(hc.console.insert);
}

TEST(MemoEdit, ViewModeMovesButDoesNotEdit) {
  HeadlessConsole hc;
  MemoEditOptions o = SmallWindow();
  o.editable = false;
  hc.backend.Type("zz");
  hc.backend.PushCode(key::kEnter);
  hc.backend.Push(CtrlKey('y'));
  hc.backend.PushCode(key::kDown);
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "ab\r\ncd", o), "ab\r\ncd");
  // Down still works: from the window's top row 11 to row 12.
  EXPECT_EQ(hc.console.screen().cursor_row(), 12);
}

TEST(MemoEdit, MaxLengthRefusesGrowthWithABeep) {
  HeadlessConsole hc;
  MemoEditOptions o = SmallWindow();
  o.max_length = 4;
  hc.backend.Type("abcdef");
  hc.backend.Push(CtrlKey('w'));
  EXPECT_EQ(MEMOEDIT(hc.console, "", o), "abcd");
  // One beep for each refused key, "e" and "f".
  EXPECT_EQ(hc.backend.beeps(), 2);
}

TEST(MemoEdit, TabTypesBlanksToTheNextStop) {
  HeadlessConsole hc;
  hc.backend.Type("a");
  hc.backend.PushCode(key::kTab);
  hc.backend.Type("b");
  hc.backend.Push(CtrlKey('w'));
  // After "a" the column is 1, so the tab adds 4 - 1 % 4 = 3 blanks. The text receives blanks, not
  // a tab character.
  EXPECT_EQ(MEMOEDIT(hc.console, "", SmallWindow()), "a   b");
}

// The editor shows a text line for line as MEMOLINE gives it.
TEST(MemoEdit, WindowAgreesWithMemoline) {
  HeadlessConsole hc;
  MemoEditOptions o;
  o.rect = Rect{11, 4, 21, 76};
  o.display_only = true;
  std::string text;
  // Mixes tabs, hard line ends and wrapped lines, so that both sides must agree on each of these
  // rules.
  for (int i = 0; i < 40; ++i) text += i % 9 == 8 ? "end.\r\n" : "word" + std::to_string(i) + " and\tmore ";
  MEMOEDIT(hc.console, text, o);
  for (int r = 0; r < 11; ++r) {
    // MEMOLINE counts lines from 1 and pads to 70 columns; three more blanks make up the window's
    // 73.
    std::string want = MEMOLINE(text, 70, r + 1) + "   ";
    EXPECT_EQ(hc.console.screen().RowText(11 + r).substr(4, 73), want) << "row " << r;
  }
}

}  // namespace
}  // namespace console
