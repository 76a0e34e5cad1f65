// PACK and ZAP: the table (and its memo file) written anew beside the old
// files and put in their place by the protocol of table_rewrite.h.  The old
// files are only read, so a failure at any step leaves them as they were and
// this Table still on them.
#include <cstring>

#include "dbf_format.h"
#include "table_rewrite.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

Status Table::Pack() { return Rewrite(/*keep_records=*/true); }
Status Table::Zap() { return Rewrite(/*keep_records=*/false); }

// Streams the live records into a scratch table and their memos into a new memo file, commits
// both, then reloads this object from the result. Zap takes the same path with the record loop
// skipped.
Status Table::Rewrite(bool keep_records) {
  if (broken_) return Broken();
  if (read_only_) return Status::InvalidArgument(path_ + " is open for reading only");
  const RewritePaths paths(path_, memo_ != nullptr);
  auto file = fs_->Open(paths.table_scratch, OpenMode::kCreate);
  if (!file.ok()) return file.status();
  std::unique_ptr<MemoFile> memo;
  // Both new files are closed before DiscardRewrite removes them. Every failure before the commit
  // has to leave through here.
  auto fail = [&](Status s) {
    memo.reset();
    file->reset();
    DiscardRewrite(*fs_, paths);
    return s;
  };
  // This same handle is passed to Load after the commit, so the lock is taken before anything is
  // written.
  Status s = (*file)->Lock(true);
  if (!s.ok()) return fail(s);
  if (memo_) {
    auto m = MemoFile::Create(*fs_, paths.memo_new);
    if (!m.ok()) return fail(m.status());
    memo = std::move(*m);
  }

  // The records, streamed through a buffer of whole records.
  const auto rl = static_cast<std::size_t>(record_length_);
  // Records of 4000 bytes give batches of 65. The minimum of 1 keeps the loop moving whatever the
  // record length.
  const std::size_t batch = std::max<std::size_t>(1, (256 * 1024) / rl);
  // Leaves room for the header, which is written last because the count of kept records is not
  // known before then.
  std::uint64_t out_pos = static_cast<std::uint64_t>(header_length_);
  std::uint32_t kept = 0;
  std::string in, out, text;
  for (std::uint32_t first = 1; keep_records && first <= record_count_;) {
    const auto n = static_cast<std::uint32_t>(std::min<std::uint64_t>(batch, record_count_ - first + 1));
    s = file_->ReadAt(static_cast<std::uint64_t>(header_length_) + std::uint64_t{first - 1} * rl,
                      n * rl, &in);
    if (!s.ok()) return fail(s);
    if (in.size() < n * rl) return fail(Status::Corruption(path_ + ": records cut short"));
    out.clear();
    for (std::uint32_t k = 0; k < n; ++k) {
      const char* rec = in.data() + k * rl;
      // Skipped before its memo fields are looked at, so a deleted record's memos are not copied
      // and a bad pointer in it does not stop the rewrite.
      if (rec[0] == kDeletedFlag) continue;
      const std::size_t at = out.size();
      out.append(rec, rl);
      for (std::size_t f = 0; memo && f < fields_.size(); ++f) {
        if (fields_[f].type != 'M') continue;
        // Taken after the append, which may move the buffer; `out` does not grow again while this
        // pointer is in use.
        char* ptr = out.data() + at + static_cast<std::size_t>(offsets_[f]);
        std::uint64_t block = 0;
        bool blank = true, junk = false;
        for (int i = 0; i < 10; ++i) {
          if (ptr[i] == ' ' || ptr[i] == '\0') continue;
          blank = false;
          if (ptr[i] < '0' || ptr[i] > '9') junk = true;
          block = block * 10 + static_cast<std::uint64_t>(ptr[i] - '0');
        }
        // Ten digits can exceed the 32-bit block number: 4294967296 is refused here rather than
        // cut down to block 0.
        if (junk || block > 0xFFFFFFFFu)
          return fail(Status::Corruption(path_ + ": record " + std::to_string(first + k) +
                                         " has a bad memo pointer in " + fields_[f].name));
        text.clear();
        if (!blank && block != 0) {
          s = memo_->Read(static_cast<std::uint32_t>(block), &text);
          if (!s.ok()) return fail(s);
        }
        // A record without memo text ends up with ten blanks, even if its old pointer was 0 or led
        // to an empty memo.
        std::memset(ptr, ' ', 10);
        if (!text.empty()) {
          // The memo header is left out here and written once, after the last memo.
          auto b = memo->Append(text, /*write_header=*/false);
          if (!b.ok()) return fail(b.status());
          char num[11];
          std::snprintf(num, sizeof num, "%10u", *b);
          std::memcpy(ptr, num, 10);
        }
      }
      ++kept;
    }
    if (!out.empty()) {
      s = (*file)->WriteAt(out_pos, out);
      if (!s.ok()) return fail(s);
      out_pos += out.size();
    }
    first += n;
  }
  // Only the date and count change; the field descriptors are carried over byte for byte.
  std::string header = header_;
  PutDateAndCount(header.data(), calendar::Date::Today(), kept);
  s = (*file)->WriteAt(0, header);
  if (s.ok()) s = (*file)->WriteAt(out_pos, std::string_view(&kEndOfFile, 1));
  if (s.ok() && memo) s = memo->WriteHeader();
  if (!s.ok()) return fail(s);

  bool committed = false;
  s = CommitRewrite(*fs_, paths, **file, memo.get(), &committed);
  memo.reset();
  // `committed` decides what an error means. Before the commit the old files still stand and this
  // table goes on using them; after it the new files count, so the remaining steps are tried once
  // more below.
  if (!committed) return s;
  if (!s.ok()) {
    Status r = RecoverRewrite(*fs_, path_);
    if (!r.ok()) {
      broken_ = true;  // the new files are whole but not all in place yet
      return s;
    }
  }
  // Replaces the whole object, so the table stands on its first record afterwards. If loading
  // fails, the object no longer matches the files on disk and is marked broken.
  auto loaded = Load(*fs_, path_, std::move(*file), /*read_only=*/false);
  if (!loaded.ok()) {
    broken_ = true;
    return loaded.status();
  }
  *this = std::move(**loaded);
  return Status::Ok();
}

}  // namespace xbase
