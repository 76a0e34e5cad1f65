// The DOS path mapping: drive C: is the host's root, components are matched
// without regard to case.
#include "xbase/dos_fs.h"

#include <unistd.h>

#include <algorithm>

namespace xbase {
namespace {

char Upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }
bool IsSep(char c) { return c == '\\' || c == '/'; }

bool SameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (Upper(a[i]) != Upper(b[i])) return false;
  return true;
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string p = dir;
  if (p.empty() || p.back() != '/') p.push_back('/');
  p.append(name);
  return p;
}

std::string HostParent(const std::string& p) {
  const std::size_t slash = p.rfind('/');
  return slash == 0 || slash == std::string::npos ? "/" : p.substr(0, slash);
}

// Splits "C:\A\B" into its drive letter (0 when none) and the rest.
char SplitDrive(std::string_view path, std::string_view* rest) {
  if (path.size() >= 2 && path[1] == ':') {
    *rest = path.substr(2);
    return Upper(path[0]);
  }
  *rest = path;
  return 0;
}

bool HasWildcard(std::string_view s) { return s.find_first_of("*?") != std::string_view::npos; }

}  // namespace

DosFileSystem::DosFileSystem(FileSystem& base, std::string host_cwd)
    : base_(base), host_cwd_(std::move(host_cwd)) {
  if (host_cwd_.empty() || host_cwd_[0] != '/') host_cwd_ = "/" + host_cwd_;
  while (host_cwd_.size() > 1 && host_cwd_.back() == '/') host_cwd_.pop_back();
}

std::string DosFileSystem::HostCurrentDirectory() {
  std::string buf(4096, '\0');
  if (::getcwd(buf.data(), buf.size()) == nullptr) return "/";
  buf.resize(buf.find('\0'));
  return buf;
}

// A path that exists as spelled is its own host path (see SpaceOf for why):
// one question to the host instead of one per component.
Result<std::string> DosFileSystem::HostPath(std::string_view dos_path) {
  auto spelled = MapPath(dos_path, /*resolve_case=*/false);
  if (!spelled.ok() || base_.Exists(*spelled)) return spelled;
  return MapPath(dos_path, /*resolve_case=*/true);
}

Result<std::string> DosFileSystem::MapPath(std::string_view dos_path, bool resolve_case) {
  std::string_view rest;
  const char drive = SplitDrive(dos_path, &rest);
  if (drive != 0 && drive != kDrive)
    return Status::NotFound(std::string(dos_path) + ": drive " + std::string(1, drive) +
                            ": does not exist");
  std::string host = !rest.empty() && IsSep(rest[0]) ? "/" : host_cwd_;
  bool resolving = resolve_case;  // false once a component does not exist
  std::size_t i = 0;
  while (i < rest.size()) {
    while (i < rest.size() && IsSep(rest[i])) ++i;
    std::size_t j = i;
    while (j < rest.size() && !IsSep(rest[j])) ++j;
    const std::string_view part = rest.substr(i, j - i);
    i = j;
    if (part.empty() || part == ".") continue;
    if (part == "..") {
      host = HostParent(host);
      continue;
    }
    std::string exact = Join(host, part);
    if (resolving && !base_.Exists(exact)) {
      std::string found;
      auto names = base_.List(host);
      if (names.ok()) {
        std::sort(names->begin(), names->end());
        for (const std::string& n : *names)
          if (SameIgnoringCase(n, part)) {
            found = n;
            break;
          }
      }
      if (found.empty())
        resolving = false;
      else
        exact = Join(host, found);
    }
    host = std::move(exact);
  }
  return host;
}

std::string DosFileSystem::CURDIR() const {
  std::string out = host_cwd_.substr(1);
  std::replace(out.begin(), out.end(), '/', '\\');
  return out;
}

bool DosFileSystem::ISDIR(std::string_view path) {
  std::string_view rest;
  const char drive = SplitDrive(path, &rest);
  if (path.empty() || (drive != 0 && drive != kDrive)) return false;
  // DOS refuses a directory name with a backslash after it; the root's own
  // backslash is the only one allowed at the end.
  if (rest.size() > 1 && IsSep(rest.back())) return false;
  auto host = HostPath(path);
  return host.ok() && base_.IsDirectory(*host);
}

bool DosFileSystem::FILE(std::string_view name) {
  const std::size_t sep = name.find_last_of("\\/:");
  const std::string_view last = sep == std::string_view::npos ? name : name.substr(sep + 1);
  if (HasWildcard(last)) {
    std::string dir(name.substr(0, sep == std::string_view::npos ? 0 : sep + 1));
    if (dir.size() > 1 && IsSep(dir.back()) && dir[dir.size() - 2] != ':') dir.pop_back();
    auto found = ListMatching(dir, last);
    return found.ok() && !found->empty();
  }
  auto host = HostPath(name);
  return host.ok() && base_.Exists(*host) && !base_.IsDirectory(*host);
}

Status DosFileSystem::ERASE(std::string_view name) { return Remove(std::string(name)); }

Result<std::uint64_t> DosFileSystem::DiskSpace(std::string_view dos_dir) { return SpaceOf(dos_dir); }

// The path as spelled is tried first.  HostPath keeps a component's spelling
// whenever that name exists as spelled under the path resolved so far, and
// both take ".." off the path built so far without asking the host; so when
// the spelled path exists, every component on it exists as spelled and
// HostPath gives this very path.  Only a path that does not exist as spelled
// (another case, a missing directory) pays for the lookup component by
// component, and then gets the lookup's answer.
Result<std::uint64_t> DosFileSystem::SpaceOf(std::string_view dos_path) {
  auto spelled = MapPath(dos_path, /*resolve_case=*/false);
  if (!spelled.ok()) return spelled.status();
  auto free = base_.FreeSpace(*spelled);
  if (free.ok()) return free;
  // Not there as spelled: straight to the lookup (HostPath would ask again).
  auto host = MapPath(dos_path, /*resolve_case=*/true);
  if (!host.ok()) return host.status();
  if (*host == *spelled) return free;
  return base_.FreeSpace(*host);
}

Result<std::vector<std::string>> DosFileSystem::ListMatching(std::string_view dos_dir,
                                                             std::string_view mask) {
  auto host = HostPath(dos_dir);
  if (!host.ok()) return host.status();
  auto names = base_.List(*host);
  if (!names.ok()) return names.status();
  std::vector<std::string> out;
  for (std::string& n : *names)
    if (WildcardMatch(mask, n) && !base_.IsDirectory(Join(*host, n))) out.push_back(std::move(n));
  std::sort(out.begin(), out.end(), [](const std::string& a, const std::string& b) {
    const std::size_t n = std::min(a.size(), b.size());
    for (std::size_t i = 0; i < n; ++i)
      if (Upper(a[i]) != Upper(b[i])) return Upper(a[i]) < Upper(b[i]);
    return a.size() != b.size() ? a.size() < b.size() : a < b;
  });
  return out;
}

Result<std::unique_ptr<File>> DosFileSystem::Open(const std::string& path, OpenMode mode) {
  auto host = HostPath(path);
  if (!host.ok()) return host.status();
  return base_.Open(*host, mode);
}

Status DosFileSystem::Rename(const std::string& from, const std::string& to) {
  auto f = HostPath(from);
  if (!f.ok()) return f.status();
  auto t = HostPath(to);
  if (!t.ok()) return t.status();
  return base_.Rename(*f, *t);
}

Status DosFileSystem::Remove(const std::string& path) {
  auto host = HostPath(path);
  if (!host.ok()) return host.status();
  return base_.Remove(*host);
}

bool DosFileSystem::Exists(const std::string& path) {
  auto host = HostPath(path);
  return host.ok() && base_.Exists(*host);
}

bool DosFileSystem::IsDirectory(const std::string& path) {
  auto host = HostPath(path);
  return host.ok() && base_.IsDirectory(*host);
}

Result<std::vector<std::string>> DosFileSystem::List(const std::string& dir) {
  auto host = HostPath(dir);
  if (!host.ok()) return host.status();
  return base_.List(*host);
}

Status DosFileSystem::SyncDir(const std::string& dir) {
  auto host = HostPath(dir);
  if (!host.ok()) return host.status();
  return base_.SyncDir(*host);
}

Result<std::uint64_t> DosFileSystem::FreeSpace(const std::string& path) { return SpaceOf(path); }

Result<FileSystem::Target> DosFileSystem::Follow(const std::string& path) {
  auto host = HostPath(path);
  if (!host.ok()) return host.status();
  return base_.Follow(*host);
}

}  // namespace xbase
