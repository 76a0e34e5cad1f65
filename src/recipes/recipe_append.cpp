/*
 * Adds a batch of recipes to a recipe file through scratch files. The constructor opens the
 * destination and the scratch, Add fills the scratch one recipe at a time, and Finish builds and
 * commits it. Until Finish reaches its end, open_ stays true, so the destructor undoes a batch
 * that was left halfway. Add does not test the size limit; RoomForRecipes answers that separately.
 */
#include "recipes/recipe_append.h"

#include "recipes/recipe_file.h"
#include "ui/alerts.h"
#include "ui/error_report.h"

namespace pantrix {

RecipeAppend::RecipeAppend(Session& s, std::string_view proc, int area, std::source_location where)
    : s_(s),
      proc_(proc),
      area_(area),
      table_(s.g.FN[recipe_file::kTableSlot]),
      memo_(s.g.FN[recipe_file::kMemoSlot]),
      index_(s.g.NX[recipe_file::kIndexSlot]) {
  Check(s_, proc_, s_.db.Select(area_), where);
  RetryOpen(s_, proc_, table_, [&] { return s_.db.Use(table_); }, where);
  open_ = true;
  existing_ = s_.db.LastRec();
  scratch_.emplace(s_, proc_, table_, memo_, index_);
  const xbase::Status st = scratch_->Open();
  if (!st.ok()) Fail(st, where);
  const xbase::TableAppender& a = scratch_->append();
  rnum_ = a.FieldIndex(recipe_file::RNUM);
  name_ = a.FieldIndex(recipe_file::NAME);
  king_ = a.FieldIndex(recipe_file::KING);
  source_ = a.FieldIndex(recipe_file::SOURCE);
  txt_ = a.FieldIndex(recipe_file::TXT);
  tag_ = a.FieldIndex(recipe_file::TAG);
  // Add uses these indexes unchecked, so a table lacking one of the six fields is refused here.
  if (rnum_ < 0 || name_ < 0 || king_ < 0 || source_ < 0 || txt_ < 0 || tag_ < 0)
    Fail(xbase::Status::InvalidArgument(table_ + " is not a recipe file (a field is missing)"), where);
}

RecipeAppend::~RecipeAppend() {
  if (!open_) return;
  Undo();
}

// The area is closed only if it could be selected, since CloseArea acts on the current one.
void RecipeAppend::Undo() {
  if (scratch_) scratch_->Erase();
  if (s_.db.Select(area_).ok()) s_.db.CloseArea();
  open_ = false;
}

// Undoes first, because a constructor left by an exception runs no destructor.
void RecipeAppend::Fail(const xbase::Status& failure, std::source_location where) {
  Undo();
  ReportFatal(s_, proc_, failure.ToString(), where);
}

void RecipeAppend::Add(const RecipeFields& recipe, std::source_location where) {
  xbase::TableAppender& a = scratch_->append();
  // Numbers go on from the destination's record count: with 120 records there, the first recipe
  // gets 121, the next 122.
  xbase::Status st = a.SetNumber(rnum_, static_cast<double>(existing_ + added_ + 1));
  if (st.ok()) st = a.SetString(name_, recipe.name);
  if (st.ok()) st = a.SetString(king_, recipe.king);
  if (st.ok()) st = a.SetString(source_, recipe.source);
  if (st.ok()) st = a.SetMemo(txt_, recipe.txt);
  if (st.ok()) st = a.SetLogical(tag_, false);
  if (st.ok()) st = a.Add();
  if (!st.ok()) Fail(st, where);
  ++added_;
}

void RecipeAppend::Finish(std::source_location where) {
  const xbase::Status st = scratch_->Build();
  if (!st.ok()) Fail(st, where);
  // The destination stays open, and so held, until the new files are in.
  scratch_->Commit();
  scratch_->Erase();
  if (s_.db.Select(area_).ok()) s_.db.CloseArea();
  open_ = false;
}

std::string GroupedCount(std::uint64_t n) {
  std::string digits = std::to_string(n);
  // 1234567 gets commas at 4, then 1, giving 1,234,567; the signed index lets short numbers end
  // the loop at once.
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3)
    digits.insert(static_cast<std::size_t>(at), ",");
  return digits;
}

bool RoomForRecipes(Session& s, std::string_view what, std::uint32_t incoming, std::string_view dest,
                    std::uint32_t existing, std::string_view verb) {
  // Summed in 64 bits so that two large counts cannot wrap; exactly kMaxRecipes still fits.
  if (std::uint64_t{existing} + incoming <= recipe_file::kMaxRecipes) return true;
  ALERT_BOX(s, std::string(what) + " holds " + GroupedCount(incoming) + " recipes and " + std::string(dest) +
                   " holds " + GroupedCount(existing) + ".\r" + "A recipe file holds at most " +
                   GroupedCount(recipe_file::kMaxRecipes) + " recipes.\r" + "Nothing has been " + std::string(verb) + ".");
  return false;
}

}  // namespace pantrix
