// Helpers of the work-area tests: walking an area in its order, and reading
// an index file through the independent checker tools/ntxdump.py.
#pragma once
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "mem_file_system.h"
#include "run_command.h"
#include "temp_dir.h"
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

// What ntxdump.py --keys --check says of an index file.
struct ToolDump {
  bool check_ok = false;  // the tree's invariants hold
  int key_size = 0;
  std::string key_expr;
  std::vector<std::pair<std::string, std::uint32_t>> entries;  // in key order
  std::string output;
};

inline ToolDump NtxDumpHost(const std::string& host_path) {
  ToolDump d;
  const interop::CommandResult r = interop::RunCommand(
      {"/usr/bin/python3", std::string(PANTRIX_FIXTURES) + "/../../../shared/tools/ntxdump.py", host_path,
       "--keys", "--check"});
  d.output = r.out + r.err;
  d.check_ok = r.exit_code == 0 && d.output.find("order OK") != std::string::npos;
  std::size_t at = 0;
  bool keys = false;
  while (at < d.output.size()) {
    std::size_t nl = d.output.find('\n', at);
    if (nl == std::string::npos) nl = d.output.size();
    std::string line = d.output.substr(at, nl - at);
    at = nl + 1;
    if (line.rfind("key_size", 0) == 0) d.key_size = std::atoi(line.c_str() + 10);
    if (line.rfind("key_expr", 0) == 0 && line.size() > 13)
      d.key_expr = line.substr(12, line.size() - 13);  // key_expr   '...'
    if (line.rfind("check:", 0) == 0) { keys = true; continue; }
    std::size_t tab = line.rfind('\t');
    if (keys && tab != std::string::npos)
      d.entries.emplace_back(line.substr(0, tab),
                             static_cast<std::uint32_t>(std::atol(line.c_str() + tab + 1)));
  }
  return d;
}

// The same for a file held in a MemFileSystem.
inline ToolDump NtxDump(MemFileSystem& fs, const std::string& path) {
  ScopedTempDir dir;
  const std::string host = dir.File("x.ntx");
  std::ofstream(host, std::ios::binary) << fs.FileContents(path).value_or("");
  return NtxDumpHost(host);
}

// The record numbers of a dump, in key order.
inline std::vector<std::uint32_t> Recnos(const ToolDump& d) {
  std::vector<std::uint32_t> out;
  for (const auto& e : d.entries) out.push_back(e.second);
  return out;
}

}  // namespace xbase::wa_test
