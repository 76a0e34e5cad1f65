// The console on a real terminal: the console check program under a
// pseudo-terminal (xterm, and tmux with its screen and tmux terminal
// descriptions), read back through libvterm.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "console/keys.h"
#include "console/screen.h"
#include "console/test_pattern.h"
#include "pty_harness.h"

namespace {

namespace tp = console::test_pattern;
namespace key = console::key;
using e2e::PtyOptions;
using e2e::PtyProgram;

// xterm palette index of each DOS colour (DOS: black blue green cyan red
// magenta brown white; ANSI: black red green yellow blue magenta cyan white).
constexpr int kDosToAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// The check screen is up: its last cell (curses draws row by row) is there.
bool Ready(PtyProgram& p) {
  return p.WaitUntil([&] {
    // Both conditions are needed: the help text shows that the right screen is up, and the corner
    // cell shows that drawing has got to its end. The tests read cells and rows once, without
    // waiting, right after this returns, so a half-drawn screen would fail them. A timeout gives
    // false, and callers then print what the screen did show.
    return p.RowText(tp::kHelpRow).find("Q quits") != std::string::npos &&
           p.CellAt(24, 79).ch == U'\u25A0';
  });
}

// One key as the terminal sends it and as the program should report it: `bytes` goes into the
// pseudo-terminal, `code` and `kind` are expected back in the echo, and `name` only labels a
// failure.
struct KeyCase {
  const char* name;
  std::string bytes;
  int code;
  const char* kind;  // as the check screen shows it
};

// Each entry must give exactly one key event, because the echo carries a running count. The
// Ctrl-Backslash entry sends two bytes but counts once: were the first reported as a key, the echo
// of "a" would carry the wrong number. Its literal is split because "\x1ca" would be read as one
// hex escape. A "Q" may not be added here, as it ends the program. EAcute goes in as two UTF-8
// bytes and comes back as one code, 130, its place in code page 437.
const KeyCase kKeyCases[] = {
    {"F1", std::string(e2e::xterm::kF1), key::kF1, "char"},
    {"F2", std::string(e2e::xterm::kF2), key::kF2, "char"},
    {"F3", std::string(e2e::xterm::kF3), key::kF3, "char"},
    {"F4", std::string(e2e::xterm::kF4), key::kF4, "char"},
    {"F5", std::string(e2e::xterm::kF5), key::kF5, "char"},
    {"F6", std::string(e2e::xterm::kF6), key::kF6, "char"},
    {"F7", std::string(e2e::xterm::kF7), key::kF7, "char"},
    {"F8", std::string(e2e::xterm::kF8), key::kF8, "char"},
    {"F9", std::string(e2e::xterm::kF9), key::kF9, "char"},
    {"F10", std::string(e2e::xterm::kF10), key::kF10, "char"},
    {"Up", std::string(e2e::xterm::kUp), key::kUp, "named"},
    {"Down", std::string(e2e::xterm::kDown), key::kDown, "named"},
    {"Left", std::string(e2e::xterm::kLeft), key::kLeft, "named"},
    {"Right", std::string(e2e::xterm::kRight), key::kRight, "named"},
    {"Home", std::string(e2e::xterm::kHome), key::kHome, "named"},
    {"End", std::string(e2e::xterm::kEnd), key::kEnd, "named"},
    {"Ins", std::string(e2e::xterm::kIns), key::kIns, "named"},
    {"Del", std::string(e2e::xterm::kDel), key::kDel, "named"},
    {"PgUp", std::string(e2e::xterm::kPgUp), key::kPgUp, "named"},
    {"PgDn", std::string(e2e::xterm::kPgDn), key::kPgDn, "named"},
    {"CtrlLeft", std::string(e2e::xterm::kCtrlLeft), key::kCtrlLeft, "named"},
    {"CtrlRight", std::string(e2e::xterm::kCtrlRight), key::kCtrlRight, "named"},
    {"CtrlHome", std::string(e2e::xterm::kCtrlHome), key::kCtrlHome, "named"},
    {"CtrlEnd", std::string(e2e::xterm::kCtrlEnd), key::kCtrlEnd, "named"},
    {"CtrlPgUp", std::string(e2e::xterm::kCtrlPgUp), key::kCtrlPgUp, "named"},
    {"CtrlPgDn", std::string(e2e::xterm::kCtrlPgDn), key::kCtrlPgDn, "named"},
    {"ShiftTab", std::string(e2e::xterm::kShiftTab), key::kShiftTab, "char"},
    {"Enter", "\r", key::kEnter, "char"},
    {"Tab", "\t", key::kTab, "char"},
    {"Backspace", "\x7f", key::kBackspace, "named"},
    // Keys a cooked terminal would turn into signals or flow control.
    {"CtrlC", "\x03", 3, "ctrl"},
    {"CtrlS", "\x13", 19, "ctrl"},
    {"CtrlQ", "\x11", 17, "ctrl"},
    {"CtrlZ", "\x1a", 26, "ctrl"},
    {"CtrlY", "\x19", 25, "ctrl"},
    {"CtrlW", "\x17", key::kCtrlW, "ctrl"},
    {"CtrlBackslashIgnoredThenA", "\x1c" "a", 'a', "char"},
    {"EAcute", "\xc3\xa9", 130, "char"},
    {"Digit", "7", '7', "char"},
};

// Builds the whole text of the key row, such as "Key: 97 char #1" for Echo(97, "char", 1). Callers
// compare it with the row for equality, so its spacing must match what the check screen writes.
std::string Echo(int code, const char* kind, int count) {
  char text[64];
  std::snprintf(text, sizeof text, "Key: %d %s #%d", code, kind, count);
  return text;
}

// Sends each case in turn and expects the check screen to echo its number.
void ExpectKeysEchoed(PtyProgram& p) {
  // Starts from nothing, so the program must not have received a key before this is called; the
  // check screen numbers its keys from 1.
  int count = 0;
  for (const KeyCase& c : kKeyCases) {
    SCOPED_TRACE(c.name);
    p.Send(c.bytes);
    // The count makes each expected row differ from the one before, so a row left from the
    // previous key cannot pass for the answer. It also means that one lost or doubled key fails
    // the cases after it too.
    const std::string want = Echo(c.code, c.kind, ++count);
    EXPECT_TRUE(p.WaitUntil([&] { return p.RowText(tp::kKeyRow) == want; }))
        << "want \"" << want << "\", row shows \"" << p.RowText(tp::kKeyRow) << "\"";
  }
}

// Reads the screen as it is now, without waiting, so Ready must have succeeded first. All 256
// codes are checked, the control codes included, since each has a picture in the PC character set.
void ExpectGlyphs(const PtyProgram& p) {
  for (int code = 0; code < 256; ++code) {
    const e2e::TermCell cell = p.CellAt(tp::GlyphRow(code), tp::GlyphCol(code));
    const char32_t want = console::Cp437ToUnicode(static_cast<std::uint8_t>(code));
    // Compared as plain integers, so that a failure prints code point numbers.
    EXPECT_EQ(static_cast<std::uint32_t>(cell.ch), static_cast<std::uint32_t>(want))
        << "glyph " << code;
  }
}

// With `eight_colours` the bright foregrounds are expected as bold.
// The right-hand corners, including the last cell of the screen.
void ExpectCorners(const PtyProgram& p) {
  // Column 79 is the last one, and row 24 there is the hard cell: on a terminal with automatic
  // margins, writing it can scroll the screen. The expected colours are bright white, 7 + 8 = 15,
  // on DOS red, 4, which is palette index 1.
  for (int row : {0, 24}) {
    const e2e::TermCell cell = p.CellAt(row, 79);
    EXPECT_EQ(static_cast<std::uint32_t>(cell.ch), 0x25A0u) << "row " << row;  // ■
    EXPECT_EQ(cell.fg, 15) << "row " << row;
    EXPECT_EQ(cell.bg, kDosToAnsi[4]) << "row " << row;
  }
}

void ExpectColors(const PtyProgram& p, bool eight_colours = false) {
  for (int bg = 0; bg < 8; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      // Covers all 128 pairs: sixteen foregrounds on eight backgrounds.
      const e2e::TermCell cell = p.CellAt(tp::ColorRow(bg), tp::ColorCol(fg) + 1);
      if (eight_colours) {
        // The low three bits of a DOS foreground are the hue and bit 8 is brightness. Yellow, 14,
        // is 8 + 6: its hue maps to index 3, and bold stands for the brightness.
        EXPECT_EQ(cell.fg, kDosToAnsi[fg & 7]) << "fg " << fg << " bg " << bg;
        EXPECT_EQ(cell.bold, (fg & 8) != 0) << "fg " << fg << " bg " << bg;
      } else {
        // With sixteen colours the brightness bit moves the index up by 8 instead, so yellow
        // becomes 3 + 8 = 11.
        EXPECT_EQ(cell.fg, kDosToAnsi[fg & 7] + (fg & 8)) << "fg " << fg << " bg " << bg;
      }
      EXPECT_EQ(cell.bg, kDosToAnsi[bg]) << "fg " << fg << " bg " << bg;
    }
  }
}

TEST(ConsoleE2e, EveryGlyphAtItsPosition) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  ExpectGlyphs(p);
  ExpectCorners(p);
}

TEST(ConsoleE2e, SixteenForegroundsOnEightBackgrounds) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  ExpectColors(p);
}

TEST(ConsoleE2e, EightColourTerminalShowsBrightAsBold) {
  PtyOptions options;
  options.term = "xterm";  // colors#8
  PtyProgram p(E2E_CONSOLE_CHECK_PATH, {}, options);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  // Yellow is 14 and brown is 6, and 14 & 7 is 6, so both come out as palette index 3 here. Bold
  // is all that tells them apart, which is why it is checked on both cells.
  const e2e::TermCell bright = p.CellAt(tp::ColorRow(1), tp::ColorCol(14) + 1);  // yellow on blue
  EXPECT_EQ(bright.fg, kDosToAnsi[6]);
  EXPECT_EQ(bright.bg, kDosToAnsi[1]);
  EXPECT_TRUE(bright.bold);
  const e2e::TermCell plain = p.CellAt(tp::ColorRow(1), tp::ColorCol(6) + 1);  // brown on blue
  EXPECT_EQ(plain.fg, kDosToAnsi[6]);
  EXPECT_FALSE(plain.bold);
}

TEST(ConsoleE2e, MonochromeTerminalShowsEnhancedInReverse) {
  PtyOptions options;
  options.term = "vt100";
  PtyProgram p(E2E_CONSOLE_CHECK_PATH, {}, options);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  // Without colours, black on white can only be told from white on black by reverse video, so
  // exactly one of these two cells has it.
  EXPECT_TRUE(p.CellAt(tp::ColorRow(7), tp::ColorCol(0) + 1).reverse);   // N/W
  EXPECT_FALSE(p.CellAt(tp::ColorRow(0), tp::ColorCol(7) + 1).reverse);  // W/N
}

// NO_COLOR set to anything but "" drives a colour terminal as a monochrome
// one: no colour sequence at all, reverse video where the text is darker
// than its background.
TEST(ConsoleE2e, NoColorDrawsWithoutColoursAndReversesDarkOnLight) {
  struct Case {
    const char* setting;
    bool colours;
  };
  // The empty setting is the control case: the variable exists but must not switch colours off.
  for (const Case& c : {Case{"NO_COLOR=1", false}, Case{"NO_COLOR=yes", false}, Case{"NO_COLOR=", true}}) {
    SCOPED_TRACE(c.setting);
    PtyOptions options;
    options.env = {c.setting};
    PtyProgram p(E2E_CONSOLE_CHECK_PATH, {}, options);
    ASSERT_TRUE(Ready(p)) << p.ScreenText();
    struct Sample {
      int fg, bg;
      bool reversed;
    };
    // The pair 8 on 7 shows that the rule goes by darkness and not by number: dark grey has the
    // higher number but is darker than light grey, so it is reversed. Black on blue is reversed
    // too, though both are dark.
    for (const Sample& s : {Sample{0, 7, true}, Sample{7, 0, false}, Sample{15, 1, false}, Sample{0, 1, true},
                            Sample{8, 7, true}, Sample{14, 1, false}}) {
      const e2e::TermCell cell = p.CellAt(tp::ColorRow(s.bg), tp::ColorCol(s.fg) + 1);
      if (c.colours) {
        EXPECT_EQ(cell.bg, kDosToAnsi[s.bg]) << "fg " << s.fg << " bg " << s.bg;
        EXPECT_FALSE(cell.reverse) << "fg " << s.fg << " bg " << s.bg;
        continue;
      }
      // Brightness still shows, as bold: the samples with foreground 8, 14 and 15 have bit 8 set.
      // The -1 expected for both colours means that the cell was left in the terminal's default
      // colours.
      EXPECT_EQ(cell.reverse, s.reversed) << "fg " << s.fg << " bg " << s.bg;
      EXPECT_EQ(cell.bold, (s.fg & 8) != 0) << "fg " << s.fg << " bg " << s.bg;
      EXPECT_EQ(cell.fg, -1) << "fg " << s.fg << " bg " << s.bg;
      EXPECT_EQ(cell.bg, -1) << "fg " << s.fg << " bg " << s.bg;
    }
    // Also the end of the run: what curses sends when it leaves the screen.
    p.Send("Q");
    // The output is searched only after the program has ended, so the sequences sent on leaving
    // are in it.
    ASSERT_TRUE(p.WaitForExit());
    const std::vector<std::string> sequences = e2e::ColourSequences(p.output());
    if (c.colours) {
      EXPECT_FALSE(sequences.empty());
    } else {
      // The message is built only when the check fails, that is when there is at least one
      // sequence, so front() is not reached on an empty list.
      EXPECT_TRUE(sequences.empty()) << sequences.size() << " colour sequences, the first "
                                     << sequences.front().substr(1);
    }
  }
}

TEST(ConsoleE2e, KeysReachTheProgramAsTheirNumbers) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  ExpectKeysEchoed(p);
}

TEST(ConsoleE2e, AKeyRedrawsOnlyWhatChanged) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  p.Send("a");
  ASSERT_TRUE(p.WaitForText(tp::kKeyRow, "Key: 97 char #1"));
  // Measured only once the first echo is on the screen; otherwise bytes still due for "a" would be
  // counted against "b". From "Key: 97 char #1" to "Key: 98 char #2" just the 7 and the 1 change.
  const std::size_t before = p.output().size();
  p.Send("b");
  ASSERT_TRUE(p.WaitForText(tp::kKeyRow, "Key: 98 char #2"));
  // Two changed cells with their moves and colours (some 50 bytes), not the
  // 2000-cell screen (over 10 000).
  EXPECT_LT(p.output().size() - before, 100u) << p.output().substr(before);
}

TEST(ConsoleE2e, LoneEscIsAnsweredAtOnce) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  // Esc is also the first byte of the sequences that arrow and function keys send, so the program
  // has to decide quickly that nothing follows it.
  p.Send("\x1b");
  // curses' own default would hold a lone Esc for a second.
  EXPECT_TRUE(p.WaitUntil([&] { return p.RowText(tp::kKeyRow) == Echo(key::kEsc, "char", 1); }, 0.5))
      << p.RowText(tp::kKeyRow);
}

TEST(ConsoleE2e, SmallTerminalShowsNoticeThenTheScreenComesBack) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  // A key is sent first so that the screen differs from the one drawn at the start; the later
  // comparison then shows that the current contents come back, not just the opening screen.
  p.Send(e2e::xterm::kF2);
  ASSERT_TRUE(p.WaitForText(tp::kKeyRow, "Key: -1 char #1"));
  const std::string before = p.ScreenText();

  // Resize takes rows first, while the notice names columns first: 20 rows by 70 columns reads "70
  // x 20".
  p.Resize(20, 70);
  // The notice is 67 characters long, so 3 of the 70 columns are left over and it starts at column
  // 3 / 2 = 1. Row 9 is the middle of 20 rows, (20 - 1) / 2.
  ASSERT_TRUE(p.WaitForScreenText(
      "PANTRIX needs a terminal of at least 80 x 25 (this one is 70 x 20)."))
      << p.ScreenText();
  // The notice is alone on the screen, centred.
  EXPECT_EQ(p.RowText(9).find_first_not_of(' '), (70 - 67) / 2u);
  EXPECT_EQ(p.ScreenText().find("Q quits"), std::string::npos);

  p.Resize(25, 79);  // one column short
  ASSERT_TRUE(p.WaitForScreenText("(this one is 79 x 25).")) << p.ScreenText();

  p.Resize(25, 80);
  ASSERT_TRUE(p.WaitUntil([&] { return p.ScreenText() == before; })) << p.ScreenText();
  // The comparison above covers text alone, so the colours are checked separately after the
  // redraw.
  ExpectColors(p);
}

TEST(ConsoleE2e, LargerTerminalShowsTheScreenAtTopLeft) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  const std::string before = p.ScreenText();
  p.Resize(30, 100);
  // Rows 0-24 as before, nothing to the right or below.
  ASSERT_TRUE(p.WaitUntil([&] {
    // Joins all 30 rows the way ScreenText joined the first 25. The five added rows must be empty,
    // so they contribute five line breaks and nothing else; anything drawn to the right of column
    // 79 would lengthen a row and fail the match.
    std::string rows;
    for (int r = 0; r < 30; ++r) rows += (r ? "\n" : "") + p.RowText(r);
    return rows == before + "\n\n\n\n\n";
  })) << p.ScreenText();
  // The program must still take keys after the resize, and the #1 shows that the resize itself was
  // not counted as one.
  p.Send("x");
  EXPECT_TRUE(p.WaitForText(tp::kKeyRow, "Key: 120 char #1"));
}

TEST(ConsoleE2e, QuitRestoresTheTerminal) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  // Checked while the program runs, so that the opposite result after the exit means something.
  EXPECT_TRUE(p.alt_screen());
  // Waited for rather than read once, because hiding the cursor may reach the terminal after the
  // last cell has been drawn.
  EXPECT_TRUE(p.WaitUntil([&] { return !p.cursor_visible(); }, 5));
  p.Send("Q");
  ASSERT_TRUE(p.WaitForExit());
  EXPECT_EQ(p.exit_status(), 0);
  EXPECT_FALSE(p.alt_screen());
  EXPECT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }, 5));
}

TEST(ConsoleE2e, SigtermRestoresTheTerminalAndEnds) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  p.Signal(SIGTERM);
  ASSERT_TRUE(p.WaitForExit());
  // 128 plus the signal number, as shells report it: SIGTERM is 15, which gives 143.
  EXPECT_EQ(p.exit_status(), 128 + SIGTERM);
  // On failure the last 200 bytes of output are shown. The size is tested first because the
  // subtraction is unsigned: with 150 bytes it would wrap to a huge offset and substr would throw.
  EXPECT_FALSE(p.alt_screen()) << testing::PrintToString(p.output().substr(p.output().size() > 200 ? p.output().size() - 200 : 0));
  EXPECT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }, 5));
}

TEST(ConsoleE2e, ClosedTerminalEndsTheProgram) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  p.Hangup();
  ASSERT_TRUE(p.WaitForExit());
  // Only the status is checked here, SIGHUP being 1 and the result 129; with the terminal gone
  // there is no screen left to restore.
  EXPECT_EQ(p.exit_status(), 128 + SIGHUP);
}

// `how` is the argument given to the check program, which picks the way it dies on the key X;
// `status` is the exit status expected from that.
struct FailureCase {
  const char* how;
  int status;
};

TEST(ConsoleE2e, EveryWayOutRestoresTheTerminal) {
  // An escaped exception ends with 1, exit(3) keeps its own 3, and an abort gives 128 + 6 = 134.
  const FailureCase cases[] = {{"throw", 1}, {"exit", 3}, {"abort", 128 + SIGABRT}};
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.how);
    PtyProgram p(E2E_CONSOLE_CHECK_PATH, {c.how});
    ASSERT_TRUE(Ready(p)) << p.ScreenText();
    ASSERT_TRUE(p.alt_screen());
    p.Send("X");
    ASSERT_TRUE(p.WaitForExit());
    EXPECT_EQ(p.exit_status(), c.status);
    EXPECT_FALSE(p.alt_screen());
    EXPECT_TRUE(p.WaitUntil([&] { return p.cursor_visible(); }, 5));
  }
}

TEST(ConsoleE2e, UncaughtErrorIsReportedAfterTheRestore) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH, {"throw"});
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  p.Send("X");
  ASSERT_TRUE(p.WaitForExit());
  // On the normal screen, where the user sees it after the program is gone.
  EXPECT_NE(p.ScreenText().find("console check: deliberate failure"), std::string::npos)
      << p.ScreenText();
}

TEST(ConsoleE2e, NonUtf8LocaleFallsBackToAUtf8One) {
  for (const char* locale : {"C", "POSIX"}) {
    SCOPED_TRACE(locale);
    PtyOptions options;
    options.locale = locale;
    PtyProgram p(E2E_CONSOLE_CHECK_PATH, {}, options);
    ASSERT_TRUE(Ready(p)) << p.ScreenText();
    // Output and input are both tested: the glyphs need UTF-8 on the way out, and the two bytes
    // sent below must be joined into one key, 130, instead of arriving as two.
    ExpectGlyphs(p);
    p.Send("\xc3\xa9");
    EXPECT_TRUE(p.WaitForText(tp::kKeyRow, "Key: 130 char #1"));
  }
}

TEST(ConsoleE2e, CharacterOutsideThePcSetBeeps) {
  PtyProgram p(E2E_CONSOLE_CHECK_PATH);
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  p.Send("\xe2\x82\xac");  // the euro sign
  // A marker behind the euro sign. Once its echo is seen, the earlier character has been dealt
  // with, so the bells can be counted; that it is #1 shows that the euro sign did not count as a
  // key.
  p.Send("a");
  ASSERT_TRUE(p.WaitForText(tp::kKeyRow, "Key: 97 char #1"));
  EXPECT_EQ(p.bells(), 1);
}

TEST(ConsoleE2e, NarrowTerminalWrapsTheNotice) {
  PtyOptions options;
  options.rows = 10;
  options.cols = 30;
  PtyProgram p(E2E_CONSOLE_CHECK_PATH, {}, options);
  // Waits for the end of the notice only, since at 30 columns the sentence is split over several
  // rows and cannot be found whole.
  ASSERT_TRUE(p.WaitForScreenText("10).")) << p.ScreenText();
  std::string words;
  for (int r = 0; r < 10; ++r) {
    const std::string row = p.RowText(r);
    // Drops the blanks that centre each row and joins the pieces with single blanks, so the check
    // does not depend on where the lines break. Empty rows are skipped.
    const std::size_t start = row.find_first_not_of(' ');
    if (start == std::string::npos) continue;
    words += (words.empty() ? "" : " ") + row.substr(start);
  }
  EXPECT_EQ(words, "PANTRIX needs a terminal of at least 80 x 25 (this one is 30 x 10).");
  // The program started too small, so this is the first time the check screen itself can appear.
  p.Resize(25, 80);
  EXPECT_TRUE(Ready(p)) << p.ScreenText();
}

// Under tmux, with each of the terminal descriptions tmux offers programs.
class ConsoleInTmux : public testing::TestWithParam<const char*> {};

TEST_P(ConsoleInTmux, GlyphsColoursAndKeys) {
  PtyProgram p = e2e::RunInTmux(E2E_CONSOLE_CHECK_PATH, {}, GetParam());
  ASSERT_TRUE(Ready(p)) << p.ScreenText();
  ExpectGlyphs(p);
  // The parameter is made a std::string because comparing two char pointers would compare
  // addresses. Under "screen" bright colours are expected as bold, under "tmux-256color" as
  // indexes 8 to 15.
  ExpectColors(p, /*eight_colours=*/std::string(GetParam()) == "screen");
  // Must come before the Esc below, because it expects the count to start at 1.
  ExpectKeysEchoed(p);
  p.Send("\x1b");
  // rfind with position 0 tests only the start of the row, so the key's number, which depends on
  // the length of kKeyCases, need not be known.
  EXPECT_TRUE(p.WaitUntil(
      [&] { return p.RowText(tp::kKeyRow).rfind("Key: 27 char", 0) == 0; }, 0.5));
  p.Send("Q");
  EXPECT_TRUE(p.WaitForExit());
}

INSTANTIATE_TEST_SUITE_P(Terminals, ConsoleInTmux, testing::Values("screen", "tmux-256color"),
                         [](const testing::TestParamInfo<const char*>& param) {
                           // GoogleTest allows only letters, digits and underscores in these
                           // names, so "tmux-256color" with its hyphen cannot be used as it is.
                           return std::string(param.param) == "screen" ? "Screen" : "Tmux256";
                         });

}  // namespace
