// Utility, Defaults: the path rules with ISDIR, the five screens at their
// places, every way out and what it puts back, and what S and Enter leave
// in sysparm.mem and in the system's paths.
#include "data/gdflt.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "console/keys.h"
#include "data/sysparm.h"
#include "ui/ui_testing.h"

namespace pantrix {
namespace {

using console::key::kCtrlY;
using console::key::kEnter;
using console::key::kEsc;

const std::string kEnkey = "◄─┘";  // ENKEY as the screen shows it

class GdfltTest : public testing::UiTest {
 protected:
  GdfltTest() {
    (void)disk_.MakeDir("/UTIL");
    (void)disk_.MakeDir("/UTIL/PANTRIX");
    disk_.SetFile("/FOOD/AISLE.DBF", "a table");
    s().g.HARD_DRV = false;
    s().g.MENUCOLOR = "W+/N,N/W,,,W/N";
    s().con.SETCOLOR(s().g.MENUCOLOR);
  }
  // Types an answer into a path field: the old text cleared, then Enter.
  void Answer(const std::string& text) {
    keys().PushCode(kCtrlY);
    keys().Type(text);
    keys().PushCode(kEnter);
  }
  std::optional<std::string> Sysparm() { return disk_.FileContents("/FOOD/SYSPARM.MEM"); }
  // The lines expected on a screen: (row, col, text).
  struct At {
    int row, col;
    std::string text;
  };
  static void ExpectLines(const console::Screen& sc, const std::vector<At>& lines) {
    for (const At& a : lines) {
      int cells = 0;  // characters, not UTF-8 bytes
      for (unsigned char ch : a.text) cells += (ch & 0xC0) != 0x80;
      EXPECT_EQ(console::ScreenText(sc, a.row, a.col, cells), a.text)
          << "row " << a.row << " col " << a.col;
    }
  }
};

// Each answer, what the rules make of it, and whether ISDIR takes it (C:\FOOD
// and C:\UTIL\PANTRIX exist, C:\FOOD\AISLE.DBF is a file).
TEST_F(GdfltTest, PathRulesThenIsdir) {
  struct Case {
    std::string answer, normalised;
    bool valid;
  };
  const Case cases[] = {
      {"c", "C:\\", true},                                   // drive C exists
      {"C:", "C:\\", true},
      {"c:\\util\\pantrix\\", "C:\\UTIL\\PANTRIX", true},    // final backslash dropped
      {"CUTIL", "C:\\UTIL", true},                           // C:UTIL, then C:\UTIL
      {"  cutil\\pantrix   ", "C:\\UTIL\\PANTRIX", true},    // trimmed first
      {"", "", false},                                       // empty: invalid
      {"     ", "", false},
      {"C:\\NOWHERE", "C:\\NOWHERE", false},                 // no such directory
      {"C:\\FOOD\\AISLE.DBF", "C:\\FOOD\\AISLE.DBF", false},  // a file's name
      {"D:\\FOOD", "D:\\FOOD", false},                       // no drive D
      {"CU", "C:\\U", false},  // CU\, C:U\, C:\U\, then the final backslash dropped
  };
  for (const Case& c : cases) {
    const std::string n = NormalisePath(c.answer);
    EXPECT_EQ(n, c.normalised) << "'" << c.answer << "'";
    EXPECT_EQ(!n.empty() && s().fs.ISDIR(n), c.valid) << "'" << c.answer << "'";
  }
}

// H, a new recipe path (c, stored as C:), a new system path, Enter for the
// colours, S: every screen's texts at their places, the status block kept
// up to date, and sysparm.mem written as the saved-defaults layout has it.
TEST_F(GdfltTest, WalkThroughEveryScreenAndSave) {
  keys().Checkpoint([&](const console::Screen& sc) {
    ExpectLines(sc, {{4, 2, "You must tell PANTRIX where you will be storing your recipe files."},
                     {5, 2, "If you are going to store your recipe files on floppies, press [F],"},
                     {6, 2, "even if you have a hard disk.  If you want to store your recipe files"},
                     {7, 2, "on your hard disk, press [H]."},
                     {9, 10, "  [F] = STORE RECIPES ON FLOPPIES"},
                     {10, 10, "  [H] = STORE RECIPES ON HARD DISK"},
                     {11, 10, "  " + kEnkey + " = KEEP CURRENT SETTING"},
                     {12, 10, "[ESC] = ABORT"},
                     {22, 1, "              HARD DISK = No "},
                     {23, 1, "        DATA DRIVE/PATH = C:\\FOOD"},
                     {24, 1, "SYSTEM FILES DRIVE/PATH = C:\\FOOD"}});
  });
  keys().Type("q");  // not a choice: ignored
  keys().Type("h");
  keys().Checkpoint([&](const console::Screen& sc) {
    ExpectLines(sc, {{2, 2, "You must tell PANTRIX the drive and path where your recipe files"},
                     {3, 2, "are located.  This must be an existing, legal, MS-DOS path name."},
                     {4, 2, "for example:"},
                     {6, 10, "A:\\               The root directory of the A drive"},
                     {7, 10, "B:\\PANTRIX        The PANTRIX directory on drive B"},
                     {8, 10, "C:\\UTIL\\PANTRIX   The PANTRIX directory, in the UTIL directory"},
                     {9, 10, "                       on your hard disk."},
                     {11, 2, "PANTRIX will check to see if the information you typed is a legal"},
                     {12, 2, "MS-DOS drive/path designation.  If it is not, you will be re-prompted"},
                     {13, 2, "for the information."},
                     {15, 3, "RECIPE DRIVE/PATH: "},
                     {15, 23, "C:\\FOOD" + std::string(38, ' ')},  // the 45-column field, pre-filled
                     {17, 10, kEnkey + " = KEEP CURRENT SETTING"},
                     {22, 1, "              HARD DISK = Yes"}});
    EXPECT_TRUE(sc.cursor_visible());
  });
  Answer("c");
  keys().Checkpoint([&](const console::Screen& sc) {
    ExpectLines(sc, {{2, 2, "You must tell PANTRIX the drive and path where your system files"},
                     {3, 2, "are located.  This must be an existing, legal, MS-DOS path name."},
                     {4, 2, "(You may put recipe files and the system files in the same disk areas"},
                     {5, 2, "if you are using a hard disk drive.)"},
                     {6, 2, "for example:"},
                     {8, 10, "A:\\               The root directory of the A drive"},
                     {11, 10, "                       on your hard disk."},
                     {13, 2, "PANTRIX will check to see if the information you typed is a legal"},
                     {15, 2, "for the information."},
                     {17, 3, "SYSTEM DRIVE/PATH:  C:\\FOOD "},
                     {19, 10, kEnkey + " = KEEP CURRENT SETTING"},
                     {23, 1, "        DATA DRIVE/PATH = C:" + std::string(50, ' ')}});
  });
  Answer("c:\\util\\pantrix\\");
  keys().Checkpoint([&](const console::Screen& sc) {
    ExpectLines(sc, {{2, 2, "If you want to change the default screen colors, press [C], otherwise"},
                     {3, 2, "press " + kEnkey + " to keep the current screen colors."},
                     {5, 10, "  [C] = CHANGE SCREEN COLORS"},
                     {6, 10, "  " + kEnkey + " = KEEP CURRENT COLORS"},
                     {7, 10, "[ESC] = ABORT"},
                     {24, 1, "SYSTEM FILES DRIVE/PATH = C:\\UTIL\\PANTRIX "}});
    EXPECT_FALSE(sc.cursor_visible());
  });
  keys().PushCode(kEnter);
  keys().Checkpoint([&](const console::Screen& sc) {
    ExpectLines(sc, {{2, 2, "If you want to save these defaults so that they will be available"},
                     {3, 2, "the next time you use PANTRIX, press [S].  If you want to use them"},
                     {4, 2, "only for this session, press " + kEnkey + "."},
                     {6, 10, "  [S] = SAVE DEFAULTS"},
                     {7, 10, "  " + kEnkey + " = EXIT USE NEW SETTINGS WITHOUT SAVING DEFAULTS"},
                     {8, 10, "[ESC] = ABORT AND USE OLD SETTINGS"},
                     {22, 1, "              HARD DISK = Yes"},
                     {23, 1, "        DATA DRIVE/PATH = C: "},
                     {24, 1, "SYSTEM FILES DRIVE/PATH = C:\\UTIL\\PANTRIX "}});
    EXPECT_EQ(console::ScreenRow(sc, 10), "");  // screen 4's texts are gone
  });
  keys().Type("s");
  GDFLT(s());
  EXPECT_TRUE(keys().Finish());

  EXPECT_TRUE(s().g.HARD_DRV);
  EXPECT_EQ(s().g.DAT_DRV, "C:");
  EXPECT_EQ(s().g.SYS_DRV, "C:\\UTIL\\PANTRIX");
  EXPECT_EQ(s().g.FN[1], "C:\\UTIL\\PANTRIX\\AISLE.DBF");
  EXPECT_EQ(s().g.NX[5], "C:\\UTIL\\PANTRIX\\MDATE.NTX");
  // Four records (32-byte header: name, type letter with bit 7, length in
  // bytes 16 and 17; then the value), then the end byte.
  auto record = [](const std::string& name, unsigned char type, const std::string& value) {
    std::string r(32, '\0');
    r.replace(0, name.size(), name);
    r[11] = static_cast<char>(type);
    r[16] = static_cast<char>(value.size());
    return r + value;
  };
  EXPECT_EQ(*Sysparm(), record("QWERT1", 0xC3, std::string("W+/N,N/W,,,W/N") + '\0') +
                            record("QWERT2", 0xC3, std::string("C:") + '\0') +
                            record("QWERT3", 0xC3, std::string("C:\\UTIL\\PANTRIX") + '\0') +
                            record("QWERT4", 0xCC, "\x01") + "\x1A");
  // ... and it reads back with the four values.
  s().g = Globals{};
  RestoreDefaults(s(), "TEST");
  EXPECT_EQ(s().g.MENUCOLOR, "W+/N,N/W,,,W/N");
  EXPECT_EQ(s().g.DAT_DRV, "C:");
  EXPECT_EQ(s().g.SYS_DRV, "C:\\UTIL\\PANTRIX");
  EXPECT_TRUE(s().g.HARD_DRV);
}

// A path that is not a directory: alert 12 names it as normalised, and the
// field asks again with that text in it.
TEST_F(GdfltTest, InvalidPathAsksAgain) {
  keys().PushCode(kEnter);  // screen 1: keep
  Answer("c:\\nowhere\\");
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string all = console::ScreenLines(sc);
    EXPECT_NE(all.find("Drive/Path :C:\\NOWHERE "), std::string::npos) << all;
    EXPECT_NE(all.find("is not a valid drive/path name."), std::string::npos) << all;
  });
  keys().Type("x");  // closes the alert
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 15, 23, 11), "C:\\NOWHERE ");
  });
  Answer("");  // empty: alert 12 with an empty path
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string all = console::ScreenLines(sc);
    EXPECT_NE(all.find("Drive/Path : "), std::string::npos) << all;
  });
  keys().Type("x");
  Answer("cutil");
  keys().PushCode(kEnter);  // screen 3: the current value kept
  keys().PushCode(kEnter);  // screen 4
  keys().PushCode(kEnter);  // screen 5: use without saving
  GDFLT(s());
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(s().g.DAT_DRV, "C:\\UTIL");
  EXPECT_EQ(s().g.SYS_DRV, "C:\\FOOD");
}

// A current directory longer than the field (a deep host directory the
// start-up took over): the field still shows 45 columns, holds the whole
// value, and Enter keeps it.  A 45-character answer that the rules make
// longer comes back whole after alert 12.
TEST_F(GdfltTest, LongPathsAreKeptWhole) {
  const std::string deep = "C:\\UTIL\\PANTRIX\\RECIPES OF THE FAMILY\\SUNDAY DINNERS\\SOUPS";
  ASSERT_GT(deep.size(), 45u);
  (void)disk_.MakeDir("/UTIL/PANTRIX/RECIPES OF THE FAMILY");
  (void)disk_.MakeDir("/UTIL/PANTRIX/RECIPES OF THE FAMILY/SUNDAY DINNERS");
  (void)disk_.MakeDir("/UTIL/PANTRIX/RECIPES OF THE FAMILY/SUNDAY DINNERS/SOUPS");
  s().g.DAT_DRV = deep;
  const std::string typed = "CUTIL\\" + std::string(39, 'Y');  // 45 typed, 47 normalised
  keys().PushCode(kEnter);  // screen 1: keep
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 15, 23, 45), deep.substr(0, 45));
    EXPECT_EQ(console::ScreenText(sc, 15, 68, 12), std::string(12, ' '));  // nothing past the field
  });
  keys().PushCode(kEnter);  // the recipe path kept as it is
  keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenText(sc, 2, 2, 64),
              "You must tell PANTRIX the drive and path where your system files");
    EXPECT_EQ(console::ScreenText(sc, 23, 27, 52), deep.substr(0, 52));
  });
  Answer(typed);
  keys().Checkpoint([&](const console::Screen& sc) {
    const std::string all = console::ScreenLines(sc);
    EXPECT_NE(all.find("Drive/Path :C:\\UTIL\\" + std::string(39, 'Y')), std::string::npos) << all;
  });
  keys().Type("x");  // closes the alert; the field asks again with all 47
  keys().PushCode(console::key::kEnd);
  keys().Checkpoint([&](const console::Screen& sc) {
    // Scrolled to the end of the 47 characters: the last 45 of them.
    EXPECT_EQ(console::ScreenText(sc, 17, 23, 45), ("C:\\UTIL\\" + std::string(39, 'Y')).substr(2));
  });
  keys().PushCode(console::key::kEsc);  // the field put back as it was: still invalid
  keys().Type("x");
  Answer("c:\\util");
  keys().PushCode(kEnter);  // screen 4
  keys().PushCode(kEnter);  // screen 5: use without saving
  GDFLT(s());
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(s().g.DAT_DRV, deep);
  EXPECT_EQ(s().g.SYS_DRV, "C:\\UTIL");
}

// Esc on screens 1, 4 and 5, after new choices on the screens before: the
// settings as they were, sysparm.mem untouched, the old colours in force.
TEST_F(GdfltTest, EscPutsTheOldSettingsBack) {
  struct Case {
    const char* what;
    std::function<void()> keys;
  };
  const auto to_screen_4 = [this] {
    keys().Type("h");
    Answer("c:\\util");
    Answer("c:\\util\\pantrix");
  };
  const Case cases[] = {
      {"screen 1", [this] { keys().PushCode(kEsc); }},
      {"screen 4",
       [&] {
         to_screen_4();
         keys().PushCode(kEsc);
       }},
      {"screen 5, after new colours",
       [&] {
         to_screen_4();
         keys().Type("c");
         keys().PushCode(console::key::kF3);  // the normal text colour steps on
         keys().PushCode(console::key::kF3);
         keys().PushCode(kEnter);
         keys().PushCode(kEsc);
       }},
  };
  SaveDefaults(s(), "TEST");
  const std::string saved = *Sysparm();
  const std::string colour_before = s().con.SETCOLOR();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.keys();
    GDFLT(s());
    EXPECT_TRUE(keys().Finish());
    EXPECT_FALSE(s().g.HARD_DRV);
    EXPECT_EQ(s().g.DAT_DRV, "C:\\FOOD");
    EXPECT_EQ(s().g.SYS_DRV, "C:\\FOOD");
    EXPECT_EQ(s().g.MENUCOLOR, "W+/N,N/W,,,W/N");
    EXPECT_EQ(s().con.SETCOLOR(), colour_before);
    EXPECT_EQ(*Sysparm(), saved);
  }
}

// Enter on screen 5: the new settings are used at once (the system tables
// are looked for in the new directory) and sysparm.mem stays as it was.
TEST_F(GdfltTest, EnterUsesTheNewSettingsWithoutSaving) {
  SaveDefaults(s(), "TEST");
  const std::string saved = *Sysparm();
  const std::string colour_before = s().con.SETCOLOR();
  keys().Type("h");
  keys().PushCode(kEnter);  // recipe path kept
  Answer("c:\\util\\pantrix");
  keys().Type("c");  // the colour dialog ...
  keys().PushCode(console::key::kF3);
  keys().PushCode(console::key::kF3);
  keys().PushCode(kEnter);  // ... and its new setting kept
  keys().PushCode(kEnter);  // screen 5
  GDFLT(s());
  EXPECT_TRUE(keys().Finish());
  EXPECT_EQ(*Sysparm(), saved);
  EXPECT_TRUE(s().g.HARD_DRV);
  EXPECT_EQ(s().g.SYS_DRV, "C:\\UTIL\\PANTRIX");
  EXPECT_EQ(s().g.FN[1], "C:\\UTIL\\PANTRIX\\AISLE.DBF");
  EXPECT_EQ(s().g.NX[1], "C:\\UTIL\\PANTRIX\\ASLE.NTX");
  EXPECT_NE(s().g.MENUCOLOR, "W+/N,N/W,,,W/N");
  EXPECT_NE(s().con.SETCOLOR(), colour_before);  // the new colours in force
}

}  // namespace
}  // namespace pantrix
