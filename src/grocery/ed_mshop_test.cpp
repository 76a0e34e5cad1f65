#include "grocery/ed_mshop.h"

#include <gtest/gtest.h>

#include <set>

#include "console/keys.h"
#include "data/categories.h"
#include "data/data_dir_testing.h"
#include "data/masshop_table.h"
#include "ui/field_checks.h"
#include "grocery/nxt_itmno.h"
#include "ui/printout_testing.h"

namespace pantrix {
namespace {

using testing::DataDir;

// Keys that add an item to category `c` with a description and nothing else.
void AddKeys(DataDir& d, int c, const std::string& descrip) {
  d.keys().Type("a");
  for (int i = 1; i < c; ++i) d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r" + descrip + "\r\r\r");
}

// Keys that go to item `n` and delete it.
void DeleteKeys(DataDir& d, int n) {
  d.keys().Type("g" + std::to_string(n) + "\rdy\r");
}

// The item numbers of MASSHOP.DBF that are not category rows, and the
// table's record count.
std::multiset<int> Items(DataDir& d, std::uint32_t* records = nullptr) {
  masshop_table::Open(d.s(), "TEST");
  std::multiset<int> items;
  for (; !d.s().db.Eof(); (void)d.s().db.Skip()) {
    const int n = static_cast<int>(*d.s().db.GetNum(masshop_table::ITEMNO));
    if (!IsCategoryRow(n)) items.insert(n);
  }
  if (records) *records = d.s().db.LastRec();
  d.s().db.CloseArea();
  return items;
}

// The browse row of a category row as the window shows it (columns 4-74).
std::string CategoryWindowRow(int c) {
  std::string number = std::to_string(c * 100);
  number.insert(0, 4 - number.size(), ' ');
  std::string descrip = "     " + std::string(CategoryName(c));
  descrip.resize(40, ' ');
  return number + " ---------------" + " " + descrip + " " + "     " + " N  ";
}

// The window row (columns 4-74) of item `number`, "" when it is not shown.
std::string WindowRowOf(const console::Screen& sc, const std::string& number) {
  for (int r = 8; r <= 21; ++r) {
    if (console::ScreenText(sc, r, 4, 4) == number) return console::ScreenText(sc, r, 4, 71);
  }
  return "";
}

// The item number in the highlighted row of the window.
std::string HighlightedNumber(const console::Screen& sc, console::Attr enhanced) {
  for (int r = 8; r <= 21; ++r) {
    if (sc.At(r, 4).attr == enhanced) return console::ScreenText(sc, r, 4, 4);
  }
  return "none";
}

TEST(EdMshop, FirstScreenOfAFreshList) {
  DataDir d;
  d.InstallFresh();
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 0), "     A = ADD NEW ITEM       D = DELETE ITEM      E = EDIT");
    EXPECT_EQ(console::ScreenRow(sc, 1), "     G = GOTO ITEM #        P = PRINT          ESC = MAIN MENU");
    EXPECT_EQ(console::ScreenRow(sc, 2), "");
    EXPECT_EQ(console::ScreenRow(sc, 3), "     → or ← = MOVE BETWEEN FIELDS     ↓ or ↑ = MOVE BETWEEN ITEMS");
    EXPECT_EQ(console::ScreenText(sc, 5, 3, 2), "╔═");
    EXPECT_EQ(console::ScreenText(sc, 5, 75, 1), "╗");
    EXPECT_EQ(console::ScreenText(sc, 6, 3, 73),
              "║ #      UNIT SIZE                  DESCRIPTION                  $   M  ║");
    EXPECT_EQ(console::ScreenText(sc, 7, 4, 2), "══");
    for (int r = 8; r <= 21; ++r) {
      EXPECT_EQ(console::ScreenText(sc, r, 4, 71), CategoryWindowRow(r - 7)) << "row " << r;
    }
    EXPECT_EQ(console::ScreenText(sc, 22, 3, 1), "╚");
    EXPECT_EQ(HighlightedNumber(sc, d.s().con.colors().enhanced), " 100");
  });
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  ASSERT_TRUE(d.s().db.Select(2).ok());
  EXPECT_FALSE(d.s().db.Used());
  EXPECT_FALSE(d.s().db.deleted_hidden());
}

// The number scheme, item by item through the editor: each case is a run
// of adds (category, description) and deletes, then the item numbers the
// table holds once the editor has closed.
TEST(EdMshop, ItemNumbersFollowTheScheme) {
  struct Step {
    int add_to;   // category, or 0
    int remove;   // item number, or 0
  };
  struct Case {
    const char* what;
    std::vector<Step> steps;
    std::multiset<int> items;
  };
  const Case cases[] = {
      {"first and second item of 5", {{5, 0}, {5, 0}}, {501, 502}},
      {"the last category, no row after it", {{43, 0}, {43, 0}}, {4301, 4302}},
      {"a freed middle number is not used again", {{5, 0}, {5, 0}, {5, 0}, {0, 502}, {5, 0}}, {501, 503, 504}},
      {"the deleted highest is given again before the pack",
       {{5, 0}, {5, 0}, {5, 0}, {0, 503}, {5, 0}}, {501, 502, 503}},
      {"categories apart", {{1, 0}, {2, 0}, {1, 0}}, {101, 102, 201}},
  };
  for (const Case& c : cases) {
    DataDir d;
    d.InstallFresh();
    for (const Step& step : c.steps) {
      if (step.add_to) AddKeys(d, step.add_to, "ITEM");
      if (step.remove) DeleteKeys(d, step.remove);
    }
    d.keys().PushCode(console::key::kEsc);
    ED_MSHOP(d.s());
    EXPECT_TRUE(d.keys().ScriptEmpty()) << c.what;
    std::uint32_t records = 0;
    EXPECT_EQ(Items(d, &records), c.items) << c.what;
    EXPECT_EQ(records, kCategoryCount + c.items.size()) << c.what << ": packed";
  }
}

// A: the three prompts in turn on an otherwise blank row 24; the new item
// starts with MULT true, and what is left empty stays blank.
TEST(EdMshop, AddAsksDescriptionUnitSizeAndPrice) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("a\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Description:");
  });
  d.keys().Type("RADISHES\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Unit size:");
  });
  d.keys().Type("\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24).substr(0, 17), "     Unit price: ");
  });
  d.keys().Type("0.45\r");
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  masshop_table::Open(d.s(), "TEST");
  ASSERT_TRUE(*d.s().db.Seek(xbase::Value::Number(101)));
  EXPECT_EQ(*d.s().db.GetStr(masshop_table::DESCRIP), testing::Padded("RADISHES", 40));
  EXPECT_EQ(*d.s().db.GetStr(masshop_table::UNITSIZE), std::string(15, ' '));
  EXPECT_EQ(*d.s().db.GetNum(masshop_table::UNPRICE), 0.45);
  EXPECT_TRUE(*d.s().db.GetBool(masshop_table::MULT));
}

// Esc in the category pick list adds nothing and takes its legend off
// row 24 at once.
TEST(EdMshop, EscInThePickListAddsNothing) {
  DataDir d;
  d.InstallFresh();
  d.keys().Type("a");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 24).find("ESC = ABORT"), std::string::npos);
  });
  d.keys().PushCode(console::key::kEsc);
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
    EXPECT_EQ(console::ScreenText(sc, 9, 4, 71), CategoryWindowRow(2));  // under the pick list
  });
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  std::uint32_t records = 0;
  EXPECT_EQ(Items(d, &records), std::multiset<int>());
  EXPECT_EQ(records, kCategoryCount);
}

TEST(EdMshop, FullCategoryAddsNothing) {
  DataDir d;
  d.InstallFresh();
  masshop_table::Open(d.s(), "TEST");
  ASSERT_TRUE(d.s().db.AppendBlank().ok());
  ASSERT_TRUE(d.s().db.ReplaceNum(masshop_table::ITEMNO, 599).ok());
  EXPECT_EQ(NXT_ITMNO(d.s(), 500), 0);
  EXPECT_EQ(NXT_ITMNO(d.s(), 600), 601);
  EXPECT_EQ(NXT_ITMNO(d.s(), 4300), 4301);
  d.s().db.CloseArea();

  d.keys().Type("a");
  for (int i = 1; i < 5; ++i) d.keys().PushCode(console::key::kDown);
  d.keys().Type("\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "                   Category full, no more items can be added.");
  });
  d.keys().PushCode(console::key::kEsc);  // takes the message away, then closes the editor
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  EXPECT_EQ(Items(d), std::multiset<int>({599}));
}

// G: a number that exists, a free one (its category row), one below 100
// (the top), and 0 (no move).
TEST(EdMshop, GoToAnItemNumber) {
  DataDir d;
  d.LoadLegacy();
  const console::Attr enhanced = d.s().con.colors().enhanced;
  struct Case {
    const char* typed;
    const char* highlighted;
  };
  const Case cases[] = {{"1401", "1401"}, {"250", " 200"}, {"3650", "3600"}, {"0", "3600"}, {"42", " 100"},
                        {"", " 100"}};
  for (const Case& c : cases) {
    d.keys().Type(std::string("g") + c.typed + "\r");
    d.keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_EQ(HighlightedNumber(sc, enhanced), c.highlighted) << c.typed;
      EXPECT_EQ(console::ScreenRow(sc, 24), "") << c.typed;
    });
  }
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
}

// Category rows refuse D and E; the number column refuses E with alert 18;
// N to the delete question keeps the item; E edits the column it is on,
// MULT flipping without a question.
TEST(EdMshop, DeleteAndEditRulesOfEachRowAndColumn) {
  DataDir d;
  d.LoadLegacy();
  d.keys().Type("d");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(25, ' ') + "This item may not be deleted.");
  });
  d.keys().Type("x");
  for (int col = 0; col < 3; ++col) {
    d.keys().Type("e");
    d.keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 24), std::string(26, ' ') + "This item may not be edited.");
    });
    d.keys().Type("x");
    d.keys().PushCode(console::key::kRight);
  }
  d.keys().Type("g102\r");  // to ONIONS, back on the number column
  d.keys().PushCode(console::key::kHome);
  d.keys().Type("e");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 10).find("You may not edit the item numbers.  PANTRIX assigns"),
              std::string::npos);
  });
  d.keys().Type("x");
  d.keys().Type("d");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Delete item number 102 [Y/N]:  N");
  });
  d.keys().Type("n\r");
  d.keys().PushCode(console::key::kRight);
  d.keys().Type("e");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24).substr(0, 26), "     Enter new unit size: ");
  });
  d.keys().PushCode(console::key::kCtrlY);
  d.keys().Type("5 LB BAG\r");
  d.keys().PushCode(console::key::kRight);
  d.keys().PushCode(console::key::kRight);
  d.keys().Type("e");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Enter new unit price:  1.99");
  });
  d.keys().Type("2.49\r");
  d.keys().PushCode(console::key::kRight);
  d.keys().Type("e");  // MULT: true -> false
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(WindowRowOf(sc, " 102"),
              " 102 5 LB BAG        ONIONS                                    2.49 N  ");
  });
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());

  masshop_table::Open(d.s(), "TEST");
  ASSERT_TRUE(*d.s().db.Seek(xbase::Value::Number(102)));
  EXPECT_EQ(*d.s().db.GetStr(masshop_table::UNITSIZE), "5 LB BAG       ");
  EXPECT_EQ(*d.s().db.GetNum(masshop_table::UNPRICE), 2.49);
  EXPECT_FALSE(*d.s().db.GetBool(masshop_table::MULT));
  EXPECT_EQ(d.s().db.LastRec(), 59u);  // nothing deleted
}

// E on the price column edits under the field's own form, so an item
// without a price offers 0.00 (the browse shows it blank); A asks under
// "@Z 99.99", which shows the same zero blank.
TEST(EdMshop, EditPriceOffersTheFieldsOwnForm) {
  DataDir d;
  d.LoadLegacy();
  d.keys().Type("g105\r");  // CELERY: no price
  for (int i = 0; i < 3; ++i) d.keys().PushCode(console::key::kRight);
  d.keys().Type("e");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "     Enter new unit price:  0.00");
  });
  d.keys().Type("1.25\r");
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(WindowRowOf(sc, " 105").substr(62), " 1.25 Y  ");
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  masshop_table::Open(d.s(), "TEST");
  ASSERT_TRUE(*d.s().db.Seek(xbase::Value::Number(105)));
  EXPECT_EQ(*d.s().db.GetNum(masshop_table::UNPRICE), 1.25);
}

// A price below 0, when adding (A) and editing (E): refused with a message
// on row 24 for 3 seconds, after which the prompt and the field come back
// as they were, still open; a price of 0 or more is then taken.
TEST(EdMshop, ANegativePriceIsRefusedAndTheFieldStaysOpen) {
  struct Case {
    const char* what;
    const char* to_field;  // keys from the browse, '>' the Right key
    const char* prompt;
    int item;
  };
  const Case cases[] = {
      {"A: Unit price (the item after 102)", "a\r\r\r", "     Unit price: ", 103},
      {"E: Enter new unit price", "g102\r>>>e", "     Enter new unit price: ", 102},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DataDir d;
    d.InstallFresh();
    masshop_table::Open(d.s(), "TEST");
    ASSERT_TRUE(d.s().db.AppendBlank().ok());
    ASSERT_TRUE(d.s().db.ReplaceNum(masshop_table::ITEMNO, 102).ok());
    ASSERT_TRUE(d.s().db.ReplaceNum(masshop_table::UNPRICE, 1.5).ok());
    d.s().db.CloseArea();
    for (const char* k = c.to_field; *k; ++k) {
      if (*k == '>') {  // the Right key
        d.keys().PushCode(console::key::kRight);
      } else {
        d.keys().Type(std::string(1, *k));
      }
    }
    d.keys().Type("-5\r");
    d.keys().Checkpoint([](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 24), std::string(23, ' ') + "Negative numbers are not allowed.");
    });
    d.keys().Push(console::NamedKey(console::key::kF9), kRefusalSeconds + 0.5);  // a key the field ignores
    d.keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_EQ(console::ScreenRow(sc, 24), c.prompt + std::string("-5."));  // as typed
      EXPECT_TRUE(sc.cursor_visible());
      EXPECT_EQ(sc.cursor_row(), 24);
    });
    d.keys().PushCode(console::key::Ctrl('u'));
    d.keys().Type("2.5\r");
    d.keys().PushCode(console::key::kEsc);
    ED_MSHOP(d.s());
    EXPECT_TRUE(d.keys().ScriptEmpty());
    masshop_table::Open(d.s(), "TEST");
    ASSERT_TRUE(*d.s().db.Seek(xbase::Value::Number(c.item)));
    EXPECT_EQ(*d.s().db.GetNum(masshop_table::UNPRICE), 2.5);
    d.s().db.CloseArea();
  }
}

// A deleted item disappears at once, the highlight on the row above; the
// pack runs when the editor closes.
TEST(EdMshop, DeletedItemIsHiddenAtOnceAndPackedOnClosing) {
  DataDir d;
  d.LoadLegacy();
  const console::Attr enhanced = d.s().con.colors().enhanced;
  DeleteKeys(d, 105);  // CELERY; 104 is free, so the row above is 103
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(HighlightedNumber(sc, enhanced), " 103");
    EXPECT_EQ(WindowRowOf(sc, " 105"), "");
    int row = 8;
    while (row < 21 && console::ScreenText(sc, row, 4, 4) != " 103") ++row;
    EXPECT_EQ(console::ScreenText(sc, row + 1, 4, 4), " 106");
  });
  d.keys().PushCode(console::key::kEsc);
  d.keys().Checkpoint([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), std::string(24, ' ') + "Standby...deleting old records.");
  });
  ED_MSHOP(d.s());
  EXPECT_EQ(d.s().g.DELFLAG, 0);
  std::uint32_t records = 0;
  const std::multiset<int> items = Items(d, &records);
  EXPECT_EQ(items.count(105), 0u);
  EXPECT_EQ(items.size(), 15u);
  EXPECT_EQ(records, 58u);
}

// P from the editor prints without the items deleted in this run (they are
// hidden) and comes back to the same row.
TEST(EdMshop, PrintFromTheEditorLeavesOutDeletedItems) {
  DataDir d;
  d.LoadLegacy();
  const console::Attr enhanced = d.s().con.colors().enhanced;
  DeleteKeys(d, 105);
  d.keys().Type("pf\r");
  d.keys().Push(console::CharKey('x'), 1);  // after the 3-second wait
  d.keys().Checkpoint([&](const console::Screen& sc) {
    EXPECT_EQ(HighlightedNumber(sc, enhanced), " 103");
    EXPECT_EQ(console::ScreenText(sc, 0, 5, 16), "A = ADD NEW ITEM");
  });
  d.keys().PushCode(console::key::kEsc);
  ED_MSHOP(d.s());
  EXPECT_TRUE(d.keys().ScriptEmpty());
  const std::optional<std::string> printed = d.FileBytes("MASSHOP.TXT");
  ASSERT_TRUE(printed);
  EXPECT_EQ(printed->find("CELERY"), std::string::npos);
  EXPECT_NE(printed->find("\r\n103    LETTUCE"), std::string::npos);
  EXPECT_NE(printed->find("\r\n106    JALAPE"), std::string::npos);
}

}  // namespace
}  // namespace pantrix
