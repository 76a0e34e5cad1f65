/*
 * Keeps four settings in a memory-variable file and reads them back. Both directions go through
 * the QWERT globals: saving copies the live settings into them and writes those, restoring fills
 * them from the file and then copies them to the live settings. Saving goes by way of a scratch
 * file.
 */
#include "data/sysparm.h"

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "data/scratch_table.h"
#include "ui/error_report.h"
#include "xbase/mem_file.h"

namespace pantrix {
namespace {

using xbase::MemVar;

// Index i means the same variable here, in kTypes and in RestoreDefaults' found array, so the
// orders must stay in step.
constexpr std::array<std::string_view, 4> kNames = {"QWERT1", "QWERT2", "QWERT3", "QWERT4"};
constexpr std::array<MemVar::Type, 4> kTypes = {MemVar::Type::kCharacter, MemVar::Type::kCharacter,
                                                MemVar::Type::kCharacter, MemVar::Type::kLogical};

}  // namespace

void SaveDefaults(Session& s, std::string_view proc, std::source_location where) {
  Globals& g = s.g;
  g.QWERT1 = g.MENUCOLOR;
  g.QWERT2 = g.DAT_DRV;
  g.QWERT3 = g.SYS_DRV;
  g.QWERT4 = g.HARD_DRV;
  const std::vector<MemVar> vars = {
      MemVar::Character(std::string(kNames[0]), g.QWERT1),
      MemVar::Character(std::string(kNames[1]), g.QWERT2),
      MemVar::Character(std::string(kNames[2]), g.QWERT3),
      MemVar::Logical(std::string(kNames[3]), g.QWERT4),
  };
  const std::string path(kSysparmFile);
  const std::string bytes = Check(s, proc, xbase::MemFileBytes(path, vars, "QWERT*"), where);
  // Written whole under a scratch name and put in place by a rename, so a
  // stop at any moment leaves the old file or the new one.
  ScratchTable scratch(s, proc, path);
  const std::string made = scratch.ScratchFor(path);
  // The question names the real file, not the scratch name, and Retry runs the whole write again.
  RetryOpen(s, proc, path, [&] { return xbase::WriteNewFile(s.fs, made, bytes); }, where);
  scratch.Commit(proc, {{made, path}});
}

bool DefaultsSaved(Session& s) { return s.fs.Exists(std::string(kSysparmFile)); }

void RestoreDefaults(Session& s, std::string_view proc, std::source_location where) {
  const std::string path(kSysparmFile);
  std::vector<MemVar> vars = RetryOpen(s, proc, path, [&] { return xbase::RestoreMem(s.fs, path); },
                                       where).value();
  // A later record of the same name overwrites an earlier one.
  std::array<std::optional<MemVar>, 4> found;
  for (MemVar& v : vars) {
    for (std::size_t i = 0; i < kNames.size(); ++i) {
      if (v.name == kNames[i]) found[i] = std::move(v);
    }
  }
  // All four are checked before a global is assigned, so a bad file changes no setting. The
  // missing case comes first because the type test dereferences found[i]; this relies on
  // ReportFatal not returning.
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    // A record of type kNone counts as undefined rather than as a type mismatch.
    if (!found[i] || found[i]->type == MemVar::Type::kNone) {
      ReportFatal(s, proc, "undefined variable " + std::string(kNames[i]), where);
    }
    if (found[i]->type != kTypes[i]) {
      ReportFatal(s, proc, "type mismatch " + std::string(kNames[i]), where);
    }
  }
  Globals& g = s.g;
  g.QWERT1 = found[0]->text;
  g.QWERT2 = found[1]->text;
  g.QWERT3 = found[2]->text;
  g.QWERT4 = found[3]->logical;
  g.MENUCOLOR = g.QWERT1;
  g.DAT_DRV = g.QWERT2;
  g.SYS_DRV = g.QWERT3;
  g.HARD_DRV = g.QWERT4;
}

}  // namespace pantrix
