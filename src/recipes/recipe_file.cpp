// Choosing and opening a recipe file, and the free-space rules of the
// recipe drive.
#include "recipes/recipe_file.h"

#include <array>
#include <optional>

#include "core/fill_names.h"
#include "data/index_build.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "ui/pickers.h"

namespace pantrix::recipe_file {
namespace {

constexpr std::string_view kProc = "OPEN_RECIPE";
constexpr int kNoRoomAlert = 3;
constexpr int kMissingFileAlert = 1;
constexpr int kDiskFullAlert = 17;

// Free bytes where the recipes are; nothing when the disk cannot be asked.
std::optional<std::uint64_t> RecipeDiskSpace(Session& s) {
  const xbase::Result<std::uint64_t> free = s.fs.DiskSpace(s.g.DAT_DRV);
  if (!free.ok()) return std::nullopt;
  return free.value();
}

void ForgetRecipeFile(Session& s) {
  s.g.RFILE = "NONE";
  FILL_NAMES(s, 1);
}

// The index NX[6] built again from the recipe table FN[5] (its memo file
// there too), as the system-file check builds a missing system index: in
// the second recipe area, closed again afterwards; the caller's area stays
// current.
void RebuildIndex(Session& s) {
  const int caller = s.db.selected();
  const std::string& table = s.g.FN[kTableSlot];
  ShowMessage(s, "Creating index file.");
  Check(s, kProc, s.db.Select(kSecondArea));
  RetryOpen(s, kProc, table, [&] { return s.db.Use(table); });
  BuildIndexFile(s, kProc, kIndexKey, s.g.NX[kIndexSlot]);
  s.db.CloseArea();
  Check(s, kProc, s.db.Select(caller));
  BLANKLINE(s);
}

}  // namespace

std::string ChooseRecipeFile(Session& s) {
  return PICK_DIR(s, "*.dbt", s.g.DAT_DRV, "RECIPE FILES");
}

bool SetRecipeFile(Session& s, std::string_view name) {
  s.g.RFILE = std::string(name);
  FILL_NAMES(s, 1);
  if (IsNoRecipeFile(s.g.RFILE)) return false;
  struct Part {
    const std::string& path;
    const std::string& name;
    bool rebuilt;  // the index: made again from the table and its memo file
  };
  const std::array<Part, 3> parts = {{
      {s.g.FN[kTableSlot], s.g.FILE_NAME[kTableSlot], false},
      {s.g.FN[kMemoSlot], s.g.FILE_NAME[kMemoSlot], false},
      {s.g.NX[kIndexSlot], s.g.FILE_NAMTX[kIndexSlot], true},
  }};
  // Exists, not FILE(): a '?' or '*' that a host file name may hold is part
  // of the name here, not a pattern another recipe file could answer.
  for (const Part& part : parts) {
    if (s.fs.Exists(part.path) && !s.fs.IsDirectory(part.path)) continue;
    if (part.rebuilt && !s.fs.IsDirectory(part.path)) {
      RebuildIndex(s);
      continue;
    }
    DO_ALERT(s, kMissingFileAlert, part.name);
    ForgetRecipeFile(s);
    return false;
  }
  return true;
}

void OpenRecipeFile(Session& s, std::string_view proc, int area, std::source_location where) {
  const std::string& table = s.g.FN[kTableSlot];
  const std::string& index = s.g.NX[kIndexSlot];
  Check(s, proc, s.db.Select(area), where);
  RetryOpen(s, proc, table, [&] { return s.db.Use(table); }, where);
  RetryOpen(s, proc, index, [&] { return s.db.SetIndex({index}); }, where);
  Check(s, proc, s.db.GoTop(), where);
}

bool RoomToAddRecipe(Session& s) {
  const std::optional<std::uint64_t> free = RecipeDiskSpace(s);
  if (free && *free >= static_cast<std::uint64_t>(kRecordSize) + kAddRecipeSpare) return true;
  DO_ALERT(s, kNoRoomAlert);
  return false;
}

bool WarnRecipeDiskFull(Session& s) {
  const std::optional<std::uint64_t> free = RecipeDiskSpace(s);
  if (free && *free >= kEditInstructionsMinimum) return false;
  DO_ALERT(s, kDiskFullAlert);
  return true;
}

}  // namespace pantrix::recipe_file
