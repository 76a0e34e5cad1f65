// The reference indexes: every fixture index opens and walks in order, and an
// index of ours built over the same table -- in one build, and one insert at
// a time -- walks in exactly the same order with the same keys.
#include <gtest/gtest.h>

#include "mem_file_system.h"
#include "ntx_test_util.h"
#include "xbase/expr.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

using ntx_test::Walk;

// `keys` counts index entries, not records: among the indexes of big.dbf it is 300, 129 or 7.
struct FixtureCase {
  const char* table;
  const char* index;
  std::size_t keys;  // entries the fixture holds
};

const FixtureCase kFixtures[] = {
    {"xbase/small.dbf", "xbase/small_nm.ntx", 5},
    {"xbase/small.dbf", "xbase/small_kc.ntx", 5},
    {"xbase/small.dbf", "xbase/small_dt.ntx", 5},
    {"xbase/big.dbf", "xbase/big_nm.ntx", 300},
    {"xbase/big.dbf", "xbase/big_kc.ntx", 300},
    {"xbase/big.dbf", "xbase/big_dt.ntx", 300},
    {"xbase/big.dbf", "xbase/big_nm2.ntx", 300},
    {"xbase/big.dbf", "xbase/big_kc2.ntx", 300},
    {"xbase/big.dbf", "xbase/big_dt2.ntx", 300},
    {"xbase/big.dbf", "xbase/big_cx.ntx", 300},
    {"xbase/big.dbf", "xbase/big_qt.ntx", 7},
    {"xbase/big.dbf", "xbase/big_ds.ntx", 300},
    {"xbase/big.dbf", "xbase/big_for.ntx", 129},
    {"xbase/inc.dbf", "xbase/inc_nm.ntx", 120},
    {"xbase/empt.dbf", "xbase/empt.ntx", 0},
    {"legacy/AISLE.DBF", "legacy/ASLE.NTX", 43},
    {"legacy/AISLE.DBF", "legacy/CATEG.NTX", 43},
    {"legacy/MASSHOP.DBF", "legacy/ITEMNO.NTX", 59},
    {"legacy/USRSHOP.DBF", "legacy/UITEM.NTX", 47},
    {"legacy/MENU.DBF", "legacy/MDATE.NTX", 6},
    {"legacy/RECIPES.DBF", "legacy/RECIPES.NTX", 3},
};

class NtxFixture : public ::testing::TestWithParam<FixtureCase> {
 protected:
  void SetUp() override {
    fs_.SetFile("/fix.ntx", ntx_test::Fixture(GetParam().index));
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(fs_, "/fix.ntx", false);
    ASSERT_TRUE(idx.ok()) << idx.status().ToString();
    fixture_ = std::move(*idx);
  }

  // The entries of the fixture's table under the fixture's key expression
  // (and FOR condition), encoded for its key size and decimals.
  std::vector<NtxEntry> TableEntries() {
    ntx_test::FixtureTable table(ntx_test::Fixture(GetParam().table));
    const NtxHeader& h = fixture_->header();
    Result<Expr> key = Expr::Parse(h.key_expr);
    EXPECT_TRUE(key.ok()) << key.status().ToString();
    std::optional<Expr> cond;
    if (!h.for_expr.empty()) cond = *Expr::Parse(h.for_expr);
    std::vector<NtxEntry> entries;
    EvalContext ctx;
    ctx.fields = &table;
    // Record numbers start at 1. The context points at the table, so Go must come before the
    // expressions are evaluated, or they would read another record's fields.
    for (std::size_t r = 1; r <= table.size(); ++r) {
      table.Go(r);
      if (cond) {
        Result<bool> in = cond->EvaluateLogical(ctx);
        EXPECT_TRUE(in.ok());
        if (!*in) continue;
      }
      Result<Value> v = key->Evaluate(ctx);
      EXPECT_TRUE(v.ok()) << v.status().ToString();
      // Uses the size and decimals of the fixture's header, so that keys can be compared byte for
      // byte. Entries leave in record order; sorting them is up to the index.
      entries.push_back({NtxKey(*v, h.key_size, h.decimals), static_cast<std::uint32_t>(r)});
    }
    return entries;
  }

  NtxSpec SpecLikeFixture() const {
    const NtxHeader& h = fixture_->header();
    return NtxSpec{h.key_expr, h.key_size, h.decimals, h.unique, h.descending, h.for_expr};
  }

  // Declared before fixture_, so it is destroyed after the index that was opened on it.
  MemFileSystem fs_;
  std::unique_ptr<NtxIndex> fixture_;
};

TEST_P(NtxFixture, WalksInOrderBothWays) {
  Result<std::uint64_t> keys = fixture_->Verify();
  ASSERT_TRUE(keys.ok()) << keys.status().ToString();
  EXPECT_EQ(*keys, GetParam().keys);
  const Walk forward = ntx_test::Forward(*fixture_);
  EXPECT_EQ(forward.size(), GetParam().keys);
  Walk backward = ntx_test::Backward(*fixture_);
  // Once reversed, the backward walk must match the forward one entry by entry, so equal keys have
  // to come back in falling record order.
  std::reverse(backward.begin(), backward.end());
  EXPECT_EQ(forward, backward);
}

TEST_P(NtxFixture, OurBuildWalksLikeTheFixture) {
  Result<std::unique_ptr<NtxIndex>> ours =
      NtxIndex::Create(fs_, "/ours.ntx", SpecLikeFixture(), TableEntries());
  ASSERT_TRUE(ours.ok()) << ours.status().ToString();
  EXPECT_EQ(ntx_test::Forward(**ours), ntx_test::Forward(*fixture_));
  // Reads the file while our index is still open, so Create must have written everything by the
  // time it returns. This check goes by the bytes, the one above by the cursor.
  EXPECT_EQ(ntx_test::CheckOurFile(*fs_.FileContents("/ours.ntx")), ntx_test::Forward(*fixture_));
}

TEST_P(NtxFixture, OurInsertsWalkLikeTheFixture) {
  // Starts from an empty index and grows it by single inserts in record order. Pages may be filled
  // differently from the fixture's, so only the walks are compared.
  Result<std::unique_ptr<NtxIndex>> ours = NtxIndex::Create(fs_, "/ours.ntx", SpecLikeFixture(), {});
  ASSERT_TRUE(ours.ok()) << ours.status().ToString();
  for (const NtxEntry& e : TableEntries()) ASSERT_TRUE((*ours)->Insert(e.key, e.recno).ok());
  EXPECT_EQ(ntx_test::Forward(**ours), ntx_test::Forward(*fixture_));
  ours->reset();
  EXPECT_EQ(ntx_test::CheckOurFile(*fs_.FileContents("/ours.ntx")), ntx_test::Forward(*fixture_));
}

INSTANTIATE_TEST_SUITE_P(Fixtures, NtxFixture, ::testing::ValuesIn(kFixtures),
                         [](const ::testing::TestParamInfo<FixtureCase>& param) {
                           // Named after the index, since several cases share one table:
                           // xbase/small_nm.ntx becomes xbase_small_nm_ntx.
                           std::string name = param.param.index;
                           for (char& c : name)
                             if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                           return name;
                         });

// What the READMEs say the files hold.
TEST(NtxFixtureContents, KeysAsDescribed) {
  MemFileSystem fs;
  // The index closes when the lambda returns, so the same path can be filled again. A failed open
  // gives an empty walk, which then fails the caller's comparison.
  auto walk = [&](const char* rel) {
    fs.SetFile("/f.ntx", ntx_test::Fixture(rel));
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Open(fs, "/f.ntx", false);
    EXPECT_TRUE(idx.ok()) << idx.status().ToString();
    return idx.ok() ? ntx_test::Forward(**idx) : Walk{};
  };
  // KCAL N(7,1): -12.5 first, then 0.0 (records 3 and 5 in record order), 1.0, 52.0.
  const Walk kc = {{",,,+*.'", 2}, {"00000.0", 3}, {"00000.0", 5}, {"00001.0", 4}, {"00052.0", 1}};
  EXPECT_EQ(walk("xbase/small_kc.ntx"), kc);
  // The old menu index: key size 9, so orders 1 and 10 of one day share a key.
  const Walk mdate = {{"        0", 1}, {"199212211", 2}, {"199212211", 4},
                      {"199212212", 3}, {"199212221", 5}, {"199212241", 6}};
  EXPECT_EQ(walk("legacy/MDATE.NTX"), mdate);
  // Blank dates first.
  const Walk dt = walk("xbase/big_dt.ntx");
  ASSERT_EQ(dt.size(), 300u);
  // A blank is a lower byte than a digit, so the 12 empty dates come before 20240102.
  for (int i = 0; i < 12; ++i) EXPECT_EQ(dt[i].first, "        ") << i;
  EXPECT_EQ(dt[12].first, "20240102");
}

// The keys the engine makes from values are the keys the old platform wrote.
TEST(NtxKey, EncodesValuesAsThePlatformDoes) {
  struct KeyCase {
    Value value;
    std::uint16_t size, dec;
    const char* want;
  };
  // Numbers are padded with zeros to the full width. In a negative one each digit d is stored as
  // the character d places below the comma, which itself stands for 0: -7 in four places is 0007
  // and gives three commas and a percent sign. Text is padded with blanks or cut, so "Beef stew"
  // becomes "Beef".
  const KeyCase cases[] = {
      {Value::Number(52, 7, 1), 7, 1, "00052.0"},
      {Value::Number(-12.5, 7, 1), 7, 1, ",,,+*.'"},
      {Value::Number(0, 7, 1), 7, 1, "00000.0"},
      {Value::Number(-1, 7, 1), 7, 1, ",,,,+.,"},
      {Value::Number(1401, 4, 0), 4, 0, "1401"},
      {Value::Number(-7, 4, 0), 4, 0, ",,,%"},
      {Value::Date(*calendar::Date::FromYmd(1992, 12, 21)), 8, 0, "19921221"},
      {Value::Date(calendar::Date()), 8, 0, "        "},
      {Value::Text("Apple"), 8, 0, "Apple   "},
      {Value::Text("Beef stew"), 4, 0, "Beef"},
      {Value::Logical(true), 1, 0, "T"},
  };
  for (const KeyCase& c : cases)
    EXPECT_EQ(NtxKey(c.value, c.size, c.dec), c.want) << c.value.DebugString();
  // Byte order is numeric order.
  std::vector<double> numbers = {-999.9, -12.5, -12.4, -1, -0.1, 0, 0.1, 1, 12.5, 999.9};
  // Comparing neighbours is enough to prove the whole list. Negatives are the hard part: the key
  // of -12.5 ends in an apostrophe and that of -12.4 in an opening bracket, one byte value higher.
  for (std::size_t i = 1; i < numbers.size(); ++i)
    EXPECT_LT(NtxKey(Value::Number(numbers[i - 1]), 7, 1), NtxKey(Value::Number(numbers[i]), 7, 1))
        << numbers[i - 1] << " " << numbers[i];
}

// The listed counts all fit one sum: an item takes the key, 8 bytes for child link and record
// number, and 2 for its table slot. Divide 1024 - 2 by key + 10, subtract one and round down to an
// even number: key size 20 gives 34, then 33, then 32.
TEST(NtxMaxKeys, FollowsThePlatformsFormula) {
  const std::pair<std::uint16_t, std::uint16_t> cases[] = {
      {4, 72}, {7, 58}, {8, 54}, {9, 52}, {10, 50}, {12, 44}, {20, 32}, {24, 28}, {250, 2}};
  for (auto [key, max] : cases) EXPECT_EQ(NtxMaxKeys(key), max) << key;
}

}  // namespace
}  // namespace xbase
