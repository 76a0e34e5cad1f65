#include "recipes/item_codes.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "data/aisle_table.h"
#include "data/masshop_table.h"
#include "data/scratch_table.h"
#include "data/system_files.h"
#include "data/usrshop_table.h"
#include "ui/error_report.h"
#include "ui/messages.h"
#include "xbase/file_system.h"
#include "xbase/value.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "ADD2USHOP";

// Quantities are handled in hundredths, the precision of QUANTITY (N 5.2),
// so that adding many of them never drifts.
using Cents = std::int64_t;
constexpr Cents kMaxCodeQuantity = 99999999;  // 999999.99: the most a code reads as
constexpr Cents kMaxShopQuantity = 9999;      // 99.99: the most QUANTITY holds
constexpr double kLimitMessageWait = 5;       // seconds

// Item numbers of the master list are N 4: 0 to 9999 name a slot directly.
constexpr int kItemNumbers = 10000;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The decimal number at the start of `text` (digits, then optionally a point
// and digits), in hundredths rounded to the nearest, at most `ceiling`; 0
// when `text` does not start with a digit or a point.  `used` gets the
// number of characters read.
Cents LeadingCents(std::string_view text, Cents ceiling, std::size_t* used = nullptr) {
  std::size_t i = 0;
  Cents whole = 0;
  for (; i < text.size() && IsDigit(text[i]); ++i) {
    whole = std::min<Cents>(whole * 10 + (text[i] - '0'), ceiling);
  }
  int fraction = 0;  // thousandths, for rounding to hundredths
  if (i < text.size() && text[i] == '.') {
    ++i;
    int scale = 100;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
      fraction += (text[i] - '0') * scale;
      scale /= 10;
    }
  }
  if (used != nullptr) *used = i;
  return std::min<Cents>(whole * 100 + (fraction + 5) / 10, ceiling);
}

// The whole number at the start of `text` (its digits), at most a number no
// item has; 0 when `text` does not start with a digit.
int LeadingWhole(std::string_view text) {
  int n = 0;
  for (std::size_t i = 0; i < text.size() && IsDigit(text[i]); ++i) {
    n = std::min(n * 10 + (text[i] - '0'), kItemNumbers);
  }
  return n;
}

std::string CentsText(Cents c) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%lld.%02lld", static_cast<long long>(c / 100),
                static_cast<long long>(c % 100));
  return buf;
}

// One slot of the working table: an item row of the master list.
struct Slot {
  int itemno;
  bool mult;
  Cents total = 0;
};

// Step 3: the working table, one slot per item row in item-number order.
std::vector<Slot> ReadMasterList(Session& s) {
  // The number of categories: the master list holds one category row for
  // each, so the rest of its records are the items.
  Check(s, kProc, s.db.Select(aisle_table::kArea));
  const std::string& aisle = s.g.FN[aisle_table::kSlot];
  RetryOpen(s, kProc, aisle, [&] { return s.db.Use(aisle); });
  const std::uint32_t categories = s.db.LastRec();
  s.db.CloseArea();

  masshop_table::Open(s, kProc);
  std::vector<Slot> slots;
  slots.reserve(s.db.LastRec() > categories ? s.db.LastRec() - categories : 0);
  while (!s.db.Eof()) {
    const double number = Check(s, kProc, s.db.GetNum(masshop_table::ITEMNO));
    const int itemno = static_cast<int>(std::lround(number));
    if (itemno % 100 != 0) {
      slots.push_back({itemno, Check(s, kProc, s.db.GetBool(masshop_table::MULT))});
    }
    Check(s, kProc, s.db.Skip());
  }
  s.db.CloseArea();
  return slots;
}

// Step 4: the entries' quantities added up in their slots.
void AddUpEntries(std::vector<Slot>& slots, std::string_view item_list) {
  // The first slot of each item number.
  std::vector<int> first(kItemNumbers, -1);
  for (std::size_t i = slots.size(); i-- > 0;) {
    const int n = slots[i].itemno;
    if (n > 0 && n < kItemNumbers) first[static_cast<std::size_t>(n)] = static_cast<int>(i);
  }
  std::size_t at = 0;
  for (std::size_t end; (end = item_list.find('*', at)) != std::string_view::npos; at = end + 1) {
    const std::string_view entry = item_list.substr(at, end - at);
    const int itemno = LeadingWhole(entry);
    if (itemno <= 0 || itemno >= kItemNumbers || first[static_cast<std::size_t>(itemno)] < 0) continue;
    Slot& slot = slots[static_cast<std::size_t>(first[static_cast<std::size_t>(itemno)])];
    const std::size_t slash = entry.find('/');
    const Cents quantity =
        slash == std::string_view::npos ? 0 : LeadingCents(entry.substr(slash + 1), kMaxCodeQuantity);
    if (slot.mult) slot.total = std::min(slot.total + quantity, kMaxCodeQuantity * 1000);
    if (slot.total == 0) slot.total = 100;
  }
}

// A change of the shopping list: a row's new quantity, or a new row.
struct Change {
  std::uint32_t recno;  // 0: a new row
  int itemno;
  Cents quantity;
};

// Step 5, planned: the shopping-list row of each slot with a total, found
// through UITEM.NTX, and what becomes of it.  `first_limited` gets the first
// item whose quantity had to be limited, or 0.  Leaves USRSHOP.DBF open in
// area 3.
std::vector<Change> PlanChanges(Session& s, const std::vector<Slot>& slots, int* first_limited) {
  usrshop_table::Open(s, kProc);
  *first_limited = 0;
  auto limited = [&](const Slot& slot, Cents quantity) {
    if (quantity <= kMaxShopQuantity) return quantity;
    if (*first_limited == 0) *first_limited = slot.itemno;
    return kMaxShopQuantity;
  };
  std::vector<Change> changes;
  for (const Slot& slot : slots) {
    if (slot.total == 0) continue;
    if (!Check(s, kProc, s.db.Seek(xbase::Value::Number(slot.itemno)))) {
      changes.push_back({0, slot.itemno, limited(slot, slot.total)});
    } else if (slot.mult) {
      const double now = Check(s, kProc, s.db.GetNum(usrshop_table::QUANTITY));
      changes.push_back({s.db.Recno(), slot.itemno, limited(slot, std::llround(now * 100) + slot.total)});
    }
  }
  return changes;
}

// Step 5, done: the shopping list with its changes is made under a scratch
// name beside it (its index too, when rows were added) and only then put in
// place over USRSHOP.DBF (and UITEM.NTX), so that a failed write (a full
// disk, an I/O error) leaves the shopping list and its index as they were,
// whole and in step; the failure then goes to the error report.  A run
// stopped among the renames has them finished by the next start.  Expects
// USRSHOP.DBF open in area 3 and leaves area 3 closed.
void ApplyChanges(Session& s, const std::vector<Change>& changes) {
  const std::string& table = s.g.FN[usrshop_table::kSlot];
  const std::string& index = s.g.NX[usrshop_table::kUitemSlot];
  ScratchTable scratch(s, kProc, table);
  const std::string table_new = scratch.path();
  const std::string index_new = scratch.With(".NTX");
  auto check = [&](const xbase::Status& status) {
    if (status.ok()) return;
    s.db.CloseArea();
    ReportFatal(s, kProc, status.ToString());
  };

  // The table is read while area 3 still holds it.
  xbase::Result<std::string> bytes = xbase::ReadWholeFile(s.fs, table);
  s.db.CloseArea();
  check(bytes.status());
  check(xbase::WriteFileAtomically(s.fs, table_new, *bytes));
  check(s.db.Use(table_new));
  for (const Change& change : changes) {
    const double quantity = static_cast<double>(change.quantity) / 100;
    if (change.recno == 0) {
      check(s.db.AppendBlank());
      check(s.db.ReplaceNum(usrshop_table::ITEMNO, change.itemno));
    } else {
      check(s.db.Goto(change.recno));
    }
    check(s.db.ReplaceNum(usrshop_table::QUANTITY, quantity));
  }
  // New rows need a new index; changed quantities leave every key and
  // record number as it was, so the old index serves the new table.
  const bool appended = std::any_of(changes.begin(), changes.end(),
                                    [](const Change& change) { return change.recno == 0; });
  if (appended) check(s.db.IndexOn(usrshop_table::kItemnoKey, index_new));
  s.db.CloseArea();

  std::vector<ScratchTable::Move> moves;
  if (appended) moves.push_back({index_new, index});
  moves.push_back({table_new, table});
  scratch.Commit(kProc, moves);
}

}  // namespace

std::string FILL_ITEM(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return "";
  text = text.substr(first, text.find_last_not_of(' ') - first + 1);
  std::string list;
  for (std::size_t at = text.find('@'); at != std::string_view::npos; at = text.find('@', at)) {
    ++at;  // past the marker
    std::size_t digits = 0;
    while (at + digits < text.size() && IsDigit(text[at + digits])) ++digits;
    std::string_view number = text.substr(at, digits);
    number.remove_prefix(std::min(number.find_first_not_of('0'), number.size()));
    list += number.empty() ? "0" : std::string(number);
    list += '/';
    Cents quantity = 0;
    if (digits > 0) {
      at += digits;
      // Exactly one separator, unless it is the next code's marker.
      if (at < text.size() && text[at] != '@') {
        ++at;
        std::size_t used = 0;
        quantity = LeadingCents(text.substr(at), kMaxCodeQuantity, &used);
        at += used;
      }
    }
    list += quantity == 0 ? "0" : CentsText(quantity);
    list += '*';
  }
  return list;
}

int ADD2USHOP(Session& s, std::string_view item_list) {
  if (item_list.find('*') == std::string_view::npos) return 0;
  if (!SystemFilesThere(s, {TableFile(masshop_table::kSlot), IndexFile(masshop_table::kItemnoSlot),
                            TableFile(usrshop_table::kSlot), IndexFile(usrshop_table::kUitemSlot),
                            TableFile(aisle_table::kSlot)})) {
    return 0;
  }
  ShowMessage(s, "Getting Master Shopping List.");
  std::vector<Slot> slots = ReadMasterList(s);
  ShowMessage(s, "Comparing recipe items to Master Shopping List.");
  AddUpEntries(slots, item_list);
  ShowMessage(s, "Adding items from recipe(s) to User's Shopping List.");
  int first_limited = 0;
  const std::vector<Change> changes = PlanChanges(s, slots, &first_limited);
  if (changes.empty()) {
    s.db.CloseArea();
  } else {
    ApplyChanges(s, changes);
  }
  if (first_limited != 0) {
    FlashMessage(s, "Quantity of item " + std::to_string(first_limited) + " limited to 99.99.",
                 kLimitMessageWait);
  }
  return 1;
}

}  // namespace pantrix
