#include "data/scratch_table.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <optional>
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
// an end line, so a list cut short by a crash is no list at all.  A list of
// CommitWith starts with a line naming the other marker: "lead<TAB>path" in
// the marker whose list decides, "follow<TAB>path" in the other one.
constexpr std::string_view kListEnd = "end\n";
constexpr std::string_view kLeadLine = "lead";
constexpr std::string_view kFollowLine = "follow";

std::string NameOf(std::string_view path) {
  const std::size_t sep = path.find_last_of("\\/:");
  return std::string(sep == std::string_view::npos ? path : path.substr(sep + 1));
}

bool SamePath(std::string_view a, std::string_view b) { return a.size() == b.size() && StartsWithNoCase(a, b); }

struct List {
  enum class Kind { kNone, kPlain, kLead, kFollow };
  Kind kind = Kind::kNone;
  std::string partner;  // the other marker's path (kLead, kFollow)
  std::vector<std::pair<std::string, std::string>> moves;
};

// The list in `text`; kNone for anything that is not a whole list.
List ParseList(const std::string& text) {
  List list;
  if (!text.ends_with(kListEnd)) return {};
  std::size_t pos = 0;
  const std::size_t end = text.size() - kListEnd.size();
  while (pos < end) {
    const std::size_t nl = text.find('\n', pos);
    const std::size_t tab = text.find('\t', pos);
    if (nl == std::string::npos || nl > end || tab == std::string::npos || tab > nl) return {};
    std::string from = text.substr(pos, tab - pos), to = text.substr(tab + 1, nl - tab - 1);
    if (pos == 0 && (from == kLeadLine || from == kFollowLine)) {
      list.kind = from == kLeadLine ? List::Kind::kLead : List::Kind::kFollow;
      list.partner = std::move(to);
    } else {
      list.moves.emplace_back(std::move(from), std::move(to));
    }
    pos = nl + 1;
  }
  if (list.kind == List::Kind::kNone) list.kind = List::Kind::kPlain;
  return list;
}

// A name a list may hold: a file of this directory, nothing above or below.
bool IsPlainName(std::string_view name) {
  return !name.empty() && name != "." && name != ".." &&
         name.find_first_of("\\/:") == std::string_view::npos;
}

// A marker found on disk and held by this run.
struct Marker {
  std::unique_ptr<xbase::File> file;
  std::string path, dir, prefix, stem;
  List list;
};

// Opens and locks the marker at the DOS path `path` and reads its list;
// nullopt when there is none of that name (or the name is no marker's),
// and also when another running copy holds it (*held is then true).
std::optional<Marker> Take(xbase::FileSystem& fs, const std::string& path, bool* held) {
  *held = false;
  const std::size_t sep = path.find_last_of("\\/:");
  const std::string name = sep == std::string::npos ? path : path.substr(sep + 1);
  if (!IsMarkerName(name)) return std::nullopt;
  auto file = fs.Open(path, xbase::OpenMode::kReadWriteOwn);
  if (!file.ok()) return std::nullopt;
  // Held: the stem belongs to a copy that is running now.
  if (!(*file)->Lock(true).ok()) {
    *held = true;
    return std::nullopt;
  }
  Marker m;
  m.path = path;
  m.prefix = path.substr(0, path.size() - name.size());
  m.dir = xbase::DirectoryOf(path);
  m.stem = name.substr(0, kStemSize);
  auto size = (*file)->Size();
  std::string text;
  if (size.ok() && *size <= 4096 && (*file)->ReadAt(0, static_cast<std::size_t>(*size), &text).ok())
    m.list = ParseList(text);
  m.file = std::move(*file);
  return m;
}

// A Commit only ever moves between files of its own stem and other names
// of the same directory; a list saying anything else (a damaged or foreign
// marker) is not followed at all, so no file outside the stem is ever
// renamed over another.
bool Followable(const Marker& m) {
  for (const auto& [from, to] : m.list.moves) {
    if (!IsPlainName(from) || !IsPlainName(to) || IsOfStem(from, m.stem) == IsOfStem(to, m.stem)) return false;
  }
  return true;
}

// Finishes the renames of a marker's list whose source is still there, in
// order.
void FinishMoves(xbase::FileSystem& fs, const Marker& m) {
  for (const auto& [from, to] : m.list.moves) {
    if (fs.Exists(m.prefix + from)) (void)fs.Rename(m.prefix + from, m.prefix + to);
  }
  (void)fs.SyncDir(m.dir);
}

// The lead of a CommitWith whose list is whole: its renames, then those of
// the other marker when that one follows it.  True when the other's were
// finished (its stem may go).
bool FinishLead(xbase::FileSystem& fs, const Marker& lead, const Marker* other) {
  if (!Followable(lead)) return false;
  FinishMoves(fs, lead);
  if (other == nullptr || other->list.kind != List::Kind::kFollow || !SamePath(other->list.partner, lead.path) ||
      !Followable(*other))
    return false;
  FinishMoves(fs, *other);
  return true;
}

// What a start does with a marker nobody else holds: finishes a whole
// list (a CommitWith's only when its lead decided), then clears the stem.
void Settle(xbase::FileSystem& fs, Marker& m) {
  bool held = false;
  switch (m.list.kind) {
    case List::Kind::kNone:
      break;
    case List::Kind::kPlain:
      if (Followable(m)) FinishMoves(fs, m);
      break;
    case List::Kind::kLead: {
      std::optional<Marker> other = Take(fs, m.list.partner, &held);
      if (FinishLead(fs, m, other ? &*other : nullptr)) RemoveStem(fs, other->dir, other->prefix, other->stem);
      break;
    }
    case List::Kind::kFollow: {
      std::optional<Marker> lead = Take(fs, m.list.partner, &held);
      if (held) return;  // the copy that leads it is running
      // Without a lead that names it back the commit never decided.
      if (lead && lead->list.kind == List::Kind::kLead && SamePath(lead->list.partner, m.path)) {
        (void)FinishLead(fs, *lead, &m);
        RemoveStem(fs, lead->dir, lead->prefix, lead->stem);
      }
      break;
    }
  }
  RemoveStem(fs, m.dir, m.prefix, m.stem);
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

std::string ScratchTable::MarkerPath() const { return prefix_ + stem_ + std::string(kMarkerExtension); }

void ScratchTable::WriteList(std::string_view proc, const std::vector<Move>& moves, const std::string& head) {
  std::string list = head.empty() ? "" : head + "\n";
  for (const Move& m : moves) {
    auto file = RetryOpen(s_, proc, m.from, [&] { return s_.fs.Open(m.from, xbase::OpenMode::kReadWriteOwn); });
    Check(s_, proc, (*file)->Sync());
    list += NameOf(m.from) + "\t" + NameOf(m.to) + "\n";
  }
  list += kListEnd;
  // The scratch files' names are on disk before the list can name them.
  Check(s_, proc, s_.fs.SyncDir(dir_));
  Check(s_, proc, marker_->WriteAt(0, list));
  Check(s_, proc, marker_->Sync());
}

void ScratchTable::Rename(std::string_view proc, const std::vector<Move>& moves) {
  for (const Move& m : moves) {
    RetryOpen(s_, proc, m.to, [&] { return s_.fs.Rename(m.from, m.to); });
  }
}

void ScratchTable::DropList(const std::vector<Move>& moves) {
  // Only a list that takes a file in could do harm again (a new file of
  // that name); one of renames from the stem has nothing left to move.
  for (const Move& m : moves) {
    if (IsOfStem(NameOf(m.to), stem_)) {
      (void)marker_->Truncate(0);
      return;
    }
  }
}

void ScratchTable::Commit(std::string_view proc, const std::vector<Move>& moves) {
  WriteList(proc, moves, "");
  renames_pending_ = true;
  Rename(proc, moves);
  renames_pending_ = false;
  Check(s_, proc, s_.fs.SyncDir(dir_));
  DropList(moves);
}

void ScratchTable::CommitWith(std::string_view proc, const std::vector<Move>& moves, ScratchTable& other,
                              const std::vector<Move>& other_moves) {
  other.WriteList(proc, other_moves, std::string(kFollowLine) + "\t" + MarkerPath());
  WriteList(proc, moves, std::string(kLeadLine) + "\t" + other.MarkerPath());
  renames_pending_ = other.renames_pending_ = true;
  Rename(proc, moves);
  other.Rename(proc, other_moves);
  renames_pending_ = other.renames_pending_ = false;
  Check(s_, proc, s_.fs.SyncDir(dir_));
  if (!SamePath(other.dir_, dir_)) Check(s_, proc, s_.fs.SyncDir(other.dir_));
  other.DropList(other_moves);
  DropList(moves);
}

xbase::Status ScratchTable::CopyIn(const std::string& from, const std::string& to) {
  auto source = s_.fs.Open(from, xbase::OpenMode::kRead);
  if (!source.ok()) return source.status();
  auto copy = s_.fs.Open(to, xbase::OpenMode::kCreateExclusive);
  if (!copy.ok()) return copy.status();
  // Pieces of up to 4 MiB, none larger than the file: a small table is
  // read into a buffer of its own size, not one of 4 MiB filled first.
  constexpr std::size_t kPiece = std::size_t{4} << 20;
  auto size = (*source)->Size();
  if (!size.ok()) return size.status();
  std::string piece;
  for (std::uint64_t at = 0;; at += piece.size()) {
    // At the size one byte is asked for, which finds the end; a file that
    // grew since is then read on in whole pieces.
    const std::uint64_t left = at < *size ? *size - at : at == *size ? 1 : kPiece;
    const std::size_t want = static_cast<std::size_t>(std::min<std::uint64_t>(kPiece, left));
    xbase::Status st = (*source)->ReadAt(at, want, &piece);
    if (!st.ok()) return st;
    if (piece.empty()) return xbase::Status::Ok();
    st = (*copy)->WriteAt(at, piece);
    if (!st.ok()) return st;
    if (piece.size() < want) return xbase::Status::Ok();
  }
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
    auto file = RetryOpen(s, proc, from, [&] { return s.fs.Open(from, xbase::OpenMode::kReadWriteOwn); });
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
    bool held = false;
    std::optional<Marker> marker = Take(s.fs, prefix + name, &held);
    if (marker) Settle(s.fs, *marker);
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
