// Choosing and opening a recipe file, and the free-space rules of the
// recipe drive.
#include "recipes/recipe_file.h"

#include <array>
#include <optional>

#include "core/fill_names.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/pickers.h"

namespace pantrix::recipe_file {
namespace {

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
  };
  const std::array<Part, 3> parts = {{
      {s.g.FN[kTableSlot], s.g.FILE_NAME[kTableSlot]},
      {s.g.FN[kMemoSlot], s.g.FILE_NAME[kMemoSlot]},
      {s.g.NX[kIndexSlot], s.g.FILE_NAMTX[kIndexSlot]},
  }};
  // Exists, not FILE(): a '?' or '*' that a host file name may hold is part
  // of the name here, not a pattern another recipe file could answer.
  for (const Part& part : parts) {
    if (s.fs.Exists(part.path) && !s.fs.IsDirectory(part.path)) continue;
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
