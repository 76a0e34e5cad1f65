// Julian day numbers: the proleptic Gregorian conversion of Fliegel and Van
// Flandern (integer arithmetic only), valid for every day after 4713 BC.
#include "calendar/date.h"

#include <cctype>
#include <cstdio>
#include <ctime>

namespace calendar {
namespace {

// Counts years from March, so that the leap day falls at a year's end: a is 1 for January and
// February and moves them into the year before, leaving mm from 0 (March) to 11 (February). For
// 2000-01-01, yy is 6799 and mm is 10, so the sum is 1 + 306 + 2481635 + 1699 - 67 + 16 - 32045 =
// 2451545.
std::int32_t ToJulian(int y, int m, int d) {
  const int a = (14 - m) / 12;
  const int yy = y + 4800 - a;
  const int mm = m + 12 * a - 3;
  return d + (153 * mm + 2) / 5 + 365 * yy + yy / 4 - yy / 100 + yy / 400 - 32045;
}

struct Ymd {
  int y, m, d;
};

// Inverse of ToJulian: b takes out whole centuries (146097 days in 400 years), d the whole years
// left (1461 days in 4), and e is the day counted from 1 March. m / 10 is 1 just for January and
// February, which brings the month back to 1 or 2 and the year forward by one.
Ymd FromJulian(std::int32_t jdn) {
  const int a = jdn + 32044;
  const int b = (4 * a + 3) / 146097;
  const int c = a - 146097 * b / 4;
  const int d = (4 * c + 3) / 1461;
  const int e = c - 1461 * d / 4;
  const int m = (5 * e + 2) / 153;
  Ymd r;
  r.d = e - (153 * m + 2) / 5 + 1;
  r.m = m + 3 - 12 * (m / 10);
  r.y = 100 * b + d - 4800 + m / 10;
  return r;
}

bool IsLeap(int y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

int DaysInMonth(int y, int m) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && IsLeap(y) ? 29 : kDays[m - 1];
}

bool AllBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return true;
}

// Reads an unsigned number from s[pos..], skipping leading blanks; false if
// no digit is there.
bool ReadNumber(std::string_view s, std::size_t& pos, int max_digits, int* out) {
  while (pos < s.size() && s[pos] == ' ') ++pos;
  int n = 0, digits = 0;
  // Digits past max_digits stay unread: with a limit of 2, "123/" stops at the 3, and the slash
  // test in Ctod then refuses the text.
  while (pos < s.size() && digits < max_digits &&
         std::isdigit(static_cast<unsigned char>(s[pos]))) {
    n = n * 10 + (s[pos] - '0');
    ++pos;
    ++digits;
  }
  *out = n;
  return digits > 0;
}

constexpr const char* kDayNames[] = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                     "Thursday", "Friday", "Saturday"};
constexpr const char* kMonthNames[] = {"January", "February", "March",     "April",
                                       "May",     "June",     "July",      "August",
                                       "September", "October", "November", "December"};

}  // namespace

// The month must be tested before DaysInMonth uses it as an index. Starting at year 1 also keeps
// the day number above 0, which stands for the blank date.
std::optional<Date> Date::FromYmd(int year, int month, int day) {
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 ||
      day > DaysInMonth(year, month))
    return std::nullopt;
  return FromJulian(ToJulian(year, month, day));
}

Date Date::Today() {
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return *FromYmd(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

// The calendar:: prefix is needed: inside the class, plain FromJulian is the static member that
// returns a Date.
int Date::year() const { return blank() ? 0 : calendar::FromJulian(jdn_).y; }
int Date::month() const { return blank() ? 0 : calendar::FromJulian(jdn_).m; }
int Date::day() const { return blank() ? 0 : calendar::FromJulian(jdn_).d; }
// For 2451545 this is 2451546 % 7 + 1 = 7, a Saturday.
int Date::DayOfWeek() const { return blank() ? 0 : (jdn_ + 1) % 7 + 1; }

std::string Dtos(const Date& d) {
  if (d.blank()) return std::string(8, ' ');
  char buf[40];
  std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year() % 10000, d.month(), d.day());
  return buf;
}

std::optional<Date> FromDtos(std::string_view text) {
  if (AllBlank(text)) return Date();
  // The exact length keeps the fixed positions read by num inside the text.
  if (text.size() != 8) return std::nullopt;
  for (char c : text)
    if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
  auto num = [&](std::size_t pos, std::size_t len) {
    int n = 0;
    for (std::size_t i = pos; i < pos + len; ++i) n = n * 10 + (text[i] - '0');
    return n;
  };
  return Date::FromYmd(num(0, 4), num(4, 2), num(6, 2));
}

std::string Dtoc(const Date& d) {
  if (d.blank()) return "  /  /  ";
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d/%02d/%02d", d.month(), d.day(), d.year() % 100);
  return buf;
}

int ExpandYear(int two_digit_year, int pivot_year) {
  // The year ending in these two digits that lies within 50 years of the
  // pivot: from pivot-49 to pivot+50.
  const int century = pivot_year - pivot_year % 100;
  // With pivot 2026, 99 starts as 2099, beyond 2076, and becomes 1999. With pivot 1990, 40 starts
  // as 1940, which is not above 1940, and becomes 2040. At most one of the two corrections
  // applies.
  int y = century + two_digit_year;
  if (y > pivot_year + 50) y -= 100;
  if (y <= pivot_year - 50) y += 100;
  return y;
}

std::optional<Date> Ctod(std::string_view text, int pivot_year) {
  bool has_digit = false;
  for (char c : text)
    if (std::isdigit(static_cast<unsigned char>(c))) has_digit = true;
  if (!has_digit) {
    for (char c : text)
      if (c != ' ' && c != '/') return std::nullopt;
    return Date();
  }
  std::size_t pos = 0;
  int m = 0, d = 0, y = 0;
  if (!ReadNumber(text, pos, 2, &m) || pos >= text.size() || text[pos] != '/') return std::nullopt;
  ++pos;
  if (!ReadNumber(text, pos, 2, &d) || pos >= text.size() || text[pos] != '/') return std::nullopt;
  ++pos;
  const std::size_t year_start = pos;
  if (!ReadNumber(text, pos, 4, &y)) return std::nullopt;
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos != text.size()) return std::nullopt;
  // Counts the digits instead of testing the value, so "26" is expanded while "0026" stays the
  // year 26.
  std::size_t digits = 0;
  for (std::size_t i = year_start; i < pos; ++i)
    if (std::isdigit(static_cast<unsigned char>(text[i]))) ++digits;
  if (digits <= 2) {
    if (pivot_year == 0) pivot_year = Date::Today().year();
    y = ExpandYear(y, pivot_year);
  }
  return Date::FromYmd(y, m, d);
}

std::string Cdow(const Date& d) { return d.blank() ? "" : kDayNames[d.DayOfWeek() - 1]; }
std::string Cmonth(const Date& d) { return d.blank() ? "" : kMonthNames[d.month() - 1]; }

}  // namespace calendar
