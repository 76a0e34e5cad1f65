// PRN_USHOP: the shopping list in aisle order with its estimated cost
// (prn_ushop.h).
#include "shopping/prn_ushop.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "console/picture.h"
#include "data/aisle_table.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "shopping/shop_row.h"
#include "ui/error_report.h"
#include "ui/output.h"
#include "xbase/dbf.h"

namespace pantrix {
namespace {

constexpr std::string_view kProc = "PRN_USHOP";
constexpr std::uint64_t kBytesPerRecord = 80;
constexpr int kTotalCol = 5;
// Columns of a line, from the left margin.
constexpr std::size_t kDescripCol = 4;
constexpr std::size_t kUnitCol = 46;
constexpr std::size_t kPriceCol = 64;
constexpr int kMessageRow = 24;

const std::string kNoUnitSize(15, '_');
const std::string kNoPrice(5, '_');

// ASLS: the category row number of every category, in aisle order, with
// its aisle.
struct AisleEntry {
  int row;  // category x 100
  int aisle;
};
std::vector<AisleEntry> AisleList(Session& s) {
  aisle_table::Open(s, kProc, aisle_table::Order::kAisleOnly);
  std::vector<AisleEntry> asls;
  asls.reserve(Check(s, kProc, s.db.Count()));
  while (!s.db.Eof()) {
    asls.push_back({static_cast<int>(Check(s, kProc, s.db.GetNum(aisle_table::CATEGORY))) * 100,
                    static_cast<int>(Check(s, kProc, s.db.GetNum(aisle_table::AISLE)))});
    Check(s, kProc, s.db.Skip());
  }
  s.db.CloseArea();
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  return asls;
}

// One visible shopping row, as the printout reads it.
struct ShopEntry {
  int itemno = 0;
  double quantity = 0;
};

// The shopping list's visible rows in item-number order (its index), read
// in one pass without moving the editor's pointer.
std::vector<ShopEntry> ShoppingRows(Session& s) {
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  const xbase::RecordLayout layout(s.db.Fields());
  const int itemno = layout.Find(usrshop_table::ITEMNO);
  const int quantity = layout.Find(usrshop_table::QUANTITY);
  std::vector<ShopEntry> rows;
  rows.reserve(s.db.LastRec());
  Check(s, kProc, s.db.ScanInOrder([&](std::uint32_t, std::string_view record) {
    rows.push_back({static_cast<int>(layout.Number(record, itemno)), layout.Number(record, quantity)});
    return true;
  }));
  return rows;
}

using Line = ShoppingLine;

// The master list (area 2) as the relation on `itemno` finds its items: for
// each item number the first visible row with it in the index's order.  Read
// in one pass; the texts are kept in one buffer.
class MasterItems {
 public:
  explicit MasterItems(Session& s) {
    Check(s, kProc, s.db.Select(shop_row::kMasterArea));
    const xbase::RecordLayout layout(s.db.Fields());
    const int itemno = layout.Find(masshop_table::ITEMNO);
    const int descrip = layout.Find(masshop_table::DESCRIP);
    const int unitsize = layout.Find(masshop_table::UNITSIZE);
    const int unprice = layout.Find(masshop_table::UNPRICE);
    descrip_len_ = static_cast<std::size_t>(layout.field(descrip).len);
    unitsize_len_ = static_cast<std::size_t>(layout.field(unitsize).len);
    items_.reserve(s.db.LastRec());
    Check(s, kProc, s.db.ScanInOrder([&](std::uint32_t, std::string_view record) {
      const int number = static_cast<int>(layout.Number(record, itemno));
      if (!items_.empty() && items_.back().itemno == number) return true;  // not the first
      items_.push_back({number, texts_.size(), layout.Number(record, unprice)});
      texts_.append(layout.Raw(record, descrip));
      texts_.append(layout.Raw(record, unitsize));
      return true;
    }));
    Check(s, kProc, s.db.Select(shop_row::kShopArea));
  }

  // Where the items numbered `from` or higher begin.
  std::size_t From(int from) const {
    return static_cast<std::size_t>(
        std::lower_bound(items_.begin(), items_.end(), from,
                         [](const Item& item, int n) { return item.itemno < n; }) -
        items_.begin());
  }

  // Item `itemno`'s fields into `line`: blank and no price when the master
  // list has no such item.  `at` is where the search starts (From, or the
  // place the item before left it): the items are asked for in order.
  void Fill(int itemno, std::size_t& at, Line& line) const {
    while (at < items_.size() && items_[at].itemno < itemno) ++at;
    const Item* it = at < items_.size() ? &items_[at] : nullptr;
    if (it == nullptr || it->itemno != itemno) {
      line.descrip = line.unitsize = {};
      line.unprice = 0;
      return;
    }
    const std::string_view texts(texts_);
    line.descrip = texts.substr(it->texts, descrip_len_);
    line.unitsize = texts.substr(it->texts + descrip_len_, unitsize_len_);
    line.unprice = it->unprice;
  }

 private:
  struct Item {
    int itemno;
    std::size_t texts;  // DESCRIP then UNITSIZE in texts_
    double unprice;
  };
  std::vector<Item> items_;  // in item-number order
  std::string texts_;
  std::size_t descrip_len_ = 0, unitsize_len_ = 0;
};

// The quantity as printed: "1" below 1, else rounded to a whole number
// (99.5 and above prints 100, not a field overflow), appended to `line`.
void AppendQuantity(std::string& line, double q) {
  if (q < 1) {
    line += '1';
    return;
  }
  char buf[24];
  const auto end = std::to_chars(buf, buf + sizeof buf, static_cast<long long>(console::RoundHalfAway(q, 0))).ptr;
  line.append(buf, end);
}

// UNPRICE as the field holds it: 5 wide, 2 decimals (" 1.25").  The
// field's own values (0.00 to 99.99) are written digit by digit, as STR
// would round them; anything else goes through STR.
std::string PriceText(double price) {
  const long long cents = std::llround(price * 100);
  if (cents < 0 || cents > 9999 || std::fabs(price * 100 - static_cast<double>(cents)) > 1e-6) {
    return console::STR(price, 5, 2);
  }
  std::string text = "  .  ";
  const long long dollars = cents / 100;
  if (dollars >= 10) text[0] = static_cast<char>('0' + dollars / 10);
  text[1] = static_cast<char>('0' + dollars % 10);
  text[3] = static_cast<char>('0' + cents % 100 / 10);
  text[4] = static_cast<char>('0' + cents % 10);
  return text;
}

bool IsBlank(std::string_view text) { return text.find_first_not_of(' ') == std::string_view::npos; }

// The running total in ten-thousandths of a dollar: price (cents) times
// quantity (hundredths), exact for every stored pair.
class Total {
 public:
  void Add(double price, double quantity) {
    sum_ += std::llround(price * 100) * std::llround(quantity * 100);
  }
  // Rounded half away from zero to cents; as many digits as it needs.
  std::string Text() const {
    const long long mag = sum_ < 0 ? -sum_ : sum_;
    const long long cents = (mag + 50) / 100;
    char buf[32];
    std::snprintf(buf, sizeof buf, "%s%lld.%02lld", sum_ < 0 && cents != 0 ? "-" : "", cents / 100,
                  cents % 100);
    return buf;
  }

 private:
  long long sum_ = 0;
};

// `text` from column `col` of `line`, the gap before it blank.
void PutAt(std::string& line, std::size_t col, std::string_view text) {
  line.resize(col, ' ');
  line.append(text);
}

// One line, written with one Write: the columns are filled with blanks as
// the printer would move across them, so the bytes are those of writing
// each field at its column.  `line` is the buffer reused for every line.
void PrintLine(const Line& row, Printout& p, Total& total, std::string& line) {
  line.clear();
  AppendQuantity(line, row.quantity);
  PutAt(line, kDescripCol, row.descrip);
  PutAt(line, kUnitCol, IsBlank(row.unitsize) ? kNoUnitSize : row.unitsize);
  if (row.unprice == 0) {
    PutAt(line, kPriceCol, kNoPrice);
  } else {
    PutAt(line, kPriceCol, PriceText(row.unprice));
  }
  p.Write(0, line);
  total.Add(row.unprice, row.quantity);
}

void PrintList(Session& s, Printout& p) {
  Total total;
  std::string line;
  ScanShoppingList(
      s,
      [&](const ShoppingLine& row) {
        PrintLine(row, p, total, line);
        return p.NextRow();
      },
      [&] { p.set_row(p.row() + 1); });
  if (p.stopped()) return;
  int total_row = p.row() + 2;
  // On the screen the message row would hide the total: it goes onto a new
  // page after the usual pause.
  if (p.to_screen() && total_row >= kMessageRow) {
    if (!p.ScreenPause()) return;
    p.set_page(p.page() + 1);
    p.Heading();
    total_row = p.row() + 2;
  }
  p.Say(total_row, kTotalCol, "Total estimated cost: $ " + total.Text());
}

}  // namespace

void ScanShoppingList(Session& s, const std::function<bool(const ShoppingLine&)>& each,
                      const std::function<void()>& category_done) {
  const std::vector<AisleEntry> asls = AisleList(s);
  const std::vector<ShopEntry> rows = ShoppingRows(s);
  const MasterItems master(s);
  ShoppingLine row;
  for (const AisleEntry& a : asls) {
    const int c = a.row;
    // From the first row numbered c or more (the category row), one more
    // row is skipped.
    auto at = std::lower_bound(rows.begin(), rows.end(), c,
                               [](const ShopEntry& e, int n) { return e.itemno < n; });
    if (at != rows.end()) ++at;
    std::size_t item = master.From(c);
    bool printed = false;
    for (; at != rows.end() && at->itemno < c + 100; ++at) {
      row.itemno = at->itemno;
      row.quantity = at->quantity;
      row.category = c / 100;
      row.aisle = a.aisle;
      master.Fill(at->itemno, item, row);
      printed = true;
      if (!each(row)) return;
    }
    if (printed) category_done();
  }
}

void OpenShoppingList(Session& s, std::string_view proc) {
  usrshop_table::Open(s, proc);
  s.db.SetDeleted(true);
  masshop_table::Open(s, proc);
  Check(s, proc, s.db.Select(shop_row::kShopArea));
  Check(s, proc, s.db.SetRelation(usrshop_table::kItemnoKey, shop_row::kMasterArea));
}

int PrintShoppingList(Session& s, int which) {
  OpenShoppingList(s, kProc);
  const int result = PRN_USHOP(s, which);
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  Check(s, kProc, s.db.SetRelation("", shop_row::kMasterArea));
  s.db.CloseArea();
  Check(s, kProc, s.db.Select(shop_row::kMasterArea));
  s.db.CloseArea();
  return result;
}

int PRN_USHOP(Session& s, int which) {
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  Check(s, kProc, s.db.GoBottom());
  PrintoutSpec spec;
  spec.proc = std::string(kProc);
  spec.printer_message = "Sending USHOP.DBF to printer.";
  spec.default_file = "USHOP.TXT";
  spec.file_message_end = " to file.";
  spec.space_needed = std::uint64_t{s.db.Recno()} * kBytesPerRecord;
  spec.printer_margin = 6;
  spec.file_margin = 0;
  spec.screen_margin = 2;
  spec.title = "USER SHOPPING LIST";
  return RunPrintout(s, which, spec, [&s](Printout& p) { PrintList(s, p); });
}

}  // namespace pantrix
