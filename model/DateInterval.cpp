/*
 * Turns the text of a date into the first and last day it can mean, both included, as day numbers
 * that can be compared and subtracted. readDateInterval collects the qualifiers, has readDatePart
 * read one or two dates, and gets the days of each from partInterval. Approximation then widens
 * the interval, a second date extends it, and the other qualifiers shift it or open an end. The
 * arithmetic on years and months goes from day number to calendar date and back, cutting the day
 * to the length of the month.
 */
#include "DateInterval.h"

#include <algorithm>

#include "DateTokens.h"

using namespace datetokens;

namespace {

// Proleptic Gregorian day counting in 400-year eras (146,097 days each), valid for any year.
std::int64_t daysFromCivil(std::int64_t y, int m, int d) {
    // January and February count as the end of the year before, so the leap day is the last day of
    // a year and shifts no month after it.
    y -= m <= 2;
    // Division in C++ rounds towards zero. Taking 399 off first makes it round down for negative
    // years: year -1 falls in era -1 as its year 399.
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    // Counts days from 1 March. The formula follows the run of 31 and 30 day months: March gives
    // 0, April (153 + 2) / 5 = 31.
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    // The offset makes 1 January 1970 day 0; dateOfDayNumber adds the same number back.
    return era * 146097 + doe - 719468;
}

CalendarDate clampedDate(int y, int m, int d) {
    return CalendarDate{y, m, std::min(d, daysInMonth(y, m))};
}

// The later year of a dual year ("1850/51": 1851; "1899/00": 1900); the year itself otherwise.
int laterYear(int first, std::string_view yearText) {
    const size_t slash = yearText.find('/');
    if (slash == std::string_view::npos) return first;
    std::string_view second = yearText.substr(slash + 1);
    if (second.size() > 4) return first + 1;  // no year is written that way; the next one
    int modulus = 1, value = 0;
    // Expects nothing but digits after the slash. The modulus grows with them, so "51" replaces
    // two digits of the first year.
    for (char c : second) {
        modulus *= 10;
        value = value * 10 + (c - '0');
    }
    // "1850/51" gives 1800 + 51 = 1851. "1899/00" gives 1800, which is not later than 1899, so 100
    // is added to make it 1900.
    int later = first - first % modulus + value;
    if (later <= first) later += modulus;
    return later;
}

DateInterval partInterval(const DatePart& part) {
    // A dual year counts as its later year throughout: a day in "1701/02" lies in 1702.
    const int y = laterYear(part.year, part.yearText);
    switch (part.precision) {
        case DatePart::Day: {
            // The day is cut to the month's length in the year chosen above, which may not be the
            // leap year the text began with.
            const DayNumber d = dayNumber(clampedDate(y, part.month, part.day));
            return {d, d};
        }
        case DatePart::Month:
            return {dayNumber({y, part.month, 1}),
                    dayNumber({y, part.month, daysInMonth(y, part.month)})};
        case DatePart::Year:
            break;
    }
    return {dayNumber({y, 1, 1}), dayNumber({y, 12, 31})};
}

DateInterval widened(DateInterval iv, int years) {
    // An open end is a marker and not a real day, so adding years to it would make a false date of
    // it.
    if (!iv.openStart()) iv.first = addYears(iv.first, -years);
    if (!iv.openEnd()) iv.last = addYears(iv.last, years);
    return iv;
}

std::string_view withoutDot(std::string_view s) {
    // Lets "abt." pass for "abt"; a dot by itself stays.
    return (s.size() > 1 && s.back() == '.') ? s.substr(0, s.size() - 1) : s;
}

bool isApproximation(std::string_view token) {
    const std::string_view w = withoutDot(token);
    return equalsWord(w, "abt") || equalsWord(w, "cal") || equalsWord(w, "est");
}

}  // namespace

DayNumber dayNumber(const CalendarDate& date) {
    return static_cast<DayNumber>(daysFromCivil(date.year, date.month, date.day));
}

CalendarDate dateOfDayNumber(DayNumber day) {
    const std::int64_t z = static_cast<std::int64_t>(day) + 719468;
    // Rounds down for days before the first era, as daysFromCivil does for years.
    const std::int64_t era = (z >= 0 ? z : z - 146096) / 146097;
    const std::int64_t doe = z - era * 146097;
    // Takes the leap days out before dividing by 365, so the last day of a leap year doesn't count
    // as the start of the next.
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const int d = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const int m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    // January and February go back to the calendar year they belong to, undoing the shift in
    // daysFromCivil.
    return CalendarDate{static_cast<int>(yoe + era * 400 + (m <= 2)), m, d};
}

DayNumber addYears(DayNumber day, int years) {
    const CalendarDate d = dateOfDayNumber(day);
    // 29 February 2000 plus one year is 28 February 2001, not 1 March.
    return dayNumber(clampedDate(d.year + years, d.month, d.day));
}

DayNumber addMonths(DayNumber day, int months) {
    const CalendarDate d = dateOfDayNumber(day);
    const int index = d.year * 12 + (d.month - 1) + months;
    // Rounds down, so that the month stays between 1 and 12 before year 0 too: index -1 gives year
    // -1 and month 12.
    const int y = index >= 0 ? index / 12 : -((-index + 11) / 12);
    return dayNumber(clampedDate(y, index - y * 12 + 1, d.day));
}

int fullYearsBetween(DayNumber from, DayNumber to) {
    const CalendarDate a = dateOfDayNumber(from), b = dateOfDayNumber(to);
    int years = b.year - a.year;
    // The last year counts only once its month and day are reached. From 29 February, a common
    // year is complete on 1 March.
    if (std::pair(b.month, b.day) < std::pair(a.month, a.day)) --years;
    return years;
}

DateInterval DateInterval::hull(const DateInterval& other) const {
    // Days in a gap between the two intervals are covered as well.
    return {std::min(first, other.first), std::max(last, other.last)};
}

std::optional<DateInterval> readDateInterval(std::string_view text, int approximateYears) {
    // A setting out of reason must not turn an interval inside out or overflow the day count.
    approximateYears = std::clamp(approximateYears, 0, 1000);
    const Tokens tokens(text);
    size_t k = 0;
    if (k < tokens.size() && equalsWord(tokens[k].text, "@#dgregorian@")) ++k;
    bool before = false, after = false, about = false, from = false, to = false;
    for (; k < tokens.size() && isQualifier(tokens[k].text); ++k) {
        const std::string_view w = withoutDot(tokens[k].text);
        before |= equalsWord(w, "bef");
        after |= equalsWord(w, "aft");
        from |= equalsWord(w, "from");
        to |= equalsWord(w, "to");
        about |= isApproximation(w);
    }
    auto phraseFrom = [&](size_t next) {
        // Looks at the text itself and not at the tokens, since a phrase may hold several words;
        // it must run to the end of the text.
        std::string_view rest = text.substr(tokens[next].start);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.remove_suffix(1);
        return rest.size() >= 2 && rest.front() == '(' && rest.back() == ')';
    };
    auto ends = [&](size_t next) { return next >= tokens.size() || phraseFrom(next); };
    // The second date of a range: an approximation may come before it, a phrase after it.
    auto rangeEnd = [&](size_t j) -> std::optional<DateInterval> {
        bool roughly = false;
        for (; j < tokens.size() && isApproximation(tokens[j].text); ++j) roughly = true;
        const auto part = readDatePart(tokens, j, ends);
        if (!part) return std::nullopt;
        const DateInterval iv = partInterval(*part);
        return roughly ? widened(iv, approximateYears) : iv;
    };
    std::optional<DateInterval> second;
    const auto part = readDatePart(tokens, k, [&](size_t next) {
        // This may be asked about more than one place, so a second date found at an earlier one
        // must not linger.
        second.reset();
        if (ends(next)) return true;
        const std::string_view w = tokens[next].text;
        if (!equalsWord(w, "and") && !equalsWord(w, "to")) return false;
        second = rangeEnd(next + 1);
        return second.has_value();
    });
    if (!part) return std::nullopt;
    DateInterval iv = partInterval(*part);
    // Only the first date is widened here; rangeEnd widens the second by its own qualifier.
    if (about) iv = widened(iv, approximateYears);
    // A range written backwards still spans both dates.
    if (second) return iv.hull(*second);
    if (before && after) return DateInterval{};
    // "BEF 1900" ends on 31 December 1899: the date itself is left out, as it is for "AFT" below.
    if (before) return DateInterval{DateInterval::kOpenStart, iv.first - 1};
    if (after) return DateInterval{iv.last + 1, DateInterval::kOpenEnd};
    if (from && !to) iv.last = DateInterval::kOpenEnd;
    if (to && !from) iv.first = DateInterval::kOpenStart;
    return iv;
}
