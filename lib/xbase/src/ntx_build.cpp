// INDEX ON: a whole index file built from its entries.  NtxBuilder takes the
// entries one at a time and puts them in order through an NtxSorter (sorted
// runs in bounded memory, spilled to scratch files and merged when they do
// not fit); the merged stream goes straight into an NtxTreeWriter, which
// lays the pages out bottom-up in the new file.  Finish writes the new file
// under a fresh scratch name beside the old one, syncs it and renames it
// over; FinishNew writes it at the builder's path itself, for callers that
// put it in place.
#include <algorithm>

#include "ntx_format.h"
#include "ntx_sorter.h"
#include "ntx_tree_writer.h"
#include "xbase/ntx.h"

namespace xbase {

NtxBuildOptions& TEST_NtxBuildDefaults() {
  static NtxBuildOptions defaults;
  return defaults;
}

struct NtxBuilder::Impl {
  Impl(FileSystem& f, std::string p, const NtxHeader& h, const NtxBuildOptions& options)
      : fs(f), path(std::move(p)), header(h),
        sorter(f, path, h.key_size, h.descending, h.unique, options) {}

  // Writes the tree to `file` (header last); the sorter is sealed.
  Status WriteFile(File& file) {
    NtxTreeWriter tree(file, header, sorter.count());
    if (Status s = sorter.Rewind(); !s.ok()) return s;
    std::string_view key;
    std::uint32_t recno = 0;
    while (true) {
      Result<bool> more = sorter.Next(&key, &recno);
      if (!more.ok()) return more.status();
      if (!*more) break;
      if (Status s = tree.Add(key, recno); !s.ok()) return s;
    }
    Result<std::uint32_t> root = tree.Finish();
    if (!root.ok()) return root.status();
    header.root = *root;
    return file.WriteAt(0, EncodeNtxHeader(header));
  }

  FileSystem& fs;
  std::string path;
  NtxHeader header;
  NtxSorter sorter;
  std::string padded;  // the key being added, cut or padded to the key size
  bool finished = false;
};

NtxBuilder::NtxBuilder(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}

NtxBuilder::~NtxBuilder() = default;

Result<std::unique_ptr<NtxBuilder>> NtxBuilder::Start(FileSystem& fs, const std::string& path,
                                                      const NtxSpec& spec) {
  return Start(fs, path, spec, TEST_NtxBuildDefaults());
}

Result<std::unique_ptr<NtxBuilder>> NtxBuilder::Start(FileSystem& fs, const std::string& path,
                                                      const NtxSpec& spec,
                                                      const NtxBuildOptions& options) {
  if (spec.key_size == 0 || spec.key_size > kNtxMaxKeySize)
    return Status::InvalidArgument(path + ": key size " + std::to_string(spec.key_size) +
                                   " is not 1 to " + std::to_string(kNtxMaxKeySize));
  if (spec.key_expr.size() > 255 || spec.for_expr.size() > 255)
    return Status::InvalidArgument(path + ": key or FOR expression longer than 255 bytes");
  NtxHeader h;
  h.signature = spec.for_expr.empty() ? 6 : 7;
  h.key_size = spec.key_size;
  h.decimals = spec.decimals;
  h.max_keys = NtxMaxKeys(spec.key_size);
  h.half_keys = static_cast<std::uint16_t>(h.max_keys / 2);
  h.key_expr = spec.key_expr;
  h.unique = spec.unique;
  h.descending = spec.descending;
  h.for_expr = spec.for_expr;
  return std::unique_ptr<NtxBuilder>(new NtxBuilder(std::make_unique<Impl>(fs, path, h, options)));
}

Status NtxBuilder::Add(std::string_view key, std::uint32_t recno) {
  Impl& b = *impl_;
  if (b.finished) return Status::InvalidArgument(b.path + ": the index build is finished");
  if (b.sorter.added() >= NtxTreeWriter::kMaxEntries)
    return Status::InvalidArgument(b.path + ": too many keys for one index file");
  if (key.size() == b.header.key_size) return b.sorter.Add(key, recno);
  b.padded.assign(key.substr(0, b.header.key_size));
  b.padded.resize(b.header.key_size, ' ');
  return b.sorter.Add(b.padded, recno);
}

std::size_t NtxBuilder::runs_written() const { return impl_->sorter.runs_written(); }

Status NtxBuilder::WriteTo(const std::string& target) {
  Impl& b = *impl_;
  if (b.finished) return Status::InvalidArgument(b.path + ": the index build is finished");
  b.finished = true;
  Status s = b.sorter.Seal();
  std::unique_ptr<File> file;
  if (s.ok()) {
    Result<std::unique_ptr<File>> f = b.fs.Open(target, OpenMode::kCreateExclusive);
    if (f.ok()) file = std::move(f.value()); else s = f.status();
  }
  if (s.ok()) {
    s = b.WriteFile(*file);
    if (s.ok()) s = file->Sync();
    if (!s.ok()) {
      file.reset();
      (void)b.fs.Remove(target);
    }
  }
  b.sorter.RemoveScratch();
  return s;
}

Result<std::unique_ptr<NtxIndex>> NtxBuilder::Finish() {
  Impl& b = *impl_;
  const std::string temp = RandomScratchNamer(b.fs).ScratchFor(b.path);
  if (Status s = WriteTo(temp); !s.ok()) return s;
  if (Status s = RenameAll(b.fs, {{temp, b.path}}); !s.ok()) {
    if (b.fs.Exists(temp)) (void)b.fs.Remove(temp);
    return s;
  }
  return NtxIndex::OpenFile(b.fs, b.path, true, false);
}

Result<std::unique_ptr<NtxIndex>> NtxBuilder::FinishNew() {
  Impl& b = *impl_;
  if (Status s = WriteTo(b.path); !s.ok()) return s;
  return NtxIndex::OpenFile(b.fs, b.path, true, false);
}

Result<std::unique_ptr<NtxIndex>> NtxIndex::Create(FileSystem& fs, const std::string& path,
                                                   const NtxSpec& spec,
                                                   std::vector<NtxEntry> entries) {
  Result<std::unique_ptr<NtxBuilder>> builder = NtxBuilder::Start(fs, path, spec);
  if (!builder.ok()) return builder.status();
  for (const NtxEntry& e : entries) {
    if (Status s = (*builder)->Add(e.key, e.recno); !s.ok()) return s;
  }
  entries.clear();
  entries.shrink_to_fit();
  return (*builder)->Finish();
}

}  // namespace xbase
