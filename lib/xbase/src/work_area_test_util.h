// Helpers of the work-area tests: walking an area in its order, and reading
// an index file through the tests' own NTX checker.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "mem_file_system.h"
#include "ntx_check.h"
#include "xbase/work_area.h"

namespace xbase::wa_test {

// The record numbers of the current area from GO TOP to the end.
inline std::vector<std::uint32_t> Walk(Workspace& db) {
  std::vector<std::uint32_t> out;
  EXPECT_TRUE(db.GoTop().ok());
  while (!db.Eof() && out.size() < 100000) {
    out.push_back(db.Recno());
    Status s = db.Skip(1);
    EXPECT_TRUE(s.ok()) << s.ToString();
    if (!s.ok()) break;
  }
  return out;
}

// The same from GO BOTTOM back to the top.
inline std::vector<std::uint32_t> WalkBack(Workspace& db) {
  std::vector<std::uint32_t> out;
  EXPECT_TRUE(db.GoBottom().ok());
  if (db.Eof()) return out;
  while (out.size() < 100000) {
    out.push_back(db.Recno());
    Status s = db.Skip(-1);
    EXPECT_TRUE(s.ok()) << s.ToString();
    if (!s.ok() || db.Bof()) break;
  }
  return out;
}

// What the tests' own NTX checker (ntx_check.h, which shares no code with
// the engine) says of an index file.
struct ToolDump {
  bool check_ok = false;  // the tree's invariants hold
  int key_size = 0;
  std::string key_expr;
  std::vector<std::pair<std::string, std::uint32_t>> entries;  // in key order
  std::string output;     // the checker's listing, for failure messages
};

inline ToolDump FromReport(const ntx_check::Report& r) {
  ToolDump d;
  d.check_ok = r.ok();
  d.key_size = static_cast<int>(r.header.key_size);
  d.key_expr = r.header.key_expr;
  for (const ntx_check::Entry& e : r.entries) d.entries.emplace_back(e.key, e.recno);
  d.output = ntx_check::Listing(r);
  return d;
}

// The checker's word on a file held in a MemFileSystem.
inline ToolDump NtxDump(MemFileSystem& fs, const std::string& path) {
  return FromReport(ntx_check::Check(fs.FileContents(path).value_or("")));
}

// The record numbers of a dump, in key order.
inline std::vector<std::uint32_t> Recnos(const ToolDump& d) {
  std::vector<std::uint32_t> out;
  for (const auto& e : d.entries) out.push_back(e.second);
  return out;
}

}  // namespace xbase::wa_test
