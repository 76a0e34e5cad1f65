// PRN_USHOP: the shopping list in aisle order with its estimated cost
// (prn_ushop.h).
#include "shopping/prn_ushop.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <string>
#include <vector>

#include "console/picture.h"
#include "data/aisle_table.h"
#include "data/masshop_table.h"
#include "data/usrshop_table.h"
#include "shopping/shop_row.h"
#include "ui/error_report.h"
#include "ui/output.h"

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

// ASLS: the category row number of every category, in aisle order.
std::vector<int> AisleList(Session& s) {
  aisle_table::Open(s, kProc, aisle_table::Order::kAisleOnly);
  std::vector<int> asls;
  asls.reserve(Check(s, kProc, s.db.Count()));
  while (!s.db.Eof()) {
    asls.push_back(static_cast<int>(Check(s, kProc, s.db.GetNum(aisle_table::CATEGORY))) * 100);
    Check(s, kProc, s.db.Skip());
  }
  s.db.CloseArea();
  Check(s, kProc, s.db.Select(shop_row::kShopArea));
  return asls;
}

// Onto the first shopping row after category row `c`: the walk stops on the
// first row numbered c or more, and one more row is skipped.
void GoPastCategoryRow(Session& s, int c) {
  shop_row::GoToFirstFrom(s, kProc, usrshop_table::ITEMNO, c);
  Check(s, kProc, s.db.Skip());
}

// What a line shows of one shopping row and its master item.
struct Line {
  double quantity = 0;
  std::string descrip, unitsize;
  double unprice = 0;
};

// While the list is printed the shopping list moves without the relation,
// and the master list is read alongside it (MasterAlongside); the editor's
// relation is set again afterwards, which puts the master list back on the
// current shopping row's item.
class RelationPaused {
 public:
  explicit RelationPaused(Session& s) : s_(s) {
    Check(s, kProc, s.db.Select(shop_row::kShopArea));
    Check(s, kProc, s.db.SetRelation("", shop_row::kMasterArea));
  }
  ~RelationPaused() {
    (void)s_.db.Select(shop_row::kShopArea);
    (void)s_.db.SetRelation(usrshop_table::kItemnoKey, shop_row::kMasterArea);
  }
  RelationPaused(const RelationPaused&) = delete;
  RelationPaused& operator=(const RelationPaused&) = delete;

 private:
  Session& s_;
};

// The master list (area 2) read alongside one category's shopping rows, in
// item-number order: each row's item is found by stepping on from the one
// before instead of a search from the index's root per row.  The result is
// the relation's: the first visible master row with that number, blank
// fields and no price when there is none.
class MasterAlongside {
 public:
  // Onto the first master row numbered `from` or higher.
  MasterAlongside(Session& s, int from) : s_(s) {
    Check(s, kProc, s.db.Select(shop_row::kMasterArea));
    shop_row::GoToFirstFrom(s, kProc, masshop_table::ITEMNO, from);
    ReadNumber();
    Check(s, kProc, s.db.Select(shop_row::kShopArea));
  }
  // Item `itemno`'s fields into `line`; `itemno` is not below the one
  // asked for before.
  void Fill(int itemno, Line& line) {
    Check(s_, kProc, s_.db.Select(shop_row::kMasterArea));
    while (itemno_ < itemno) {
      Check(s_, kProc, s_.db.Skip());
      ReadNumber();
    }
    if (itemno_ == itemno) {
      line.descrip = Check(s_, kProc, s_.db.GetStr(masshop_table::DESCRIP));
      line.unitsize = Check(s_, kProc, s_.db.GetStr(masshop_table::UNITSIZE));
      line.unprice = Check(s_, kProc, s_.db.GetNum(masshop_table::UNPRICE));
    } else {
      line.descrip.clear();
      line.unitsize.clear();
      line.unprice = 0;
    }
    Check(s_, kProc, s_.db.Select(shop_row::kShopArea));
  }

 private:
  void ReadNumber() {
    itemno_ = s_.db.Eof() ? std::numeric_limits<int>::max()
                          : static_cast<int>(Check(s_, kProc, s_.db.GetNum(masshop_table::ITEMNO)));
  }

  Session& s_;
  int itemno_ = 0;  // of the current master row; the largest int at the end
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
  const std::vector<int> asls = AisleList(s);
  RelationPaused paused(s);
  Total total;
  Line row;
  std::string line;
  for (const int c : asls) {
    if (p.stopped()) break;
    GoPastCategoryRow(s, c);
    MasterAlongside master(s, c);
    bool printed = false;
    while (!s.db.Eof()) {
      const int itemno = static_cast<int>(Check(s, kProc, s.db.GetNum(usrshop_table::ITEMNO)));
      if (itemno >= c + 100) break;
      row.quantity = Check(s, kProc, s.db.GetNum(usrshop_table::QUANTITY));
      master.Fill(itemno, row);
      PrintLine(row, p, total, line);
      printed = true;
      if (!p.NextRow()) break;
      Check(s, kProc, s.db.Skip());
    }
    if (printed) p.set_row(p.row() + 1);
  }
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
