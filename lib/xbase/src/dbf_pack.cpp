// PACK and ZAP: the table (and its memo file) written anew as new files
// beside the old ones (table_rewrite.h).  The old files are only read, so a
// failure at any step leaves them as they were and this Table still on them.
#include <cstring>

#include "dbf_format.h"
#include "table_rewrite.h"
#include "xbase/dbf.h"
#include "xbase/dbt.h"

namespace xbase {

using namespace dbf_format;

Status Table::Pack() { return RewriteInPlace(/*keep_records=*/true); }
Status Table::Zap() { return RewriteInPlace(/*keep_records=*/false); }

// Leaves the renames to the caller: once the files in `moves` are in place, TakeOver switches this
// Table to them. Until then it goes on using the old files. `keep` sees only undeleted records.
Result<std::unique_ptr<Table>> Table::PackTo(const std::string& new_path, std::vector<FileMove>* moves,
                                             const RecordFilter& keep) {
  return WriteRewrite(/*keep_records=*/true, new_path, moves, keep);
}

Result<std::unique_ptr<Table>> Table::ZapTo(const std::string& new_path, std::vector<FileMove>* moves) {
  return WriteRewrite(/*keep_records=*/false, new_path, moves, {});
}

Status Table::RewriteInPlace(bool keep_records) {
  const std::string scratch = RandomScratchNamer(*fs_).ScratchFor(path_);
  std::vector<FileMove> moves;
  auto rewritten = WriteRewrite(keep_records, scratch, &moves, {});
  if (!rewritten.ok()) return rewritten.status();
  return PutInPlace(std::move(*rewritten), moves);
}

// `placed` decides the outcome: all moves made switches this Table to the new files, none made
// keeps it on the old ones, and a partial move marks it broken.
Status Table::PutInPlace(std::unique_ptr<Table> rewritten, const std::vector<FileMove>& moves) {
  std::size_t placed = 0;
  Status s = RenameTableFiles(*fs_, moves, &placed);
  if (placed == moves.size()) {
    // In place (a failed directory sync is still reported).
    Status taken = TakeOver(std::move(rewritten));
    // A failure to load the new files outranks the status of the renames.
    return taken.ok() ? s : taken;
  }
  rewritten.reset();
  for (std::size_t k = placed; k < moves.size(); ++k) (void)fs_->Remove(moves[k].from);
  // Nothing replaced: the old files stay in use.  The memo file replaced
  // and the table not: the pair no longer agrees.
  if (placed > 0) broken_ = true;
  return s;
}

// Call only after the renames, since it loads the table under `path_`.
Status Table::TakeOver(std::unique_ptr<Table> rewritten) {
  // The handle is taken out before the rest of `rewritten` is closed, so the lock on the new table
  // is held throughout.
  std::unique_ptr<File> file = std::move(rewritten->file_);
  rewritten.reset();
  auto loaded = Load(*fs_, path_, std::move(file), /*read_only=*/false);
  if (!loaded.ok()) {
    broken_ = true;
    return loaded.status();
  }
  *this = std::move(**loaded);
  return Status::Ok();
}

// For a table whose files were renamed while open. Its own handle goes to Load, so after a failure
// it has no file left and is marked broken.
Status Table::Renamed(const std::string& path) {
  auto loaded = Load(*fs_, path, std::move(file_), read_only_);
  if (!loaded.ok()) {
    broken_ = true;
    return loaded.status();
  }
  *this = std::move(**loaded);
  return Status::Ok();
}

// Copies the wanted records in order to `new_path` and copies their memos one after another into a
// new memo file. The members of this Table stay unchanged, and `moves` is added to only on
// success.
Result<std::unique_ptr<Table>> Table::WriteRewrite(bool keep_records, const std::string& new_path,
                                                   std::vector<FileMove>* moves,
                                                   const RecordFilter& keep) {
  if (broken_) return Broken();
  if (read_only_) return Status::InvalidArgument(path_ + " is open for reading only");
  const std::string new_memo = MemoPathFor(new_path);
  // A file already at this name is refused here, before `fail` exists, so it is never removed.
  auto file = fs_->Open(new_path, OpenMode::kCreateExclusive);
  if (!file.ok()) return file.status();
  std::unique_ptr<MemoFile> memo;
  bool memo_made = false;
  // Closes both new files before deleting them. `memo_made` keeps it from deleting a memo file
  // that this call did not create.
  auto fail = [&](Status s) {
    memo.reset();
    file->reset();
    (void)fs_->Remove(new_path);
    if (memo_made) (void)fs_->Remove(new_memo);
    return s;
  };
  Status s = (*file)->Lock(true);
  if (!s.ok()) return fail(s);
  if (memo_) {
    auto m = MemoFile::Create(*fs_, new_memo);
    if (!m.ok()) return fail(m.status());
    memo_made = true;
    memo = std::move(*m);
  }

  // The records, streamed through a buffer of whole records.
  const auto rl = static_cast<std::size_t>(record_length_);
  // Records of 100 bytes go 2621 at a time. The lower bound of 1 keeps the loop moving even if one
  // record is larger than the buffer.
  const std::size_t batch = std::max<std::size_t>(1, (256 * 1024) / rl);
  // Records start after the space for the header, which is written last because the count is known
  // only then.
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
      if (rec[0] == kDeletedFlag) continue;
      // The filter gets the record's number in the old table, not its place in the new one.
      if (keep && !keep(first + k, std::string_view(rec, rl))) continue;
      const std::size_t at = out.size();
      out.append(rec, rl);
      for (std::size_t f = 0; memo && f < fields_.size(); ++f) {
        if (fields_[f].type != 'M') continue;
        char* ptr = out.data() + at + static_cast<std::size_t>(offsets_[f]);
        std::uint64_t block = 0;
        bool blank = true, junk = false;
        for (int i = 0; i < 10; ++i) {
          if (ptr[i] == ' ' || ptr[i] == '\0') continue;
          blank = false;
          if (ptr[i] < '0' || ptr[i] > '9') junk = true;
          // Ten digits cannot overflow 64 bits. Another character can make this value meaningless,
          // but `junk` then rejects the record.
          block = block * 10 + static_cast<std::uint64_t>(ptr[i] - '0');
        }
        if (junk || block > 0xFFFFFFFFu)
          return fail(Status::Corruption(path_ + ": record " + std::to_string(first + k) +
                                         " has a bad memo pointer in " + fields_[f].name));
        // `text` is reused, so it must be emptied here: a blank or zero pointer would otherwise
        // receive the memo of an earlier field or record.
        text.clear();
        if (!blank && block != 0) {
          s = memo_->Read(static_cast<std::uint32_t>(block), &text);
          if (!s.ok()) return fail(s);
        }
        // The old block number means nothing in the new memo file. An empty memo keeps these
        // blanks and takes no block.
        std::memset(ptr, ' ', 10);
        if (!text.empty()) {
          auto b = memo->Append(text, /*write_header=*/false);
          if (!b.ok()) return fail(b.status());
          char num[11];
          // The largest 32-bit number, 4294967295, has exactly ten digits; the eleventh byte is
          // the closing zero, which is not copied into the record.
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
  std::string header = header_;
  // The field layout is unchanged, so the old header is reused with only its date and count
  // replaced.
  PutDateAndCount(header.data(), calendar::Date::Today(), kept);
  s = (*file)->WriteAt(0, header);
  if (s.ok()) s = (*file)->WriteAt(out_pos, std::string_view(&kEndOfFile, 1));
  if (s.ok() && memo) s = memo->WriteHeader();
  if (!s.ok()) return fail(s);

  // Both files are synced before the caller learns their names through `moves`, so a rename cannot
  // put unsynced data over the old table.
  if (s.ok() && memo) s = memo->Sync();
  if (s.ok()) s = (*file)->Sync();
  if (!s.ok()) return fail(s);
  memo.reset();
  auto loaded = Load(*fs_, new_path, std::move(*file), /*read_only=*/false);
  if (!loaded.ok()) return fail(loaded.status());
  // The moves name the memo file before the table. If only the first rename succeeds, the old
  // table is left beside a new memo file, the case PutInPlace marks as broken.
  for (FileMove& m : TableMoves(new_path, path_, memo_ != nullptr, memo_path())) moves->push_back(std::move(m));
  return std::move(*loaded);
}

}  // namespace xbase
