// Delete All: alert 20 until Enter or Esc; Esc changes nothing, Enter
// leaves exactly the category rows with their quantities.
#include "shopping/new_ulist.h"

#include <gtest/gtest.h>

#include "shopping/shopping_testing.h"

namespace pantrix {
namespace {

using namespace testing;
namespace key = console::key;

void ExpectAlert20(DataDir& d) {
  d.keys().Checkpoint([](const console::Screen& sc) {
    const std::vector<std::string> lines = {" !!! WARNING !!!", "All items on your old shopping",
                                            "list will be deleted.", "", "◄─┘ = CONTINUE", "ESC = ABORT"};
    // 6 lines, widest 30 + 1: frame rows 7-17, text from row 9, column 25,
    // the prompt on row 16.
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(console::ScreenText(sc, 9 + static_cast<int>(i), 25, 31),
                lines[i] + std::string(31 - console::Utf8ToCp437(lines[i]).size(), ' '))
          << i;
    }
    EXPECT_EQ(console::ScreenText(sc, 16, 31, 17), "-<CHOOSE OPTION>-");
  });
}

TEST(NewUlist, EscAfterOtherKeysLeavesTheListAsItWas) {
  DataDir d;
  d.LoadLegacy();
  const auto table = d.FileBytes("USRSHOP.DBF");
  const auto index = d.FileBytes("UITEM.NTX");
  for (const char* k : {"x", " ", "y"}) {
    ExpectAlert20(d);
    d.keys().Type(k);  // shows the alert again
  }
  ExpectAlert20(d);
  d.keys().PushCode(key::kEsc);
  EXPECT_EQ(NEW_ULIST(d.s()), 0);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(d.FileBytes("USRSHOP.DBF"), table);
  EXPECT_EQ(d.FileBytes("UITEM.NTX"), index);
}

TEST(NewUlist, EnterLeavesTheCategoryRowsWithTheirQuantities) {
  DataDir d;
  d.LoadLegacy();
  SetShopRow(d.s(), 500, 2);  // a category row with a quantity (another tool wrote it)
  ExpectAlert20(d);
  d.keys().PushCode(key::kEnter);
  EXPECT_EQ(NEW_ULIST(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(d.Row(24), std::string(27, ' ') + "Zapping all the old items.");
  std::vector<ShopRecord> expected;
  for (int c = 1; c <= 43; ++c) expected.push_back({c * 100, c == 5 ? 2.0 : 0.0, false});
  EXPECT_EQ(ShopRecords(d.s()), expected);
  ASSERT_TRUE(d.s().db.Select(3).ok());
  EXPECT_FALSE(d.s().db.Used());
  // The index was rebuilt with the table: it finds every category row.
  usrshop_table::Open(d.s(), "TEST");
  for (int c = 1; c <= 43; ++c) {
    ASSERT_TRUE(d.s().db.Seek(xbase::Value::Number(c * 100)).value()) << c;
    EXPECT_EQ(d.s().db.Recno(), static_cast<std::uint32_t>(c));
  }
  EXPECT_FALSE(d.s().db.Seek(xbase::Value::Number(102)).value());
  d.s().db.CloseArea();
}

// A missing shopping list is installed by the system-file check first; the
// new list then holds the installed category rows.
TEST(NewUlist, AMissingListIsInstalledFirst) {
  DataDir d;
  d.LoadLegacy();
  ASSERT_TRUE(d.mem().Remove("/FOOD/USRSHOP.DBF").ok());
  ASSERT_TRUE(d.mem().Remove("/FOOD/UITEM.NTX").ok());
  ExpectAlert20(d);
  d.keys().PushCode(key::kEnter);
  EXPECT_EQ(NEW_ULIST(d.s()), 1);
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(ShopRecords(d.s()).size(), 43u);
  EXPECT_TRUE(d.FileBytes("UITEM.NTX"));
}

}  // namespace
}  // namespace pantrix
