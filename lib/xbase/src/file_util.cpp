// Helpers over any FileSystem: path splitting that understands both the
// host's "/" and the DOS "\" forms, whole-file reads, and the scratch file
// plus rename that every whole-file rewrite goes through.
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

std::string ScratchPathFor(std::string_view path) { return std::string(path) + ".tmp"; }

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

Status WriteFileAtomically(FileSystem& fs, const std::string& path, std::string_view contents) {
  const std::string scratch_path = ScratchPathFor(path);
  auto file = fs.Open(scratch_path, OpenMode::kCreate);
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
