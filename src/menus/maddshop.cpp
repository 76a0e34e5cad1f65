// MADDSHOP: the scope of key S and the grouping by recipe file.
#include "menus/maddshop.h"

#include <optional>

#include "console/keys.h"
#include "data/menu_table.h"
#include "data/scratch_table.h"
#include "menus/day_range.h"
#include "recipes/item_codes.h"
#include "ui/alerts.h"
#include "ui/error_report.h"
#include "ui/messages.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "MADDSHOP";
constexpr int kScopeAlert = 21;
constexpr int kNoRecipeFileAlert = 22;
constexpr double kConflictWait = 10;

constexpr std::string_view kFileKey = "d->rfile";
constexpr std::string_view kAllFilter = "len(alltrim(d->rfile))>0";
constexpr std::string_view kRangeFilter =
    "len(alltrim(d->rfile))>0 .and.d->date>=st_date .and.d->date<=end_date";

// Exact comparison of texts while the command runs.
class ExactComparison {
 public:
  explicit ExactComparison(xbase::Workspace& db) : db_(db), was_(db.exact()) { db_.SetExact(true); }
  ~ExactComparison() { db_.SetExact(was_); }
  ExactComparison(const ExactComparison&) = delete;
  ExactComparison& operator=(const ExactComparison&) = delete;

 private:
  xbase::Workspace& db_;
  bool was_;
};

// The memory variables ST_DATE and END_DATE of the range filter, defined
// while the filter is set.
class RangeVariables {
 public:
  RangeVariables(xbase::Workspace& db, const DayRange& range) : db_(db) {
    db_.SetVariables([range](std::string_view name) -> std::optional<xbase::Value> {
      if (name == "ST_DATE") return xbase::Value::Date(range.first);
      if (name == "END_DATE") return xbase::Value::Date(range.last);
      return std::nullopt;
    });
  }
  ~RangeVariables() { db_.SetVariables({}); }
  RangeVariables(const RangeVariables&) = delete;
  RangeVariables& operator=(const RangeVariables&) = delete;

 private:
  xbase::Workspace& db_;
};

// Enter: the highlighted entry's recipe alone.
void HighlightedEntry(Session& s) {
  const std::string stored = TrimmedRecipeFile(Check(s, kProc, s.db.GetStr(menu_table::RFILE)));
  if (stored.empty()) {
    DO_ALERT(s, kNoRecipeFileAlert);
    return;
  }
  s.g.RFILE = RecipeBaseName(stored);
  const std::uint32_t recno = s.db.Recno();
  ShowMessage(s, "Getting items from recipe.");
  const int rnum = static_cast<int>(Check(s, kProc, s.db.GetNum(menu_table::RNUM)));
  const std::string items = GETRSTRING(s, stored, rnum);
  if (items.find_first_not_of(' ') == std::string::npos) return;
  ShowMessage(s, "Adding items to User's Shopping List.");
  (void)ADD2USHOP(s, items);
  Check(s, kProc, s.db.Select(menu_table::kArea));
  Check(s, kProc, s.db.Goto(recno));
}

// A and B: the entries the filter lets through, grouped by recipe file
// through a scratch index, then MDATE.NTX alone again on the same entry.
void EntriesByRecipeFile(Session& s, std::string_view filter, SentToShopping* sent) {
  const std::uint32_t recno = s.db.Recno();
  {
    ScratchTable scratch(s, kProc, s.g.FN[menu_table::kSlot]);
    const std::string tnx = scratch.With(".NTX");
    Check(s, kProc, s.db.IndexOn(kFileKey, tnx));
    RetryOpen(s, kProc, tnx, [&] { return s.db.SetIndex({tnx, s.g.NX[menu_table::kMdateSlot]}); });
    Check(s, kProc, s.db.GoTop());
    Check(s, kProc, s.db.SetFilter(filter));
    RADDALL(s, sent);
    Check(s, kProc, s.db.SetFilter(""));
    Check(s, kProc, s.db.SetIndex({}));
  }  // the scratch index is removed here, and on any way out before
  const std::string& mdate = s.g.NX[menu_table::kMdateSlot];
  RetryOpen(s, kProc, mdate, [&] { return s.db.SetIndex({mdate}); });
  Check(s, kProc, s.db.GoTop());
  Check(s, kProc, s.db.Goto(recno));
}

}  // namespace

void SendMenuEntries(Session& s, const std::optional<DayRange>& range, SentToShopping* sent) {
  ExactComparison exact(s.db);
  if (!range) {
    EntriesByRecipeFile(s, kAllFilter, sent);
    return;
  }
  RangeVariables variables(s.db, *range);
  EntriesByRecipeFile(s, kRangeFilter, sent);
}

int MADDSHOP(Session& s) {
  namespace key = console::key;
  ExactComparison exact(s.db);
  switch (ChooseWithAlert(s, kScopeAlert, {key::kEsc, key::kEnter, 'A', 'a', 'B', 'b'})) {
    case key::kEsc: return 0;
    case key::kEnter: HighlightedEntry(s); return 1;
    case 'A': case 'a': SendMenuEntries(s, std::nullopt); return 1;
    default: {
      // Esc at either day ends the command with nothing added.
      const std::optional<DayRange> range =
          AskDayRange(s, "First day: ", "Last day: ", kConflictWait, EscAtDay::kGivesUp);
      if (!range) return 1;
      SendMenuEntries(s, range);
      return 1;
    }
  }
}

}  // namespace pantrix
