// Helpers of the NTX tests: reading a fixture file, a minimal reader of a
// fixture table's records (independent of the engine's DBF code) that
// presents them to expressions, walking an index, checking the raw pages
// of a file we wrote, and shrinking the memory of index builds.
#pragma once
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "ntx_format.h"
#include "xbase/expr.h"
#include "xbase/ntx.h"

namespace xbase::ntx_test {

inline std::string ReadHostFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

inline std::string Fixture(const std::string& rel) {
  return ReadHostFile(std::string(PANTRIX_FIXTURES) + "/" + rel);
}

// The records of a dBASE III table, field values as Values.
class FixtureTable : public FieldSource {
 public:
  explicit FixtureTable(const std::string& bytes) {
    const auto u16 = [&](std::size_t o) {
      return static_cast<unsigned char>(bytes[o]) | (static_cast<unsigned char>(bytes[o + 1]) << 8);
    };
    const std::size_t header_len = u16(8), record_len = u16(10);
    const std::size_t count = static_cast<unsigned char>(bytes[4]) |
                              (static_cast<unsigned char>(bytes[5]) << 8) |
                              (static_cast<unsigned char>(bytes[6]) << 16);
    std::size_t at = 1;
    for (std::size_t d = 32; d + 32 <= header_len && bytes[d] != '\r'; d += 32) {
      Column f;
      f.name = bytes.substr(d, 11).c_str();
      f.type = bytes[d + 11];
      f.len = static_cast<unsigned char>(bytes[d + 16]);
      f.dec = static_cast<unsigned char>(bytes[d + 17]);
      f.at = at;
      at += f.len;
      fields_.push_back(f);
    }
    for (std::size_t r = 0; r < count; ++r) records_.push_back(bytes.substr(header_len + r * record_len, record_len));
  }

  std::size_t size() const { return records_.size(); }
  void Go(std::size_t recno) { current_ = recno; }
  bool deleted_at(std::size_t recno) const { return records_[recno - 1][0] == '*'; }

  std::optional<Value> Field(std::string_view alias, std::string_view name) override {
    if (!alias.empty()) return std::nullopt;
    for (const auto& f : fields_) {
      if (f.name != name) continue;
      const std::string raw = current_ >= 1 && current_ <= records_.size()
                                  ? records_[current_ - 1].substr(f.at, f.len)
                                  : std::string(f.len, ' ');
      switch (f.type) {
        case 'N': return Value::Number(std::strtod(raw.c_str(), nullptr), f.len, f.dec);
        case 'D': {
          auto d = calendar::FromDtos(raw);
          return Value::Date(d ? *d : calendar::Date());
        }
        case 'L': return Value::Logical(raw == "T" || raw == "t" || raw == "Y" || raw == "y");
        default: return Value::Text(raw);
      }
    }
    return std::nullopt;
  }
  std::uint32_t Recno() override { return static_cast<std::uint32_t>(current_); }
  bool Deleted() override { return deleted_at(current_); }

 private:
  struct Column {
    std::string name;
    char type;
    std::size_t len, dec, at;
  };
  std::vector<Column> fields_;
  std::vector<std::string> records_;
  std::size_t current_ = 0;
};

using Walk = std::vector<std::pair<std::string, std::uint32_t>>;

// Every entry in index order, by Next from First.
inline Walk Forward(NtxIndex& index) {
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

// Every entry in reverse order, by Prev from Last.
inline Walk Backward(NtxIndex& index) {
  Walk out;
  NtxCursor c(index);
  Status s = c.Last();
  while (s.ok() && c.valid()) {
    out.emplace_back(c.key(), c.recno());
    s = c.Prev();
  }
  EXPECT_TRUE(s.ok()) << s.ToString();
  return out;
}

// Checks the raw pages of a file we wrote: the geometry of the key size,
// every page but the root at least half full, one leaf depth, the right-most
// link with record number 0 and zero key bytes, in-order keys sorted.
// Returns the keys in order.
inline Walk CheckOurFile(const std::string& bytes) {
  Walk keys;
  if (bytes.size() < kNtxPageSize || bytes.size() % kNtxPageSize != 0) {
    ADD_FAILURE() << "file size " << bytes.size();
    return keys;
  }
  Result<NtxHeader> h = DecodeNtxHeader(bytes.substr(0, kNtxPageSize), "f", bytes.size());
  if (!h.ok()) {
    ADD_FAILURE() << h.status().ToString();
    return keys;
  }
  EXPECT_EQ(h->max_keys, NtxMaxKeys(h->key_size));
  EXPECT_EQ(h->half_keys, h->max_keys / 2);
  EXPECT_EQ(h->next_free, 0u);
  int leaf_depth = -1;
  const std::size_t item = h->key_size + 8u;
  std::function<void(std::uint32_t, int)> walk = [&](std::uint32_t off, int depth) {
    Result<NtxPage> p = DecodeNtxPage(bytes.substr(off, kNtxPageSize), off, *h, bytes.size(), "f");
    ASSERT_TRUE(p.ok()) << p.status().ToString();
    if (off != h->root) {
      EXPECT_GE(p->items.size(), h->max_keys / 2u) << "page " << off;
    }
    const std::size_t n = p->items.size();
    const std::size_t right_slot = 2 * (h->max_keys + 2u) + n * item;
    EXPECT_EQ(bytes.substr(off + right_slot + 4, item - 4), std::string(item - 4, '\0'))
        << "right-most link of page " << off;
    if (p->leaf()) {
      if (leaf_depth < 0) {
        leaf_depth = depth;
      }
      EXPECT_EQ(depth, leaf_depth) << "leaf " << off;
    }
    for (std::size_t i = 0; i <= n; ++i) {
      if (!p->leaf()) walk(p->child(i), depth + 1);
      if (i < n) keys.emplace_back(p->items[i].key, p->items[i].recno);
    }
  };
  walk(h->root, 0);
  for (std::size_t i = 1; i < keys.size(); ++i) {
    const int c = keys[i - 1].first.compare(keys[i].first);
    EXPECT_TRUE(h->descending ? c >= 0 : c <= 0) << "keys out of order at " << i;
  }
  return keys;
}

// While it lives, builds given no options (Create, the work areas' INDEX ON
// and PACK) sort in runs of at most `budget` bytes, merged `width` at a time.
class SmallBuildRuns {
 public:
  SmallBuildRuns(std::size_t budget, std::size_t width) : saved_(TEST_NtxBuildDefaults()) {
    TEST_NtxBuildDefaults().memory_budget = budget;
    TEST_NtxBuildDefaults().merge_width = width;
  }
  ~SmallBuildRuns() { TEST_NtxBuildDefaults() = saved_; }
  SmallBuildRuns(const SmallBuildRuns&) = delete;
  SmallBuildRuns& operator=(const SmallBuildRuns&) = delete;

 private:
  NtxBuildOptions saved_;
};

}  // namespace xbase::ntx_test
