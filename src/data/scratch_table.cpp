#include "data/scratch_table.h"

#include <cctype>
#include <cstdio>
#include <random>
#include <vector>

#include "ui/error_report.h"

namespace pantrix {
namespace {

constexpr std::string_view kMarkerExtension = ".$$$";
constexpr std::size_t kStemSize = 8;  // PX and six hexadecimal digits

char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

bool StartsWithNoCase(std::string_view name, std::string_view head) {
  if (name.size() < head.size()) return false;
  for (std::size_t i = 0; i < head.size(); ++i) {
    if (Upper(name[i]) != Upper(head[i])) return false;
  }
  return true;
}

// PXnnnnnn.$$$, in any case.
bool IsMarkerName(std::string_view name) {
  if (name.size() != kStemSize + kMarkerExtension.size()) return false;
  if (!StartsWithNoCase(name, "PX")) return false;
  for (std::size_t i = 2; i < kStemSize; ++i) {
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return false;
  }
  return name.substr(kStemSize) == kMarkerExtension;
}

// A file of the stem: the stem itself or the stem and an extension.
bool IsOfStem(std::string_view name, std::string_view stem) {
  if (!StartsWithNoCase(name, stem)) return false;
  return name.size() == stem.size() || name[stem.size()] == '.';
}

std::string CandidateStem(std::mt19937& gen) {
  char name[16];
  std::snprintf(name, sizeof name, "PX%06X", static_cast<unsigned>(gen() & 0xFFFFFFu));
  return name;
}

// Removes the files of `stem` in `dir` (paths `prefix` + name), then its
// marker, which goes only when all the others are gone, so that no scratch
// file is ever left without the marker that shows it to be scratch.
void RemoveStem(xbase::FileSystem& fs, const std::string& dir, const std::string& prefix,
                const std::string& stem) {
  const std::string marker = stem + std::string(kMarkerExtension);
  auto names = fs.List(dir);
  if (!names.ok()) return;
  bool all_gone = true;
  for (const std::string& name : *names) {
    if (!IsOfStem(name, stem) || StartsWithNoCase(name, marker)) continue;
    if (!fs.Remove(prefix + name).ok()) all_gone = false;
  }
  if (all_gone) (void)fs.Remove(prefix + marker);
}

}  // namespace

ScratchTable::ScratchTable(Session& s, std::string_view proc, std::string_view target) : s_(s) {
  const std::size_t sep = target.find_last_of("\\/");
  std::string_view base = target;
  if (sep != std::string_view::npos) {
    prefix_ = std::string(target.substr(0, sep + 1));
    base = target.substr(sep + 1);
  } else if (target.size() >= 2 && target[1] == ':') {
    prefix_ = std::string(target.substr(0, 2));
    base = target.substr(2);
  }
  dir_ = xbase::DirectoryOf(target);
  base = base.substr(0, base.find('.'));

  std::random_device seed;
  std::mt19937 gen(seed());
  // A stem some file already begins with (a user's file, a link, another
  // copy's scratch files) is passed over; a few hundred tries only fail
  // when the directory itself refuses new files, which is then reported.
  constexpr int kTries = 256;
  for (;;) {
    xbase::Status last;
    auto listing = s.fs.List(dir_);
    const std::vector<std::string> names = listing.ok() ? *listing : std::vector<std::string>{};
    for (int i = 0; i < kTries; ++i) {
      const std::string stem = CandidateStem(gen);
      if (base.size() == stem.size() && StartsWithNoCase(base, stem)) continue;
      bool taken = false;
      for (const std::string& name : names) taken = taken || IsOfStem(name, stem);
      if (taken) continue;
      const std::string marker = prefix_ + stem + std::string(kMarkerExtension);
      auto file = s.fs.Open(marker, xbase::OpenMode::kCreateExclusive);
      if (!file.ok()) {
        last = file.status();
        if (!s.fs.Exists(marker)) break;  // not a name clash: report it
        continue;
      }
      // Locked: a starting copy took the fresh marker for a left-over one
      // and removes it.  Gone after the lock: it did so already.
      const xbase::Status locked = (*file)->Lock(true);
      if (!locked.ok()) {
        if (!locked.IsLocked()) {
          file->reset();
          (void)s.fs.Remove(marker);
        }
        continue;
      }
      if (!s.fs.Exists(marker)) continue;
      stem_ = stem;
      path_ = prefix_ + stem + ".DBF";
      marker_ = std::move(*file);
      return;
    }
    if (last.ok()) last = xbase::Status::IOError("no free scratch name in " + dir_);
    ReportOpenFailure(s, proc, last, prefix_ + "PX??????" + std::string(kMarkerExtension));
  }
}

ScratchTable::~ScratchTable() { Erase(); }

std::string ScratchTable::With(std::string_view extension) const {
  return prefix_ + stem_ + std::string(extension);
}

void ScratchTable::Erase() {
  if (erased_) return;
  erased_ = true;
  // Removed while still held, so no starting copy can take it meanwhile.
  RemoveStem(s_.fs, dir_, prefix_, stem_);
  marker_.reset();
}

void PutInPlace(Session& s, std::string_view proc, const std::string& from, const std::string& to) {
  {
    auto file = RetryOpen(s, proc, from, [&] { return s.fs.Open(from, xbase::OpenMode::kReadWrite); });
    Check(s, proc, (*file)->Sync());
  }
  RetryOpen(s, proc, to, [&] { return s.fs.Rename(from, to); });
  Check(s, proc, s.fs.SyncDir(xbase::DirectoryOf(to)));
}

void RemoveLeftScratch(Session& s, const std::string& dir) {
  auto names = s.fs.List(dir);
  if (!names.ok()) return;
  const std::string prefix = dir + "\\";
  for (const std::string& name : *names) {
    if (!IsMarkerName(name)) continue;
    auto marker = s.fs.Open(prefix + name, xbase::OpenMode::kReadWrite);
    if (!marker.ok()) continue;
    // Held: the stem belongs to a copy that is running now.
    if (!(*marker)->Lock(true).ok()) continue;
    RemoveStem(s.fs, dir, prefix, name.substr(0, kStemSize));
  }
}

void AppendStructureRecords(Session& s, std::string_view proc, std::span<const FieldSpec> fields) {
  for (const FieldSpec& f : fields) {
    Check(s, proc, s.db.AppendBlank());
    Check(s, proc, s.db.ReplaceStr("FIELD_NAME", f.name));
    Check(s, proc, s.db.ReplaceStr("FIELD_TYPE", std::string_view(&f.type, 1)));
    Check(s, proc, s.db.ReplaceNum("FIELD_LEN", f.len));
    if (f.dec != 0) Check(s, proc, s.db.ReplaceNum("FIELD_DEC", f.dec));
  }
}

}  // namespace pantrix
