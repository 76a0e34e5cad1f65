#include "recipes/item_codes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "console/keys.h"
#include "data/data_dir_testing.h"
#include "data/masshop_table.h"
#include "data/scratch_table.h"
#include "data/usrshop_table.h"
#include "faulty_file_system.h"
#include "ntx_check.h"
#include "recipes/recipe_file.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "xbase/value.h"

namespace pantrix {
namespace {

using testing::DataDir;

std::string Row24(const console::Screen& sc) { return console::ScreenText(sc, 24, 0, 80); }

TEST(FillItem, ReadsEveryCodeAsNumberAndQuantity) {
  struct Case {
    const char* text;
    const char* list;
  };
  const Case cases[] = {
      {"", ""},
      {"no codes here", ""},
      {"@1203 2", "1203/2.00*"},
      {"@1203 .5", "1203/0.50*"},
      {"@1203 1.5 cans", "1203/1.50*"},
      {"@1203 1/2", "1203/1.00*"},                 // a fraction reads its whole part
      {"@1203", "1203/0*"},                        // a code at the very end
      {"Open @1203", "1203/0*"},
      {"@1203 cans", "1203/0*"},                   // a word is no quantity
      {"@1203  2", "1203/0*"},                     // only one separator is skipped
      {"@1203,2", "1203/2.00*"},                   // any one character separates
      {"@1203\r\n2", "1203/0*"},                   // a line end is two characters
      {"@12031 2", "12031/2.00*"},                 // all the digits are the number
      {"@ 2 eggs", "0/0*"},                        // "@" with no digits
      {"a@b", "0/0*"},
      {"@01203 2", "1203/2.00*"},
      {"@1203 2 @1401 3.25", "1203/2.00*1401/3.25*"},
      {"@1203 @1401 3", "1203/0*1401/3.00*"},
      {"@1203@1401 3", "1203/0*1401/3.00*"},      // back to back: two codes
      {"@@1203 2", "0/0*1203/2.00*"},
      {"@1203 2.5.7", "1203/2.50*"},
      {"@1203 0.004", "1203/0*"},                  // read to hundredths
      {"@1203 0", "1203/0*"},
      {"@1203 150", "1203/150.00*"},               // not cut: the transfer limits it
      {"@1203 99999999999", "1203/999999.99*"},
      {"  @1203 2  ", "1203/2.00*"},
      {"@2201 2\r\n@1401 2\r\n@1402 1\r\n@1101 \r\n\r\nBrown the beef.",
       "2201/2.00*1401/2.00*1402/1.00*1101/0*"},
  };
  for (const Case& c : cases) EXPECT_EQ(FILL_ITEM(c.text), c.list) << '"' << c.text << '"';
}

// A fresh installation with a few master-list items and shopping-list rows.
class ShopDir {
 public:
  ShopDir() { d_.InstallFresh(); }

  Session& s() { return d_.s(); }

  void AddMasterItem(int itemno, bool mult) {
    masshop_table::Open(s(), "TEST");
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceNum(masshop_table::ITEMNO, itemno).ok());
    ASSERT_TRUE(s().db.ReplaceStr(masshop_table::DESCRIP, "ITEM " + std::to_string(itemno)).ok());
    ASSERT_TRUE(s().db.ReplaceBool(masshop_table::MULT, mult).ok());
    s().db.CloseArea();
  }
  void AddShopRow(int itemno, double quantity) {
    usrshop_table::Open(s(), "TEST");
    ASSERT_TRUE(s().db.AppendBlank().ok());
    ASSERT_TRUE(s().db.ReplaceNum(usrshop_table::ITEMNO, itemno).ok());
    ASSERT_TRUE(s().db.ReplaceNum(usrshop_table::QUANTITY, quantity).ok());
    s().db.CloseArea();
  }

  // The item rows of the shopping list walked through UITEM.NTX, after a
  // check that the index holds every record once.
  std::vector<std::pair<int, double>> ShopItems() {
    usrshop_table::Open(s(), "TEST");
    std::vector<std::pair<int, double>> items;
    std::uint32_t walked = 0;
    while (!s().db.Eof()) {
      ++walked;
      const int itemno = static_cast<int>(*s().db.GetNum(usrshop_table::ITEMNO));
      if (itemno % 100 != 0) items.emplace_back(itemno, *s().db.GetNum(usrshop_table::QUANTITY));
      if (!s().db.Skip().ok()) {
        ADD_FAILURE() << "skip";
        break;
      }
    }
    EXPECT_EQ(walked, s().db.LastRec());
    EXPECT_TRUE(std::is_sorted(items.begin(), items.end()));
    s().db.CloseArea();
    return items;
  }

  DataDir d_;
};

class Add2UShop : public ::testing::Test, public ShopDir {};

TEST_F(Add2UShop, AddsQuantitiesAsEachItemsMultFlagSays) {
  using Items = std::vector<std::pair<int, double>>;
  struct Case {
    const char* list;
    Items after;  // 1204 starts at 1.5 and 3602 at 3
  };
  const Case cases[] = {
      {"1203/2.00*1203/2.00*", {{1203, 4}, {1204, 1.5}, {3602, 3}}},
      {"3601/2.00*3601/2.00*", {{1204, 1.5}, {3601, 1}, {3602, 3}}},  // MULT false, absent
      {"3602/5.00*", {{1204, 1.5}, {3602, 3}}},                       // MULT false, present
      {"1203/0*1203/2.00*", {{1203, 3}, {1204, 1.5}, {3602, 3}}},
      {"1203/2.00*1203/0*", {{1203, 2}, {1204, 1.5}, {3602, 3}}},
      {"1204/0.50*1203/0*", {{1203, 1}, {1204, 2}, {3602, 3}}},
      {"1204/0*1204/0*", {{1204, 2.5}, {3602, 3}}},
      {"1203/1.25*1203/1.25*", {{1203, 2.5}, {1204, 1.5}, {3602, 3}}},
      {"9999/2.00*1250/2.00*0/0*", {{1204, 1.5}, {3602, 3}}},        // no such items
      {"1200/2.00*", {{1204, 1.5}, {3602, 3}}},                      // a category row
      {"1203/2.00*1203/5.00", {{1203, 2}, {1204, 1.5}, {3602, 3}}},  // no "*": no entry
      {"3601/0*1203/3.00*", {{1203, 3}, {1204, 1.5}, {3601, 1}, {3602, 3}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.list);
    ShopDir fresh;  // each case on its own directory
    fresh.AddMasterItem(1203, true);
    fresh.AddMasterItem(1204, true);
    fresh.AddMasterItem(3601, false);
    fresh.AddMasterItem(3602, false);
    fresh.AddShopRow(1204, 1.5);
    fresh.AddShopRow(3602, 3);
    EXPECT_EQ(ADD2USHOP(fresh.s(), c.list), 1);
    EXPECT_EQ(fresh.ShopItems(), c.after);
  }
}

TEST_F(Add2UShop, TheTransferRunsWithAreasOneToThreeAndLeavesThreeSelected) {
  AddMasterItem(1203, true);
  ASSERT_TRUE(s().db.Select(5).ok());
  EXPECT_EQ(ADD2USHOP(s(), "1203/2.00*"), 1);
  EXPECT_EQ(s().db.selected(), 3);
  for (int area = 1; area <= 3; ++area) {
    ASSERT_TRUE(s().db.Select(area).ok());
    EXPECT_FALSE(s().db.Used()) << area;
  }
  // The last progress message stays.
  EXPECT_EQ(Row24(d_.screen()), MESS_CENT("Adding items from recipe(s) to User's Shopping List.", 80));
  // Twice the same text adds twice.
  EXPECT_EQ(ADD2USHOP(s(), "1203/2.00*"), 1);
  EXPECT_EQ(ShopItems(), (std::vector<std::pair<int, double>>{{1203, 4}}));
}

TEST_F(Add2UShop, ATextWithoutEntriesTouchesNothing) {
  const auto before = d_.FileBytes("USRSHOP.DBF");
  const std::string row24 = Row24(d_.screen());
  for (const char* list : {"", "1203/2.00", "no codes"}) {
    EXPECT_EQ(ADD2USHOP(s(), list), 0) << list;
  }
  EXPECT_EQ(d_.FileBytes("USRSHOP.DBF"), before);
  EXPECT_EQ(Row24(d_.screen()), row24);
}

TEST_F(Add2UShop, TheFirstMissingSystemFileIsNamedAndNothingChanges) {
  struct Case {
    std::vector<const char*> removed;
    const char* named;
  };
  const Case cases[] = {
      {{"MASSHOP.DBF", "UITEM.NTX"}, "MASSHOP.DBF"},
      {{"ITEMNO.NTX", "AISLE.DBF"}, "ITEMNO.NTX"},
      {{"USRSHOP.DBF", "UITEM.NTX"}, "USRSHOP.DBF"},
      {{"UITEM.NTX"}, "UITEM.NTX"},
      {{"AISLE.DBF"}, "AISLE.DBF"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.named);
    ShopDir fresh;
    fresh.AddMasterItem(1203, true);
    for (const char* name : c.removed) ASSERT_TRUE(fresh.d_.mem().Remove("/FOOD/" + std::string(name)).ok());
    const auto before = fresh.d_.FileBytes("USRSHOP.DBF");
    bool shown = false;
    const std::string want = "Unable to locate " + std::string(c.named) + " on C:\\FOOD.";
    fresh.d_.keys().Checkpoint([&](const console::Screen& sc) {
      for (int row = 0; row < 25; ++row) {
        if (console::ScreenRow(sc, row).find(want) != std::string::npos) shown = true;
      }
    });
    fresh.d_.keys().Type("\r");
    EXPECT_EQ(ADD2USHOP(fresh.s(), "1203/2.00*"), 0);
    EXPECT_TRUE(shown);
    EXPECT_EQ(fresh.d_.FileBytes("USRSHOP.DBF"), before);
    for (int area = 1; area <= 3; ++area) {
      ASSERT_TRUE(fresh.s().db.Select(area).ok());
      EXPECT_FALSE(fresh.s().db.Used()) << area;
    }
  }
}

TEST_F(Add2UShop, QuantitiesBeyondWhatTheListHoldsAreLimitedAndSaidOnce) {
  AddMasterItem(1203, true);
  AddMasterItem(1204, true);
  AddMasterItem(1205, true);
  AddShopRow(1204, 98.5);
  std::vector<std::string> said;
  d_.keys().Checkpoint([&](const console::Screen& sc) { said.push_back(Row24(sc)); });
  d_.keys().Type("P");  // ends the wait, and is then used as typed after it
  EXPECT_EQ(ADD2USHOP(s(), "1205/150.00*1204/1.00*1204/0.50*1203/2.00*1203/0.50*"), 1);
  EXPECT_EQ(s().con.INKEY(-1), 'P');
  EXPECT_EQ(ShopItems(), (std::vector<std::pair<int, double>>{{1203, 2.5}, {1204, 99.99}, {1205, 99.99}}));
  // The first item limited in item-number order is named; the message waited.
  EXPECT_EQ(said, std::vector<std::string>{MESS_CENT("Quantity of item 1204 limited to 99.99.", 80)});
  EXPECT_EQ(Row24(d_.screen()), std::string(80, ' '));
  EXPECT_TRUE(d_.keys().ScriptEmpty());

  // An exact 99.99 is no limit; a quantity already at the top stays there.
  d_.keys().Checkpoint([&](const console::Screen&) { ADD_FAILURE() << "waited"; });
  EXPECT_EQ(ADD2USHOP(s(), "1203/97.49*"), 1);
  EXPECT_EQ(ShopItems(), (std::vector<std::pair<int, double>>{{1203, 99.99}, {1204, 99.99}, {1205, 99.99}}));
}

// Each write of a transfer failing in turn (alone, half written, and as a
// full disk that refuses every later write), then each rename, then a crash
// after each change of the disk: the error report ends the program, and the
// shopping list and its index are as they were or as the whole transfer
// makes them, in step, with no scratch file left.
TEST(Add2UShopFaults, AFailedWriteLeavesTheListAndItsIndexWholeAndInStep) {
  using Items = std::vector<std::pair<int, double>>;
  const Items before = {{1204, 1.5}, {3602, 3}};
  struct Transfer {
    const char* list;
    Items after;
  };
  const Transfer transfers[] = {
      {"1203/2.00*1204/1.00*3601/0*3602/1.00*", {{1203, 2}, {1204, 2.5}, {3601, 1}, {3602, 3}}},
      {"1204/1.00*3602/1.00*", {{1204, 2.5}, {3602, 3}}},  // quantities only, no new row
  };
  enum class Fault { kWrite, kShortWrite, kFullDisk, kRename, kCrash };
  for (const Transfer& transfer : transfers) {
    for (Fault fault :
         {Fault::kWrite, Fault::kShortWrite, Fault::kFullDisk, Fault::kRename, Fault::kCrash}) {
      const Items& after = transfer.after;
      bool finished = false;
      for (int n = 1; n < 200 && !finished; ++n) {
        SCOPED_TRACE(::testing::Message() << transfer.list << " fault " << static_cast<int>(fault)
                                          << " at " << n);
        ShopDir d;
        d.AddMasterItem(1203, true);
        d.AddMasterItem(1204, true);
        d.AddMasterItem(3601, false);
        d.AddMasterItem(3602, false);
        d.AddShopRow(1204, 1.5);
        d.AddShopRow(3602, 3);

        xbase::FaultyFileSystem faulty(d.d_.mem());
        testing::TestSession t(faulty, "/FOOD");
        t.s.g.SYS_DRV = t.s.g.DAT_DRV = "C:\\FOOD";
        FILL_NAMES(t.s, 0);
        if (fault == Fault::kRename) {
          faulty.FailRename(n);
        } else if (fault == Fault::kCrash) {
          faulty.CrashAfter(n);
        } else {
          faulty.FailWrite(n, fault == Fault::kShortWrite, fault == Fault::kFullDisk);
        }
        // A rename or a scratch file that fails asks Retry? (Y/N): no.
        t.keys().Type("N");
        bool ended = false;
        try {
          EXPECT_EQ(ADD2USHOP(t.s, transfer.list), 1);
        } catch (const ProgramEnd& end) {
          ended = true;
          EXPECT_EQ(end.message.rfind("Proc ADD2USHOP line ", 0), 0u) << end.message;
        }
        t.db.CloseAll();
        finished = !faulty.fault_hit();
        // Every failure is reported; a crash only once it stops an
        // operation the transfer checks (not the silent clean-up after it).
        if (fault != Fault::kCrash) {
          EXPECT_EQ(ended, faulty.fault_hit());
        }
        if (fault == Fault::kCrash) {
          // The machine stops there.
          ASSERT_TRUE(faulty.DropUnsyncedData().ok());
        }
        // The next start finishes or discards what the run left half done.
        RemoveLeftScratch(d.s(), "C:\\FOOD");
        const Items items = d.ShopItems();
        // A run that ended may have ended before or after its commit point.
        EXPECT_TRUE(ended ? (items == before || items == after) : items == after) << items.size();
        const std::optional<std::string> index = d.d_.FileBytes("UITEM.NTX");
        ASSERT_TRUE(index.has_value());
        const ntx_check::Report checked =
            ntx_check::Check(*index, {.records = static_cast<std::uint32_t>(43 + items.size())});
        EXPECT_TRUE(checked.ok()) << checked.error;
        const std::vector<std::string> names = *d.d_.mem().List("/FOOD");
        EXPECT_EQ(std::count_if(names.begin(), names.end(),
                                [](const std::string& name) { return name.rfind("PX", 0) == 0; }),
                  0);
      }
      EXPECT_TRUE(finished);
    }
  }
}

// The old data directory's first recipe, CHILI CON CARNE, sent to its
// shopping list (102 x 2, 1401 x 1.5, 3601 x 1, 4301 x 0.5).
TEST(Add2UShopLegacy, ChiliConCarneAddsItsCodesAsTheRulesSay) {
  DataDir d;
  d.LoadLegacy();
  d.s().g.RFILE = "RECIPES";
  FILL_NAMES(d.s(), 1);
  recipe_file::OpenRecipeFile(d.s(), "TEST", 5);
  ASSERT_TRUE(d.s().db.Goto(1).ok());
  const std::string txt = *d.s().db.GetMemo(recipe_file::TXT);
  d.s().db.CloseArea();
  const std::string list = FILL_ITEM(txt);
  EXPECT_EQ(list, "2201/2.00*1401/2.00*1402/1.00*1101/0*");
  EXPECT_EQ(ADD2USHOP(d.s(), list), 1);

  usrshop_table::Open(d.s(), "TEST");
  std::vector<std::pair<int, double>> items;
  while (!d.s().db.Eof()) {
    const int itemno = static_cast<int>(*d.s().db.GetNum(usrshop_table::ITEMNO));
    if (itemno % 100 != 0) items.emplace_back(itemno, *d.s().db.GetNum(usrshop_table::QUANTITY));
    ASSERT_TRUE(d.s().db.Skip().ok());
  }
  // Ground beef and tomatoes are new (MULT), the kidney beans add up, the
  // chili powder (not MULT, no quantity) comes with 1.
  EXPECT_EQ(items, (std::vector<std::pair<int, double>>{
                       {102, 2}, {1101, 1}, {1401, 3.5}, {1402, 1}, {2201, 2}, {3601, 1}, {4301, 0.5}}));
  EXPECT_EQ(d.s().db.LastRec(), 43u + 7u);
}

}  // namespace
}  // namespace pantrix
