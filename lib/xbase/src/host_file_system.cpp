// HostFileSystem: POSIX files.  Reads and writes are pread/pwrite straight to
// the kernel (no user-space buffer), so a write has reached the operating
// system when WriteAt returns; Sync is fsync.  Locks are open-file-description
// locks (F_OFD_SETLK): they belong to the open file, not the process, so two
// opens of one table conflict even inside one program, and closing another
// descriptor of the same file does not drop them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "xbase/file_system.h"

namespace xbase {
namespace {

// ENOENT and ENOTDIR both become NotFound, so a missing parent directory, or a plain file used as
// one, reads like a missing file. Other errors become IOError and keep the errno value.
Status PosixError(const std::string& context, int err) {
  if (err == ENOENT || err == ENOTDIR) return Status::NotFound(context + ": " + std::strerror(err));
  return Status::IOError(context + ": " + std::strerror(err), err);
}

// Owns the descriptor: copying is deleted so that it is closed once, and that close also ends the
// lock taken through Lock.
class PosixFile final : public File {
 public:
  PosixFile(std::string path, int fd) : path_(std::move(path)), fd_(fd) {}
  ~PosixFile() override { ::close(fd_); }
  PosixFile(const PosixFile&) = delete;
  PosixFile& operator=(const PosixFile&) = delete;

  // Reaching the end of the file is not an error: the result is Ok with `out` cut to what was
  // there, so a caller that needs all `n` bytes must check its size. In a 5-byte file, ReadAt(3,
  // 100) gives 2 bytes.
  Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
    out->resize(n);
    std::size_t done = 0;
    while (done < n) {
      const ssize_t r = ::pread(fd_, out->data() + done, n - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        out->clear();
        return PosixError(path_, errno);
      }
      if (r == 0) break;
      done += static_cast<std::size_t>(r);
    }
    out->resize(done);
    return Status::Ok();
  }

  // A failure part way leaves the bytes already written in the file. Writing past the end extends
  // it, and the gap reads as zeros: one byte at offset 20 of an 11-byte file makes it 21 long.
  Status WriteAt(std::uint64_t offset, std::string_view data) override {
    std::size_t done = 0;
    while (done < data.size()) {
      const ssize_t r =
          ::pwrite(fd_, data.data() + done, data.size() - done, static_cast<off_t>(offset + done));
      if (r < 0) {
        if (errno == EINTR) continue;
        return PosixError(path_, errno);
      }
      done += static_cast<std::size_t>(r);
    }
    return Status::Ok();
  }

  Status Truncate(std::uint64_t size) override {
    if (::ftruncate(fd_, static_cast<off_t>(size)) != 0) return PosixError(path_, errno);
    return Status::Ok();
  }

  Status Sync() override {
    if (::fsync(fd_) != 0) return PosixError(path_, errno);
    return Status::Ok();
  }

  // Offset 0 with length 0 means the whole file. This only starts the writing of dirty pages and
  // promises no durability, so Sync is still needed and the result can be dropped.
  void StartWriteBack() override { (void)::sync_file_range(fd_, 0, 0, SYNC_FILE_RANGE_WRITE); }

  Result<std::uint64_t> Size() override {
    struct stat st;
    if (::fstat(fd_, &st) != 0) return PosixError(path_, errno);
    return static_cast<std::uint64_t>(st.st_size);
  }

  // Never waits: a conflicting lock gives Locked at once. An exclusive lock needs a descriptor
  // open for writing, so on a kRead file it fails with an IOError instead.
  Status Lock(bool exclusive) override {
    struct flock fl;
    // The kernel rejects an OFD lock request whose l_pid is not zero, so the structure must be
    // cleared first.
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = exclusive ? F_WRLCK : F_RDLCK;
    fl.l_whence = SEEK_SET;
    fl.l_start = 0;
    fl.l_len = 0;  // the whole file, however it grows
    if (::fcntl(fd_, F_OFD_SETLK, &fl) != 0) {
      if (errno == EAGAIN || errno == EACCES) return Status::Locked(path_ + " is in use");
      return PosixError(path_, errno);
    }
    return Status::Ok();
  }

 private:
  std::string path_;
  int fd_;
};

class PosixFileSystem final : public FileSystem {
 public:
  Result<std::unique_ptr<File>> Open(const std::string& path, OpenMode mode) override {
    // Without O_CLOEXEC a program started by exec would inherit the descriptor and keep its lock
    // alive after this process closed the file.
    int flags = O_CLOEXEC;
    switch (mode) {
      case OpenMode::kRead:
        flags |= O_RDONLY;
        break;
      case OpenMode::kReadWrite:
        flags |= O_RDWR;
        break;
      case OpenMode::kReadWriteOwn:
        // O_NOFOLLOW refuses a link only as the last name of the path; linked directories before
        // it are still followed.
        flags |= O_RDWR | O_NOFOLLOW;
        break;
      case OpenMode::kCreate:
        // An existing file is emptied by the open itself, before the caller has any chance to lock
        // it.
        flags |= O_RDWR | O_CREAT | O_TRUNC;
        break;
      case OpenMode::kCreateExclusive:
        flags |= O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW;
        break;
    }
    int fd;
    do {
      fd = ::open(path.c_str(), flags, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return PosixError(path, errno);
    struct stat st;
    // A directory can be opened read-only, so that case is caught here. The writing modes already
    // fail in open.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
      ::close(fd);
      return Status::InvalidArgument(path + " is a directory");
    }
    return std::unique_ptr<File>(std::make_unique<PosixFile>(path, fd));
  }

  // An existing `to` is replaced in one step. The new name is sure to survive a crash only after
  // SyncDir on its directory.
  Status Rename(const std::string& from, const std::string& to) override {
    if (::rename(from.c_str(), to.c_str()) != 0) return PosixError(from + " -> " + to, errno);
    return Status::Ok();
  }

  Status Remove(const std::string& path) override {
    if (::unlink(path.c_str()) != 0) return PosixError(path, errno);
    return Status::Ok();
  }

  // stat follows links, so a dangling link counts as absent, as does a path that cannot be
  // examined.
  bool Exists(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
  }

  bool IsDirectory(const std::string& path) override {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
  }

  Result<std::vector<std::string>> List(const std::string& dir) override {
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) return PosixError(dir, errno);
    std::vector<std::string> names;
    while (const dirent* e = ::readdir(d)) {
      if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
      names.emplace_back(e->d_name);
    }
    ::closedir(d);
    return names;
  }

  Status SyncDir(const std::string& dir) override {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return PosixError(dir, errno);
    const int r = ::fsync(fd);
    // Saved before close, which may overwrite errno.
    const int err = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; the rename is then as
    // durable as they make it.
    if (r != 0 && err != EINVAL && err != EROFS) return PosixError(dir, err);
    return Status::Ok();
  }

  Result<std::uint64_t> FreeSpace(const std::string& path) override {
    struct statvfs sv;
    if (::statvfs(path.c_str(), &sv) != 0) return PosixError(path, errno);
    // f_bavail counts the blocks open to unprivileged users, in units of f_frsize; the cast makes
    // the product 64 bits wide.
    return static_cast<std::uint64_t>(sv.f_bavail) * sv.f_frsize;
  }

  // lstat along the chain of links (as the kernel follows them, at most
  // 40), readlink for each; the last name's directory through realpath.
  Result<Target> Follow(const std::string& path) override {
    constexpr int kMaxLinks = 40;
    Target t;
    struct stat st;
    std::string at = path;
    for (int links = 0;; ++links) {
      if (::lstat(at.c_str(), &st) != 0) {
        if (errno != ENOENT && errno != ENOTDIR) return PosixError(at, errno);
        break;  // nothing there: a write would create `at`
      }
      // Set in the first round only: `named` tells whether the given name itself exists, even as a
      // dangling link, while `reached` tells whether the chain ends at something.
      if (links == 0) t.named = true;
      if (!S_ISLNK(st.st_mode)) {
        t.reached = true;
        t.device = static_cast<std::uint64_t>(st.st_dev);
        t.inode = static_cast<std::uint64_t>(st.st_ino);
        break;
      }
      // Forty links may be followed; if the name after the fortieth is a link too, the chain is
      // treated as a loop.
      if (links == kMaxLinks) return PosixError(path, ELOOP);
      // st_size is the length of the link's text, but some file systems, such as /proc, report 0,
      // so 255 is used then.
      std::string to(static_cast<std::size_t>(st.st_size > 0 ? st.st_size : 255) + 1, '\0');
      const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
      if (n < 0) return PosixError(at, errno);
      to.resize(static_cast<std::size_t>(n));
      // A relative target counts from the directory that holds the link: "data/X" read from "/d/L"
      // becomes "/d/data/X".
      if (to.empty() || to[0] != '/') {
        const std::size_t slash = at.find_last_of('/');
        to = (slash == std::string::npos ? std::string() : at.substr(0, slash + 1)) + to;
      }
      at = std::move(to);
    }
    // The directory part without its own links and dots.
    const std::size_t slash = at.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : slash == 0 ? "/" : at.substr(0, slash);
    const std::string name = slash == std::string::npos ? at : at.substr(slash + 1);
    // Only the directory is resolved, since the last name may not exist yet. If the directory is
    // missing too, the path stays as the links gave it. realpath allocates its result with malloc,
    // hence the free.
    if (char* real = ::realpath(dir.c_str(), nullptr)) {
      std::string canonical(real);
      std::free(real);
      if (name.empty() || name == "." || name == "..") {
        t.path = canonical;
      } else {
        // The root is dropped from the join, or "/" and "x" would give "//x".
        t.path = (canonical == "/" ? "" : canonical) + "/" + name;
      }
    } else {
      t.path = at;
    }
    return t;
  }
};

}  // namespace

FileSystem& HostFileSystem() {
  static PosixFileSystem fs;
  return fs;
}

}  // namespace xbase
