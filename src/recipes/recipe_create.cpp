// The creation steps of a new recipe file, through a scratch structure
// table whose records are the recipe table's fields:
//
//   FIELD_NAME  FIELD_TYPE  FIELD_LEN  FIELD_DEC
//   RNUM        N           4          0
//   NAME        C           40         0
//   KING        C           30         0
//   SOURCE      C           40         0
//   TXT         M           10         0
//   TAG         L           1          0
#include "recipes/recipe_create.h"

#include <array>
#include <cctype>
#include <memory>
#include <string>
#include <vector>

#include "core/fill_names.h"
#include "data/scratch_table.h"
#include "recipes/recipe_file.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kDefaultRecipeFile = "RECIPES";

bool SamePath(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
  }
  return true;
}

// The scratch structure table, under a name that is not the new recipe
// table's own (a user may well call a recipe file PX0A1B2C).
std::unique_ptr<ScratchTable> ReserveScratch(Session& s, std::string_view proc) {
  auto scratch = std::make_unique<ScratchTable>(s, proc, s.g.DAT_DRV);
  if (!SamePath(scratch->path(), s.g.FN[recipe_file::kTableSlot])) return scratch;
  // While the first one is held, the second cannot get the same name.
  auto other = std::make_unique<ScratchTable>(s, proc, s.g.DAT_DRV);
  return other;
}

// Removes the recipe files that this run of the steps brought into being,
// unless the steps reached their end: a recipe table without its index
// would be taken for a whole recipe file and never made again.
class UnfinishedRecipeFile {
 public:
  explicit UnfinishedRecipeFile(Session& s) : s_(s) {
    const std::array<const std::string*, 3> paths = {
        &s.g.FN[recipe_file::kTableSlot], &s.g.FN[recipe_file::kMemoSlot],
        &s.g.NX[recipe_file::kIndexSlot]};
    for (const std::string* p : paths) {
      if (!s.fs.Exists(*p)) new_files_.push_back(*p);
    }
  }
  ~UnfinishedRecipeFile() {
    if (done_) return;
    s_.db.CloseAll();
    for (const std::string& p : new_files_) (void)s_.fs.Remove(p);
  }
  UnfinishedRecipeFile(const UnfinishedRecipeFile&) = delete;
  UnfinishedRecipeFile& operator=(const UnfinishedRecipeFile&) = delete;
  void Done() { done_ = true; }

 private:
  Session& s_;
  std::vector<std::string> new_files_;
  bool done_ = false;
};

}  // namespace

void CreateRecipeFile(Session& s, std::string_view proc) {
  const std::string& table = s.g.FN[recipe_file::kTableSlot];
  const std::string& index = s.g.NX[recipe_file::kIndexSlot];
  UnfinishedRecipeFile unfinished(s);

  Check(s, proc, s.db.Select(recipe_file::kArea));
  s.db.CloseArea();
  ShowMessage(s, "Creating temporary file.");
  const std::unique_ptr<ScratchTable> scratch = ReserveScratch(s, proc);
  const std::string& structure = scratch->path();
  RetryOpen(s, proc, structure, [&] { return s.db.Create(structure); });

  ShowMessage(s, "Building fields.");
  AppendStructureRecords(s, proc, recipe_file::kFields);
  s.db.CloseArea();

  ShowMessage(s, "Creating file " + s.g.FILE_NAME[recipe_file::kTableSlot] + ".");
  RetryOpen(s, proc, table, [&] { return s.db.CreateFrom(table, structure); });
  s.db.CloseArea();

  ShowMessage(s, "Creating file " + s.g.FILE_NAME[recipe_file::kMemoSlot] + ".");
  RetryOpen(s, proc, table, [&] { return s.db.Use(table); });

  ShowMessage(s, "Creating file " + s.g.FILE_NAMTX[recipe_file::kIndexSlot] + ".");
  RetryOpen(s, proc, index, [&] { return s.db.IndexOn(recipe_file::kIndexKey, index); });
  s.db.CloseArea();

  ShowMessage(s, "Erasing temporary file.");
  s.db.CloseAll();
  unfinished.Done();
  scratch->Erase();
}

bool CheckDefaultRecipeFile(Session& s) {
  s.g.RFILE = std::string(kDefaultRecipeFile);
  FILL_NAMES(s, 1);
  if (!s.fs.Exists(s.g.FN[recipe_file::kTableSlot])) {
    CreateRecipeFile(s, "FILE_CK");
    s.g.RFILE.clear();
    FILL_NAMES(s, 1);
  }
  BLANKLINE(s);
  return true;
}

}  // namespace pantrix
