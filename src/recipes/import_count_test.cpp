#include "recipes/import_count.h"

#include <gtest/gtest.h>

#include <string>

#include "core/session_testing.h"
#include "mem_file_system.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

// Whatever the count, and however many times it was shown before, row 12
// holds exactly the centred text in the standard colour, the rest of the
// screen is untouched and the cursor is where the whole drawing leaves it:
// also across the counts where the number gains a digit and the text
// moves left.
TEST(ImportCount, EveryCountLeavesTheRowAsTheWholeDrawingWould) {
  xbase::MemFileSystem fs;
  testing::TestSession t(fs, "/");
  Session& s = t.s;
  for (int r = 0; r < console::Screen::kRows; ++r)
    s.con.screen().Put(r, 0, std::string(80, static_cast<char>('a' + r)), console::MakeAttr(r % 16, r % 8));
  s.con.SETCOLOR("GR+/B,N/W");
  const console::Attr standard = console::ParseColorSetting("GR+/B,N/W").standard;
  ImportCount count(s);
  for (std::uint32_t n = 1; n <= 10001; ++n) {
    count.Show(n);
    if (n > 120 && n % 97 != 0 && n != 999 && n != 1000 && n != 9999 && n != 10000 && n != 10001) continue;
    const std::string want = MESS_CENT("Appending recipe #: " + std::to_string(n), 80);
    const console::Screen& sc = s.con.screen();
    for (int c = 0; c < 80; ++c) {
      ASSERT_EQ(sc.At(12, c).ch, static_cast<unsigned char>(want[static_cast<std::size_t>(c)])) << n << " col " << c;
      ASSERT_EQ(sc.At(12, c).attr, standard) << n << " col " << c;
    }
    ASSERT_EQ(sc.cursor_row(), 12) << n;
    ASSERT_EQ(sc.cursor_col(), 79) << n;  // the last column, as after any text written to the end of a row
    EXPECT_EQ(console::ScreenRow(sc, 11), std::string(80, 'a' + 11));
    EXPECT_EQ(console::ScreenRow(sc, 13), std::string(80, 'a' + 13));
  }
}

}  // namespace
}  // namespace pantrix
