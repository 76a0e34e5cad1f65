#include "data/system_files.h"

#include <gtest/gtest.h>

#include <string>

#include "data/data_dir_testing.h"
#include "data/menu_table.h"
#include "data/usrshop_table.h"

namespace pantrix {
namespace {

using testing::DataDir;

// Whether an alert naming `want` is on the screen when the key script gets
// to this point.
void ExpectAlert(DataDir& d, std::string want, bool* shown) {
  d.keys().Checkpoint([want, shown](const console::Screen& sc) {
    for (int row = 0; row < 25; ++row) {
      if (console::ScreenRow(sc, row).find(want) != std::string::npos) *shown = true;
    }
  });
  d.keys().Type("\r");
}

TEST(SystemFilesThere, NamesTheFirstMissingFileInTheOrderGiven) {
  DataDir d;
  d.InstallFresh();
  const console::Screen before = d.screen();
  EXPECT_TRUE(SystemFilesThere(d.s(), {TableFile(menu_table::kSlot), IndexFile(menu_table::kMdateSlot)}));
  EXPECT_EQ(d.screen().Save(console::Rect{}).cells, before.Save(console::Rect{}).cells);  // no alert

  // An index that is a directory counts as missing; the table before it is
  // tested first.
  ASSERT_TRUE(d.mem().Remove("/FOOD/UITEM.NTX").ok());
  ASSERT_TRUE(d.mem().MakeDir("/FOOD/UITEM.NTX").ok());
  bool shown = false;
  ExpectAlert(d, "Unable to locate UITEM.NTX on C:\\FOOD.", &shown);
  EXPECT_FALSE(SystemFilesThere(d.s(), {TableFile(usrshop_table::kSlot), IndexFile(usrshop_table::kUitemSlot)}));
  EXPECT_TRUE(shown);
  EXPECT_TRUE(d.keys().ScriptEmpty());

  ASSERT_TRUE(d.mem().Remove("/FOOD/USRSHOP.DBF").ok());
  shown = false;
  ExpectAlert(d, "Unable to locate USRSHOP.DBF on C:\\FOOD.", &shown);
  EXPECT_FALSE(SystemFilesThere(d.s(), {TableFile(usrshop_table::kSlot), IndexFile(usrshop_table::kUitemSlot)}));
  EXPECT_TRUE(shown);
}

}  // namespace
}  // namespace pantrix
