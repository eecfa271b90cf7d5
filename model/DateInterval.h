#pragma once
// The interval reading of a DATE text: the span of days the text allows, for checks that must
// hold for every reading of a date. The one-day reading of Dates.h (display, sort keys) is
// unchanged; both read the same words.
//
//   "1850"               1 JAN 1850 .. 31 DEC 1850
//   "MAR 1850"           1 MAR 1850 .. 31 MAR 1850
//   "BET 1850 AND 1852"  1 JAN 1850 .. 31 DEC 1852 (FROM .. TO alike; either order)
//   "BEF 1850"           open .. 31 DEC 1849 (strictly before the first day)
//   "AFT MAR 1850"       1 APR 1850 .. open (strictly after the last day)
//   "ABT 1850"           1 JAN 1848 .. 31 DEC 1852 (ABT, EST, CAL: widened by a number of years)
//   "FROM 1850"          1 JAN 1850 .. open; "TO 1850": open .. 31 DEC 1850
//   "12 FEB 1731/32"     12 FEB 1732 (a dual year reads as its later year)

#include <cstdint>
#include <limits>
#include <optional>
#include <string_view>

#include "Dates.h"

// Days are numbered consecutively in the proleptic Gregorian calendar (1 JAN 1970 is 0).
using DayNumber = std::int32_t;

DayNumber dayNumber(const CalendarDate& date);
CalendarDate dateOfDayNumber(DayNumber day);
// The same day of the month that many years (months) later, or earlier when negative; a day past
// the end of the month it lands in becomes that month's last day (29 FEB + 1 year: 28 FEB).
DayNumber addYears(DayNumber day, int years);
DayNumber addMonths(DayNumber day, int months);
// Whole years from one day to a later one (an age); negative when `to` comes first.
int fullYearsBetween(DayNumber from, DayNumber to);

struct DateInterval {
    static constexpr DayNumber kOpenStart = std::numeric_limits<DayNumber>::min();
    static constexpr DayNumber kOpenEnd = std::numeric_limits<DayNumber>::max();
    DayNumber first = kOpenStart;  // the earliest day the text allows
    DayNumber last = kOpenEnd;     // the latest
    bool openStart() const { return first == kOpenStart; }
    bool openEnd() const { return last == kOpenEnd; }
    // The smallest interval holding both.
    DateInterval hull(const DateInterval& other) const;
    bool operator==(const DateInterval&) const = default;
};

// Reads the date reader's grammar, and the second date of a range (after AND or TO), which must
// be a date too: "BET 1850 AND soon" is unreadable here. ABT, EST and CAL widen the date by
// approximateYears on each side (0 to 1,000). Nothing for a text the reader cannot read.
std::optional<DateInterval> readDateInterval(std::string_view text, int approximateYears = 2);
