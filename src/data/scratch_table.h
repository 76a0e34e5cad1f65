// Scratch files: a new file is made whole under a name nobody else uses and
// only then renamed to its real name, so the real name appears complete or
// not at all, whenever the program is stopped.
//
// A scratch name is a stem PXnnnnnn (n hexadecimal digits) beside the file
// it stands in for.  Its marker PXnnnnnn.$$$ is created first (an exclusive
// create, so it never replaces a user's file or writes through a planted
// link) and held open and locked until every file of the stem (PXnnnnnn.DBF,
// .DBT, .NTX, the PXnnnnnn.NAME.EXT files of ScratchFor and the scratch
// runs of index builds) is gone again; then the marker is removed, last.  So a marker on disk that nobody
// holds is the proof that the files of its stem are scratch a killed run
// left behind: RemoveLeftScratch clears them at the next start, and leaves a
// stem alone while another running copy holds its marker.  No file without
// such a marker is ever taken for scratch.
#pragma once
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/session.h"
#include "data/table_def.h"
#include "xbase/file_system.h"

namespace pantrix {

class ScratchTable final : public xbase::ScratchNamer {
 public:
  // Reserves a fresh stem in the directory of `target` (a DOS path of the
  // file the scratch files will become, as C:\FOOD\AISLE.DBF); the stem is
  // never the target's own base name, and no file of the directory begins
  // with it.  A marker that cannot be created goes to the error report with
  // its Retry question, named after `proc`.
  ScratchTable(Session& s, std::string_view proc, std::string_view target);
  // The same without the report: nullptr, with *failure set to why the
  // directory of `target` takes no new file (it does not exist, it may not
  // be written), when no marker can be created there.
  static std::unique_ptr<ScratchTable> TryReserve(Session& s, std::string_view target,
                                                  xbase::Status* failure);
  // Erase().
  ~ScratchTable() override;
  ScratchTable(const ScratchTable&) = delete;
  ScratchTable& operator=(const ScratchTable&) = delete;

  // The DOS path of the stem's table, PXnnnnnn.DBF.
  const std::string& path() const { return path_; }
  // The DOS path of the stem with another extension (".NTX").
  std::string With(std::string_view extension) const;
  // The scratch name of the new version of `path`, a file of the stem's
  // directory: the stem, a dot and the file's name (C:\FOOD\MASSHOP.DBF ->
  // C:\FOOD\PXnnnnnn.MASSHOP.DBF), so several tables, their memo files and
  // indexes are written under one stem for one Commit (the engine's
  // ...Aside rewrites and CreateNew take it as their namer).
  std::string ScratchFor(const std::string& path) override;

  // Makes complete, closed files of the stem (`from`, a path from With())
  // the files beside them named `to`, in the order given, the last one
  // being the file the others belong with.  Every one is synced, the list
  // is written to the marker and synced, and only then is each renamed over
  // its real name and the directory synced.  Stopped among the renames, the
  // next start finishes them from the marker's list (RemoveLeftScratch), so
  // the last file never stays missing while the others are in place.
  // Failures as PutInPlace; a program that ends at a refused Retry among
  // the renames leaves the marker's list for the next start.
  //
  // A move may also go the other way, from a file beside the stem to a
  // file of the stem (`to` from With()): the file leaves its name as part
  // of the commit and goes with the stem's scratch files at Erase -- a
  // removal that happens with the rest of the commit or not at all.
  using Move = xbase::FileMove;
  void Commit(std::string_view proc, const std::vector<Move>& moves);

  // Commit of this stem's `moves` and `other`'s `other_moves` as one, the
  // two stems in the same or in two directories: `other`'s list goes to
  // its marker first, naming this marker, then this stem's list, naming
  // `other`'s, and that last write decides.  Stopped before it, the next
  // start clears both stems; after it, the next start finishes the renames
  // of both, whichever directory it looks at first.
  void CommitWith(std::string_view proc, const std::vector<Move>& moves, ScratchTable& other,
                  const std::vector<Move>& other_moves);

  // Makes `to`, a file of the stem (a path from With()), a copy of the
  // whole file `from`: created anew (never over a file, never through a
  // link) and written in large pieces, not synced (Commit does that).
  xbase::Status CopyIn(const std::string& from, const std::string& to);

  // Removes every file of the stem now, then the marker (reporting
  // nothing); later calls do nothing.
  void Erase();

 private:
  ScratchTable(Session& s, std::string_view target);  // no stem yet
  // Creates and locks a fresh marker; the failure of the last create when
  // the directory takes none.
  xbase::Status Reserve();

  Session& s_;
  std::string dir_;     // the directory, for listing it
  std::string prefix_;  // the directory part of the paths, separator included
  std::string base_;    // the target's base name, which the stem never is
  std::string stem_;    // PXnnnnnn
  std::string path_;
  std::string MarkerPath() const;
  // Syncs the files of `moves` and writes their list, with `head` as its
  // first line when not empty, to the marker, synced.
  void WriteList(std::string_view proc, const std::vector<Move>& moves, const std::string& head);
  void Rename(std::string_view proc, const std::vector<Move>& moves);
  // After the renames: a list that took files into the stem is spent (a
  // later start finds plain scratch), reporting nothing.
  void DropList(const std::vector<Move>& moves);

  std::unique_ptr<xbase::File> marker_;
  bool erased_ = false;
  bool renames_pending_ = false;  // the list is on the marker, renames under way
};

// Makes the complete scratch file `from` (closed) the file `to`: its bytes
// are synced, it is renamed over `to`, and the directory is synced, so after
// a crash `to` is either the old file or the whole new one.  A rename that
// fails goes to the error report with its Retry question (named after
// `to`); a failed sync ends the program through it.
void PutInPlace(Session& s, std::string_view proc, const std::string& from, const std::string& to);

// Removes the scratch files that killed runs left in the directory value
// `dir` (C:\FOOD): every stem whose marker nobody holds, the marker last;
// a marker holding the whole list of a Commit has the renames still to be
// done finished first (only a list whose every move is between a file of
// its own stem and another name of the same directory; any other list
// moves nothing).  A list of CommitWith is finished only when the lead
// marker's list is whole and names the other marker back, and then both
// lists are finished and both stems cleared.
// Stems held by another running copy, and every other file, are left as
// they are.  Reports nothing: what cannot be removed stays for a later start.
void RemoveLeftScratch(Session& s, const std::string& dir);

// Appends one record per field to the structure-extended table open in the
// current work area: FIELD_NAME, FIELD_TYPE, FIELD_LEN, and FIELD_DEC where
// the field has decimals (otherwise it stays 0).  Failures go to the error
// report as failures of `proc`.
void AppendStructureRecords(Session& s, std::string_view proc, std::span<const FieldSpec> fields);

}  // namespace pantrix
