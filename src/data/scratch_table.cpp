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

// The list of a Commit in its marker: "from<TAB>to" lines of names, then
// an end line, so a list cut short by a crash is no list at all.
constexpr std::string_view kListEnd = "end\n";

std::string NameOf(std::string_view path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

// The renames of a whole list in `text`; none for anything else.
std::vector<std::pair<std::string, std::string>> ParseList(const std::string& text) {
  std::vector<std::pair<std::string, std::string>> moves;
  if (!text.ends_with(kListEnd)) return {};
  std::size_t pos = 0;
  const std::size_t end = text.size() - kListEnd.size();
  while (pos < end) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t tab = text.find('\t', pos);
    if (nl == std::string::npos || nl > end || tab == std::string::npos || tab > nl) return {};
    moves.emplace_back(text.substr(pos, tab - pos), text.substr(tab + 1, nl - tab - 1));
    pos = nl + 1;
  }
  return moves;
}

// A name a list may hold: a file of this directory, nothing above or below.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

// Finishes the renames of a marker's list whose scratch file is still
// there, in order.  A Commit only ever moves files of its own stem to
// other names of the same directory; a list saying anything else (a
// damaged or foreign marker) is not followed at all, so no file outside
// the stem is ever renamed over another.
void FinishList(xbase::FileSystem& fs, xbase::File& marker, const std::string& dir,
                const std::string& prefix, std::string_view stem) {
  auto size = marker.Size();
  std::string text;
  if (!size.ok() || *size > 4096 || !marker.ReadAt(0, static_cast<std::size_t>(*size), &text).ok())
    return;
  const auto moves = ParseList(text);
  for (const auto& [from, to] : moves) {
    if (!IsPlainName(from) || !IsPlainName(to) || !IsOfStem(from, stem) || IsOfStem(to, stem)) return;
  }
  for (const auto& [from, to] : moves) {
    if (fs.Exists(prefix + from)) (void)fs.Rename(prefix + from, prefix + to);
  }
  (void)fs.SyncDir(dir);
}

}  // namespace

ScratchTable::ScratchTable(Session& s, std::string_view target) : s_(s) {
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
  base_ = std::string(base.substr(0, base.find('.')));
  erased_ = true;  // nothing of a stem to remove until Reserve gives one
}

ScratchTable::ScratchTable(Session& s, std::string_view proc, std::string_view target)
    : ScratchTable(s, target) {
  for (;;) {
    const xbase::Status reserved = Reserve();
    if (reserved.ok()) return;
    ReportOpenFailure(s, proc, reserved, prefix_ + "PX??????" + std::string(kMarkerExtension));
  }
}

std::unique_ptr<ScratchTable> ScratchTable::TryReserve(Session& s, std::string_view target,
                                                       xbase::Status* failure) {
  std::unique_ptr<ScratchTable> table(new ScratchTable(s, target));
  *failure = table->Reserve();
  if (!failure->ok()) return nullptr;
  return table;
}

xbase::Status ScratchTable::Reserve() {
  std::random_device seed;
  std::mt19937 gen(seed());
  // A stem some file already begins with (a user's file, a link, another
  // copy's scratch files) is passed over; a few hundred tries only fail
  // when the directory itself refuses new files, which is then reported.
  constexpr int kTries = 256;
  xbase::Status last;
  auto listing = s_.fs.List(dir_);
  const std::vector<std::string> names = listing.ok() ? *listing : std::vector<std::string>{};
  for (int i = 0; i < kTries; ++i) {
    const std::string stem = CandidateStem(gen);
    if (base_.size() == stem.size() && StartsWithNoCase(base_, stem)) continue;
    bool taken = false;
    for (const std::string& name : names) taken = taken || IsOfStem(name, stem);
    if (taken) continue;
    const std::string marker = prefix_ + stem + std::string(kMarkerExtension);
    auto file = s_.fs.Open(marker, xbase::OpenMode::kCreateExclusive);
    if (!file.ok()) {
      last = file.status();
      if (!s_.fs.Exists(marker)) break;  // not a name clash: report it
      continue;
    }
    // Locked: a starting copy took the fresh marker for a left-over one
    // and removes it.  Gone after the lock: it did so already.
    const xbase::Status locked = (*file)->Lock(true);
    if (!locked.ok()) {
      if (!locked.IsLocked()) {
        file->reset();
        (void)s_.fs.Remove(marker);
      }
      continue;
    }
    if (!s_.fs.Exists(marker)) continue;
    stem_ = stem;
    path_ = prefix_ + stem + ".DBF";
    marker_ = std::move(*file);
    erased_ = false;
    return xbase::Status::Ok();
  }
  if (last.ok()) last = xbase::Status::IOError("no free scratch name in " + dir_);
  return last;
}

ScratchTable::~ScratchTable() {
  if (renames_pending_) {
    // Left among the renames of a Commit (the program is ending after a
    // refused Retry): the marker's list stays for the next start to finish,
    // so the files already renamed never stay without the rest.
    marker_.reset();
    erased_ = true;
    return;
  }
  Erase();
}

std::string ScratchTable::With(std::string_view extension) const {
  return prefix_ + stem_ + std::string(extension);
}

std::string ScratchTable::ScratchFor(const std::string& path) {
  return prefix_ + stem_ + "." + NameOf(path);
}

void ScratchTable::Commit(std::string_view proc, const std::vector<Move>& moves) {
  std::string list;
  for (const Move& m : moves) {
    auto file = RetryOpen(s_, proc, m.from, [&] { return s_.fs.Open(m.from, xbase::OpenMode::kReadWrite); });
    Check(s_, proc, (*file)->Sync());
    list += NameOf(m.from) + "\t" + NameOf(m.to) + "\n";
  }
  list += kListEnd;
  Check(s_, proc, marker_->WriteAt(0, list));
  Check(s_, proc, marker_->Sync());
  Check(s_, proc, s_.fs.SyncDir(dir_));
  renames_pending_ = true;
  for (const Move& m : moves) {
    RetryOpen(s_, proc, m.to, [&] { return s_.fs.Rename(m.from, m.to); });
  }
  renames_pending_ = false;
  Check(s_, proc, s_.fs.SyncDir(dir_));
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
    const std::string stem = name.substr(0, kStemSize);
    FinishList(s.fs, **marker, dir, prefix, stem);
    RemoveStem(s.fs, dir, prefix, stem);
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
