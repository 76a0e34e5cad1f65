// libFuzzer target: the NTX reader on any bytes.  The file is opened
// read-only and walked both ways and sought; then opened for writing, and
// when it passes the checks, changed by inserts and removals, after which it
// must still pass them.  Must never crash; a bad file gives only Corruption.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "xbase/ntx.h"

namespace {

// A one-directory in-memory file system, enough for the index code.
class Files : public xbase::FileSystem {
 public:
  // Works directly on a string owned by the files map, so the contents outlast the handle and can
  // be reopened. The pointer holds as long as the map entry exists, since std::map does not move
  // its elements on insertion.
  class OneFile : public xbase::File {
   public:
    explicit OneFile(std::string* bytes) : bytes_(bytes) {}
    xbase::Status ReadAt(std::uint64_t offset, std::size_t n, std::string* out) override {
      out->clear();
      // A read near or past the end returns fewer bytes, or none, with Ok, so a truncated input
      // reaches the decoders' own length checks.
      if (offset < bytes_->size()) out->assign(bytes_->substr(offset, n));
      return xbase::Status::Ok();
    }
    xbase::Status WriteAt(std::uint64_t offset, std::string_view data) override {
      // Caps the file at 64 MiB, so a stray offset gives an IOError instead of a huge allocation;
      // neither Check nor the insert loop tolerates that status.
      if (offset + data.size() > (64u << 20)) return xbase::Status::IOError("too big");
      // A write beyond the end fills the gap with zeros.
      if (bytes_->size() < offset + data.size()) bytes_->resize(offset + data.size(), '\0');
      std::memcpy(&(*bytes_)[offset], data.data(), data.size());
      return xbase::Status::Ok();
    }
    xbase::Status Truncate(std::uint64_t size) override {
      bytes_->resize(size);
      return xbase::Status::Ok();
    }
    xbase::Status Sync() override { return xbase::Status::Ok(); }
    xbase::Result<std::uint64_t> Size() override { return static_cast<std::uint64_t>(bytes_->size()); }
    xbase::Status Lock(bool) override { return xbase::Status::Ok(); }

   private:
    std::string* bytes_;
  };

  std::map<std::string, std::string> files;

  xbase::Result<std::unique_ptr<xbase::File>> Open(const std::string& path, xbase::OpenMode mode) override {
    auto it = files.find(path);
    if (it == files.end()) {
      if (mode != xbase::OpenMode::kCreate && mode != xbase::OpenMode::kCreateExclusive)
        return xbase::Status::NotFound(path);
      it = files.emplace(path, std::string()).first;
    } else if (mode == xbase::OpenMode::kCreate) {
      it->second.clear();
    }
    return std::unique_ptr<xbase::File>(new OneFile(&it->second));
  }
  xbase::Status Rename(const std::string& from, const std::string& to) override {
    files[to] = files[from];
    files.erase(from);
    return xbase::Status::Ok();
  }
  xbase::Status Remove(const std::string& path) override {
    files.erase(path);
    return xbase::Status::Ok();
  }
  bool Exists(const std::string& path) override { return files.count(path) != 0; }
  bool IsDirectory(const std::string&) override { return false; }
  xbase::Result<std::vector<std::string>> List(const std::string&) override { return std::vector<std::string>(); }
  xbase::Status SyncDir(const std::string&) override { return xbase::Status::Ok(); }
  xbase::Result<std::uint64_t> FreeSpace(const std::string&) override { return std::uint64_t{1} << 30; }
};

// Corruption is the one failure allowed on arbitrary bytes; any other aborts, which libFuzzer
// records as a crash.
void Check(const xbase::Status& s) {
  if (!s.ok() && !s.IsCorruption()) std::abort();
}

void Walk(xbase::NtxIndex& index) {
  xbase::NtxCursor c(index);
  xbase::Status s = c.First();
  // The step limit bounds the time spent per input. An error also ends the loop and is then judged
  // by Check.
  for (int i = 0; i < 5000 && s.ok() && c.valid(); ++i) s = c.Next();
  Check(s);
  s = c.Last();
  for (int i = 0; i < 5000 && s.ok() && c.valid(); ++i) s = c.Prev();
  Check(s);
  Check(c.Seek("M").status());
  Check(c.Seek("").status());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > (1u << 20)) return 0;
  Files fs;
  fs.files["/f.ntx"] = std::string(reinterpret_cast<const char*>(data), size);
  {
    // A read-only Open skips the full Verify, so the walk can meet damaged pages that only Page()
    // and the decoder catch. The enclosing block closes this index before the writable one is
    // opened.
    auto r = xbase::NtxIndex::Open(fs, "/f.ntx", false);
    Check(r.status());
    if (r.ok()) {
      Walk(**r);
      Check((*r)->Verify().status());
    }
  }
  auto w = xbase::NtxIndex::Open(fs, "/f.ntx", true);
  Check(w.status());
  if (!w.ok()) {
    // A refused writable open must leave the file byte for byte as it was.
    if (fs.files["/f.ntx"] != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
    return 0;
  }
  xbase::NtxIndex& index = **w;
  // The file passed every check: changes must keep it sound.
  const std::uint64_t before = *index.Verify();
  // Seeding from the input size keeps each run repeatable.
  std::uint64_t seed = size;
  std::vector<std::pair<std::string, std::uint32_t>> added;
  for (int i = 0; i < 200; ++i) {
    seed = seed * 6364136223846793005ull + 1442695040888963407ull;
    // Uses the upper bits because the low bits of such a generator repeat quickly. Only 50
    // distinct keys for 200 inserts forces duplicates, which exercises runs of equal keys across
    // splits and the early return of a unique index.
    std::string key = "K" + std::to_string((seed >> 33) % 50);
    // Record numbers differ on each pass, so every added pair is distinct even when its key
    // repeats.
    const auto recno = static_cast<std::uint32_t>(100000 + i);
    if (!index.Insert(key, recno).ok()) std::abort();
    added.emplace_back(key, recno);
  }
  // Removes every second pair, 100 in all, leaving the tree to borrow and merge among the rest.
  for (std::size_t i = 0; i < added.size(); i += 2) {
    xbase::Status s = index.Remove(added[i].first, added[i].second);
    // In a unique index an insert of an existing key returns Ok without storing anything, so its
    // removal may find nothing.
    if (!s.ok() && !(s.IsNotFound() && index.header().unique)) std::abort();
  }
  xbase::Result<std::uint64_t> after = index.Verify();
  if (!after.ok()) std::abort();
  // 200 inserts less 100 removals must leave 100 more entries. A unique index is exempt because
  // the number of skipped inserts depends on the keys.
  if (!index.header().unique && *after != before + 100) std::abort();
  Walk(index);
  return 0;
}
