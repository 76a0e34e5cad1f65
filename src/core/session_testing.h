// For tests of the system's procedures: a Session over a headless console,
// the DOS layer over a given file system (a MemFileSystem or the host's),
// and six work areas.  Header only; included by *_test.cpp files alone.
#pragma once
#include <string>
#include <utility>

#include "core/session.h"
#include "console_testing.h"
#include "xbase/dos_fs.h"
#include "xbase/work_area.h"

namespace pantrix::testing {

struct TestSession {
  // `base` must outlive this; `host_cwd` is the host directory that is the
  // DOS current directory (C:\ + its path).
  TestSession(xbase::FileSystem& base, std::string host_cwd)
      : dos(base, std::move(host_cwd)), db(dos), s{hc.console, dos, db, {}} {}
  TestSession(const TestSession&) = delete;
  TestSession& operator=(const TestSession&) = delete;

  console::HeadlessBackend& keys() { return hc.backend; }
  const console::Screen& screen() const { return hc.console.screen(); }

  console::HeadlessConsole hc;
  xbase::DosFileSystem dos;
  xbase::Workspace db;
  Session s;
};

}  // namespace pantrix::testing
