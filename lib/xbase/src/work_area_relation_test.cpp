// Relations between areas (the shopping list showing the master list's
// fields), filters over other areas' fields with memory variables (the
// menu-to-shopping scopes), and SET EXACT.
#include <gtest/gtest.h>

#include <map>

#include "mem_file_system.h"
#include "table_builder.h"
#include "work_area_test_util.h"
#include "xbase/work_area.h"

namespace xbase {
namespace {

using V = std::vector<std::uint32_t>;
using wa_test::Walk;

calendar::Date Ymd(int y, int m, int d) { return *calendar::Date::FromYmd(y, m, d); }

class WorkAreaRelation : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs_.MakeDir("/d").ok());
    ASSERT_TRUE(TableBuilder(fs_, "/d/MASSHOP.DBF")
                    .Field("ITEMNO", 'N', 4).Field("DESCRIP", 'C', 20).Field("UNPRICE", 'N', 5, 2)
                    .Row({"100", "     VEGETABLES", "0"})
                    .Row({"102", "ONIONS", "1.99"})
                    .Row({"101", "CARROTS", "0.89"})
                    .Build().ok());
    ASSERT_TRUE(TableBuilder(fs_, "/d/USRSHOP.DBF")
                    .Field("ITEMNO", 'N', 4).Field("QUANTITY", 'N', 5, 2)
                    .Row({"100", "0"})
                    .Row({"101", "2"})
                    .Row({"199", "1"})  // not in the master list
                    .Row({"102", "3"})
                    .Build().ok());
    ASSERT_TRUE(db_.Select(2).ok());
    ASSERT_TRUE(db_.Use("/d/MASSHOP.DBF").ok());
    ASSERT_TRUE(db_.IndexOn("itemno", "/d/ITEMNO.NTX").ok());
    ASSERT_TRUE(db_.Select(3).ok());
    ASSERT_TRUE(db_.Use("/d/USRSHOP.DBF").ok());
    ASSERT_TRUE(db_.IndexOn("itemno", "/d/UITEM.NTX").ok());
  }

  // DESCRIP of the master list as area 2 stands.
  std::string Descrip() {
    EXPECT_TRUE(db_.Select(2).ok());
    std::string d = *db_.GetStr("DESCRIP");
    EXPECT_TRUE(db_.Select(3).ok());
    return d.substr(0, d.find_last_not_of(' ') + 1);
  }

  MemFileSystem fs_;
  Workspace db_{fs_};
};

TEST_F(WorkAreaRelation, ChildFollowsEveryMoveOfTheParent) {
  ASSERT_TRUE(db_.SetRelation("itemno", 2).ok());
  EXPECT_EQ(Descrip(), "     VEGETABLES");  // positioned at once
  ASSERT_TRUE(db_.Skip(1).ok());
  EXPECT_EQ(Descrip(), "CARROTS");
  ASSERT_TRUE(db_.Skip(1).ok());
  EXPECT_EQ(Descrip(), "ONIONS");
  ASSERT_TRUE(db_.Skip(1).ok());  // 199: no such item -- blank fields
  EXPECT_EQ(Descrip(), "");
  ASSERT_TRUE(db_.Select(2).ok());
  EXPECT_TRUE(db_.Eof());
  EXPECT_EQ(*db_.GetNum("UNPRICE"), 0);
  ASSERT_TRUE(db_.Select(3).ok());
  ASSERT_TRUE(db_.GoTop().ok());
  EXPECT_EQ(Descrip(), "     VEGETABLES");
  ASSERT_TRUE(db_.Goto(4).ok());
  EXPECT_EQ(Descrip(), "ONIONS");
  EXPECT_TRUE(*db_.Seek(Value::Number(101)));
  EXPECT_EQ(Descrip(), "CARROTS");
  // A changed key moves the child too.
  ASSERT_TRUE(db_.ReplaceNum("ITEMNO", 102).ok());
  EXPECT_EQ(Descrip(), "ONIONS");
  ASSERT_TRUE(db_.GoBottom().ok());
  ASSERT_TRUE(db_.Skip(1).ok());  // the parent at its end: so is the child
  EXPECT_EQ(Descrip(), "");
  // Cleared: the child stays where it is.
  ASSERT_TRUE(db_.SetRelation("", 0).ok());
  ASSERT_TRUE(db_.GoTop().ok());
  EXPECT_EQ(Descrip(), "");
}

TEST_F(WorkAreaRelation, ChildWithoutIndexGoesToTheRecordNumber) {
  ASSERT_TRUE(db_.Select(2).ok());
  ASSERT_TRUE(db_.SetIndex({}).ok());
  ASSERT_TRUE(db_.Select(3).ok());
  ASSERT_TRUE(db_.SetRelation("recno()", 2).ok());
  ASSERT_TRUE(db_.Goto(3).ok());
  EXPECT_EQ(Descrip(), "CARROTS");
  ASSERT_TRUE(db_.Goto(4).ok());
  EXPECT_EQ(Descrip(), "");
}

TEST_F(WorkAreaRelation, BadRelationsAreRefused) {
  EXPECT_TRUE(db_.SetRelation("itemno", 3).IsInvalidArgument());  // itself
  EXPECT_TRUE(db_.SetRelation("itemno", 5).IsInvalidArgument());  // nothing there
  EXPECT_TRUE(db_.SetRelation("itemno +", 2).IsInvalidArgument());
  ASSERT_TRUE(db_.SetRelation("itemno", 2).ok());
  ASSERT_TRUE(db_.Select(2).ok());
  EXPECT_TRUE(db_.SetRelation("itemno", 3).IsInvalidArgument());  // a cycle
  // Closing the child ends the relation; the parent moves freely.
  db_.CloseArea();
  ASSERT_TRUE(db_.Select(3).ok());
  EXPECT_TRUE(db_.Skip(1).ok());
}

// The menu-to-shopping scopes: a temporary index on d->rfile, filters over
// d-> fields and the memory variables st_date / end_date.
class WorkAreaMenuScope : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(fs_.MakeDir("/s").ok());
    ASSERT_TRUE(TableBuilder(fs_, "/s/MENU.DBF")
                    .Field("DATE", 'D', 8).Field("ORDER", 'N', 2).Field("RFILE", 'C', 12)
                    .Field("RNUM", 'N', 4).Field("WORDS", 'C', 40)
                    .Row({"19921221", "1", "SOUPS.DBF", "1", ""})
                    .Row({"19921221", "2", "", "", "SALAD"})
                    .Row({"", "0", "RECIPES.DBF", "4", ""})
                    .Row({"19921222", "1", "RECIPES.DBF", "2", ""})
                    .Row({"19921224", "1", "RECIPES.DBF", "3", ""})
                    .Row({"19921223", "1", "RECIPES2.DBF", "1", ""})
                    .Build().ok());
    db_.SetVariables([this](std::string_view name) -> std::optional<Value> {
      auto it = vars_.find(std::string(name));
      if (it == vars_.end()) return std::nullopt;
      return Value::Date(it->second);
    });
    ASSERT_TRUE(db_.Select(4).ok());
    ASSERT_TRUE(db_.Use("/s/MENU.DBF").ok());
    ASSERT_TRUE(db_.IndexOn("(dtos(date)+alltrim(str(order)))", "/s/MDATE.NTX").ok());
    ASSERT_TRUE(db_.IndexOn("d->rfile", "/s/TEMP").ok());
    ASSERT_TRUE(db_.SetIndex({"/s/TEMP", "/s/MDATE"}).ok());
  }

  MemFileSystem fs_;
  Workspace db_{fs_};
  std::map<std::string, calendar::Date> vars_;
};

TEST_F(WorkAreaMenuScope, AllEntriesWithARecipeGroupedByFile) {
  EXPECT_TRUE(fs_.Exists("/s/TEMP.NTX"));
  ASSERT_TRUE(db_.SetFilter("len(alltrim(d->rfile))>0").ok());
  EXPECT_EQ(Walk(db_), (V{3, 4, 5, 6, 1}));
  EXPECT_EQ(*db_.Count(), 5u);
  ASSERT_TRUE(db_.SetFilter("").ok());
  EXPECT_EQ(Walk(db_), (V{2, 3, 4, 5, 6, 1}));
}

TEST_F(WorkAreaMenuScope, DateRangeFromMemoryVariables) {
  const char* kFilter = "len(alltrim(d->rfile))>0 .and.d->date>=st_date .and.d->date<=end_date";
  // Undefined variables: an error naming the variable, from SET FILTER or
  // from the first move that needs them.
  Status s = db_.SetFilter(kFilter);
  if (s.ok()) s = db_.GoTop();
  EXPECT_TRUE(s.IsInvalidArgument());
  EXPECT_NE(s.message().find("ST_DATE"), std::string::npos) << s.message();
  vars_["ST_DATE"] = Ymd(1992, 12, 21);
  vars_["END_DATE"] = Ymd(1992, 12, 23);
  ASSERT_TRUE(db_.SetFilter(kFilter).ok());
  EXPECT_EQ(Walk(db_), (V{4, 6, 1}));
  // Both days empty: the undated entries that name a recipe file.
  vars_["ST_DATE"] = calendar::Date();
  vars_["END_DATE"] = calendar::Date();
  EXPECT_EQ(Walk(db_), (V{3}));
  // MDATE.NTX followed the records while TEMP controlled the order.
  ASSERT_TRUE(db_.SetFilter("").ok());
  ASSERT_TRUE(db_.Goto(2).ok());
  ASSERT_TRUE(db_.ReplaceDate("DATE", Ymd(1992, 12, 30)).ok());
  ASSERT_TRUE(db_.SetIndex({"/s/MDATE"}).ok());
  EXPECT_EQ(Walk(db_), (V{3, 1, 4, 6, 5, 2}));
}

TEST_F(WorkAreaMenuScope, ExactComparisonOfFileNames) {
  ASSERT_TRUE(db_.SetFilter("alltrim(rfile) = 'RECIPES'").ok());
  EXPECT_EQ(Walk(db_), (V{3, 4, 5, 6}));  // RECIPES2.DBF begins with it too
  db_.SetExact(true);
  EXPECT_TRUE(db_.exact());
  ASSERT_TRUE(db_.SetFilter("alltrim(rfile) = 'RECIPES.DBF'").ok());
  EXPECT_EQ(Walk(db_), (V{3, 4, 5}));
  ASSERT_TRUE(db_.SetFilter("alltrim(rfile) = 'RECIPES'").ok());
  EXPECT_EQ(Walk(db_), V{});
}

}  // namespace
}  // namespace xbase
