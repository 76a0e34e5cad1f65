/*
 * Builds an in-memory copy of the menu table with its entries renumbered or detached after a
 * recipe deletion. The constructor does the real work: it opens the table through the engine to
 * learn the field layout and record count, then patches the raw file bytes at computed offsets.
 * WriteTo only puts those bytes into a scratch file, and the destructor closes the table.
 */
#include "recipes/menu_follow.h"

#include <cctype>

#include "calendar/date.h"
#include "data/menu_table.h"
#include "ui/error_report.h"
#include "xbase/dbf.h"
#include "xbase/value.h"

namespace pantrix {
namespace {

// std::toupper is undefined for negative values other than EOF, hence the cast to unsigned char
// first.
char Upper(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

std::string_view Trim(std::string_view text) {
  const std::size_t first = text.find_first_not_of(' ');
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Little-endian: hex bytes 10 27 00 00 give 10,000. The caller must make sure four bytes exist
// from `at`.
std::uint32_t Le32(std::string_view b, std::size_t at) {
  std::uint32_t v = 0;
  for (std::size_t i = 0; i < 4; ++i) v |= std::uint32_t{static_cast<unsigned char>(b[at + i])} << (8 * i);
  return v;
}

unsigned Le16(std::string_view b, std::size_t at) {
  return static_cast<unsigned>(static_cast<unsigned char>(b[at])) |
         static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

}  // namespace

bool NamesRecipeFile(std::string_view entry, std::string_view rfile) {
  entry = Trim(entry);
  const std::size_t dot = entry.rfind('.');
  if (dot != std::string_view::npos) entry = entry.substr(0, dot);
  // A blank name, or ".DBF" cut down to nothing, matches no file. Equal sizes also keep rfile[i]
  // in range below.
  if (entry.empty() || entry.size() != rfile.size()) return false;
  for (std::size_t i = 0; i < entry.size(); ++i) {
    if (Upper(entry[i]) != Upper(rfile[i])) return false;
  }
  return true;
}

MenuFollow::MenuFollow(Session& s, std::string_view proc, std::string_view rfile, std::uint32_t gone)
    : s_(s), proc_(proc), table_(s.g.FN[menu_table::kSlot]) {
  if (table_.empty() || !s_.fs.Exists(table_)) return;
  const int area = s_.db.selected();
  Check(s_, proc_, s_.db.Select(menu_table::kArea));
  RetryOpen(s_, proc_, table_, [&] { return s_.db.Use(table_); });
  open_ = true;
  // Fields and LastRec answer for the selected area, so both are read before the caller's area is
  // selected again.
  const xbase::RecordLayout layout(s_.db.Fields());
  const int rfile_field = layout.Find(menu_table::RFILE);
  const int rnum_field = layout.Find(menu_table::RNUM);
  const std::uint32_t records = s_.db.LastRec();
  Check(s_, proc_, s_.db.Select(area));
  if (rfile_field < 0 || rnum_field < 0 || records == 0) return;

  bytes_ = Check(s_, proc_, xbase::ReadWholeFile(s_.fs, table_));
  // Under 12 bytes, length stays 0 and the test below stops before Le32 can read past the end.
  const std::size_t header = bytes_.size() >= 12 ? Le16(bytes_, 8) : 0;
  const std::size_t length = bytes_.size() >= 12 ? Le16(bytes_, 10) : 0;
  // The engine opened the table, so its header agrees with its records.
  if (length == 0 || Le32(bytes_, 4) != records || bytes_.size() < header + records * length) {
    bytes_.clear();
    return;
  }
  const xbase::FieldDef& number = layout.field(rnum_field);
  for (std::uint32_t r = 0; r < records; ++r) {
    const std::size_t at = header + r * length;
    const std::string_view record(bytes_.data() + at, length);
    if (!NamesRecipeFile(layout.Raw(record, rfile_field), rfile)) continue;
    const double rnum = layout.Number(record, rnum_field);
    if (gone != 0 && rnum < gone) continue;
    // With gone = 3, RNUM 4 becomes 3 and RNUM 3 becomes 0; RNUM 2 was skipped above.
    const std::string value =
        xbase::FormatNumber(gone != 0 && rnum > gone ? rnum - 1 : 0, number.len, number.dec);
    // Text of another width would shift all later bytes and spoil the record offsets.
    if (value.size() != static_cast<std::size_t>(number.len)) continue;
    if (gone == 0 || rnum == gone)
      bytes_.replace(at + layout.offset(rfile_field), static_cast<std::size_t>(layout.field(rfile_field).len),
                     static_cast<std::size_t>(layout.field(rfile_field).len), ' ');
    bytes_.replace(at + layout.offset(rnum_field), value.size(), value);
    ++changed_;
  }
  const calendar::Date today = calendar::Date::Today();
  // One byte holds the years since 1900, so 2027 is stored as 127.
  bytes_[1] = static_cast<char>(today.year() - 1900);
  bytes_[2] = static_cast<char>(today.month());
  bytes_[3] = static_cast<char>(today.day());
}

MenuFollow::~MenuFollow() {
  if (!open_) return;
  const int area = s_.db.selected();
  if (!s_.db.Select(menu_table::kArea).ok()) return;
  s_.db.CloseArea();
  (void)s_.db.Select(area);
}

std::string MenuFollow::Message() const {
  return std::to_string(changed_) + (changed_ == 1 ? " menu entry changed." : " menu entries changed.");
}

ScratchTable::Move MenuFollow::WriteTo(ScratchTable& stem) {
  // The new bytes go to the scratch path; table_ is only named as the move's target.
  auto file = RetryOpen(s_, proc_, stem.path(), [&] { return s_.fs.Open(stem.path(), xbase::OpenMode::kCreateExclusive); });
  Check(s_, proc_, (*file)->WriteAt(0, bytes_));
  return {stem.path(), table_};
}

}  // namespace pantrix
