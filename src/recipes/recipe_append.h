// Appending recipes to a recipe file as one piece of work, for the merge
// and the import: the destination either gains every recipe and a rebuilt
// index, or stays exactly as it was, whenever the program stops.
//
// The destination table is opened (and so held against other copies of
// the program) but never written: its table and memo file are copied under
// a scratch stem beside it (recipes/recipe_scratch.h), the recipes are
// appended to the copies in batches (xbase/table_append.h), the index is
// built there anew on "rnum", and Finish puts the three files in place by
// one commit, synced before it returns.  When a write fails (a full disk,
// an I/O error), or the caller's own reading fails, the scratch files are
// removed, the destination is as it was, and the failure goes to the error
// report, which ends the program.
//
// RNUM is N 4, so a recipe file holds at most recipe_file::kMaxRecipes
// recipes; callers count what they bring before anything is written
// (RoomForRecipes).
#pragma once
#include <cstdint>
#include <optional>
#include <source_location>
#include <string>
#include <string_view>

#include "core/session.h"
#include "recipes/recipe_scratch.h"
#include "xbase/table_append.h"

namespace pantrix {

// One recipe's fields as they are written (RNUM and TAG are the append's).
struct RecipeFields {
  std::string name;
  std::string king;
  std::string source;
  std::string txt;
};

class RecipeAppend {
 public:
  // Opens the current recipe file (FN[5]; REQUIRES: SetRecipeFile answered
  // true) in work area `area`, which becomes current, and copies its table
  // and memo file under a scratch stem.  A table that cannot be opened
  // (also one in use in another copy) goes to the error report (Retry, or N
  // ends the program), as a failure of `proc`.
  RecipeAppend(Session& s, std::string_view proc, int area,
               std::source_location where = std::source_location::current());
  // Closes the area; an append not finished is undone first.
  ~RecipeAppend();
  RecipeAppend(const RecipeAppend&) = delete;
  RecipeAppend& operator=(const RecipeAppend&) = delete;

  // The recipes the file held when it was opened.
  std::uint32_t existing() const { return existing_; }
  // Recipes added so far.
  std::uint32_t added() const { return added_; }

  // Appends one recipe: RNUM its new record number, TAG false.
  void Add(const RecipeFields& recipe, std::source_location where = std::source_location::current());
  // Writes what is left, builds the index, puts the new table, memo file
  // and index in place (synced) and closes the area.
  void Finish(std::source_location where = std::source_location::current());
  // Undoes the append and reports `failure` (never returns).
  [[noreturn]] void Fail(const xbase::Status& failure,
                         std::source_location where = std::source_location::current());

 private:
  void Undo();

  Session& s_;
  std::string proc_;
  int area_;
  std::string table_;  // FN[5], FN[6] and NX[6] when opened (RFILE may change meanwhile)
  std::string memo_;
  std::string index_;
  std::uint32_t existing_ = 0;
  std::uint32_t added_ = 0;
  std::optional<RecipeScratch> scratch_;
  bool open_ = false;
  int rnum_ = -1, name_ = -1, king_ = -1, source_ = -1, txt_ = -1, tag_ = -1;
};

// The 9,999-recipe rule: when `existing` + `incoming` is more than
// recipe_file::kMaxRecipes, an alert says so with both counts --
//   "<what> holds <incoming> recipes and <dest> holds <existing>."
//   "A recipe file holds at most 9,999 recipes."
//   "Nothing has been <verb>."
// -- and the result is false.
bool RoomForRecipes(Session& s, std::string_view what, std::uint32_t incoming, std::string_view dest,
                    std::uint32_t existing, std::string_view verb);

// A count with its thousands separated by commas: 9999 -> "9,999".
std::string GroupedCount(std::uint64_t n);

}  // namespace pantrix
