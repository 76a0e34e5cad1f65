// The shopping list editor on a headless console: its screen on the old
// data directory, the quantity keys, the item pick list, adding, deleting
// and the pack at the end, the existence tests.
#include "shopping/usrlst.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "console/attr.h"
#include "shopping/shopping_testing.h"

namespace pantrix {
namespace {

using namespace testing;
namespace key = console::key;

std::string Pad(std::string text, std::size_t width) {
  text.resize(width, ' ');
  return text;
}

// A data row of the editor's window as drawn on rows 7-20 inside the box:
// ITEMNO (9999) at column 5, QUANTITY (99.99) at 10, DESCRIP at 16,
// UNITSIZE at 57, then blank to column 74.
std::string EditorRow(int itemno, const char* qty, const std::string& descrip, const std::string& unit) {
  char num[8];
  std::snprintf(num, sizeof num, "%4d", itemno);
  return "    ║" + std::string(num) + " " + qty + " " + Pad(descrip, 40) + " " + Pad(unit, 15) + "   ║";
}
std::string CategoryRow(int c, const char* title) {
  return EditorRow(c * 100, " 0.00", std::string("     ") + title, "---------------");
}

// A message as MESS_CENT centres it on row 24 (trailing blanks dropped);
// `text` is UTF-8, one screen cell per character.
std::string Centred(const std::string& text) {
  std::size_t cells = 0;
  for (unsigned char ch : text) cells += (ch & 0xC0) != 0x80;
  return std::string((80 - cells) / 2, ' ') + text;
}

class Editor : public ::testing::Test {
 protected:
  Editor() { d.LoadLegacy(); }
  // Moves the highlight down `n` rows from the top of the list.
  void Down(int n) { PressTimes(d, key::kDown, n); }
  // A check of the screen as shown when the program next waits for a key.
  void Check(std::function<void(const console::Screen&)> f) { d.keys().Checkpoint(std::move(f)); }
  // A check of the notice on row 24 that stays up to 3 seconds: the next key
  // arrives after it is gone.
  void ExpectNotice(const std::string& text) {
    Check([text](const console::Screen& sc) { EXPECT_EQ(console::ScreenRow(sc, 24), Centred(text)); });
    d.keys().PushCode('x', 3.5);  // a key the editor ignores, after the notice
  }
  int Run() { return USRLST(d.s()); }

  DataDir d;
};

// The first screen on the old data directory: the box, the headings, the
// rows in item-number order joined to the master list, the key help, and
// the highlight on the description of the first row.  Left and Right leave
// it there; PgDn brings the next rows.
TEST_F(Editor, FirstScreenOnTheOldDataDirectory) {
  const console::Attr enhanced = d.s().con.colors().enhanced;
  const console::Attr standard = d.s().con.colors().standard;
  Press(d, 'x');  // the help lines are written once the browse is idle
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 0), "     + = INCREASE AMOUNT       D = DELETE ITEM      A = ADD NEW ITEM");
    EXPECT_EQ(console::ScreenRow(sc, 1), "     - = DECREASE AMOUNT       P = PRINT          ESC = MAIN MENU");
    EXPECT_EQ(console::ScreenRow(sc, 2), "");
    EXPECT_EQ(console::ScreenRow(sc, 3), std::string(23, ' ') + "↓ or ↑ = MOVE BETWEEN ITEMS");
    std::string top = "    ╔", sep = "    ║";
    for (int i = 0; i < 70; ++i) top += "═", sep += "═";
    EXPECT_EQ(console::ScreenRow(sc, 4), top + "╗");
    EXPECT_EQ(console::ScreenRow(sc, 5), "    ║ ITM  QUA  " + Pad("        DESCRIPTION", 40) + " " +
                                             Pad("   UNIT SIZE", 15) + "   ║");
    EXPECT_EQ(console::ScreenRow(sc, 6), sep + "║");
    const std::vector<std::string> rows = {
        CategoryRow(1, "VEGETABLES - FRESH"),
        EditorRow(102, " 2.00", "ONIONS", "3 LB BAG"),
        CategoryRow(2, "FRUIT-FRESH"),
        CategoryRow(3, "CONDIMENTS"),
        CategoryRow(4, "SALAD DRESSINGS"),
        CategoryRow(5, "BAKING"),
        CategoryRow(6, "CAKE MIXES"),
        CategoryRow(7, "FROSTINGS"),
        CategoryRow(8, "JELLO"),
        CategoryRow(9, "PUDDING"),
        CategoryRow(10, "DRIED MIXES"),
        CategoryRow(11, "SPICES"),
        CategoryRow(12, "FRUIT - CANNED"),
        CategoryRow(13, "DRINKS - JUICE"),
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
      EXPECT_EQ(console::ScreenRow(sc, 7 + static_cast<int>(i)), rows[i]) << "row " << 7 + i;
    }
    EXPECT_EQ(console::ScreenText(sc, 21, 0, 7), "    ╚══");
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
    for (int col = 5; col <= 74; ++col) {
      const bool description = col >= 16 && col <= 55;
      EXPECT_EQ(sc.At(7, col).attr, description ? enhanced : standard) << col;
      EXPECT_EQ(sc.At(8, col).attr, standard) << col;
    }
  });
  for (int k : {key::kLeft, key::kLeft, key::kRight, key::kRight, key::kRight}) {
    Press(d, k);
    Press(d, 'x');
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(sc.At(7, 16).attr, enhanced);
      EXPECT_EQ(sc.At(7, 5).attr, standard);
      EXPECT_EQ(sc.At(7, 57).attr, standard);
    });
  }
  Press(d, key::kPgDn);
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    // The window shows 14 rows; a page down starts with category 14 and its
    // item, the 1.5 kidney beans.
    EXPECT_EQ(console::ScreenRow(sc, 7), CategoryRow(14, "VEGETABLES - CANNED"));
    EXPECT_EQ(console::ScreenRow(sc, 8), EditorRow(1401, " 1.50", "KIDNEY BEANS", "16 OZ CAN"));
  });
  Press(d, key::kEsc);
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(d.keys().Finish());
  // Nothing stays open, nothing stays switched on.
  for (int area : {2, 3}) {
    ASSERT_TRUE(d.s().db.Select(area).ok());
    EXPECT_FALSE(d.s().db.Used()) << area;
  }
  EXPECT_FALSE(d.s().db.deleted_hidden());
}

// The later rows of the old list, down to its last one (the cola, 0.5).
TEST_F(Editor, LastRowsOfTheOldList) {
  Press(d, key::kCtrlPgDn);
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 20), EditorRow(4301, " 0.50", "COLA", "2 LITER"));
    EXPECT_EQ(console::ScreenRow(sc, 19), CategoryRow(43, "SOFT DRINKS"));
    EXPECT_EQ(console::ScreenRow(sc, 12), EditorRow(3601, " 1.00", "MILK", "1 GAL"));
  });
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
}

// The existence tests, in order; the first missing file is named and
// nothing is opened.
TEST_F(Editor, AMissingFileIsNamedAndNothingOpens) {
  struct Case {
    std::vector<const char*> missing;
    const char* named;
  };
  const Case cases[] = {
      {{"USRSHOP.DBF"}, "USRSHOP.DBF"},
      {{"UITEM.NTX"}, "UITEM.NTX"},
      {{"MASSHOP.DBF"}, "MASSHOP.DBF"},
      {{"ITEMNO.NTX"}, "ITEMNO.NTX"},
      {{"ITEMNO.NTX", "UITEM.NTX"}, "UITEM.NTX"},
      {{"MASSHOP.DBF", "USRSHOP.DBF"}, "USRSHOP.DBF"},
  };
  for (const Case& c : cases) {
    DataDir dd;
    dd.LoadLegacy();
    for (const char* name : c.missing) ASSERT_TRUE(dd.mem().Remove(std::string("/FOOD/") + name).ok());
    const std::string text = std::string("Unable to locate ") + c.named + " on C:\\FOOD.";
    dd.keys().Checkpoint([&](const console::Screen& sc) {
      EXPECT_NE(console::ScreenRow(sc, 11).find(text), std::string::npos) << c.named;
      EXPECT_NE(console::ScreenRow(sc, 13).find("-<PRESS ANY KEY>-"), std::string::npos);
    });
    dd.keys().Type("x");
    EXPECT_EQ(USRLST(dd.s()), 0) << c.named;
    EXPECT_TRUE(dd.keys().Finish());
    for (int area = 1; area <= 6; ++area) {
      ASSERT_TRUE(dd.s().db.Select(area).ok());
      EXPECT_FALSE(dd.s().db.Used()) << c.named << " area " << area;
    }
    EXPECT_FALSE(dd.s().db.deleted_hidden());
  }
}

// "+" and "-" on one item row (102) and on a category row (100).
TEST_F(Editor, QuantityKeys) {
  struct Case {
    double start;
    const char* keys;
    double expected;
    const char* notice;  // shown after the last key, or nullptr
  };
  const Case cases[] = {
      {1.5, "-", 1, nullptr},
      {0.5, "-", 0.5, nullptr},
      {1, "-", 1, "Use [D] to delete item."},
      {2, "-", 1, nullptr},
      {3.25, "-", 2.25, nullptr},
      {1.99, "-", 1, nullptr},
      {2, "+", 3, nullptr},
      {0.5, "=", 1.5, nullptr},
      {98.5, "+", 99.5, nullptr},
      {98.5, "++", 99.5, "99 maximum allowed."},
      {99, "+", 99, "99 maximum allowed."},
      {99.99, "=", 99.99, "99 maximum allowed."},
  };
  for (const Case& c : cases) {
    DataDir dd;
    dd.LoadLegacy();
    SetShopRow(dd.s(), 102, c.start);
    Press(dd, key::kDown);
    const std::string keys = c.keys;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      Press(dd, keys[i]);
      if (i + 1 < keys.size()) continue;
      if (c.notice) {
        const std::string text = c.notice;
        dd.keys().Checkpoint([text, &c](const console::Screen& sc) {
          EXPECT_EQ(console::ScreenRow(sc, 24), Centred(text)) << c.start << c.keys;
        });
        dd.keys().PushCode('x', 3.5);
      }
    }
    Press(dd, 'x');
    dd.keys().Checkpoint([&c](const console::Screen& sc) {
      // The row shows the new quantity and row 24 is blank again.
      char qty[8];
      std::snprintf(qty, sizeof qty, "%5.2f", c.expected);
      EXPECT_EQ(console::ScreenText(sc, 8, 10, 5), qty) << c.start << c.keys;
      EXPECT_EQ(console::ScreenRow(sc, 24), "") << c.start << c.keys;
    });
    Press(dd, key::kEsc);
    USRLST(dd.s());
    EXPECT_TRUE(dd.keys().Finish()) << c.start << c.keys;
    const std::vector<ShopRecord> items = ShopItems(dd.s());
    ASSERT_FALSE(items.empty());
    EXPECT_EQ(items[0].itemno, 102);
    EXPECT_DOUBLE_EQ(items[0].quantity, c.expected) << c.start << c.keys;
  }
}

TEST_F(Editor, CategoryRowsRefuseEveryChange) {
  const std::string quantity = "You can't change the quantity of categories";
  for (const char* k : {"+", "=", "-"}) {
    Press(d, k);
    ExpectNotice(quantity);
  }
  Press(d, 'D');
  ExpectNotice("You can't delete categories.");
  Press(d, key::kEsc);
  const std::optional<std::string> before = d.FileBytes("USRSHOP.DBF");
  Run();
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(d.FileBytes("USRSHOP.DBF"), before);
  // Nothing deleted: no pack, no message.
  EXPECT_EQ(d.Row(24), "");
}

// A key typed while a notice is up ends it and is then used: P during
// "You can't change the quantity of categories" asks for the device.
TEST_F(Editor, AKeyThatEndsANoticeIsUsedAfterIt) {
  Press(d, '+');
  d.keys().PushCode('P', 1);
  Check([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
    bool device_question = false;
    for (int row = 0; row < 25; ++row)
      device_question = device_question || console::ScreenRow(sc, row).find("P = PRINTER") != std::string::npos;
    EXPECT_TRUE(device_question);
  });
  Press(d, key::kEsc);  // no printout
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
}

// D marks the row and hides it at once, the highlight on the row below;
// the pack at the end removes it from the file, with its message.
TEST_F(Editor, DeleteHidesTheRowAndThePackRemovesItAtTheEnd) {
  Down(1);
  Press(d, 'd');
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 8), CategoryRow(2, "FRUIT-FRESH"));
    EXPECT_EQ(sc.At(8, 16).attr, d.s().con.colors().enhanced);
    EXPECT_EQ(console::ScreenRow(sc, 9), CategoryRow(3, "CONDIMENTS"));
  });
  Press(d, key::kCtrlPgDn);
  Press(d, 'D');  // the last row, the cola: the highlight goes up to its category
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 20), CategoryRow(43, "SOFT DRINKS"));
    EXPECT_EQ(sc.At(20, 16).attr, d.s().con.colors().enhanced);
  });
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(d.Row(24), Centred("Stand by ... Deleting old records."));
  EXPECT_EQ(ShopItems(d.s()), (std::vector<ShopRecord>{{1401, 1.5, false}, {3601, 1, false}}));
  EXPECT_EQ(ShopRecords(d.s()).size(), 45u);
  EXPECT_EQ(d.s().g.DELFLAG, 0);
}

// The item pick list opens on the highlighted row's category, on the
// category row itself, whether the highlight is on an item (2305, an item
// the master list does not have: blank description and size) or on the
// category row.
TEST_F(Editor, PickListStartsOnTheCategoryRow) {
  SetShopRow(d.s(), 2305, 1);
  struct Case {
    int downs;
    const char* from;
  };
  // Rows: 100 102 200 ... 1400 1401 1500 ... 2300 (the 25th) 2305.
  const Case cases[] = {{25, "item 2305"}, {24, "category row 2300"}, {0, "category row 100"}};
  for (const Case& c : cases) {
    Press(d, key::kCtrlPgUp);
    Down(c.downs);
    Press(d, 'x');
    if (c.downs == 25) {
      Check([](const console::Screen& sc) {
        // At the bottom of the window after 25 moves down.
        EXPECT_EQ(console::ScreenRow(sc, 20), EditorRow(2305, " 1.00", "", ""));
      });
    }
    Press(d, 'A');
    Press(d, 'x');
    Check([&](const console::Screen& sc) {
      std::string top = "╔", sep = "║";
      for (int i = 0; i < 63; ++i) top += "═", sep += "═";
      EXPECT_EQ(console::ScreenText(sc, 12, 8, 65), top + "╗") << c.from;
      EXPECT_EQ(console::ScreenText(sc, 13, 8, 65),
                "║ITEM " + Pad("     DESCRIPTION", 40) + " " + Pad(" UNIT SIZE", 15) + "  ║")
          << c.from;
      EXPECT_EQ(console::ScreenText(sc, 14, 8, 65), sep + "║") << c.from;
      const int cat = c.downs == 0 ? 100 : 2300;
      const std::string title = c.downs == 0 ? "VEGETABLES - FRESH" : "PORK";
      char num[8];
      std::snprintf(num, sizeof num, "%4d", cat);
      EXPECT_EQ(console::ScreenText(sc, 15, 8, 65),
                "║" + std::string(num) + " " + Pad("     " + title, 40) + " ---------------  ║")
          << c.from;
      EXPECT_EQ(sc.At(15, 14).attr, d.s().con.colors().enhanced) << c.from;
      EXPECT_EQ(sc.At(15, 9).attr, d.s().con.colors().standard) << c.from;
      EXPECT_EQ(console::ScreenRow(sc, 24), Centred("↑/↓ = MOVE   ESC = ABORT   ◄─┘ = SELECT")) << c.from;
      EXPECT_EQ(console::ScreenText(sc, 21, 8, 1), "╚");
    });
    // Left and Right leave the pick list's highlight on the description.
    for (int k : {key::kLeft, key::kRight, key::kRight, key::kLeft, key::kLeft}) Press(d, k);
    Press(d, 'x');
    Check([&](const console::Screen& sc) {
      EXPECT_EQ(sc.At(15, 14).attr, d.s().con.colors().enhanced) << c.from;
      EXPECT_EQ(sc.At(15, 9).attr, d.s().con.colors().standard) << c.from;
      EXPECT_EQ(sc.At(15, 55).attr, d.s().con.colors().standard) << c.from;
    });
    Press(d, key::kEsc);
    Press(d, 'x');
    Check([&](const console::Screen& sc) {
      // Tidied: the editor's rows and its bottom edge are back.
      std::string bottom = "    ╚";
      for (int i = 0; i < 70; ++i) bottom += "═";
      EXPECT_EQ(console::ScreenRow(sc, 21), bottom + "╝") << c.from;
      EXPECT_NE(console::ScreenText(sc, 12, 8, 1), "╔") << c.from;
      EXPECT_EQ(console::ScreenText(sc, 15, 4, 1), "║") << c.from;
      EXPECT_EQ(console::ScreenText(sc, 15, 75, 1), "║") << c.from;
      EXPECT_EQ(console::ScreenRow(sc, 24), "") << c.from;
    });
  }
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  // Esc in the pick list changed nothing.
  EXPECT_EQ(ShopItems(d.s()), (std::vector<ShopRecord>{{102, 2, false},
                                                       {1401, 1.5, false},
                                                       {3601, 1, false},
                                                       {4301, 0.5, false},
                                                       {2305, 1, false}}));
}

// Choosing in the pick list: Enter on a category row is refused and the list
// stays; a new item gets a row with quantity 1 in its item-number place; an
// item on the list already gains 1 and no row is added.
TEST_F(Editor, AddingThroughThePickList) {
  Down(1);  // 102: the pick list opens on category 1 (100 101 102 103 105 106)
  Press(d, 'a');
  Press(d, key::kEnter);
  Check([](const console::Screen& sc) { EXPECT_EQ(console::ScreenRow(sc, 24), Centred("Invalid choice.")); });
  PressTimes(d, key::kDown, 4);
  Press(d, key::kEnter);  // 105 CELERY
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    // The new row is the highlighted one, where the highlight was.
    EXPECT_EQ(console::ScreenRow(sc, 7), EditorRow(102, " 2.00", "ONIONS", "3 LB BAG"));
    EXPECT_EQ(console::ScreenRow(sc, 8), EditorRow(105, " 1.00", "CELERY", "BUNCH"));
    EXPECT_EQ(sc.At(8, 16).attr, d.s().con.colors().enhanced);
    EXPECT_EQ(console::ScreenRow(sc, 9), CategoryRow(2, "FRUIT-FRESH"));
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  Press(d, 'A');
  PressTimes(d, key::kDown, 2);
  Press(d, key::kEnter);  // 102 ONIONS, on the list already
  Press(d, 'x');
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 7), CategoryRow(1, "VEGETABLES - FRESH"));
    EXPECT_EQ(console::ScreenRow(sc, 8), EditorRow(102, " 3.00", "ONIONS", "3 LB BAG"));
    EXPECT_EQ(sc.At(8, 16).attr, d.s().con.colors().enhanced);
    EXPECT_EQ(console::ScreenRow(sc, 9), EditorRow(105, " 1.00", "CELERY", "BUNCH"));
  });
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(ShopItems(d.s()), (std::vector<ShopRecord>{{102, 3, false},
                                                       {1401, 1.5, false},
                                                       {3601, 1, false},
                                                       {4301, 0.5, false},
                                                       {105, 1, false}}));
}

// An item on the list at 99 or more is not raised by picking it again.
TEST_F(Editor, PickingAnItemAtTheMaximumKeepsItsQuantity) {
  SetShopRow(d.s(), 102, 99.5);
  Down(1);
  Press(d, 'A');
  PressTimes(d, key::kDown, 2);
  Press(d, key::kEnter);
  ExpectNotice("99 maximum allowed.");
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  EXPECT_EQ(ShopItems(d.s())[0], (ShopRecord{102, 99.5, false}));
  EXPECT_EQ(ShopItems(d.s()).size(), 4u);
}

// An item deleted earlier in the same run is added again as a new row; the
// marked row still goes at the end.
TEST_F(Editor, AnItemDeletedEarlierComesBackAsANewRow) {
  Down(1);
  Press(d, 'D');
  Press(d, 'A');  // on 200 now: the pick list opens on category 2
  Press(d, key::kPgUp);  // up to category 1: 100 101 102 ...
  Press(d, key::kPgUp);
  PressTimes(d, key::kDown, 2);
  Press(d, key::kEnter);
  Press(d, 'x');
  Check([](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  const std::vector<ShopRecord> items = ShopItems(d.s());
  EXPECT_EQ(items, (std::vector<ShopRecord>{{1401, 1.5, false},
                                             {3601, 1, false},
                                             {4301, 0.5, false},
                                             {102, 1, false}}));
}

// Adding needs a record's length (10 bytes) plus 50 free on the system
// drive; with less, alert 3 and nothing changes.
TEST_F(Editor, AddingNeedsRoomForARecord) {
  struct Case {
    std::uint64_t free;
    bool refused;
  };
  for (const Case& c : {Case{59, true}, Case{60, false}, Case{0, true}}) {
    DataDir dd;
    dd.LoadLegacy();
    dd.mem().SetFreeSpace(c.free);
    Press(dd, 'A');
    dd.keys().Checkpoint([&c](const console::Screen& sc) {
      const bool alert = console::ScreenRow(sc, 11).find(
                             "There is not enough room on the disk to add another record.") != std::string::npos;
      EXPECT_EQ(alert, c.refused) << c.free;
      EXPECT_EQ(console::ScreenText(sc, 13, 9, 4) == "ITEM", !c.refused) << c.free;
    });
    Press(dd, key::kEsc);  // closes the alert or the pick list
    Press(dd, key::kEsc);
    USRLST(dd.s());
    EXPECT_TRUE(dd.keys().Finish()) << c.free;
    EXPECT_EQ(ShopItems(dd.s()).size(), 4u);
  }
}

// P prints the list as it stands (a row deleted in this run left out) and
// the browse is back on the same row; Esc at the device question prints
// nothing.
TEST_F(Editor, PrintFromTheEditor) {
  Down(1);
  Press(d, 'D');  // 102 marked: the highlight is on 200
  Press(d, 'p');
  Press(d, key::kEsc);  // at the device question
  Press(d, 'P');
  Press(d, 'f');
  Check([](const console::Screen& sc) {
    EXPECT_NE(console::ScreenRow(sc, 9).find("PATH\\FILENAME: C:\\FOOD\\USHOP.TXT"), std::string::npos);
  });
  Press(d, key::kEnter);
  d.keys().PushCode('x', 3.5);  // after the closing wait
  Check([&](const console::Screen& sc) {
    EXPECT_EQ(console::ScreenRow(sc, 8), CategoryRow(2, "FRUIT-FRESH"));
    EXPECT_EQ(sc.At(8, 16).attr, d.s().con.colors().enhanced);
    EXPECT_EQ(console::ScreenRow(sc, 24), "");
  });
  Press(d, key::kEsc);
  Run();
  EXPECT_TRUE(d.keys().Finish());
  const std::optional<std::string> file = d.FileBytes("USHOP.TXT");
  ASSERT_TRUE(file);
  EXPECT_EQ(file->find("ONIONS"), std::string::npos);
  EXPECT_NE(file->find("KIDNEY BEANS"), std::string::npos);
  EXPECT_NE(file->find("Total estimated cost: $ 3.62"), std::string::npos);
}

// A list without any record ends the browse at once.
TEST_F(Editor, AnEmptyListEndsAtOnce) {
  usrshop_table::Open(d.s(), "TEST");
  ASSERT_TRUE(d.s().db.Zap().ok());
  d.s().db.CloseArea();
  EXPECT_EQ(Run(), 1);
  EXPECT_TRUE(d.keys().Finish());
}

}  // namespace
}  // namespace pantrix
