// NO_COLOR in a real terminal: the program started in an old data
// directory, whose saved colours are white on blue with black on white for
// the highlight, draws without a colour sequence, shows the highlight in
// reverse video and the rest plain, and keeps the saved colours when the
// defaults are saved again.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pty_harness.h"
#include "shell_steps.h"
#include "xbase/file_system.h"

namespace {

using namespace e2e::shell;

constexpr const char* kLegacyColours = "W+/B,N/W,,,W/B";

std::string SavedSettings(const EmptyDir& dir) {
  auto bytes = xbase::ReadWholeFile(xbase::HostFileSystem(), dir.File("SYSPARM.MEM"));
  return bytes.ok() ? *bytes : std::string();
}

void See(e2e::PtyProgram& p, const std::string& text) {
  ASSERT_TRUE(p.WaitForScreenText(text)) << text << "\n" << p.ScreenText();
}

TEST(NoColorE2e, HighlightInReverseNoColoursAndTheSavedColoursKept) {
  EmptyDir dir;
  ASSERT_NO_FATAL_FAILURE(CopyLegacyFiles(dir));
  ASSERT_NE(SavedSettings(dir).find(kLegacyColours), std::string::npos);

  e2e::PtyOptions options;
  options.cwd = dir.path();
  options.env = {"NO_COLOR=1"};
  e2e::PtyProgram p(E2E_PANTRIX_PATH, {}, options);
  PassOpeningScreen(p, dir, kLegacyFiles);
  if (::testing::Test::HasFatalFailure()) return;

  // The menu bar: "Utility", the entry the light bar is on, in reverse
  // video; "Aisles" and the message row plain.
  const std::size_t utility = p.RowText(1).find("Utility");
  const std::size_t aisles = p.RowText(1).find("Aisles");
  ASSERT_NE(utility, std::string::npos) << p.ScreenText();
  EXPECT_TRUE(p.CellAt(1, static_cast<int>(utility)).reverse);
  EXPECT_FALSE(p.CellAt(1, static_cast<int>(aisles)).reverse);
  EXPECT_FALSE(p.CellAt(24, 40).reverse);

  // Utility, Defaults, through its screens with the values kept, S saves.
  p.Send("u");
  See(p, "│Defaults");
  p.Send(e2e::xterm::kEnter);
  See(p, "on your hard disk, press [H].");
  p.Send("h");
  See(p, "RECIPE DRIVE/PATH:");
  p.Send(e2e::xterm::kEnter);
  See(p, "SYSTEM DRIVE/PATH:");
  p.Send(e2e::xterm::kEnter);
  See(p, "[C] = CHANGE SCREEN COLORS");
  p.Send(e2e::xterm::kEnter);
  See(p, "[S] = SAVE DEFAULTS");
  p.Send("s");
  ASSERT_TRUE(p.WaitForText(1, kMenuBar)) << p.ScreenText();
  QuitYes(p);

  const std::vector<std::string> sequences = e2e::ColourSequences(p.output());
  EXPECT_TRUE(sequences.empty()) << sequences.size() << " colour sequences, the first "
                                 << sequences.front().substr(1);
  EXPECT_NE(SavedSettings(dir).find(kLegacyColours), std::string::npos) << SavedSettings(dir);
}

}  // namespace
