// The recipe help on F1: by HTEST nothing, the memo keys, or the help menu
// with its six subjects.
#include "recipes/help.h"

#include <gtest/gtest.h>

#include <string>

#include "console/keys.h"
#include "recipes/viewer_testing.h"

namespace pantrix {
namespace {

namespace key = console::key;

// Drives the help through F1 in the running viewer and in its instructions editor, and by a direct
// call when no help applies. The scripted tests alternate keys with screen checks, so each check
// sees the state left by the keys before it. They also follow HTEST, which must return to its
// earlier value once the help closes.
class Help : public testing::ViewerTest {
 protected:
  void SetUp() override {
    d_.LoadLegacy();
    BindHelpKey(s());
  }
};

TEST_F(Help, F1InTheViewerOpensTheHelpMenuAndEachSubjectShowsItsText) {
  struct Subject {
    char key;
    const char* first;
    const char* last;
  };
  // Upper and lower case keys are mixed to exercise the conversion to capitals. The first and last
  // lines of a subject together show that its text is not cut off at either end.
  const Subject subjects[] = {
      {'m', "[TAB] [RIGHT-ARROW] [DOWN-ARROW] = move to next field", "[G] = goto a specific recipe number"},
      {'E', "To edit a field, move the highlighted bar to the field and press [E].", "[A] = add a new recipe to the file."},
      {'s', "To search for text within your file, first choose [F] to tell", "you change to a different recipe file."},
      {'G', "To add a recipe to your MENU area, simply press [M].", "pressing [S] will add all the items to your shopping list."},
      {'t', "To change the TAG field from 'Y' or 'N', simply press [T].", "[X] = tag ALL the recipes in the file."},
      {'P', "When you choose [P] to print you are given a choice of printing to", "lists only the names of the recipes in your file."},
  };
  // Used after each return to the menu; the prompt tells this box from a subject's, which ends in
  // the any-key prompt.
  auto menu_shown = [&](const console::Screen& sc) {
    EXPECT_TRUE(Shows(sc, "Choose the subject you want more information for."));
    EXPECT_TRUE(Shows(sc, "  [G] = menu and grocery shopping functions"));
    EXPECT_TRUE(Shows(sc, "[ESC] = aborts this help and returns to recipe functions."));
    EXPECT_TRUE(Shows(sc, "-<CHOOSE OPTION>-"));
  };
  RunViewer([&] {
    keys().PushCode(key::kF1);
    Check(menu_shown);
    for (const Subject& sub : subjects) {
      keys().Type(std::string(1, sub.key));
      Check([&](const console::Screen& sc) {
        SCOPED_TRACE(sub.key);
        EXPECT_TRUE(Shows(sc, sub.first));
        EXPECT_TRUE(Shows(sc, sub.last));
        EXPECT_TRUE(Shows(sc, "-<PRESS ANY KEY>-"));
        EXPECT_FALSE(Shows(sc, "Choose the subject"));
      });
      // Closes the subject only; the menu loop then draws the menu again.
      keys().Type(" ");
      Check(menu_shown);
    }
    keys().PushCode(key::kF1);  // nothing inside the help: the menu again
    Check(menu_shown);
    keys().Type("Z");           // another key: the menu again
    Check(menu_shown);
    keys().Type("\x1B");
    Check([&](const console::Screen& sc) {
      EXPECT_FALSE(Shows(sc, "Choose the subject"));
      EXPECT_EQ(console::ScreenText(sc, 7, 24, 15), "CHILI CON CARNE");
      // Back at 2, the viewer's value, so a later F1 opens the menu again.
      EXPECT_EQ(s().g.HTEST, 2);
    });
    keys().Type("h");  // H as well
    Check(menu_shown);
    keys().Type("\x1B");
  });
}

TEST_F(Help, F1WhileEditingTheInstructionsShowsTheMemoKeys) {
  RunViewer([&] {
    Named(key::kUp);
    keys().Type("E");
    keys().PushCode(key::kF1);
    Check([&](const console::Screen& sc) {
      EXPECT_TRUE(Shows(sc, "CTRL-E or \xE2\x86\x91 = Move up one line"));
      // HTEST is 0 while the alert is up, although the editor had set it to 1.
      EXPECT_EQ(s().g.HTEST, 0);
    });
    keys().Type(" ");
    Check([&](const console::Screen& sc) {
      EXPECT_FALSE(Shows(sc, "Move up one line"));
      EXPECT_EQ(s().g.HTEST, 1);
      // The instructions are visible again where the alert had been drawn, so the editor goes on
      // after the help.
      EXPECT_EQ(console::ScreenText(sc, 11, 4, 7), "@2201 2");
    });
    keys().Type("\x1B");
  });
}

TEST_F(Help, F1OutsideTheViewerDoesNothing) {
  // Gives the screen some content, so that a help box drawn over it or a cleared screen would show
  // up in the comparison.
  s().con.Say(3, 3, "the main menu");
  const console::Screen before = d_.screen();
  s().g.HTEST = 0;
  HELP(s());  // the empty key script would throw if it waited
  // Compares the cells themselves, so a change outside the written text counts too.
  EXPECT_EQ(d_.screen().Save(console::Rect{}).cells, before.Save(console::Rect{}).cells);
  EXPECT_EQ(s().g.HTEST, 0);
}

}  // namespace
}  // namespace pantrix
