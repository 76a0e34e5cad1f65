// PrinterFile: a printout's file on disk, written whole under a scratch name
// beside the file it becomes and only then put in place, so the name shows
// the old file or the whole printout, however the program stops.
//
// The scratch file is PXnnnnnn.TXT of a ScratchTable stem reserved in the
// target's directory (its marker held while the printout is written) and
// created exclusively, so it never writes into a file of the user's or
// through a link planted there.  Commit syncs it, renames it over the
// target (a link of the target's name is replaced, not written through) and
// syncs the directory.  A PrinterFile dropped or closed without Commit
// removes its scratch files and leaves the target as it was; after a kill
// the start-up clean-up (RemoveLeftScratch) clears them in the system and
// recipe directories.
//
// Used as the printer channel's file (console::PrintSink) by the output
// device protocol, and by anything else that writes a printout to a file.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "console/printer.h"
#include "core/session.h"
#include "xbase/status.h"

namespace pantrix {

class ScratchTable;

class PrinterFile final : public console::PrintSink {
 public:
  // Makes the scratch file for the printer file `target` (a DOS path, the
  // name the printout gets: ".PRN" already added).  nullptr, with *failure
  // set to why, when the target's directory takes no new file or `target`
  // is a directory; nothing is then left on disk.
  static std::unique_ptr<PrinterFile> Create(Session& s, std::string target, xbase::Status* failure);
  ~PrinterFile() override;
  PrinterFile(const PrinterFile&) = delete;
  PrinterFile& operator=(const PrinterFile&) = delete;

  // From now on Close puts the printout in place.
  void Commit() { commit_ = true; }

  // The printout's bytes, gathered and written in large blocks; false once
  // a write failed (errno set).
  bool Write(std::string_view bytes) override;
  // After Commit: syncs the file, renames it over the target and syncs the
  // directory.  Otherwise, or after a failed write: the scratch files go and
  // the target stays.  kWriteFailed (errno, target) when anything failed;
  // the target is then as it was unless only the last directory sync failed.
  console::PrintResult Close() override;

  const std::string& target() const { return target_; }
  // The DOS path of the scratch file (for tests).
  const std::string& scratch_path() const { return scratch_path_; }

 private:
  PrinterFile(Session& s, std::string target, std::unique_ptr<ScratchTable> stem,
              std::string scratch_path, std::unique_ptr<xbase::File> file);
  bool Flush();
  bool WriteOut(std::string_view bytes);
  console::PrintResult Failed(const xbase::Status& status) const;

  Session& s_;
  std::string target_;
  std::unique_ptr<ScratchTable> stem_;
  std::string scratch_path_;
  std::unique_ptr<xbase::File> file_;  // null once closed
  std::string pending_;
  std::uint64_t offset_ = 0;
  xbase::Status status_;
  bool commit_ = false;
};

// The row-24 text for a printer file that cannot be written:
// "Cannot write " + name + ": " + the reason ("no such directory.",
// "permission denied.", ...), the middle of a long name cut so that the
// whole text fits in 80 columns.
std::string CannotWriteText(std::string_view name, const xbase::Status& failure);

}  // namespace pantrix
