#include "grocery/prn_mshop.h"

#include <gtest/gtest.h>

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "console/keys.h"
#include "data/categories.h"
#include "data/data_dir_testing.h"
#include "data/masshop_table.h"
#include "temp_dir.h"
#include "ui/printout_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;
using testing::HeadingLine;
using testing::Padded;
using testing::SplitText;

struct Item {
  int number;
  std::string descrip;
  std::string unit_size;
  std::string price;  // as printed
  bool mult;
};

// The items of the old data directory (tests/fixtures/legacy/README.md).
const std::vector<Item> kLegacyItems = {
    {101, "CARROTS", "1 LB BAG", "0.89", true},      {102, "ONIONS", "3 LB BAG", "1.99", true},
    {103, "LETTUCE", "HEAD", "0.99", false},         {105, "CELERY", "BUNCH", "0.00", true},
    {106, "JALAPE\xA4O PEPPERS", "EACH", "0.25", true}, {501, "FLOUR", "5 LB", "1.79", true},
    {502, "BAKING POWDER", "", "0.00", false},       {1101, "CHILI POWDER", "2 OZ", "1.29", false},
    {1203, "PEACHES", "16 OZ CAN", "0.79", true},    {1401, "KIDNEY BEANS", "16 OZ CAN", "0.59", true},
    {1402, "TOMATOES", "28 OZ CAN", "0.99", true},   {2201, "GROUND BEEF", "1 LB", "1.89", true},
    {3601, "MILK", "1 GAL", "2.19", false},          {3602, "EGGS", "1 DOZ", "0.99", true},
    {3701, "CHEDDAR", "8 OZ", "1.49", true},         {4301, "COLA", "2 LITER", "1.09", true},
};

std::string CategoryLine(int c, int margin) {
  const std::string number = std::to_string(c * 100);
  return std::string(static_cast<std::size_t>(margin + 5), ' ') + Padded(number, 6) +
         Padded("     " + std::string(CategoryName(c)), 40);
}

std::string ItemLine(const Item& i, int margin) {
  // Printer files are UTF-8; the fields are CP437.
  return console::Cp437ToUtf8(std::string(static_cast<std::size_t>(margin), ' ') +
                              Padded(std::to_string(i.number), 7) + Padded(i.descrip, 40) + "  " +
                              Padded(i.unit_size, 15) + "  " + Padded(i.price, 7) + (i.mult ? "Y" : "N"));
}

// The list as one continuous page: each category row between blank rows,
// the first on row 3, items straight below their category.
std::vector<std::string> ExpectedRows(const std::vector<Item>& items, int margin) {
  // The heading is at column 0 whatever the margin.
  std::vector<std::string> rows = {"", HeadingLine("MASTER GROCERY LIST", 1), ""};
  for (int c = 1; c <= kCategoryCount; ++c) {
    if (c > 1) rows.push_back("");
    rows.push_back(CategoryLine(c, margin));
    rows.push_back("");
    for (const Item& i : items) {
      if (i.number / 100 == c) rows.push_back(ItemLine(i, margin));
    }
  }
  return rows;
}

TEST(PrnMshop, FileOfAFreshListIsTheFortyThreeHeadings) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("f");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\MASSHOP.TXT"), std::string::npos);
  });
  d.keys().Type("\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "                      Sending C:\\FOOD\\MASSHOP.TXT to file.");
  });
  EXPECT_EQ(PrintMasterListFromMenu(d.s()), 0);
  const std::optional<std::string> file = d.FileBytes("MASSHOP.TXT");
  ASSERT_TRUE(file);
  std::vector<std::string> rows = SplitText(*file, "\r\n");
  std::vector<std::string> expected = ExpectedRows({}, 0);
  expected.pop_back();  // nothing follows the last category's blank row
  EXPECT_EQ(rows, expected);
  EXPECT_EQ(file->find('\f'), std::string::npos);
}

TEST(PrnMshop, FileOfTheOldDataDirectoryWithItsItemsAndZeroPrices) {
  DataDir d;
  d.LoadLegacy();
  d.keys().Type("F\r");
  EXPECT_EQ(PrintMasterListFromMenu(d.s()), 0);
  EXPECT_EQ(SplitText(*d.FileBytes("MASSHOP.TXT"), "\r\n"), ExpectedRows(kLegacyItems, 0));
}

// The space rule: n x 80 + 86 + 6 x floor((n + 86) / 60) with n the record
// number of the last record in item order (COLA, record 59, in the old data).
TEST(PrnMshop, SpaceEstimateOfTheLastRecordInItemOrder) {
  EXPECT_EQ(MasterListFileSpace(0), 86u + 6u);
  EXPECT_EQ(MasterListFileSpace(43), 43u * 80 + 86 + 6 * 2);
  EXPECT_EQ(MasterListFileSpace(4300), 4300u * 80 + 86 + 6 * 73);
  const std::uint64_t need = MasterListFileSpace(59);
  for (const std::uint64_t free : {need - 1, need}) {
    DataDir d;
    d.LoadLegacy();
    d.mem().SetFreeSpace(free);
    d.keys().Type("f");
    if (free < need) {
      d.keys().Checkpoint([](const console::Screen& sc) {
        EXPECT_NE(console::ScreenRow(sc, 11).find("There is not enough room on your disk"), std::string::npos);
      });
      d.keys().Type("x");
    } else {
      d.keys().Type("\r");
    }
    EXPECT_EQ(PrintMasterListFromMenu(d.s()), 0);
    EXPECT_TRUE(d.keys().ScriptEmpty());
    EXPECT_EQ(d.FileBytes("MASSHOP.TXT").has_value(), free >= need) << free;
  }
}

// The printer: margin 6; a page ends when the next row reaches 60, the next
// page starting with the heading and its rows from row 3.
TEST(PrnMshop, PrinterPagesBreakAtSixtyWithTheHeadingRepeated) {
  xbase::ScopedTempDir printer_dir;
  const std::string printer = printer_dir.File("lp");
  std::ofstream(printer).close();
  setenv("PANTRIX_PRINTER", printer.c_str(), 1);
  DataDir d;
  d.LoadLegacy();
  d.keys().Type("p");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "                        Sending MASSHOP.DBF to printer.");
  });
  EXPECT_EQ(PrintMasterListFromMenu(d.s()), 0);
  unsetenv("PANTRIX_PRINTER");
  std::stringstream job;
  job << std::ifstream(printer, std::ios::binary).rdbuf();
  const std::vector<std::string> pages = SplitText(job.str(), "\f");

  // The rows laid on pages by the rule.
  std::vector<std::vector<std::string>> want = {{"", HeadingLine("MASTER GROCERY LIST", 1), ""}};
  // Walk the records as the printout does: a category takes blank, heading,
  // blank; an item one row; the page rule after each record.
  int next = 2;
  auto put = [&](int row, const std::string& text) {
    auto& page = want.back();
    if (static_cast<int>(page.size()) <= row) page.resize(static_cast<std::size_t>(row + 1));
    page[static_cast<std::size_t>(row)] = text;
  };
  for (int c = 1; c <= kCategoryCount; ++c) {
    std::vector<const Item*> records = {nullptr};
    for (const Item& i : kLegacyItems) {
      if (i.number / 100 == c) records.push_back(&i);
    }
    for (const Item* i : records) {
      if (i == nullptr) {
        put(next + 1, CategoryLine(c, 6));
        next += 3;
      } else {
        put(next, ItemLine(*i, 6));
        next += 1;
      }
      if (next >= 60) {
        want.push_back({"", HeadingLine("MASTER GROCERY LIST", static_cast<int>(want.size()) + 1), ""});
        next = 3;
      }
    }
  }
  ASSERT_EQ(pages.size(), want.size() + 1);  // the last page ejected too
  EXPECT_EQ(pages.back(), "");
  ASSERT_GE(want.size(), 3u);
  for (std::size_t p = 0; p < want.size(); ++p) {
    EXPECT_EQ(SplitText(pages[p], "\r\n"), want[p]) << "page " << p + 1;
  }
}

// A print file named like the table is refused and asked again; the table
// stays as it was.
TEST(PrnMshop, PrintFileNamedLikeTheTableIsRefused) {
  DataDir d;
  d.LoadLegacy();
  const std::string before = *d.FileBytes("MASSHOP.DBF");
  d.keys().Type("f");
  d.keys().PushCode(console::key::kCtrlY);
  d.keys().Type("c:\\food\\masshop.dbf\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 24).find("may not be replaced"), std::string::npos);
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\MASSHOP.DBF"), std::string::npos);
  });
  d.keys().PushCode(console::key::kEsc);
  EXPECT_EQ(PrintMasterListFromMenu(d.s()), 0);
  EXPECT_TRUE(d.keys().ScriptEmpty());
  EXPECT_EQ(*d.FileBytes("MASSHOP.DBF"), before);
}

}  // namespace
}  // namespace pantrix
