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
#include "data/recipe_create.h"

#include <array>
#include <cctype>
#include <string>
#include <vector>

#include "core/fill_names.h"
#include "data/recipe_table.h"
#include "data/scratch_table.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kDefaultRecipeFile = "RECIPES";

// Removes the recipe files that this run of the steps put in place, unless
// the steps reached their end (a rename that failed after the memo file
// and the index were in place): a memo file without its table would be
// listed as a recipe file.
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
  const std::string& memo = s.g.FN[recipe_file::kMemoSlot];
  const std::string& index = s.g.NX[recipe_file::kIndexSlot];
  UnfinishedRecipeFile unfinished(s);

  Check(s, proc, s.db.Select(recipe_file::kArea));
  s.db.CloseArea();
  ShowMessage(s, "Creating temporary file.");
  ScratchTable structure(s, proc, table);
  RetryOpen(s, proc, structure.path(), [&] { return s.db.Create(structure.path()); });

  ShowMessage(s, "Building fields.");
  AppendStructureRecords(s, proc, recipe_file::kFields);
  s.db.CloseArea();

  // The three files are made under a scratch name of their own.
  ShowMessage(s, "Creating file " + s.g.FILE_NAME[recipe_file::kTableSlot] + ".");
  ScratchTable made(s, proc, table);
  RetryOpen(s, proc, table, [&] { return s.db.CreateFrom(made.path(), structure.path()); });
  s.db.CloseArea();

  ShowMessage(s, "Creating file " + s.g.FILE_NAME[recipe_file::kMemoSlot] + ".");
  RetryOpen(s, proc, table, [&] { return s.db.Use(made.path()); });

  ShowMessage(s, "Creating file " + s.g.FILE_NAMTX[recipe_file::kIndexSlot] + ".");
  RetryOpen(s, proc, index,
            [&] { return s.db.IndexOn(recipe_file::kIndexKey, made.With(".NTX")); });
  s.db.CloseArea();

  ShowMessage(s, "Erasing temporary file.");
  s.db.CloseAll();
  // The table last: a recipe table that exists has its memo file and index.
  made.Commit(proc, {{made.With(".DBT"), memo}, {made.With(".NTX"), index}, {made.path(), table}});
  unfinished.Done();
  made.Erase();
  structure.Erase();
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
