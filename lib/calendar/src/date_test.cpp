/*
 * Checks calendar dates against fixed expected values: conversion to day numbers and back, refusal
 * of impossible days, the blank date, the text forms and day arithmetic. The tests share no state.
 * Those that parse a two-digit year pass the pivot themselves, so the results do not depend on the
 * host's clock.
 */
#include "calendar/date.h"

#include <gtest/gtest.h>

namespace calendar {
namespace {

TEST(Date, JulianNumbersOfKnownDays) {
  struct Case { int y, m, d; std::int32_t jdn; int dow; };
  const Case cases[] = {
      {2000, 1, 1, 2451545, 7},   // a Saturday
      {1970, 1, 1, 2440588, 5},   // a Thursday
      {2026, 12, 20, 2461395, 1}, // a Sunday
      {1900, 3, 1, 2415080, 5},
      {2024, 2, 29, 2460370, 5},
  };
  for (const auto& c : cases) {
    auto d = Date::FromYmd(c.y, c.m, c.d);
    // Ends the test here on a refused date, before the empty optional would be dereferenced below.
    ASSERT_TRUE(d) << c.y << "-" << c.m << "-" << c.d;
    EXPECT_EQ(d->julian(), c.jdn) << c.y;
    EXPECT_EQ(d->year(), c.y);
    EXPECT_EQ(d->month(), c.m);
    EXPECT_EQ(d->day(), c.d);
    EXPECT_EQ(d->DayOfWeek(), c.dow) << c.y;
  }
}

TEST(Date, ImpossibleDaysAreRefused) {
  EXPECT_FALSE(Date::FromYmd(2026, 2, 29));
  // 1900 divides by 100 but not by 400, so it has no 29 February, while 2000 has one.
  EXPECT_FALSE(Date::FromYmd(1900, 2, 29));
  EXPECT_TRUE(Date::FromYmd(2000, 2, 29));
  EXPECT_FALSE(Date::FromYmd(2026, 13, 1));
  EXPECT_FALSE(Date::FromYmd(2026, 4, 31));
  EXPECT_FALSE(Date::FromYmd(2026, 0, 10));
}

TEST(Date, BlankDate) {
  Date blank;
  EXPECT_TRUE(blank.blank());
  EXPECT_EQ(Dtos(blank), "        ");
  EXPECT_EQ(Dtoc(blank), "  /  /  ");
  EXPECT_EQ(Cdow(blank), "");
  EXPECT_EQ(blank + 5, blank);
  // Text without digits returns before the pivot is looked at, so none is needed here.
  EXPECT_EQ(*Ctod("  /  /  "), blank);
  EXPECT_EQ(*Ctod(""), blank);
  EXPECT_EQ(*FromDtos("        "), blank);
  EXPECT_LT(blank, *Date::FromYmd(1, 1, 1));  // blank sorts first
}

TEST(Date, TwoDigitYearsLieWithinFiftyYearsOfThePivot) {
  struct Case { int yy, pivot, year; };
  // Both edges of the window are covered: for 2026, 76 is the last year ahead (+50) and 77 the
  // first behind (-49); for 1990 these are 40 and 41.
  const Case cases[] = {
      {26, 2026, 2026}, {99, 2026, 1999}, {76, 2026, 2076}, {77, 2026, 1977},
      {0, 2026, 2000},  {50, 1990, 1950}, {41, 1990, 1941}, {40, 1990, 2040},
  };
  for (const auto& c : cases) EXPECT_EQ(ExpandYear(c.yy, c.pivot), c.year) << c.yy << "@" << c.pivot;
}

TEST(Date, TextForms) {
  auto d = *Date::FromYmd(2026, 3, 7);
  EXPECT_EQ(Dtos(d), "20260307");
  EXPECT_EQ(Dtoc(d), "03/07/26");
  EXPECT_EQ(Cdow(d), "Saturday");
  EXPECT_EQ(Cmonth(d), "March");
  EXPECT_EQ(*Ctod("03/07/26", 2026), d);
  // Single digits are accepted for month and day, and a four-digit year bypasses the pivot.
  EXPECT_EQ(*Ctod("3/7/2026", 2026), d);
  EXPECT_EQ(*FromDtos("20260307"), d);
  EXPECT_FALSE(Ctod("02/30/26", 2026));
  EXPECT_FALSE(Ctod("13/01/26", 2026));
  EXPECT_FALSE(Ctod("ab/cd/ef", 2026));
  EXPECT_FALSE(FromDtos("2026030"));
  EXPECT_FALSE(FromDtos("20261301"));
}

TEST(Date, Arithmetic) {
  auto d = *Date::FromYmd(2026, 12, 31);
  EXPECT_EQ(Dtos(d + 1), "20270101");
  // 2026 is not a leap year, so 365 days back is the same day of 2025.
  EXPECT_EQ(Dtos(d - 365), "20251231");
  EXPECT_EQ((d + 10) - d, 10);
}

}  // namespace
}  // namespace calendar
