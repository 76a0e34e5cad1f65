// Indexes in the work areas: SEEK, assignments and appends moving records in
// every open index, INDEX ON replacing an old file, the menu key's order,
// and the old platform's files (MDATE.NTX with key size 9) kept in their
// form -- checked by walking and through the tests' own NTX checker.
#include <gtest/gtest.h>

#include "fixture_files.h"
#include "mem_file_system.h"
#include "table_builder.h"
#include "work_area_test_util.h"
#include "xbase/ntx.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

using V = std::vector<std::uint32_t>;
using wa_test::NtxDump;
using wa_test::Recnos;
using wa_test::Walk;

calendar::Date Ymd(int y, int m, int d) { return *calendar::Date::FromYmd(y, m, d); }

class WorkAreaIndex : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs_.MakeDir("/d").ok());
    // ITEMNO, NAME: record order is not item order.
    ASSERT_TRUE(TableBuilder(fs_, "/d/items.dbf")
                    .Field("ITEMNO", 'N', 4).Field("NAME", 'C', 10)
                    .Row({"300", "pear"})
                    .Row({"100", "apple"})
                    .Row({"200", "banana"})
                    .Row({"150", "apricot"})
                    .Row({"100", "avocado"})
                    .Build().ok());
    ASSERT_TRUE(db_.Use("/d/items.dbf").ok());
  }

  MemFileSystem fs_;
  Workspace db_{fs_};
};

TEST_F(WorkAreaIndex, SeekFindsTheFirstEqualKeyOrLandsAtEof) {
  ASSERT_TRUE(db_.IndexOn("itemno", "/d/item.ntx").ok());
  EXPECT_EQ(Walk(db_), (V{2, 5, 4, 3, 1}));  // equal keys in record order
  struct Case {
    double key;
    bool found;
    std::uint32_t recno;
  };
  for (const Case& c : {Case{100, true, 2}, Case{150, true, 4}, Case{300, true, 1},
                        Case{120, false, 6}, Case{999, false, 6}, Case{0, false, 6}}) {
    SCOPED_TRACE(c.key);
    Result<bool> r = db_.Seek(Value::Number(c.key));
    ASSERT_TRUE(r.ok()) << r.status().ToString();
    EXPECT_EQ(*r, c.found);
    EXPECT_EQ(db_.Recno(), c.recno);
    EXPECT_EQ(db_.Eof(), !c.found);
    EXPECT_FALSE(db_.Bof());
  }
  // Hidden records are passed over: the next equal key is found.
  ASSERT_TRUE(db_.Goto(2).ok());
  ASSERT_TRUE(db_.Delete().ok());
  db_.SetDeleted(true);
  EXPECT_TRUE(*db_.Seek(Value::Number(100)));
  EXPECT_EQ(db_.Recno(), 5u);
  ASSERT_TRUE(db_.SetFilter("name <> 'avocado'").ok());
  EXPECT_FALSE(*db_.Seek(Value::Number(100)));
  EXPECT_TRUE(db_.Eof());
  // A value of the wrong type is an error, not a miss.
  EXPECT_TRUE(db_.Seek(Value::Text("100")).status().IsInvalidArgument());
}

TEST_F(WorkAreaIndex, TextSeekMatchesAPrefixUnlessExact) {
  ASSERT_TRUE(db_.IndexOn("name", "/d/name.ntx").ok());
  EXPECT_TRUE(*db_.Seek(Value::Text("ap")));
  EXPECT_EQ(*db_.GetStr("NAME"), "apple     ");
  EXPECT_TRUE(*db_.Seek(Value::Text("apr")));
  EXPECT_EQ(db_.Recno(), 4u);
  EXPECT_FALSE(*db_.Seek(Value::Text("b ")));
  db_.SetExact(true);
  EXPECT_FALSE(*db_.Seek(Value::Text("ap")));
  EXPECT_TRUE(*db_.Seek(Value::Text("apple")));
  EXPECT_EQ(db_.Recno(), 2u);
}

TEST_F(WorkAreaIndex, AssignmentMovesTheRecordInEveryOpenIndex) {
  ASSERT_TRUE(db_.IndexOn("name", "/d/name.ntx").ok());
  ASSERT_TRUE(db_.IndexOn("itemno", "/d/item.ntx").ok());
  ASSERT_TRUE(db_.SetIndex({"/d/item.ntx", "/d/name.ntx"}).ok());
  // pear (record 1) becomes item 50 named "aardvark"; a new record joins.
  ASSERT_TRUE(db_.Goto(1).ok());
  ASSERT_TRUE(db_.ReplaceNum("ITEMNO", 50).ok());
  ASSERT_TRUE(db_.ReplaceStr("NAME", "aardvark").ok());
  EXPECT_EQ(db_.Recno(), 1u);
  // The next SKIP goes on from the record's new place.
  ASSERT_TRUE(db_.Skip(1).ok());
  EXPECT_EQ(db_.Recno(), 2u);
  ASSERT_TRUE(db_.AppendBlank().ok());
  EXPECT_EQ(db_.Recno(), 6u);
  ASSERT_TRUE(db_.ReplaceNum("ITEMNO", 175).ok());
  ASSERT_TRUE(db_.ReplaceStr("NAME", "blueberry").ok());
  EXPECT_EQ(Walk(db_), (V{1, 2, 5, 4, 6, 3}));
  ASSERT_TRUE(db_.SetIndex({"/d/name.ntx", "/d/item.ntx"}).ok());
  EXPECT_EQ(Walk(db_), (V{1, 2, 4, 5, 3, 6}));
  // The files say the same to an independent reader.
  wa_test::ToolDump item = NtxDump(fs_, "/d/item.ntx");
  EXPECT_TRUE(item.check_ok) << item.output;
  EXPECT_EQ(Recnos(item), (V{1, 2, 5, 4, 6, 3}));
  wa_test::ToolDump name = NtxDump(fs_, "/d/name.ntx");
  EXPECT_TRUE(name.check_ok) << name.output;
  EXPECT_EQ(Recnos(name), (V{1, 2, 4, 5, 3, 6}));
}

TEST_F(WorkAreaIndex, AppendBlankEntersTheBlankKey) {
  ASSERT_TRUE(db_.IndexOn("itemno", "/d/item.ntx").ok());
  ASSERT_TRUE(db_.AppendBlank().ok());
  EXPECT_EQ(*db_.GetNum("ITEMNO"), 0);
  EXPECT_EQ(*db_.GetStr("NAME"), std::string(10, ' '));
  EXPECT_EQ(Walk(db_), (V{6, 2, 5, 4, 3, 1}));
}

TEST_F(WorkAreaIndex, IndexOnReplacesTheOldFileAndControlsTheOrder) {
  ASSERT_TRUE(db_.IndexOn("name", "/d/x.ntx").ok());
  ASSERT_TRUE(db_.IndexOn("itemno", "/d/item.ntx").ok());
  ASSERT_TRUE(db_.SetIndex({"/d/x.ntx", "/d/item.ntx"}).ok());
  // INDEX ON over an open file: the new key, alone in the area.
  ASSERT_TRUE(db_.IndexOn("-itemno", "/d/x.ntx").ok());
  EXPECT_EQ(Walk(db_), (V{1, 3, 4, 2, 5}));
  // item.ntx is no longer open: it does not follow changes.
  ASSERT_TRUE(db_.Goto(1).ok());
  ASSERT_TRUE(db_.ReplaceNum("ITEMNO", 1).ok());
  EXPECT_EQ(Walk(db_), (V{3, 4, 2, 5, 1}));
  EXPECT_EQ(Recnos(NtxDump(fs_, "/d/item.ntx")), (V{2, 5, 4, 3, 1}));
  EXPECT_TRUE(db_.IndexOn("itemno +", "/d/y.ntx").IsInvalidArgument());
  EXPECT_FALSE(fs_.Exists("/d/y.ntx"));
}

TEST_F(WorkAreaIndex, KeyNamesOtherAreasByLetterAndAlias) {
  // The temporary menu index is on d->rfile with the menu table in area 4.
  // (A table open in one area cannot be opened in another: it is locked.)
  ASSERT_TRUE(db_.Select(4).ok());
  EXPECT_TRUE(db_.Use("/d/items.dbf").IsLocked());
  ASSERT_TRUE(db_.Select(1).ok());
  db_.CloseArea();
  ASSERT_TRUE(db_.Select(4).ok());
  ASSERT_TRUE(db_.Use("/d/items.dbf").ok());
  ASSERT_TRUE(db_.IndexOn("d->name", "/d/temp.ntx").ok());
  EXPECT_EQ(Walk(db_), (V{2, 4, 5, 3, 1}));
  ASSERT_TRUE(db_.IndexOn("items->itemno", "/d/temp.ntx").ok());
  EXPECT_EQ(Walk(db_), (V{2, 5, 4, 3, 1}));
}

// MENU.DBF's fields and the menu index key.
constexpr const char* kMenuKey = "(dtos(date)+alltrim(str(order)))";

TEST(WorkAreaMenuIndex, OrderTenSortsBeforeTwoAndAfterOne) {
  MemFileSystem fs;
  ASSERT_TRUE(fs.MakeDir("/d").ok());
  ASSERT_TRUE(TableBuilder(fs, "/d/menu.dbf")
                  .Field("DATE", 'D', 8).Field("ORDER", 'N', 2).Field("RFILE", 'C', 12)
                  .Field("RNUM", 'N', 4).Field("WORDS", 'C', 40)
                  .Row({"19921221", "2", "", "", "GREEN SALAD"})
                  .Row({"19921221", "10", "RECIPES.DBF", "3", "FRUIT SALAD"})
                  .Row({"19921221", "1", "RECIPES.DBF", "1", "CHILI"})
                  .Row({"", "0", "", "", "LEFTOVERS"})
                  .Row({"19921220", "5", "", "", "EARLIER"})
                  .Build().ok());
  Workspace db(fs);
  ASSERT_TRUE(db.Use("/d/menu.dbf").ok());
  ASSERT_TRUE(db.IndexOn(kMenuKey, "/d/mdate.ntx").ok());
  EXPECT_EQ(Walk(db), (V{4, 5, 3, 2, 1}));
  wa_test::ToolDump d = NtxDump(fs, "/d/mdate.ntx");
  EXPECT_TRUE(d.check_ok) << d.output;
  EXPECT_EQ(d.key_size, 10);  // wide enough for a two-digit order: never cut
  EXPECT_EQ(d.key_expr, kMenuKey);
  ASSERT_EQ(d.entries.size(), 5u);
  EXPECT_EQ(d.entries[2].first, "199212211 ");
  EXPECT_EQ(d.entries[3].first, "1992122110");
  // A changed order moves the entry at once.
  ASSERT_TRUE(db.Goto(1).ok());
  ASSERT_TRUE(db.ReplaceNum("ORDER", 11).ok());
  EXPECT_EQ(Walk(db), (V{4, 5, 3, 2, 1}));
  ASSERT_TRUE(db.Goto(1).ok());
  ASSERT_TRUE(db.ReplaceDate("DATE", Ymd(1992, 12, 19)).ok());
  EXPECT_EQ(Walk(db), (V{4, 1, 5, 3, 2}));
}

TEST(WorkAreaLegacy, OldMenuIndexKeepsItsKeySize) {
  MemFileSystem fs;
  LoadFixtures(fs, "/old", "legacy", {"MENU.DBF", "MDATE.NTX"});
  Workspace db(fs);
  ASSERT_TRUE(db.Select(4).ok());
  ASSERT_TRUE(db.Use("/old/MENU").ok());  // the extension is supplied
  EXPECT_EQ(db.Alias(), "MENU");
  ASSERT_TRUE(db.SetIndex({"/old/MDATE"}).ok());
  // Orders 1 and 10 of 12/21/92 share the key 199212211: record order.
  EXPECT_EQ(Walk(db), (V{1, 2, 4, 3, 5, 6}));
  EXPECT_EQ(*db.GetStr("WORDS"), std::string(40, ' '));  // at the end: blank
  ASSERT_TRUE(db.Goto(3).ok());
  EXPECT_EQ(db.GetStr("WORDS")->substr(0, 11), "GREEN SALAD");
  // Changes keep the file's form: key size 9, keys cut to it.
  ASSERT_TRUE(db.ReplaceDate("DATE", Ymd(1992, 12, 25)).ok());
  ASSERT_TRUE(db.AppendBlank().ok());
  ASSERT_TRUE(db.ReplaceDate("DATE", Ymd(1992, 12, 21)).ok());
  ASSERT_TRUE(db.ReplaceNum("ORDER", 12).ok());
  EXPECT_EQ(Walk(db), (V{1, 2, 4, 7, 5, 6, 3}));
  wa_test::ToolDump d = NtxDump(fs, "/old/MDATE.NTX");
  EXPECT_TRUE(d.check_ok) << d.output;
  EXPECT_EQ(d.key_size, 9);
  EXPECT_EQ(Recnos(d), (V{1, 2, 4, 7, 5, 6, 3}));
  // PACK rebuilds it in the same form.
  ASSERT_TRUE(db.Goto(1).ok());
  ASSERT_TRUE(db.Delete().ok());
  ASSERT_TRUE(db.Pack().ok());
  d = NtxDump(fs, "/old/MDATE.NTX");
  EXPECT_TRUE(d.check_ok) << d.output;
  EXPECT_EQ(d.key_size, 9);
  EXPECT_EQ(Recnos(d), (V{1, 3, 6, 4, 5, 2}));
  EXPECT_EQ(Walk(db), (V{1, 3, 6, 4, 5, 2}));
}

// Every system index of the old data directory walks as an index of ours
// built over the same table does.
TEST(WorkAreaLegacy, OurIndexesWalkLikeTheOldOnes) {
  struct Case {
    const char* table;
    const char* index;
    const char* key;
  };
  const Case cases[] = {
      {"AISLE.DBF", "ASLE.NTX", "aisle"},     {"AISLE.DBF", "CATEG.NTX", "category"},
      {"MASSHOP.DBF", "ITEMNO.NTX", "itemno"}, {"USRSHOP.DBF", "UITEM.NTX", "itemno"},
      {"MENU.DBF", "MDATE.NTX", kMenuKey},     {"RECIPES.DBF", "RECIPES.NTX", "rnum"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.index);
    MemFileSystem fs;
    LoadFixtures(fs, "/old", "legacy", {c.table, c.index});
    if (std::string(c.table) == "RECIPES.DBF") LoadFixtures(fs, "/old", "legacy", {"RECIPES.DBT"});
    Workspace db(fs);
    ASSERT_TRUE(db.Use(std::string("/old/") + c.table).ok());
    ASSERT_TRUE(db.SetIndex({std::string("/old/") + c.index}).ok());
    std::vector<std::uint32_t> old_order = Walk(db);
    EXPECT_EQ(old_order.size(), db.LastRec());
    ASSERT_TRUE(db.IndexOn(c.key, "/old/OURS.NTX").ok());
    EXPECT_EQ(Walk(db), old_order);
  }
}

}  // namespace
}  // namespace xbase
