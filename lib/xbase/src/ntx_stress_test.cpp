// Random inserts and removals against a model of the index order, with a
// fixed seed: after every batch the index walks like the model both ways,
// seeks find what the model says, the tree keeps its invariants on disk
// (every page at least half full, one leaf depth), and the file reopened
// fresh reads the same.  Cursors keep their place across changes.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "mem_file_system.h"
#include "ntx_test_util.h"
#include "xbase/ntx.h"

namespace xbase {
namespace {

using ntx_test::Walk;

// The index order: by key; a new entry goes after the equal keys already
// there.
class Model {
 public:
  void Insert(const std::string& key, std::uint32_t recno) {
    auto it = std::upper_bound(entries_.begin(), entries_.end(), key,
                               [](const std::string& k, const auto& e) { return k < e.first; });
    entries_.insert(it, {key, recno});
  }
  bool Remove(const std::string& key, std::uint32_t recno) {
    auto it = std::find(entries_.begin(), entries_.end(), std::make_pair(key, recno));
    if (it == entries_.end()) return false;
    entries_.erase(it);
    return true;
  }
  // First entry whose key begins at or above `prefix` (over its length).
  std::size_t LowerBound(const std::string& prefix) const {
    std::size_t i = 0;
    while (i < entries_.size() && entries_[i].first.compare(0, prefix.size(), prefix) < 0) ++i;
    return i;
  }
  const Walk& entries() const { return entries_; }

 private:
  Walk entries_;
};

class NtxStress : public ::testing::Test {
 protected:
  // Key size 40 gives 18 keys a page, so a few hundred keys make a tree of
  // three or four levels.
  static constexpr std::uint16_t kKeySize = 40;

  void SetUp() override {
    NtxSpec spec{"name", kKeySize, 0, false, false, ""};
    Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Create(fs_, "/s.ntx", spec, {});
    ASSERT_TRUE(idx.ok()) << idx.status().ToString();
    index_ = std::move(*idx);
  }

  std::string RandomKey() {
    // Few distinct keys, so many equal ones.
    std::string k = std::to_string(rng_() % 60);
    k.insert(k.begin(), 'K');
    k.resize(kKeySize, ' ');
    return k;
  }

  void CheckAgainstModel() {
    ASSERT_EQ(ntx_test::Forward(*index_), model_.entries());
    Walk back = ntx_test::Backward(*index_);
    std::reverse(back.begin(), back.end());
    ASSERT_EQ(back, model_.entries());
    Result<std::uint64_t> n = index_->Verify();
    ASSERT_TRUE(n.ok()) << n.status().ToString();
    ASSERT_EQ(*n, model_.entries().size());
    ASSERT_EQ(ntx_test::CheckOurFile(*fs_.FileContents("/s.ntx")), model_.entries());
    // The page-by-page walk: the same record numbers, and stopped early
    // after a third of them, only those.
    std::vector<std::uint32_t> want;
    for (const auto& e : model_.entries()) want.push_back(e.second);
    std::vector<std::uint32_t> walked;
    ASSERT_TRUE(index_->WalkInOrder([&](std::uint32_t r) { walked.push_back(r); return true; }).ok());
    ASSERT_EQ(walked, want);
    const std::size_t stop = want.size() / 3 + 1;
    walked.clear();
    ASSERT_TRUE(index_->WalkInOrder([&](std::uint32_t r) {
      walked.push_back(r);
      return walked.size() < stop;
    }).ok());
    want.resize(std::min(stop, want.size()));
    ASSERT_EQ(walked, want);
    for (int i = 0; i < 20; ++i) {
      std::string prefix = std::to_string(rng_() % 70);
      prefix.insert(prefix.begin(), 'K');
      NtxCursor c(*index_);
      Result<bool> found = c.Seek(prefix);
      ASSERT_TRUE(found.ok());
      const std::size_t at = model_.LowerBound(prefix);
      if (at == model_.entries().size()) {
        ASSERT_TRUE(c.after_last()) << prefix;
        ASSERT_FALSE(*found);
      } else {
        ASSERT_TRUE(c.valid());
        ASSERT_EQ(std::make_pair(c.key(), c.recno()), model_.entries()[at]) << prefix;
        ASSERT_EQ(*found, model_.entries()[at].first.compare(0, prefix.size(), prefix) == 0);
      }
    }
  }

  MemFileSystem fs_;
  std::unique_ptr<NtxIndex> index_;
  Model model_;
  std::mt19937 rng_{20240115};
};

TEST_F(NtxStress, RandomInsertsAndRemovalsKeepTheModelsOrder) {
  std::uint32_t next_recno = 1;
  std::vector<std::pair<std::string, std::uint32_t>> live;
  for (int round = 0; round < 40; ++round) {
    // Grow in the first half, shrink to empty in the second.
    const int inserts = round < 20 ? 60 : 10;
    const int removals = round < 20 ? 25 : 60;
    for (int i = 0; i < inserts; ++i) {
      const std::string k = RandomKey();
      ASSERT_TRUE(index_->Insert(k, next_recno).ok());
      model_.Insert(k, next_recno);
      live.emplace_back(k, next_recno++);
    }
    for (int i = 0; i < removals && !live.empty(); ++i) {
      const std::size_t pick = rng_() % live.size();
      const auto [k, r] = live[pick];
      live.erase(live.begin() + static_cast<long>(pick));
      ASSERT_TRUE(index_->Remove(k, r).ok()) << k << " " << r;
      ASSERT_TRUE(model_.Remove(k, r));
    }
    ASSERT_NO_FATAL_FAILURE(CheckAgainstModel()) << "round " << round;
  }
  while (!live.empty()) {
    ASSERT_TRUE(index_->Remove(live.back().first, live.back().second).ok());
    ASSERT_TRUE(model_.Remove(live.back().first, live.back().second));
    live.pop_back();
  }
  ASSERT_NO_FATAL_FAILURE(CheckAgainstModel());
  // The emptied tree is one empty root page again, reached from the header.
  NtxCursor c(*index_);
  ASSERT_TRUE(c.First().ok());
  EXPECT_TRUE(c.after_last());

  // Reopened from the bytes on "disk", it reads the same.
  index_.reset();
  Result<std::unique_ptr<NtxIndex>> again = NtxIndex::Open(fs_, "/s.ntx", true);
  ASSERT_TRUE(again.ok()) << again.status().ToString();
  EXPECT_TRUE(ntx_test::Forward(**again).empty());
}

TEST_F(NtxStress, ReopenedFileWalksLikeTheModel) {
  for (std::uint32_t r = 1; r <= 500; ++r) {
    const std::string k = RandomKey();
    ASSERT_TRUE(index_->Insert(k, r).ok());
    model_.Insert(k, r);
  }
  for (std::uint32_t r = 1; r <= 500; r += 3) {
    const auto& e = *std::find_if(model_.entries().begin(), model_.entries().end(),
                                  [r](const auto& x) { return x.second == r; });
    const std::string k = e.first;
    ASSERT_TRUE(index_->Remove(k, r).ok());
    model_.Remove(k, r);
  }
  index_.reset();
  Result<std::unique_ptr<NtxIndex>> again = NtxIndex::Open(fs_, "/s.ntx", true);
  ASSERT_TRUE(again.ok()) << again.status().ToString();
  index_ = std::move(*again);
  ASSERT_NO_FATAL_FAILURE(CheckAgainstModel());
}

TEST_F(NtxStress, RemovingWhatIsNotThereChangesNothing) {
  const std::string k = RandomKey();
  ASSERT_TRUE(index_->Insert(k, 1).ok());
  const std::string before = *fs_.FileContents("/s.ntx");
  EXPECT_TRUE(index_->Remove(k, 2).IsNotFound());
  EXPECT_TRUE(index_->Remove("nothing", 1).IsNotFound());
  EXPECT_EQ(*fs_.FileContents("/s.ntx"), before);
}

// A cursor keeps its place while other entries come and go, and after its
// own entry is removed it moves on from where that entry was.
TEST_F(NtxStress, CursorsSurviveChanges) {
  auto key = [](int i) {
    std::string k = std::to_string(1000 + i);
    k.resize(kKeySize, ' ');
    return k;
  };
  for (int i = 0; i < 300; i += 2) ASSERT_TRUE(index_->Insert(key(i), static_cast<std::uint32_t>(i + 1)).ok());
  NtxCursor c(*index_);
  ASSERT_TRUE(c.Seek(key(100)).ok());
  ASSERT_EQ(c.recno(), 101u);
  // Splits all over the tree.
  for (int i = 1; i < 300; i += 2) ASSERT_TRUE(index_->Insert(key(i), static_cast<std::uint32_t>(i + 1)).ok());
  ASSERT_TRUE(c.Next().ok());
  EXPECT_EQ(c.key(), key(101));
  ASSERT_TRUE(c.Prev().ok());
  ASSERT_TRUE(c.Prev().ok());
  EXPECT_EQ(c.key(), key(99));
  // Its own entry removed: Next gives the one after, Prev the one before.
  ASSERT_TRUE(index_->Remove(key(99), 100).ok());
  NtxCursor d = c;
  ASSERT_TRUE(c.Next().ok());
  EXPECT_EQ(c.key(), key(100));
  ASSERT_TRUE(d.Prev().ok());
  EXPECT_EQ(d.key(), key(98));
  // Past both ends and back.
  ASSERT_TRUE(c.Last().ok());
  ASSERT_TRUE(c.Next().ok());
  EXPECT_TRUE(c.after_last());
  ASSERT_TRUE(c.Prev().ok());
  EXPECT_EQ(c.key(), key(299));
  ASSERT_TRUE(c.First().ok());
  ASSERT_TRUE(c.Prev().ok());
  EXPECT_TRUE(c.before_first());
  ASSERT_TRUE(c.Next().ok());
  EXPECT_EQ(c.key(), key(0));
  Result<bool> found = c.Find(key(150), 151);
  ASSERT_TRUE(found.ok());
  EXPECT_TRUE(*found);
  found = c.Find(key(150), 7);
  ASSERT_TRUE(found.ok());
  EXPECT_FALSE(*found);
}

// Unique: the first record of each key only; later ones are not added.
TEST(NtxUnique, KeepsTheFirstRecordOfEachKey) {
  MemFileSystem fs;
  NtxSpec spec{"qty", 4, 0, true, false, ""};
  std::vector<NtxEntry> entries = {{"   3", 5}, {"   1", 2}, {"   3", 1}, {"   1", 9}};
  Result<std::unique_ptr<NtxIndex>> idx = NtxIndex::Create(fs, "/u.ntx", spec, entries);
  ASSERT_TRUE(idx.ok());
  ASSERT_TRUE((*idx)->Insert("   3", 10).ok());
  ASSERT_TRUE((*idx)->Insert("   2", 11).ok());
  const Walk want = {{"   1", 2}, {"   2", 11}, {"   3", 1}};
  EXPECT_EQ(ntx_test::Forward(**idx), want);
}

// The width rule in use: the menu key sized by its widest value sorts order
// 1 before 10 before 2 of one day; sized as the old platform did (9), 1 and
// 10 share a key.
TEST(NtxKeyWidth, MenuKeyNeverCutShort) {
  class Menu : public FieldSource {
   public:
    std::optional<Value> Field(std::string_view, std::string_view name) override {
      if (name == "DATE") return Value::Date(date);
      if (name == "ORDER") return Value::Number(order, 2, 0);
      return std::nullopt;
    }
    std::uint32_t Recno() override { return 0; }
    bool Deleted() override { return false; }
    calendar::Date date;
    double order = 0;
  } menu;
  Result<Expr> key = Expr::Parse("(dtos(date)+alltrim(str(order)))");
  ASSERT_TRUE(key.ok());
  EvalContext ctx;
  ctx.fields = &menu;
  Result<KeyShape> shape = ShapeOf(*key, ctx);
  ASSERT_TRUE(shape.ok());
  const NtxKeyFormat format = NtxKeyFormatFor(*shape);
  EXPECT_EQ(format.key_size, 10);

  const calendar::Date day = *calendar::Date::FromYmd(1992, 12, 21);
  const double orders[] = {2, 10, 1, 0};  // records 1..4 of that day
  std::vector<NtxEntry> wide, old;
  for (std::uint32_t r = 1; r <= 4; ++r) {
    menu.date = day;
    menu.order = orders[r - 1];
    Value v = *key->Evaluate(ctx);
    wide.push_back({NtxKey(v, format.key_size, 0), r});
    old.push_back({NtxKey(v, static_cast<std::uint16_t>(shape->blank_width), 0), r});
  }
  MemFileSystem fs;
  auto recnos = [&](std::uint16_t size, std::vector<NtxEntry> entries) {
    Result<std::unique_ptr<NtxIndex>> idx =
        NtxIndex::Create(fs, "/m.ntx", NtxSpec{key->text(), size, 0, false, false, ""}, entries);
    EXPECT_TRUE(idx.ok());
    std::vector<std::uint32_t> out;
    for (const auto& e : ntx_test::Forward(**idx)) out.push_back(e.second);
    return out;
  };
  EXPECT_EQ(recnos(10, wide), (std::vector<std::uint32_t>{4, 3, 2, 1}));  // orders 0, 1, 10, 2
  EXPECT_EQ(recnos(9, old), (std::vector<std::uint32_t>{4, 2, 3, 1}));    // 1 and 10 tie: record order
}

}  // namespace
}  // namespace xbase
