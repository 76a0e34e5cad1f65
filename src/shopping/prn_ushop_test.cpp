// The shopping list printout: to a file (compared line by line with text
// built here from the table rows and the aisle order), on the screen with
// its pauses, on the printer with its pages, and the free-space rule.
#include "shopping/prn_ushop.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "data/aisle_table.h"
#include "data/masshop_table.h"
#include "shopping/shopping_testing.h"
#include "ui/printout_testing.h"
#include "ui/output.h"

namespace pantrix {
namespace {

using namespace testing;
namespace key = console::key;

std::string Pad(const std::string& text, std::size_t width) { return Padded(text, width); }
std::string Heading(int page) { return HeadingLine("USER SHOPPING LIST", page); }

// What the editor has set up when it calls the printout.
void OpenAsTheEditorDoes(Session& s) {
  usrshop_table::Open(s, "TEST");
  s.db.SetDeleted(true);
  masshop_table::Open(s, "TEST");
  ASSERT_TRUE(s.db.Select(3).ok());
  ASSERT_TRUE(s.db.SetRelation("itemno", 2).ok());
}
void CloseTheEditorAreas(Session& s) {
  s.db.SetDeleted(false);
  s.db.CloseAll();
}

void AddMasterItem(Session& s, int itemno, const std::string& descrip, const std::string& unit, double price) {
  masshop_table::Open(s, "TEST");
  ASSERT_TRUE(s.db.AppendBlank().ok());
  ASSERT_TRUE(s.db.ReplaceNum(masshop_table::ITEMNO, itemno).ok());
  ASSERT_TRUE(s.db.ReplaceStr(masshop_table::DESCRIP, descrip).ok());
  ASSERT_TRUE(s.db.ReplaceStr(masshop_table::UNITSIZE, unit).ok());
  ASSERT_TRUE(s.db.ReplaceNum(masshop_table::UNPRICE, price).ok());
  s.db.CloseArea();
}

void SetMasterPrice(Session& s, int itemno, double price) {
  masshop_table::Open(s, "TEST");
  ASSERT_TRUE(s.db.Seek(xbase::Value::Number(itemno)).value());
  ASSERT_TRUE(s.db.ReplaceNum(masshop_table::UNPRICE, price).ok());
  s.db.CloseArea();
}

// The body rows of the printout (from row 3), built from the tables as they
// are on disk: the categories sorted by aisle number, each category's item
// rows (not marked deleted) in item-number order, one line each, an empty
// line after each category that had one, and the total two rows below.
std::vector<std::string> ExpectedBody(Session& s, int margin) {
  struct Aisle {
    int aisle, category;
  };
  std::vector<Aisle> aisles;
  EXPECT_TRUE(s.db.Select(6).ok());
  EXPECT_TRUE(s.db.Use(s.g.FN[1]).ok());
  for (; !s.db.Eof(); (void)s.db.Skip()) {
    aisles.push_back({static_cast<int>(s.db.GetNum("AISLE").value()),
                      static_cast<int>(s.db.GetNum("CATEGORY").value())});
  }
  std::stable_sort(aisles.begin(), aisles.end(), [](const Aisle& a, const Aisle& b) { return a.aisle < b.aisle; });
  struct Master {
    std::string descrip, unit;
    long long cents;
  };
  std::map<int, Master> master;
  EXPECT_TRUE(s.db.Use(s.g.FN[2]).ok());
  for (; !s.db.Eof(); (void)s.db.Skip()) {
    master[static_cast<int>(s.db.GetNum("ITEMNO").value())] = {
        s.db.GetStr("DESCRIP").value(), s.db.GetStr("UNITSIZE").value(),
        std::llround(s.db.GetNum("UNPRICE").value() * 100)};
  }
  s.db.CloseArea();
  std::vector<ShopRecord> items;
  for (const ShopRecord& r : ShopItems(s)) {
    if (!r.deleted) items.push_back(r);
  }
  std::stable_sort(items.begin(), items.end(), [](const ShopRecord& a, const ShopRecord& b) { return a.itemno < b.itemno; });

  const std::string m(static_cast<std::size_t>(margin), ' ');
  std::vector<std::string> body;
  long long total = 0;  // ten-thousandths of a dollar
  for (const Aisle& a : aisles) {
    bool any = false;
    for (const ShopRecord& r : items) {
      if (r.itemno / 100 != a.category) continue;
      const Master& it = master[r.itemno];
      const std::string qty = r.quantity < 1 ? "1" : std::to_string(std::llround(r.quantity));
      char price[16];
      std::snprintf(price, sizeof price, "%5.2f", static_cast<double>(it.cents) / 100);
      const bool no_unit = it.unit.find_first_not_of(' ') == std::string::npos;
      body.push_back(m + Pad(qty, 4) + it.descrip + "  " + (no_unit ? std::string(15, '_') : it.unit) + "   " +
                     (it.cents == 0 ? "_____" : price));
      total += it.cents * std::llround(r.quantity * 100);
      any = true;
    }
    if (any) body.push_back("");
  }
  const long long cents = (total + 50) / 100;
  char text[96];
  std::snprintf(text, sizeof text, "     Total estimated cost: $ %lld.%02lld", cents / 100, cents % 100);
  body.push_back("");  // the total: two rows below the next free row
  body.push_back("");
  body.push_back(text);
  return body;
}

class UshopPrintout : public ::testing::Test {
 protected:
  UshopPrintout() {
    d().LoadLegacy();
    char dir[] = "/tmp/pantrix_ushop_printer_XXXXXX";
    host_dir_ = mkdtemp(dir);
    printer_file_ = host_dir_ + "/lp";
    std::ofstream(printer_file_).close();
    setenv("PANTRIX_PRINTER", printer_file_.c_str(), 1);
  }
  ~UshopPrintout() override {
    unsetenv("PANTRIX_PRINTER");
    std::filesystem::remove_all(host_dir_);
  }
  // PRN_USHOP to C:\FOOD\USHOP.TXT (the proposed name, taken with Enter);
  // the file's rows.
  std::vector<std::string> PrintToFile() {
    d().keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\USHOP.TXT"), std::string::npos);
    });
    d().keys().Type("\r");
    d().keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 24), std::string(23, ' ') + "Sending C:\\FOOD\\USHOP.TXT to file.");
    });
    OpenAsTheEditorDoes(d().s());
    EXPECT_EQ(PRN_USHOP(d().s(), kDeviceFile), 1);
    CloseTheEditorAreas(d().s());
    EXPECT_TRUE(d().keys().Finish());
    const std::optional<std::string> file = d().FileBytes("USHOP.TXT");
    if (!file) return {};
    EXPECT_EQ(file->find('\f'), std::string::npos);  // one page, never ejected
    return SplitText(*file, "\r\n");
  }
  void ExpectFileIsTheTables(const std::vector<std::string>& rows) {
    std::vector<std::string> expected = {"", Heading(1), ""};
    for (const std::string& line : ExpectedBody(d().s(), 0)) expected.push_back(line);
    ASSERT_EQ(rows.size(), expected.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
  }
  std::string Printed() const {
    std::ifstream in(printer_file_, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  // Category 5 (BAKING) of a fresh installation with n items 501.., each
  // on the list once at $1.00.
  void FreshListWithItems(int n) {
    Reset();
    d().InstallFresh();
    for (int i = 1; i <= n; ++i) {
      AddMasterItem(d().s(), 500 + i, "ITEM " + std::to_string(i), "EACH", 1);
      SetShopRow(d().s(), 500 + i, 1);
    }
  }

  DataDir& d() { return *dir_; }
  // A new, empty data directory.
  void Reset() { dir_ = std::make_unique<DataDir>(); }

  std::unique_ptr<DataDir> dir_ = std::make_unique<DataDir>();
  std::string host_dir_, printer_file_;
};

// The old list: the cola (category 43, aisle 0) first, then the onions
// (category 1, aisle 8), the kidney beans (14, aisle 9) and the milk (36,
// aisle 13); 0.5 prints as 1 and 1.5 as 2, the total from the stored
// quantities.
TEST_F(UshopPrintout, OldListToAFileInAisleOrder) {
  const std::vector<std::string> rows = PrintToFile();
  ExpectFileIsTheTables(rows);
  ASSERT_EQ(rows.size(), 14u);
  EXPECT_EQ(rows[3], "1   " + Pad("COLA", 40) + "  " + Pad("2 LITER", 15) + "    1.09");
  EXPECT_EQ(rows[4], "");
  EXPECT_EQ(rows[5].substr(0, 10), "2   ONIONS");
  EXPECT_EQ(rows[7].substr(0, 16), "2   KIDNEY BEANS");
  EXPECT_EQ(rows[9].substr(0, 8), "1   MILK");
  EXPECT_EQ(rows[10], "");
  EXPECT_EQ(rows[13], "     Total estimated cost: $ 7.60");  // 0.545 + 3.98 + 0.885 + 2.19
}

TEST_F(UshopPrintout, WhatTheFileHoldsForOtherLists) {
  struct Case {
    const char* what;
    std::function<void(Session&)> change;
    std::vector<std::pair<int, std::string>> rows;  // some rows, checked literally
  };
  const std::vector<Case> cases = {
      {"no unit size or price: underscores, nothing added",
       [](Session& s) {
         SetShopRow(s, 105, 3);  // CELERY, BUNCH, no price
         SetShopRow(s, 502, 1);  // BAKING POWDER, no unit size, no price
       },
       // Category 5 is in aisle 6, before category 1 (aisle 8).
       {{5, "1   " + Pad("BAKING POWDER", 40) + "  _______________   _____"},
        {8, "3   " + Pad("CELERY", 40) + "  " + Pad("BUNCH", 15) + "   _____"},
        {16, "     Total estimated cost: $ 7.60"}}},
      {"a quantity rounding to 100 and a total of 1000 or more print in full",
       [](Session& s) {
         SetShopRow(s, 102, 99.99);
         SetMasterPrice(s, 102, 99.99);
       },
       {{5, "100 " + Pad("ONIONS", 40) + "  " + Pad("3 LB BAG", 15) + "   99.99"},
        {13, "     Total estimated cost: $ 10001.62"}}},  // 9998.0001 + 0.545 + 0.885 + 2.19
      {"half a cent rounds up",
       [](Session& s) {
         SetShopRow(s, 4301, 0.5);
         SetShopRow(s, 102, 0.5);  // 0.995
         SetShopRow(s, 1401, 0.5);  // 0.295
         SetShopRow(s, 3601, 0.5);  // 1.095
       },
       {{13, "     Total estimated cost: $ 2.93"}}},  // 0.545 + 0.995 + 0.295 + 1.095 = 2.93
      {"only category rows: 0.00 on row 5",
       [](Session& s) {
         usrshop_table::Open(s, "TEST");
         for (; !s.db.Eof(); (void)s.db.Skip()) {
           if (static_cast<int>(s.db.GetNum("ITEMNO").value()) % 100 != 0) (void)s.db.Delete();
         }
         (void)s.db.Pack();
         s.db.CloseArea();
       },
       {{3, ""}, {4, ""}, {5, "     Total estimated cost: $ 0.00"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Reset();
    d().LoadLegacy();
    c.change(d().s());
    const std::vector<std::string> rows = PrintToFile();
    ExpectFileIsTheTables(rows);
    for (const auto& [row, text] : c.rows) {
      ASSERT_LT(static_cast<std::size_t>(row), rows.size());
      EXPECT_EQ(rows[static_cast<std::size_t>(row)], text) << "row " << row;
    }
    EXPECT_EQ(rows.size(), static_cast<std::size_t>(c.rows.back().first + 1));
  }
}

// Each printed row shows its own master item, however the two lists
// interleave: items of the master list that are not on the shopping list
// are passed over, a shopping row without a master item (none with that
// number, or one marked deleted) prints blanks and adds nothing, and a
// category whose heading row is missing from the master list still finds
// its items.
TEST_F(UshopPrintout, EveryRowFindsItsOwnMasterItem) {
  Session& s = d().s();
  AddMasterItem(s, 2301, "PORK CHOPS", "1 LB", 2.99);
  AddMasterItem(s, 2310, "HAM", "2 LB", 3.49);
  masshop_table::Open(s, "TEST");
  ASSERT_TRUE(s.db.Seek(xbase::Value::Number(1400)).value());
  ASSERT_TRUE(s.db.Delete().ok());
  ASSERT_TRUE(s.db.Pack().ok());
  ASSERT_TRUE(s.db.Seek(xbase::Value::Number(103)).value());
  ASSERT_TRUE(s.db.Delete().ok());  // marked, not packed
  s.db.CloseArea();
  for (const auto& [itemno, quantity] :
       std::vector<std::pair<int, double>>{{103, 1}, {1402, 1}, {2305, 2}, {2310, 1}, {2399, 1}}) {
    SetShopRow(s, itemno, quantity);
  }
  auto line = [](const char* qty, const std::string& descrip, const std::string& unit, const char* price) {
    return Pad(qty, 4) + Pad(descrip, 42) + Pad(unit, 18) + price;
  };
  const std::string none(15, '_');
  const std::vector<std::string> expected = {
      "", Heading(1), "",
      line("1", "COLA", "2 LITER", " 1.09"), "",
      line("2", "ONIONS", "3 LB BAG", " 1.99"), line("1", "", none, "_____"), "",
      line("2", "KIDNEY BEANS", "16 OZ CAN", " 0.59"), line("1", "TOMATOES", "28 OZ CAN", " 0.99"), "",
      line("2", "", none, "_____"), line("1", "HAM", "2 LB", " 3.49"), line("1", "", none, "_____"), "",
      line("1", "MILK", "1 GAL", " 2.19"), "",
      "", "", "     Total estimated cost: $ 12.08",  // 0.545 + 3.98 + 0.885 + 0.99 + 3.49 + 2.19
  };
  const std::vector<std::string> rows = PrintToFile();
  ASSERT_EQ(rows.size(), expected.size());
  for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i], expected[i]) << "row " << i;
}

// A row deleted in the editor and not yet packed is not printed.
TEST_F(UshopPrintout, RowsMarkedDeletedAreLeftOut) {
  usrshop_table::Open(d().s(), "TEST");
  ASSERT_TRUE(d().s().db.Seek(xbase::Value::Number(102)).value());
  ASSERT_TRUE(d().s().db.Delete().ok());
  d().s().db.CloseArea();
  const std::vector<std::string> rows = PrintToFile();
  ExpectFileIsTheTables(rows);
  ASSERT_EQ(rows.size(), 12u);
  EXPECT_EQ(rows[5].substr(0, 16), "2   KIDNEY BEANS");
  EXPECT_EQ(rows[11], "     Total estimated cost: $ 3.62");
}

// File output needs the last row's record number x 80 bytes on the system
// drive, tested before the name is asked for.
TEST_F(UshopPrintout, FileNeedsEightyBytesPerRecord) {
  // The last row in item-number order, 4301, is record 47.
  const std::vector<ShopRecord> recs = ShopRecords(d().s());
  ASSERT_EQ(recs.size(), 47u);
  ASSERT_EQ(recs[46].itemno, 4301);
  d().mem().SetFreeSpace(47 * 80 - 1);
  d().keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on your disk"), std::string::npos);
  });
  d().keys().Type("x");
  OpenAsTheEditorDoes(d().s());
  EXPECT_EQ(PRN_USHOP(d().s(), kDeviceFile), 1);
  EXPECT_TRUE(d().keys().Finish());
  EXPECT_FALSE(d().FileBytes("USHOP.TXT"));

  d().mem().SetFreeSpace(47 * 80);
  d().keys().PushCode(key::kEsc);  // at the file name
  EXPECT_EQ(PRN_USHOP(d().s(), kDeviceFile), -1);
  EXPECT_TRUE(d().keys().Finish());
  EXPECT_FALSE(d().FileBytes("USHOP.TXT"));
  CloseTheEditorAreas(d().s());
}

// On the screen (margin 2) a list whose last line is on row 20 would put
// its total on row 24, under the message row: it goes onto a new page
// after the usual pause.
TEST_F(UshopPrintout, ScreenTotalNeverUnderTheMessageRow) {
  FreshListWithItems(18);
  d().keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), Heading(1));
    EXPECT_EQ(console::ScreenRow(sc, 3), "  1   " + Pad("ITEM 1", 40) + "  " + Pad("EACH", 15) + "    1.00");
    EXPECT_EQ(console::ScreenRow(sc, 20).substr(0, 13), "  1   ITEM 18");
    EXPECT_EQ(console::ScreenRow(sc, 22), "");
    EXPECT_EQ(console::ScreenRow(sc, 24),
              std::string(16, ' ') + "Press [ESC] to abort, any other key to continue.");
  });
  d().keys().Type("x");
  d().keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 1), Heading(2));
    EXPECT_EQ(console::ScreenRow(sc, 3), "");
    EXPECT_EQ(console::ScreenRow(sc, 5), "     Total estimated cost: $ 18.00");
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(27, ' ') + "Press any key to continue.");
  });
  d().keys().Type("x");
  const console::Screen before = d().screen();
  OpenAsTheEditorDoes(d().s());
  EXPECT_EQ(PRN_USHOP(d().s(), kDeviceScreen), 1);
  CloseTheEditorAreas(d().s());
  EXPECT_TRUE(d().keys().Finish());
  EXPECT_EQ(d().screen().Save({}).cells, before.Save({}).cells);
}

// 19 lines fill the first screen page: the pause comes after the 19th.
// Esc there ends the listing at once (no total, no closing prompt); any
// other key goes on to a second page whose total follows the empty line.
TEST_F(UshopPrintout, ScreenPauseAfterTheFirstPage) {
  FreshListWithItems(19);
  for (bool esc : {true, false}) {
    SCOPED_TRACE(esc ? "Esc" : "any key");
    d().keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 21).substr(0, 13), "  1   ITEM 19");
      EXPECT_EQ(console::ScreenRow(sc, 24),
                std::string(16, ' ') + "Press [ESC] to abort, any other key to continue.");
    });
    if (esc) {
      d().keys().PushCode(key::kEsc);
    } else {
      d().keys().Type("x");
      d().keys().Checkpoint([](const console::Screen& sc) {
        EXPECT_EQ(console::ScreenRow(sc, 1), Heading(2));
        EXPECT_EQ(console::ScreenRow(sc, 3), "");
        EXPECT_EQ(console::ScreenRow(sc, 6), "     Total estimated cost: $ 19.00");
      });
      d().keys().Type("x");
    }
    OpenAsTheEditorDoes(d().s());
    EXPECT_EQ(PRN_USHOP(d().s(), kDeviceScreen), 1);
    CloseTheEditorAreas(d().s());
    EXPECT_TRUE(d().keys().Finish());
  }
}

// On the printer (margin 6) a page ends at line 60: 57 lines on the first,
// the rest under the second page's heading.
TEST_F(UshopPrintout, PrinterPages) {
  FreshListWithItems(58);
  d().keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(25, ' ') + "Sending USHOP.DBF to printer.");
  });
  OpenAsTheEditorDoes(d().s());
  EXPECT_EQ(PRN_USHOP(d().s(), kDevicePrinter), 1);
  CloseTheEditorAreas(d().s());
  const std::vector<std::string> pages = SplitText(Printed(), "\f");
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[2], "");
  const std::vector<std::string> one = SplitText(pages[0], "\r\n");
  ASSERT_EQ(one.size(), 60u);
  EXPECT_EQ(one[1], Heading(1));
  EXPECT_EQ(one[3], "      1   " + Pad("ITEM 1", 40) + "  " + Pad("EACH", 15) + "    1.00");
  EXPECT_EQ(one[59].substr(0, 17), "      1   ITEM 57");
  const std::vector<std::string> two = SplitText(pages[1], "\r\n");
  ASSERT_EQ(two.size(), 8u);
  EXPECT_EQ(two[1], Heading(2));
  EXPECT_EQ(two[3].substr(0, 17), "      1   ITEM 58");
  EXPECT_EQ(two[4], "");
  EXPECT_EQ(two[7], "     Total estimated cost: $ 58.00");  // column 5, whatever the margin
  EXPECT_EQ(d().Row(24), "");
}

}  // namespace
}  // namespace pantrix
