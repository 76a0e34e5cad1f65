#include "data/scratch_table.h"

#include <cstdio>
#include <random>

#include "ui/error_report.h"

namespace pantrix {
namespace {

std::string CandidateName(std::mt19937& gen) {
  char name[16];
  std::snprintf(name, sizeof name, "PX%06X.DBF", static_cast<unsigned>(gen() & 0xFFFFFFu));
  return name;
}

}  // namespace

ScratchTable::ScratchTable(Session& s, std::string_view proc, std::string_view dir) : s_(s) {
  std::random_device seed;
  std::mt19937 gen(seed());
  // A name that exists (a user's file, a link, another copy's scratch
  // table) is passed over; a few hundred tries only fail when the
  // directory itself refuses new files, which is then reported.
  constexpr int kTries = 256;
  for (;;) {
    xbase::Status last;
    for (int i = 0; i < kTries; ++i) {
      std::string candidate = std::string(dir) + "\\" + CandidateName(gen);
      if (s.fs.Exists(candidate)) continue;
      auto file = s.fs.Open(candidate, xbase::OpenMode::kCreateExclusive);
      if (file.ok()) {
        path_ = std::move(candidate);
        return;
      }
      last = file.status();
      if (!s.fs.Exists(candidate)) break;  // not a name clash: report it
    }
    if (last.ok()) last = xbase::Status::IOError("no free scratch name in " + std::string(dir));
    ReportOpenFailure(s, proc, last, std::string(dir) + "\\PX??????.DBF");
  }
}

ScratchTable::~ScratchTable() { Erase(); }

void AppendStructureRecords(Session& s, std::string_view proc, std::span<const FieldSpec> fields) {
  for (const FieldSpec& f : fields) {
    Check(s, proc, s.db.AppendBlank());
    Check(s, proc, s.db.ReplaceStr("FIELD_NAME", f.name));
    Check(s, proc, s.db.ReplaceStr("FIELD_TYPE", std::string_view(&f.type, 1)));
    Check(s, proc, s.db.ReplaceNum("FIELD_LEN", f.len));
    if (f.dec != 0) Check(s, proc, s.db.ReplaceNum("FIELD_DEC", f.dec));
  }
}

void ScratchTable::Erase() {
  if (erased_) return;
  erased_ = true;
  (void)s_.fs.Remove(path_);
}

}  // namespace pantrix
