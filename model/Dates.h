#pragma once
// Calendar dates, the natural-language date reader, the display formats and "now".
// A calendar date is a day of the proleptic Gregorian calendar: no time of day, no time zone.

#include <compare>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct CalendarDate {
    int year = 1970;  // 1..9999
    int month = 1;    // 1..12
    int day = 1;      // 1..31
    auto operator<=>(const CalendarDate&) const = default;
};

// Reads the date grammar of the program (see ARCHITECTURE.md "Dates"); nothing for any other text.
std::optional<CalendarDate> dateWithNaturalLanguageString(std::string_view text);

// The same reading, with the number of digits the year was written with ("5 MAY 90": 2), for
// callers that must tell a full year from a shortened one.
struct ReadDate {
    CalendarDate date;
    int yearDigits = 0;
};
std::optional<ReadDate> readDateWithYearDigits(std::string_view text);

// Formats with the directives %b (Jan..Dec), %d (two-digit day), %Y (year, at least four digits)
// and %%; other characters are copied.
std::string formatCalendarDate(const CalendarDate& date, std::string_view format);

// A typed date that is exactly a day, a month and a year (D MON Y, MON D Y, MON D, Y or
// YYYY-MM-DD; no qualifier, range or phrase) in the form an edit stores: "07 MAR 1850". Nothing
// for any other text, and for a day past the end of its month.
std::optional<std::string> exactGedcomDate(std::string_view typed);

// "%b %d, %Y": Mar 07, 1850.
std::string displayDate(const CalendarDate& date);

// What every view shows for a DATE text: the display date when the text is exactly a day, a
// month and a year (the forms of exactGedcomDate, after an optional "@#DGREGORIAN@"), otherwise
// the text as written, trimmed. The display date states a whole day, so it is only shown where
// the text says that much: "ABT 1850", "MAR 1850", "1850/51" or "31 FEB 1850" stay as they are.
std::string dateAsWritten(std::string_view text);

// "7 MAR 2006": the day without a leading zero and the GEDCOM month, as the save writes it.
std::string gedcomDate(const CalendarDate& date);

// English three-letter upper-case month for 1..12 ("JAN").
std::string_view gedcomMonthName(int month);

int daysInMonth(int year, int month);

// The source of "now"; tests install a fixed one.
class Clock {
public:
    virtual ~Clock() = default;
    virtual std::int64_t secondsSince1970() const = 0;
};

// Replaces the clock (nullptr restores the system clock). For tests.
void setClock(std::shared_ptr<const Clock> clock);

class FixedClock : public Clock {
public:
    explicit FixedClock(std::int64_t seconds) : seconds_(seconds) {}
    std::int64_t secondsSince1970() const override { return seconds_; }
    void set(std::int64_t seconds) { seconds_ = seconds; }

private:
    std::int64_t seconds_;
};

// Now, in whole seconds since 1 January 1970 00:00 UTC (rounded down).
std::int64_t secondsSince1970();
// Today's date in the local time zone.
CalendarDate todayDate();
// "YYYY-MM-DD HH:MM:SS +HHMM" of now, in the local time zone.
std::string standardDateText();
