/*
 * Checks the reader that turns date text into one day, the text shown for a date, the formatter,
 * the clock and the table between GEDCOM event tags and their names. Reader results are turned
 * into display text, with "none" for no date, so that good and bad input can be compared in the
 * same way. Two readers are covered and they differ: dateWithNaturalLanguageString accepts "ABT
 * 1850", while dateFromGEDCOM only completes a short date with a default day and month and refuses
 * it.
 */
#include <gtest/gtest.h>

#include "Dates.h"
#include "KinloomUtil.h"
#include "TestSupport.h"

namespace {

std::string readAs(const std::string& text) {
    auto d = dateWithNaturalLanguageString(text);
    return d ? displayDate(*d) : "none";
}

TEST(DateReader, ReadsTheGrammarAndNothingElse) {
    // Missing parts take the earliest value: a lone year is 1 JAN, a month with a year is the 1st.
    // A day too large for its month is cut to the last one, so 29 FEB 1900 gives the 28th, but 32
    // fits no month and is refused. A number after a month with nothing behind it is the year, so
    // "MAR 7" is March of year 7. Year 9999 is still read; 0 and 10000 are not.
    const std::pair<const char*, const char*> cases[] = {
        {"7 MAR 1850", "Mar 07, 1850"},
        {"07 MAR 1850", "Mar 07, 1850"},
        {"7 mar 1850", "Mar 07, 1850"},
        {"7 Mar. 1850", "Mar 07, 1850"},
        {"7 March 1850", "Mar 07, 1850"},
        {"MAR 1850", "Mar 01, 1850"},
        {"1850", "Jan 01, 1850"},
        {"March 7, 1850", "Mar 07, 1850"},
        {"March 7 , 1850", "Mar 07, 1850"},
        {"MAR 7 1850", "Mar 07, 1850"},
        {"MAR 7", "Mar 01, 0007"},
        {"1850-03-07", "Mar 07, 1850"},
        {"31 FEB 1850", "Feb 28, 1850"},
        {"29 FEB 1900", "Feb 28, 1900"},
        {"29 FEB 2000", "Feb 29, 2000"},
        {"ABT 1850", "Jan 01, 1850"},
        {"abt. 7 MAR 1850", "Mar 07, 1850"},
        {"EST CAL 1850", "Jan 01, 1850"},
        {"BET 1850 AND 1860", "Jan 01, 1850"},
        {"FROM 3 JAN 1850 TO 1860", "Jan 03, 1850"},
        {"TO 1559", "Jan 01, 1559"},
        {"to. 7 mar 1559", "Mar 07, 1559"},
        {"FROM 1559", "Jan 01, 1559"},
        {"TO ABT 1559 (as he said)", "Jan 01, 1559"},
        {"INT 1850 (as he said)", "Jan 01, 1850"},
        {"@#DGREGORIAN@ 7 MAR 1850", "Mar 07, 1850"},
        {"1850/51", "Jan 01, 1850"},
        {"9999", "Jan 01, 9999"},
        {"  7   MAR\t1850  ", "Mar 07, 1850"},
        // Unreadable.
        {"", "none"},
        {"   ", "none"},
        {"WILL 13 NOV 1694", "none"},
        {"7 Sept 1850", "none"},
        {"1850 BC", "none"},
        {"@#DJULIAN@ 1850", "none"},
        {"1456-1457", "none"},
        {"1850?", "none"},
        {"12/31/97", "none"},
        {"10 JAN", "none"},
        {"0", "none"},
        {"10000", "none"},
        {"ABT", "none"},
        {"TO", "none"},
        {"TO TO", "none"},
        {"TOO 1559", "none"},
        {"32 MAR 1850", "none"},
        {"1 JAN 32 MAR 1850", "none"},
        {"\xD9\xA1\xD9\xA8\xD9\xA5\xD9\xA0", "none"},  // Arabic-Indic digits are not digits
        {"1850 (unclosed", "none"},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(readAs(text), expected) << '"' << text << '"';
}

// The display date states a whole day; it is shown only where the text says that much.
TEST(DateAsWritten, ShowsTheDisplayDateOnlyForAnExactDay) {
    // A date that had to be corrected counts as inexact: "31 FEB 1850" can be read as the 28th,
    // yet it is shown as typed so that the change is not hidden. The Gregorian escape is dropped
    // only when a space follows it and a whole day comes after. Text of blanks alone becomes
    // empty.
    const std::pair<const char*, const char*> cases[] = {
        {"7 MAR 1850", "Mar 07, 1850"},
        {"07 mar 1850", "Mar 07, 1850"},
        {"  7 MAR 1850  ", "Mar 07, 1850"},
        {"March 7, 1850", "Mar 07, 1850"},
        {"1850-03-07", "Mar 07, 1850"},
        {"@#DGREGORIAN@ 7 MAR 1850", "Mar 07, 1850"},
        {"29 FEB 2000", "Feb 29, 2000"},
        {"7 MAR 194", "Mar 07, 0194"},
        // Less than a day, or more than a plain date: as written, trimmed.
        {"ABT 1850", "ABT 1850"},
        {"abt 1808", "abt 1808"},
        {"ABT 194", "ABT 194"},
        {"abt. 7 MAR 1850", "abt. 7 MAR 1850"},
        {"BEF 7 MAR 1850", "BEF 7 MAR 1850"},
        {"BET 1850 AND 1852", "BET 1850 AND 1852"},
        {"FROM 1850 TO 1860", "FROM 1850 TO 1860"},
        {"1850", "1850"},
        {"\t1850 ", "1850"},
        {"MAR 1850", "MAR 1850"},
        {"MAR 7", "MAR 7"},
        {"1850/51", "1850/51"},
        {"7 MAR 1850/51", "7 MAR 1850/51"},
        {"7 MAR 1850 (at home)", "7 MAR 1850 (at home)"},
        {"31 FEB 1850", "31 FEB 1850"},
        {"1850-02-31", "1850-02-31"},
        {"29 FEB 1900", "29 FEB 1900"},
        {"WILL 13 NOV 1694", "WILL 13 NOV 1694"},
        {"@#DJULIAN@ 7 MAR 1850", "@#DJULIAN@ 7 MAR 1850"},
        {"@#DGREGORIAN@", "@#DGREGORIAN@"},
        {"@#DGREGORIAN@7 MAR 1850", "@#DGREGORIAN@7 MAR 1850"},
        {"", ""},
        {"   ", ""},
    };
    for (const auto& [text, shown] : cases)
        EXPECT_EQ(dateAsWritten(text), shown) << '"' << text << '"';
}

TEST(DateFormat, DirectivesAndYearWidth) {
    EXPECT_EQ(displayDate({1900, 1, 1}), "Jan 01, 1900");
    // The year is padded to four digits, as the day is to two.
    EXPECT_EQ(displayDate({850, 12, 25}), "Dec 25, 0850");
    // "%%" gives one percent sign, and the directive "%x", which the formatter does not handle, is
    // copied through unchanged.
    EXPECT_EQ(formatCalendarDate({2006, 3, 7}, "%d/%b/%Y %% %x"), "07/Mar/2006 % %x");
    // Unlike the display form, the GEDCOM form has no leading zero on the day and writes the month
    // in capitals.
    EXPECT_EQ(gedcomDate({2006, 3, 7}), "7 MAR 2006");
}

TEST(Clock, FixedClockDrivesNowAndToday) {
    // The object is named so that it lives to the end of the test; an unnamed temporary would be
    // destroyed at the end of this line, before the clock is read.
    testsupport::ScopedClock fixed(testsupport::ScopedClock::localNoon(2006, 3, 7));
    EXPECT_EQ(todayDate(), (CalendarDate{2006, 3, 7}));
    EXPECT_EQ(secondsSince1970(), testsupport::ScopedClock::localNoon(2006, 3, 7));
    std::string text = standardDateText();
    // The length is 19 characters for date and time, a space, and five for the zone offset. It is
    // asserted first because text[20] is read below. The offset depends on the machine's time
    // zone, so only its sign is checked.
    ASSERT_EQ(text.size(), 25u) << text;
    EXPECT_EQ(text.substr(0, 20), "2006-03-07 12:00:00 ");
    EXPECT_TRUE(text[20] == '+' || text[20] == '-');
}

TEST(KinloomUtil, EventTableBothWays) {
    auto& util = KinloomUtil::sharedUtil();
    EXPECT_EQ(util.eventStringFromGEDCOM("EVEN"), "Other...");
    EXPECT_EQ(util.eventStringFromGEDCOM("MARL"), "Marriage License");
    // Tags are matched with their case, and a tag outside the table gives no value.
    EXPECT_FALSE(util.eventStringFromGEDCOM("birt"));
    EXPECT_FALSE(util.eventStringFromGEDCOM("RESI"));
    EXPECT_EQ(util.GEDCOMFromEventString("Marriage License"), "MARL");
    EXPECT_EQ(util.GEDCOMFromEventString("Other..."), "EVEN");
    // In this direction an unknown name gives an empty string, not an empty optional.
    EXPECT_EQ(util.GEDCOMFromEventString("marriage"), "");
    // Going back from the name to the tag works only while no two tags share a name, so a repeated
    // name in the table fails here.
    for (const auto& [tag, name] : KinloomUtil::eventTable()) {
        EXPECT_EQ(util.GEDCOMFromEventString(name), tag);
        EXPECT_TRUE(isEventTag(tag));
    }
    // The size is pinned, so adding or removing an event means changing this number too.
    EXPECT_EQ(KinloomUtil::eventTable().size(), 33u);
}

TEST(KinloomUtil, GedcomDateRuleCompletions) {
    auto& util = KinloomUtil::sharedUtil();
    auto show = [](std::optional<CalendarDate> d) {
        return d ? displayDate(*d) : std::string("none");
    };
    EXPECT_EQ(show(util.dateFromGEDCOM("7 MAR 1850")), "Mar 07, 1850");
    EXPECT_EQ(show(util.dateFromGEDCOM("MAR 1850")), "Mar 01, 1850");
    EXPECT_EQ(show(util.dateFromGEDCOM("1850")), "Jan 01, 1850");
    // Blanks, tabs and line ends around the text are ignored.
    EXPECT_EQ(show(util.dateFromGEDCOM(" \t1850\r\n")), "Jan 01, 1850");
    EXPECT_EQ(show(util.dateFromGEDCOM("31 DEC 1850")), "Dec 31, 1850");
    EXPECT_EQ(show(util.dateFromGEDCOM("32 MAR 1850")), "none");  // read as 1 JAN 32 MAR 1850
    EXPECT_EQ(show(util.dateFromGEDCOM("0 DEC 1850")), "none");   // 0 is no day: 1 JAN 0 DEC 1850
    EXPECT_EQ(show(util.dateFromGEDCOM("ABT 1850")), "none");     // 1 ABT 1850
    EXPECT_EQ(show(util.dateFromGEDCOM("")), "none");
    EXPECT_EQ(show(util.dateFromGEDCOM("   ")), "none");
    // The defaults end in a space because they are put in front of the text: "31 " and "FEB 1850"
    // make 31 FEB 1850, which is then cut to the 28th. A lone year takes both defaults.
    EXPECT_EQ(show(dateFromGEDCOMWithDefaults("FEB 1850", "31 ", "DEC ")), "Feb 28, 1850");
    EXPECT_EQ(show(dateFromGEDCOMWithDefaults("1850", "31 ", "DEC ")), "Dec 31, 1850");
}

}  // namespace
