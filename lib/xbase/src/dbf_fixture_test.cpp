// Every table and memo file of the reference fixtures reads as its README
// says.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "fixture_files.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {
namespace {

// A failed open is reported as a test failure and comes back as null, so a caller must assert the
// pointer before using it. The table is opened read-only, a mode in which Pack and Zap refuse to
// run.
std::unique_ptr<Table> OpenFixture(const std::string& relative) {
  auto t = Table::Open(HostFileSystem(), FixturePath(relative), {.read_only = true});
  // EXPECT rather than ASSERT, because a fatal gtest assertion returns without a value and cannot
  // be used in a function that returns one.
  EXPECT_TRUE(t.ok()) << relative << ": " << t.status().ToString();
  return t.ok() ? std::move(*t) : nullptr;
}

// Only trailing blanks go; leading ones stay, and the heading titles of MASSHOP.DBF rely on that.
// "Apple   " has its last non-blank at 4, so five characters are kept; an all-blank field becomes
// "".
std::string Trim(std::string_view s) {
  const std::size_t e = s.find_last_not_of(' ');
  return e == std::string_view::npos ? "" : std::string(s.substr(0, e + 1));
}

// Reads from the record the table stands on, so Goto must come first. A failed read is recorded
// but does not stop the test.
std::string Memo(Table& t, int field) {
  std::string text;
  Status s = t.ReadMemo(field, &text);
  EXPECT_TRUE(s.ok()) << s.ToString();
  return text;
}

// The result of FromYmd is dereferenced unchecked, so pass only dates that exist.
calendar::Date Ymd(int y, int m, int d) { return *calendar::Date::FromYmd(y, m, d); }

// Zero-based field positions shared by small.dbf, big.dbf and inc.dbf; the legacy tables have
// other layouts and use their own numbers.
constexpr int kName = 0, kKcal = 1, kQty = 2, kVeg = 3, kAdded = 4, kNotes = 5;

TEST(XbaseFixtures, SmallTableAndItsRewrittenMemos) {
  auto t = OpenFixture("xbase/small.dbf");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->record_count(), 5u);
  ASSERT_TRUE(t->has_memo());
  EXPECT_EQ(t->last_update(), Ymd(2026, 12, 20));

  // There is no Goto before these reads: a table that has just been opened already stands on
  // record 1.
  EXPECT_EQ(Trim(t->GetString(kName)), "Apple");
  EXPECT_EQ(t->GetNumber(kKcal), 52.0);
  EXPECT_EQ(t->GetNumber(kQty), 3);
  EXPECT_TRUE(t->GetLogical(kVeg));
  EXPECT_EQ(t->GetDate(kAdded), Ymd(2024, 1, 15));
  // Long enough to cross a block boundary: by the block count the rewrite tests use, (700 + 2 +
  // 511) / 512 gives 2 blocks.
  EXPECT_EQ(Memo(*t, kNotes), std::string(700, 'y'));
  EXPECT_FALSE(t->deleted());

  ASSERT_TRUE(t->Goto(2).ok());
  EXPECT_EQ(Trim(t->GetString(kName)), "Beef stew");
  EXPECT_EQ(t->GetNumber(kKcal), -12.5);
  // A blank number and a stored zero both read as 0 through GetNumber; only the raw bytes tell
  // them apart.
  EXPECT_EQ(t->Raw(kQty), "    ");
  EXPECT_EQ(t->GetNumber(kQty), 0);
  EXPECT_FALSE(t->GetLogical(kVeg));
  EXPECT_EQ(Memo(*t, kNotes), "short now");

  ASSERT_TRUE(t->Goto(3).ok());
  // The byte 0x82 comes back exactly as stored, with no code page conversion.
  EXPECT_EQ(Trim(t->GetString(kName)), "Cafe\x82");
  EXPECT_EQ(t->GetNumber(kQty), 12);
  EXPECT_EQ(t->GetDate(kAdded), Ymd(1999, 12, 31));
  // Block 0 means that the record has no memo. ReadMemo must then succeed with empty text rather
  // than report an error.
  EXPECT_EQ(t->MemoBlock(kNotes), 0u);
  EXPECT_EQ(Memo(*t, kNotes), "");

  ASSERT_TRUE(t->Goto(4).ok());
  // Goto still reaches a record marked deleted, and its memo stays readable until a Pack leaves it
  // out.
  EXPECT_TRUE(t->deleted());
  EXPECT_EQ(Memo(*t, kNotes), "gone");

  ASSERT_TRUE(t->Goto(5).ok());
  EXPECT_EQ(t->Raw(kQty), "****");
  EXPECT_EQ(t->GetNumber(kQty), 0);  // the runtime's overflow mark reads as 0
}

TEST(XbaseFixtures, BigTableFollowsItsFormula) {
  auto t = OpenFixture("xbase/big.dbf");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->record_count(), 300u);
  const calendar::Date start = Ymd(2024, 1, 1);
  for (std::uint32_t i = 1; i <= 300; ++i) {
    ASSERT_TRUE(t->Goto(i).ok());
    char name[16];
    // Since 37 and 300 share no factor, the 300 names all differ, so landing on the wrong record
    // shows up here. Record 1 is "Food 037" and record 300 is "Food 000".
    std::snprintf(name, sizeof name, "Food %03u", i * 37 % 300);
    ASSERT_EQ(Trim(t->GetString(kName)), name) << i;
    // The cast has to come before the subtraction, as an unsigned difference would wrap below
    // zero. Record 1 gives 53 - 200 + 0.1 = -146.9.
    const double kcal = static_cast<double>(i * 53 % 401) - 200 + (i % 10) / 10.0;
    // Tenths have no exact binary form, and the sum above may round differently from the parsed
    // text, hence the tolerance.
    ASSERT_NEAR(t->GetNumber(kKcal), kcal, 1e-9) << i;
    ASSERT_EQ(t->GetNumber(kQty), i % 7) << i;
    ASSERT_EQ(t->GetLogical(kVeg), i % 2 == 0) << i;
    // Twelve records, 25, 50 and so on up to 300, hold a blank date; the others add their record
    // number to `start`.
    if (i % 25 == 0)
      ASSERT_TRUE(t->GetDate(kAdded).blank()) << i;
    else
      ASSERT_EQ(t->GetDate(kAdded), start + static_cast<int>(i)) << i;
    ASSERT_EQ(Memo(*t, kNotes), "");
  }
}

TEST(XbaseFixtures, IncrementallyAppendedAndEmptyTables) {
  auto inc = OpenFixture("xbase/inc.dbf");
  ASSERT_TRUE(inc);
  ASSERT_EQ(inc->record_count(), 120u);
  for (std::uint32_t i = 1; i <= 120; ++i) {
    ASSERT_TRUE(inc->Goto(i).ok());
    const std::string name = Trim(inc->GetString(kName));
    ASSERT_EQ(name.size(), 8u);
    ASSERT_EQ(name.substr(0, 5), "Item ");
    // A number that was never filled in is stored as seven blanks, the full width of the field.
    ASSERT_EQ(inc->Raw(kKcal), "       ");
  }
  auto empt = OpenFixture("xbase/empt.dbf");
  ASSERT_TRUE(empt);
  EXPECT_EQ(empt->record_count(), 0u);
  // With no records there is no record 1 to stand on, so the table opens at the phantom position.
  EXPECT_TRUE(empt->at_phantom());
  EXPECT_EQ(empt->field_count(), 1);
  EXPECT_FALSE(empt->has_memo());
}

// ---- The old program's data directory -------------------------------------------

const char* const kCategories[43] = {
    "VEGETABLES - FRESH", "FRUIT-FRESH", "CONDIMENTS", "SALAD DRESSINGS", "BAKING",
    "CAKE MIXES", "FROSTINGS", "JELLO", "PUDDING", "DRIED MIXES", "SPICES",
    "FRUIT - CANNED", "DRINKS - JUICE", "VEGETABLES - CANNED", "SOUP - CANNED", "SOUP - DRY",
    "PASTA", "DRY STAPLES", "ETHNIC", "BREAKFAST", "SNACKS - MUNCHIES", "BEEF", "PORK",
    "LAMB", "CHICKEN", "TURKEY", "FISH", "PAPER GOODS", "TOILETRIES", "MEDICINAL",
    "CLEANING", "FROZEN", "VEGETABLES - FROZEN", "FRUIT - FROZEN", "BREAD", "DAIRY",
    "CHEESE", "BABY PRODUCTS", "BABY FOODS", "PET SUPPLIES", "DELI", "MISCELLANEOUS",
    "SOFT DRINKS"};

TEST(LegacyFixtures, AisleTable) {
  auto t = OpenFixture("legacy/AISLE.DBF");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->record_count(), 43u);
  // Names, types, widths and order must all match; the reads below address the fields by position.
  const std::vector<FieldDef> fields = {{"AISLE", 'N', 3, 0}, {"CATEGORY", 'N', 3, 0}, {"TITLE", 'C', 25, 0}};
  EXPECT_EQ(t->fields(), fields);
  for (std::uint32_t c = 1; c <= 43; ++c) {
    ASSERT_TRUE(t->Goto(c).ok());
    EXPECT_EQ(t->GetNumber(1), c);
    // Category 1 gives 7 % 15 + 1 = 8 and category 15 gives 1, so aisles run from 1 to 15.
    // Categories 41 to 43 have aisle 0.
    EXPECT_EQ(t->GetNumber(0), c <= 40 ? (c * 7) % 15 + 1 : 0) << c;
    EXPECT_EQ(Trim(t->GetString(2)), kCategories[c - 1]);
  }
}

// The expected values of one item row. The members are not in column order: `mult` is compared
// with column 3 and `price` with column 4.
struct Item {
  int itemno;
  const char* unitsize;
  const char* descrip;
  double price;
  bool mult;
};

TEST(LegacyFixtures, MasterListCategoryRowsAndItems) {
  auto t = OpenFixture("legacy/MASSHOP.DBF");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->record_count(), 59u);
  for (std::uint32_t c = 1; c <= 43; ++c) {
    ASSERT_TRUE(t->Goto(c).ok());
    // Heading rows take the round hundreds and items the numbers after them: 2200 is BEEF, the
    // 22nd category, and 2201 is ground beef.
    EXPECT_EQ(t->GetNumber(0), c * 100);
    // Compared without Trim, so the dashes must fill the field to its whole width.
    EXPECT_EQ(t->GetString(1), "---------------");
    EXPECT_EQ(Trim(t->GetString(2)), std::string("     ") + kCategories[c - 1]);
    EXPECT_FALSE(t->GetLogical(3));
  }
  // Item numbers may have gaps (there is no 104), and a unit size may be blank or a price zero. In
  // the JALAPE entry the hex escape ends at the letter O, which is not a hex digit.
  const Item items[] = {
      {101, "1 LB BAG", "CARROTS", 0.89, true},       {102, "3 LB BAG", "ONIONS", 1.99, true},
      {103, "HEAD", "LETTUCE", 0.99, false},          {105, "BUNCH", "CELERY", 0, true},
      {106, "EACH", "JALAPE\xA4O PEPPERS", 0.25, true}, {501, "5 LB", "FLOUR", 1.79, true},
      {502, "", "BAKING POWDER", 0, false},           {1101, "2 OZ", "CHILI POWDER", 1.29, false},
      {1203, "16 OZ CAN", "PEACHES", 0.79, true},     {1401, "16 OZ CAN", "KIDNEY BEANS", 0.59, true},
      {1402, "28 OZ CAN", "TOMATOES", 0.99, true},    {2201, "1 LB", "GROUND BEEF", 1.89, true},
      {3601, "1 GAL", "MILK", 2.19, false},           {3602, "1 DOZ", "EGGS", 0.99, true},
      {3701, "8 OZ", "CHEDDAR", 1.49, true},          {4301, "2 LITER", "COLA", 1.09, true},
  };
  for (std::uint32_t k = 0; k < 16; ++k) {
    const Item& it = items[k];
    // Items follow the 43 headings: k = 0 is record 44 and k = 15 is record 59, the last.
    ASSERT_TRUE(t->Goto(44 + k).ok());
    EXPECT_EQ(t->GetNumber(0), it.itemno);
    EXPECT_EQ(Trim(t->GetString(1)), it.unitsize) << it.itemno;
    EXPECT_EQ(Trim(t->GetString(2)), it.descrip) << it.itemno;
    EXPECT_NEAR(t->GetNumber(4), it.price, 1e-9) << it.itemno;
    EXPECT_EQ(t->GetLogical(3), it.mult) << it.itemno;
  }
}

TEST(LegacyFixtures, ShoppingListAndMenuPlan) {
  auto shop = OpenFixture("legacy/USRSHOP.DBF");
  ASSERT_TRUE(shop);
  ASSERT_EQ(shop->record_count(), 47u);
  for (std::uint32_t c = 1; c <= 43; ++c) {
    ASSERT_TRUE(shop->Goto(c).ok());
    EXPECT_EQ(shop->GetNumber(0), c * 100);
    EXPECT_EQ(shop->GetNumber(1), 0);
  }
  const std::pair<int, double> wanted[] = {{102, 2}, {1401, 1.5}, {3601, 1}, {4301, 0.5}};
  for (std::uint32_t k = 0; k < 4; ++k) {
    ASSERT_TRUE(shop->Goto(44 + k).ok());
    EXPECT_EQ(shop->GetNumber(0), wanted[k].first);
    // Exact comparison works here because 1.5 and 0.5 have exact binary forms.
    EXPECT_EQ(shop->GetNumber(1), wanted[k].second);
  }

  auto menu = OpenFixture("legacy/MENU.DBF");
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->record_count(), 6u);
  struct Entry {
    calendar::Date date;
    int order;
    const char* rfile;
    int rnum;
    const char* words;
  };
  // The rows stand in date and then numeric order: the undated entry comes first and order 10
  // follows 2, which a comparison as text would reverse.
  const Entry entries[] = {
      {calendar::Date(), 0, "", 0, "LEFTOVERS"},
      {Ymd(1992, 12, 21), 1, "RECIPES.DBF", 1, "CHILI CON CARNE"},
      {Ymd(1992, 12, 21), 2, "", 0, "GREEN SALAD"},
      {Ymd(1992, 12, 21), 10, "RECIPES.DBF", 3, "FRUIT SALAD"},
      {Ymd(1992, 12, 22), 1, "RECIPES.DBF", 2, "PANCAKES"},
      {Ymd(1992, 12, 24), 1, "SOUPS.DBF", 1, "SPLIT PEA SOUP"},
  };
  for (std::uint32_t k = 0; k < 6; ++k) {
    ASSERT_TRUE(menu->Goto(k + 1).ok());
    EXPECT_EQ(menu->GetDate(0), entries[k].date) << k;
    EXPECT_EQ(menu->GetNumber(1), entries[k].order) << k;
    EXPECT_EQ(Trim(menu->GetString(2)), entries[k].rfile) << k;
    EXPECT_EQ(menu->GetNumber(3), entries[k].rnum) << k;
    EXPECT_EQ(Trim(menu->GetString(4)), entries[k].words) << k;
  }
}

TEST(LegacyFixtures, RecipeTableAndItsInstructions) {
  auto t = OpenFixture("legacy/RECIPES.DBF");
  ASSERT_TRUE(t);
  ASSERT_EQ(t->record_count(), 3u);
  const int txt = t->FieldIndex("TXT"), tag = t->FieldIndex("TAG");
  // A missing or moved TXT field ends the test here, before the index is used to read a memo.
  ASSERT_EQ(txt, 4);
  EXPECT_EQ(Trim(t->GetString(1)), "CHILI CON CARNE");
  EXPECT_FALSE(t->GetLogical(tag));
  // Each "@" is followed by an item number from MASSHOP.DBF, such as 2201 for ground beef, and
  // here by an optional quantity. The CR LF pairs and the blank after 1101 must survive the read
  // unchanged.
  EXPECT_EQ(Memo(*t, txt),
            "@2201 2\r\n@1401 2\r\n@1402 1\r\n@1101 \r\n\r\nBrown the beef with the onions, add the "
            "beans and the tomatoes and simmer for an hour. Season with chili powder to taste and "
            "serve hot with cheddar on top.");
  ASSERT_TRUE(t->Goto(2).ok());
  EXPECT_EQ(t->GetNumber(0), 2);
  EXPECT_EQ(Trim(t->GetString(1)), "PANCAKES");
  EXPECT_TRUE(t->GetLogical(tag));
  EXPECT_EQ(Memo(*t, txt), "@501 .5  @3602 2  @3601\r\nMix, rest ten minutes, fry.");
  ASSERT_TRUE(t->Goto(3).ok());
  EXPECT_EQ(Trim(t->GetString(3)), "");
  EXPECT_EQ(Memo(*t, txt), "Open the cans @1203 3 and chill.");
  // Block 0 is the memo file's header and each of the three short memos takes one block, 1 to 3,
  // so 4 is the next free one.
  EXPECT_EQ(t->TEST_memo()->next_free(), 4u);
}

}  // namespace
}  // namespace xbase
