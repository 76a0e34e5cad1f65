// NTX files written by the engine, read by independent readers: the tests'
// own NTX checker (offsets, counts, leaf depth, right-most link, key order,
// each record once) and Perl XBase::Index (libdbd-xbase-perl) walking them
// in key order.  Both must list exactly the entries our cursor walks.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "ntx_check.h"
#include "run_command.h"
#include "temp_dir.h"
#include "xbase/file_system.h"
#include "xbase/ntx.h"
#include "xbase/value.h"

namespace xbase {
namespace {

using Walk = std::vector<std::pair<std::string, std::uint32_t>>;

// "key<TAB>recno" lines.
Walk ParseLines(const std::string& text) {
  Walk out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    const std::string line = text.substr(at, end - at);
    at = end + 1;
    const std::size_t tab = line.rfind('\t');
    if (tab == std::string::npos) continue;
    out.emplace_back(line.substr(0, tab), static_cast<std::uint32_t>(std::stoul(line.substr(tab + 1))));
  }
  return out;
}

Walk OurWalk(NtxIndex& index) {
  Walk out;
  NtxCursor c(index);
  Status s = c.First();
  while (s.ok() && c.valid()) {
    out.emplace_back(c.key(), c.recno());
    s = c.Next();
  }
  EXPECT_TRUE(s.ok()) << s.ToString();
  return out;
}

class NtxInterop : public ::testing::Test {
 protected:

  // The NTX checker must find the file sound and list `want`; Perl must
  // list the same entries (keys compared as text for C, as numbers for N).
  void CheckWithReaders(const std::string& path, const Walk& want, char perl_type) {
    const ntx_check::Report checked = ntx_check::CheckFile(path);
    ASSERT_TRUE(checked.ok()) << checked.error;
    Walk listed;
    for (const ntx_check::Entry& e : checked.entries) listed.emplace_back(e.key, e.recno);
    EXPECT_EQ(listed, want);

    const interop::CommandResult walked =
        interop::RunCommand({"perl", "-e", interop::kPerlNtxKeys, path, std::string(1, perl_type)});
    const std::string& perl = walked.out;
    ASSERT_EQ(walked.exit_code, 0) << perl << walked.err;
    const Walk got = ParseLines(perl);
    ASSERT_EQ(got.size(), want.size()) << perl;
    for (std::size_t i = 0; i < want.size(); ++i) {
      EXPECT_EQ(got[i].second, want[i].second) << i;
      if (perl_type == 'N') {
        EXPECT_DOUBLE_EQ(std::strtod(got[i].first.c_str(), nullptr), values_[want[i].second]) << i;
      } else {
        EXPECT_EQ(got[i].first, want[i].first) << i;
      }
    }
  }

  ScopedTempDir tmp_;
  const std::string dir_ = tmp_.path();
  std::vector<double> values_;  // numeric keys' values by record number
};

TEST_F(NtxInterop, BulkBuiltTextIndexWithEqualKeys) {
  std::vector<NtxEntry> entries;
  for (std::uint32_t r = 1; r <= 3000; ++r)
    entries.push_back({"ITEM " + std::to_string((r * 7919) % 700), r});  // many equal keys
  Result<std::unique_ptr<NtxIndex>> idx =
      NtxIndex::Create(HostFileSystem(), dir_ + "/NAME.NTX", NtxSpec{"name", 20, 0, false, false, ""}, entries);
  ASSERT_TRUE(idx.ok()) << idx.status().ToString();
  CheckWithReaders(dir_ + "/NAME.NTX", OurWalk(**idx), 'C');
}

TEST_F(NtxInterop, NumericKeysWithNegativesReadBackAsNumbers) {
  std::vector<NtxEntry> entries;
  values_.assign(1, 0);
  for (std::uint32_t r = 1; r <= 900; ++r) {
    const double v = static_cast<double>((r * 53) % 401) - 200 + (r % 10) / 10.0;
    values_.push_back(v);
    entries.push_back({NtxKey(Value::Number(v, 7, 1), 7, 1), r});
  }
  Result<std::unique_ptr<NtxIndex>> idx =
      NtxIndex::Create(HostFileSystem(), dir_ + "/KCAL.NTX", NtxSpec{"kcal", 7, 1, false, false, ""}, entries);
  ASSERT_TRUE(idx.ok()) << idx.status().ToString();
  const Walk walk = OurWalk(**idx);
  for (std::size_t i = 1; i < walk.size(); ++i) ASSERT_LE(values_[walk[i - 1].second], values_[walk[i].second]);
  CheckWithReaders(dir_ + "/KCAL.NTX", walk, 'N');
}

// After thousands of inserts and removals (splits, borrowing, merges, the
// root growing and shrinking) the file still reads right elsewhere.
TEST_F(NtxInterop, IndexMaintainedByInsertsAndRemovals) {
  Result<std::unique_ptr<NtxIndex>> idx =
      NtxIndex::Create(HostFileSystem(), dir_ + "/MDATE.NTX",
                       NtxSpec{"(dtos(date)+alltrim(str(order)))", 10, 0, false, false, ""}, {});
  ASSERT_TRUE(idx.ok()) << idx.status().ToString();
  std::mt19937 rng(7);
  std::vector<std::pair<std::string, std::uint32_t>> live;
  for (std::uint32_t r = 1; r <= 4000; ++r) {
    const std::string key = rng() % 10 == 0 ? "        " + std::to_string(rng() % 3)
                                             : "1992" + std::to_string(1000 + rng() % 200) + std::to_string(rng() % 12);
    ASSERT_TRUE((*idx)->Insert(key, r).ok());
    live.emplace_back((*idx)->Normalize(key), r);
    if (rng() % 3 == 0) {
      const std::size_t pick = rng() % live.size();
      ASSERT_TRUE((*idx)->Remove(live[pick].first, live[pick].second).ok());
      live.erase(live.begin() + static_cast<long>(pick));
    }
  }
  const Walk walk = OurWalk(**idx);
  ASSERT_EQ(walk.size(), live.size());
  CheckWithReaders(dir_ + "/MDATE.NTX", walk, 'C');
}

TEST_F(NtxInterop, EmptyIndex) {
  Result<std::unique_ptr<NtxIndex>> idx =
      NtxIndex::Create(HostFileSystem(), dir_ + "/E.NTX", NtxSpec{"rnum", 4, 0, false, false, ""}, {});
  ASSERT_TRUE(idx.ok());
  CheckWithReaders(dir_ + "/E.NTX", {}, 'C');
}

}  // namespace
}  // namespace xbase
