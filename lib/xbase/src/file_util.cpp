// Helpers over any FileSystem: path splitting that understands both the
// host's "/" and the DOS "\" forms, whole-file reads, and the scratch file
// plus rename that every whole-file rewrite goes through.
#include <cstdio>
#include <random>

#include "xbase/file_system.h"

namespace xbase {

std::string DirectoryOf(std::string_view path) {
  const std::size_t sep = path.find_last_of("/\\");
  if (sep == std::string_view::npos) {
    // "C:X.DBF" lies in drive C's current directory, "X.DBF" in ours.
    if (path.size() >= 2 && path[1] == ':') return std::string(path.substr(0, 2));
    return ".";
  }
  std::string dir(path.substr(0, sep));
  // Keep the separator of a root: "/" and "C:\".
  if (dir.empty() || (dir.size() == 2 && dir[1] == ':')) dir.push_back(path[sep]);
  return dir;
}

namespace {
char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool WildcardMatch(std::string_view p, std::string_view n) {
  // Iterative match with one backtrack point, the last '*' seen.
  std::size_t pi = 0, ni = 0, star = std::string_view::npos, mark = 0;
  while (ni < n.size()) {
    if (pi < p.size() && p[pi] == '*') {  // before the literal test: a name may hold '*'
      star = pi++;
      mark = ni;
    } else if (pi < p.size() && (p[pi] == '?' || Upper(p[pi]) == Upper(n[ni]))) {
      ++pi;
      ++ni;
    } else if (star != std::string_view::npos) {
      pi = star + 1;
      ni = ++mark;
    } else {
      return false;
    }
  }
  while (pi < p.size() && p[pi] == '*') ++pi;
  return pi == p.size();
}

std::string RandomScratchNamer::ScratchFor(const std::string& path) {
  const std::size_t sep = path.find_last_of("/\\:");
  const std::size_t name_at = sep == std::string::npos ? 0 : sep + 1;
  std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || dot < name_at) dot = path.size();
  static std::mt19937 gen{std::random_device{}()};
  for (;;) {
    char hex[16];
    std::snprintf(hex, sizeof hex, ".%08X", static_cast<unsigned>(gen()));
    std::string name = path.substr(0, dot) + hex + path.substr(dot);
    // Taken names are passed over; the exclusive create refuses one taken
    // meanwhile.
    if (!fs_.Exists(name)) return name;
  }
}

Status RenameAll(FileSystem& fs, const std::vector<FileMove>& moves) {
  std::vector<std::string> dirs;
  for (const FileMove& m : moves) {
    if (Status s = fs.Rename(m.from, m.to); !s.ok()) return s;
    std::string dir = DirectoryOf(m.to);
    bool seen = false;
    for (const std::string& d : dirs) seen = seen || d == dir;
    if (!seen) dirs.push_back(std::move(dir));
  }
  for (const std::string& dir : dirs) {
    if (Status s = fs.SyncDir(dir); !s.ok()) return s;
  }
  return Status::Ok();
}

Result<std::string> ReadWholeFile(FileSystem& fs, const std::string& path, std::uint64_t limit) {
  auto file = fs.Open(path, OpenMode::kRead);
  if (!file.ok()) return file.status();
  auto size = (*file)->Size();
  if (!size.ok()) return size.status();
  if (*size > limit) return Status::InvalidArgument(path + " is too large");
  std::string data;
  Status s = (*file)->ReadAt(0, static_cast<std::size_t>(*size), &data);
  if (!s.ok()) return s;
  return data;
}

Status CommitScratch(FileSystem& fs, File& scratch, const std::string& scratch_path,
                     const std::string& path) {
  Status s = scratch.Sync();
  if (s.ok()) s = fs.Rename(scratch_path, path);
  if (!s.ok()) {
    (void)fs.Remove(scratch_path);
    return s;
  }
  return fs.SyncDir(DirectoryOf(path));
}

Status WriteNewFile(FileSystem& fs, const std::string& path, std::string_view contents) {
  auto file = fs.Open(path, OpenMode::kCreateExclusive);
  if (!file.ok()) return file.status();
  Status s = (*file)->WriteAt(0, contents);
  if (s.ok()) s = (*file)->Sync();
  if (!s.ok()) {
    file->reset();
    (void)fs.Remove(path);
  }
  return s;
}

Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view contents) {
  const std::string scratch_path = RandomScratchNamer(fs).ScratchFor(path);
  auto file = fs.Open(scratch_path, OpenMode::kCreateExclusive);
  if (!file.ok()) return file.status();
  Status s = (*file)->WriteAt(0, contents);
  if (!s.ok()) {
    file->reset();
    (void)fs.Remove(scratch_path);
    return s;
  }
  return CommitScratch(fs, **file, scratch_path, path);
}

}  // namespace xbase
