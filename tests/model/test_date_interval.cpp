/*
 * Checks how date text becomes an interval of days, and the day arithmetic beneath it. The table
 * test sends each text through readAs, which calls readDateInterval and prints both ends, so a
 * failure shows calendar dates rather than day counts. A second test holds the interval against
 * the single day that dateWithNaturalLanguageString gives for the same text. The last test works
 * on day numbers directly, with no text involved.
 */
#include <gtest/gtest.h>

#include "DateInterval.h"

namespace {

// An open end prints as "open" before its day is converted, so the table says nothing about the
// day number stored there.
std::string shown(DayNumber day, bool open) {
    if (open) return "open";
    const CalendarDate d = dateOfDayNumber(day);
    return std::to_string(d.day) + " " + std::string(gedcomMonthName(d.month)) + " " +
           std::to_string(d.year);
}

// The default of two years is what the table's approximate rows rely on: "ABT 1850" gives 1848 to
// 1852.
std::string readAs(const std::string& text, int approximateYears = 2) {
    const auto iv = readDateInterval(text, approximateYears);
    if (!iv) return "none";
    return shown(iv->first, iv->openStart()) + " .. " + shown(iv->last, iv->openEnd());
}

TEST(DateInterval, ReadsEveryFormAsTheDaysItAllows) {
    // Both ends are inclusive. Only the approximate date of a range is widened: "BET 1850 AND ABT
    // 1852" still starts in 1850 but ends in 1854. Widening 29 FEB 2000 by two years gives 28 FEB
    // on both sides, as neither 1998 nor 2002 has a leap day.
    const std::pair<const char*, const char*> cases[] = {
        {"7 MAR 1850", "7 MAR 1850 .. 7 MAR 1850"},
        {"March 7, 1850", "7 MAR 1850 .. 7 MAR 1850"},
        {"1850-03-07", "7 MAR 1850 .. 7 MAR 1850"},
        {"MAR 1850", "1 MAR 1850 .. 31 MAR 1850"},
        {"FEB 1900", "1 FEB 1900 .. 28 FEB 1900"},
        {"FEB 2000", "1 FEB 2000 .. 29 FEB 2000"},
        {"1850", "1 JAN 1850 .. 31 DEC 1850"},
        {"31 FEB 1850", "28 FEB 1850 .. 28 FEB 1850"},
        {"@#DGREGORIAN@ MAR 1850", "1 MAR 1850 .. 31 MAR 1850"},
        // Ranges and periods span both dates, in either order.
        {"BET 1850 AND 1852", "1 JAN 1850 .. 31 DEC 1852"},
        {"bet. MAR 1850 and 3 APR 1850", "1 MAR 1850 .. 3 APR 1850"},
        {"BET 1860 AND 1850", "1 JAN 1850 .. 31 DEC 1860"},
        {"FROM 3 JAN 1850 TO 1860", "3 JAN 1850 .. 31 DEC 1860"},
        {"BET 1850 AND ABT 1852", "1 JAN 1850 .. 31 DEC 1854"},
        {"BET 1850 AND 1852 (two witnesses)", "1 JAN 1850 .. 31 DEC 1852"},
        {"FROM 1850", "1 JAN 1850 .. open"},
        {"TO 1850", "open .. 31 DEC 1850"},
        // Before and after exclude the date's own days.
        {"BEF 1850", "open .. 31 DEC 1849"},
        {"BEF 7 MAR 1850", "open .. 6 MAR 1850"},
        {"AFT MAR 1850", "1 APR 1850 .. open"},
        {"aft. 31 DEC 1850", "1 JAN 1851 .. open"},
        // Approximations widen by the setting.
        {"ABT 1850", "1 JAN 1848 .. 31 DEC 1852"},
        {"EST MAR 1850", "1 MAR 1848 .. 31 MAR 1852"},
        {"CAL 29 FEB 2000", "28 FEB 1998 .. 28 FEB 2002"},
        {"TO ABT 1559 (as he said)", "open .. 31 DEC 1561"},
        {"INT 1850 (as he said)", "1 JAN 1850 .. 31 DEC 1850"},
        // A dual year is its later year.
        {"1850/51", "1 JAN 1851 .. 31 DEC 1851"},
        {"12 FEB 1731/32", "12 FEB 1732 .. 12 FEB 1732"},
        {"29 FEB 1731/32", "29 FEB 1732 .. 29 FEB 1732"},
        {"1899/00", "1 JAN 1900 .. 31 DEC 1900"},
        {"1699/1700", "1 JAN 1700 .. 31 DEC 1700"},
        // Unreadable, as for the reader, and a range whose second date is no date.
        {"", "none"},
        {"WILL 13 NOV 1694", "none"},
        {"@#DJULIAN@ 1850", "none"},
        {"1850?", "none"},
        {"ABT", "none"},
        {"BET 1850 AND", "none"},
        {"FROM 1850 TO soon", "none"},
        {"1850 (unclosed", "none"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readAs(text), expected) << '"' << text << '"';
    EXPECT_EQ(readAs("ABT 1850", 0), "1 JAN 1850 .. 31 DEC 1850");
    EXPECT_EQ(readAs("ABT 1850", 10), "1 JAN 1840 .. 31 DEC 1860");
    // A negative width counts as zero, so it can't shrink the interval or turn its ends round.
    EXPECT_EQ(readAs("ABT 1850", -5), "1 JAN 1850 .. 31 DEC 1850");
    // A huge width is held to 1000 years, giving 850 and 2850, instead of overflowing the year.
    EXPECT_EQ(readAs("ABT 1850", 2000000000), "1 JAN 850 .. 31 DEC 2850");
}

// The interval reading reads every text the one-day reader reads, apart from a range's second
// date, and its first day is never after the day that reader gives (the sort key).
TEST(DateInterval, AgreesWithTheOneDayReader) {
    const char* texts[] = {
        "7 MAR 1850", "MAR 1850", "1850",    "ABT 1850", "FROM 1850 TO 1860", "BET 1850 AND 1860",
        "AFT 1850",   "TO 1559",  "1850/51", "MAR 7",    "31 FEB 1850",       "March 7 , 1850"};
    for (const char* text : texts) {
        const auto day = dateWithNaturalLanguageString(text);
        const auto iv = readDateInterval(text);
        ASSERT_TRUE(day && iv) << text;
        // After a year begins past its last day, so the day from the other reader lies outside the
        // interval.
        if (std::string_view(text).substr(0, 3) == "AFT") continue;
        if (std::string_view(text) == "1850/51") continue;  // the reader reads the first year
        // This also runs for "TO 1559", so the first day of an open start must still compare as
        // early enough.
        EXPECT_LE(iv->first, dayNumber(*day)) << text;
        EXPECT_GE(iv->last, dayNumber(*day)) << text;
    }
}

TEST(DateInterval, DayArithmetic) {
    EXPECT_EQ(dayNumber({1970, 1, 1}), 0);
    // The difference is 2 because 29 FEB 2000 lies between the two dates.
    EXPECT_EQ(dayNumber({2000, 3, 1}) - dayNumber({2000, 2, 28}), 2);
    for (const CalendarDate d : {CalendarDate{1, 1, 1}, CalendarDate{1600, 2, 29},
                                 CalendarDate{1900, 12, 31}, CalendarDate{9999, 12, 31}})
        EXPECT_EQ(dateOfDayNumber(dayNumber(d)), d);
    // Adding a year to a leap day stops at 28 FEB and doesn't spill into March.
    const DayNumber leapDay = dayNumber({1840, 2, 29});
    EXPECT_EQ(dateOfDayNumber(addYears(leapDay, 1)), (CalendarDate{1841, 2, 28}));
    EXPECT_EQ(dateOfDayNumber(addMonths(dayNumber({1850, 5, 31}), 10)),
              (CalendarDate{1851, 3, 31}));
    // Ten months after April is February, where day 30 is cut to 28; the 31st of May above lands
    // in March and keeps its day.
    EXPECT_EQ(dateOfDayNumber(addMonths(dayNumber({1850, 4, 30}), 10)),
              (CalendarDate{1851, 2, 28}));
    // One day short of the anniversary, the thirteenth year is not yet counted.
    EXPECT_EQ(fullYearsBetween(dayNumber({1800, 3, 7}), dayNumber({1813, 3, 6})), 12);
    EXPECT_EQ(fullYearsBetween(dayNumber({1800, 3, 7}), dayNumber({1813, 3, 7})), 13);
    EXPECT_EQ(fullYearsBetween(dayNumber({1813, 3, 7}), dayNumber({1800, 3, 7})), -13);
}

}  // namespace
