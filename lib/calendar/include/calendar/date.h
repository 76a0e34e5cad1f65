// Date: a calendar day as a Julian day number (2000-01-01 is 2451545), or
// the blank date.  Shared by the console (date fields, pictures) and the
// table engine (D fields, date keys, ctod/dtoc/dtos).
//
// Two-digit years: "MM/DD/YY" text means the year within 50 years of today's
// year (in 2026: 26 -> 2026, 76 -> 2076, 77 -> 1977, 99 -> 1999), not the
// 1900s, so menus planned now get their true day names.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace calendar {

class Date {
 public:
  Date() = default;  // the blank date
  static Date FromJulian(std::int32_t jdn) { Date d; d.jdn_ = jdn; return d; }
  // nullopt for an impossible day (Feb 30, month 13 ...).
  static std::optional<Date> FromYmd(int year, int month, int day);
  static Date Today();  // the host's local date

  bool blank() const { return jdn_ == 0; }
  std::int32_t julian() const { return jdn_; }  // 0 when blank
  int year() const;
  int month() const;
  int day() const;
  int DayOfWeek() const;  // 1 = Sunday .. 7 = Saturday (DOW()); 0 when blank

  Date operator+(int days) const { return blank() ? *this : FromJulian(jdn_ + days); }
  Date operator-(int days) const { return blank() ? *this : FromJulian(jdn_ - days); }
  int operator-(const Date& o) const { return jdn_ - o.jdn_; }
  auto operator<=>(const Date&) const = default;

 private:
  std::int32_t jdn_ = 0;
};

// "YYYYMMDD"; 8 blanks for the blank date (DTOS, and D fields on disk).
std::string Dtos(const Date& d);
// From "YYYYMMDD" (blanks -> blank date); nullopt when not a date.
std::optional<Date> FromDtos(std::string_view text);
// "MM/DD/YY"; "  /  /  " for the blank date (DTOC).
std::string Dtoc(const Date& d);
// From "MM/DD/YY" (or "MM/DD/YYYY"); blank or "  /  /  " -> the blank date;
// nullopt for an impossible date.  `pivot_year` is the year two-digit years
// are taken near (default: this year).
std::optional<Date> Ctod(std::string_view text, int pivot_year = 0);
// The four-digit year a two-digit year means near `pivot_year`.
int ExpandYear(int two_digit_year, int pivot_year);
// "Sunday" .. "Saturday" (CDOW) and "January" .. "December" (CMONTH); "" when blank.
std::string Cdow(const Date& d);
std::string Cmonth(const Date& d);

}  // namespace calendar
