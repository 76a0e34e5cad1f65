// For the toolkit's tests: a session over a headless console and an
// in-memory disk whose current directory is C:\FOOD (host /FOOD), both
// directory globals pointing there.  Included by *_test.cpp files alone.
#pragma once
#include <string>

#include "core/session_testing.h"
#include "console_testing.h"
#include "mem_file_system.h"

namespace pantrix::testing {

class UiTest : public ::testing::Test {
 protected:
  UiTest() : ts_(disk_, "/FOOD") {
    (void)disk_.MakeDir("/FOOD");
    ts_.s.g.SYS_DRV = "C:\\FOOD";
    ts_.s.g.DAT_DRV = "C:\\FOOD";
  }

  Session& s() { return ts_.s; }
  console::HeadlessBackend& keys() { return ts_.keys(); }
  const console::Screen& screen() const { return ts_.screen(); }
  std::string Row(int row) const { return console::ScreenRow(screen(), row); }
  // The text of `len` cells from (row, col), as UTF-8.
  static std::string Text(const console::Screen& sc, int row, int col, int len) {
    std::string cp437;
    for (int c = col; c < col + len; ++c) cp437.push_back(static_cast<char>(sc.At(row, c).ch));
    return console::Cp437ToUtf8(cp437);
  }
  // Fills the screen with a pattern so that restores can be checked.
  void Scribble() {
    for (int r = 0; r < console::Screen::kRows; ++r) {
      ts_.s.con.screen().Put(r, 0, std::string(80, static_cast<char>('a' + r)),
                             console::MakeAttr(r % 16, r % 8));
    }
  }

  xbase::MemFileSystem disk_;
  TestSession ts_;
};

}  // namespace pantrix::testing
