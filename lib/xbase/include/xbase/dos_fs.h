// DosFileSystem: the system's DOS paths on the host's single directory tree.
//
// The whole host tree is drive C: ("C:\" is "/"); other drive letters do not
// exist.  Paths are the system's directory values and file paths: "C:",
// "C:\UTIL\FOOD", "C:\UTIL\FOOD\AISLE.DBF", "AISLE.DBF" (relative to the
// current directory), "C:AISLE.DBF" (relative to drive C's current
// directory, which is the current directory), "\UTIL" (from the root);
// "/" is taken as a separator too, so host paths pass through unchanged.
//
// Every component is looked up without regard to case (a user's aisle.dbf
// or Aisle.Dbf is AISLE.DBF), an exact spelling winning over others; a name
// that does not exist keeps the spelling given, so files we create get the
// system's name.
//
// The current directory is this object's own (a host directory given at
// construction); nothing here changes the process's directory.  As a
// FileSystem it maps each path and passes the call on to `base`, so the
// table engine can be given DOS paths throughout.  Not thread-safe.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "xbase/file_system.h"

namespace xbase {

class DosFileSystem final : public FileSystem {
 public:
  static constexpr char kDrive = 'C';

  // `base` (which must outlive this) holds the host tree; `host_cwd` is the
  // absolute host directory that is the current directory.
  DosFileSystem(FileSystem& base, std::string host_cwd);
  // The process's current directory on the host (getcwd), or "/".
  static std::string HostCurrentDirectory();

  // The host path a DOS path names.  NotFound for a drive other than C:.
  Result<std::string> HostPath(std::string_view dos_path);
  const std::string& host_cwd() const { return host_cwd_; }

  // CURDRV(): the character code of the current drive's letter: 67.
  int CURDRV() const { return kDrive; }
  // CURDIR(): the current directory without drive and leading backslash,
  // components joined by backslashes ("" at the root): host "/home/ann/Food"
  // gives "home\ann\Food".
  std::string CURDIR() const;
  // ISDIR(path): true exactly when `path` could be made the current
  // directory: an existing directory, with or without the drive, absolute or
  // relative; "C:" (the current directory) and "C:\" (the root) are true; a
  // trailing backslash after a directory name, an empty text, a file and
  // any other drive are false.  Changes nothing.
  bool ISDIR(std::string_view path);
  // FILE(name): an existing file (not a directory); a '*' or '?' in the last
  // component matches any file of that directory (case ignored).
  bool FILE(std::string_view name);
  // ERASE name: removes the file.  NotFound when there is none.
  Status ERASE(std::string_view name);
  // Free bytes of the file system holding the directory `dos_dir` ("" or a
  // bare "C:" is the current directory), as DISKSPACE reports for a drive.
  Result<std::uint64_t> DiskSpace(std::string_view dos_dir);
  // The files (not directories) of `dos_dir` whose names match `mask`
  // ("*.dbt", "*.txt") without regard to case, as the host spells them,
  // sorted without regard to case.
  Result<std::vector<std::string>> ListMatching(std::string_view dos_dir, std::string_view mask);

  // FileSystem, on DOS paths.
  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override;
  Status Rename(const std::string& from, const std::string& to) override;
  Status Remove(const std::string& path) override;
  bool Exists(const std::string& path) override;
  bool IsDirectory(const std::string& path) override;
  Result<std::vector<std::string>> List(const std::string& dir) override;
  Status SyncDir(const std::string& dir) override;
  Result<std::uint64_t> FreeSpace(const std::string& path) override;
  // The host's answer for HostPath(path); Target::path is a host path.
  Result<Target> Follow(const std::string& path) override;

 private:
  // HostPath, or with resolve_case false the path exactly as spelled (".."
  // and "." applied, nothing looked up).
  Result<std::string> MapPath(std::string_view dos_path, bool resolve_case);
  // Free bytes of the file system holding `dos_path`, as the host answers
  // for HostPath(dos_path).
  Result<std::uint64_t> SpaceOf(std::string_view dos_path);

  FileSystem& base_;
  std::string host_cwd_;
};

}  // namespace xbase
