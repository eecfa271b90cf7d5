/*
 * Checks what an individual's record gives once GEDCOM text has been read: names, sex, birth and
 * death dates, lifespan, relatives and sort orders. Each test writes a small text, loads it into a
 * store that has no file, looks people up by label and compares the derived values with a table or
 * a fixed list. The store has to stay alive for the whole test, because questions about relatives
 * take it as an argument to follow labels from record to record. The ordering tests reach the
 * comparison methods through member function pointers, so one loop or one sort helper serves them
 * all.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"

namespace {

std::unique_ptr<GCFile> storeFrom(std::string_view text) {
    auto store = GCFile::emptyStore();
    store->loadText(text);
    return store;
}

// ASSERT_TRUE cannot be used in a function that returns a value, so an unknown label is reported
// with its name and the null pointer still goes back to the caller.
IndiPtr person(const GCFile& store, std::string_view label) {
    IndiPtr p = store.indiWithLabel(label);
    EXPECT_TRUE(p) << label;
    return p;
}

// A "?" is expected for a given name or surname that is missing, while a missing suffix is the
// empty string. The full name is empty only where the record has no NAME line at all.
struct NameCase {
    const char* lines;  // the lines under "0 @I1@ INDI"
    const char* first;
    const char* last;
    const char* suffix;
    const char* full;
};

TEST(IndiNames, TableOfNameLines) {
    // GIVN and SURN lines override the parts of the NAME value: "A /B/" with SURN "Lee " gives
    // "Lee ". A GIVN line without a value still overrides, turning "A" into "?". An empty NAME
    // value takes GIVN but not SURN, and an NSFX line without a value still adds its separating
    // blank, hence "John Smith ". Blanks are stripped before a surname but kept after it.
    const NameCase cases[] = {
        {"1 NAME John /Smith/\n", "John", "Smith", "", "John Smith"},
        {"1 NAME John /Smith/\n2 GIVN Johnny\n", "Johnny", "Smith", "", "Johnny Smith"},
        {"1 NAME John\n", "John", "?", "", "John ?"},
        {"1 NAME /Smith/\n", "?", "Smith", "", "? Smith"},
        {"1 NAME   /Smith/\n", "?", "Smith", "", "? Smith"},
        {"1 NAME\n2 GIVN Ann\n2 SURN Lee\n", "Ann", "?", "", "Ann ?"},
        {"1 NAME John /Smith/\n2 NSFX Jr.\n", "John", "Smith", "Jr.", "John Smith Jr."},
        {"1 NAME John /Smith/\n2 NSFX\n", "John", "Smith", "", "John Smith "},
        {"1 NAME \t Mary Ann \t/  van Gogh  /\n", "Mary Ann", "van Gogh  ", "",
         "Mary Ann van Gogh  "},
        {"1 NAME John //\n", "John", "?", "", "John ?"},
        {"1 NAME John /Smith\n", "John", "Smith", "", "John Smith"},
        {"1 NAME A /B/\n2 SURN Lee \n2 GIVN Al \n", "Al ", "Lee ", "", "Al  Lee "},
        {"1 NAME A /B/\n2 GIVN\n", "?", "B", "", "? B"},
        {"1 SEX M\n", "?", "?", "", ""},
        {"1 NAME First /One/\n1 NAME Second /Two/\n", "First", "One", "", "First One"},
    };
    for (const NameCase& c : cases) {
        auto store = storeFrom(std::string("0 @I1@ INDI\n") + c.lines);
        IndiPtr p = person(*store, "@I1@");
        EXPECT_EQ(p->firstName(), c.first) << c.lines;
        EXPECT_EQ(p->lastName(), c.last) << c.lines;
        EXPECT_EQ(p->nameSuffix(), c.suffix) << c.lines;
        EXPECT_EQ(p->fullName(), c.full) << c.lines;
    }
}

TEST(IndiNames, Sex) {
    // @B@ has no SEX line and gives "?". @C@ has one without a value, which counts as the answer:
    // the result is empty and the later "1 SEX M" is not consulted.
    auto store = storeFrom("0 @A@ INDI\n1 SEX F\n0 @B@ INDI\n0 @C@ INDI\n1 SEX\n1 SEX M\n");
    EXPECT_EQ(person(*store, "@A@")->sex(), "F");
    EXPECT_EQ(person(*store, "@B@")->sex(), "?");
    EXPECT_EQ(person(*store, "@C@")->sex(), "");
}

TEST(IndiDates, EarliestAndLatestCompletion) {
    struct Case {
        const char* birth;
        const char* death;
        std::optional<CalendarDate> born, died;
    };
    // An incomplete date is filled up in opposite directions: a birth takes the first day of its
    // period and a death the last, so "MAR 1850" becomes 1 March for one and 31 March for the
    // other. Blank texts and texts that cannot be read as a date give no date at all.
    const Case cases[] = {
        {"1850", "1850", CalendarDate{1850, 1, 1}, CalendarDate{1850, 12, 31}},
        {"MAR 1850", "MAR 1850", CalendarDate{1850, 3, 1}, CalendarDate{1850, 3, 31}},
        {"12 MAR 1850", "12 MAR 1850", CalendarDate{1850, 3, 12}, CalendarDate{1850, 3, 12}},
        {"   ", "", std::nullopt, std::nullopt},
        {"WILL 13 NOV 1694", "1850?", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        auto store = storeFrom(std::string("0 @I1@ INDI\n1 BIRT\n2 DATE ") + c.birth +
                               "\n1 DEAT\n2 DATE " + c.death + "\n");
        IndiPtr p = person(*store, "@I1@");
        EXPECT_EQ(p->birthDate(), c.born) << c.birth;
        EXPECT_EQ(p->deathDate(), c.died) << c.death;
    }
    // An event without a DATE line and an event that does not exist must both end as no date.
    auto none = storeFrom("0 @I1@ INDI\n1 BIRT\n2 PLAC Boston\n");
    EXPECT_FALSE(person(*none, "@I1@")->birthDate());
    EXPECT_FALSE(person(*none, "@I1@")->deathDate());
}

// The texts shown as written are those of the events the dates and the sorts read: the first
// BIRT (DEAT) line and its first DATE line, never a later event.
TEST(IndiDates, DateTextsOfTheEventsTheDatesRead) {
    auto store = storeFrom(
        "0 @I1@ INDI\n1 BIRT\n2 PLAC Boston\n1 BIRT\n2 DATE 1850\n"
        "1 DEAT\n2 DATE MAR 1920\n2 DATE 1921\n1 DEAT\n2 DATE 1930\n");
    IndiPtr p = person(*store, "@I1@");
    EXPECT_EQ(p->birthDateText(), std::nullopt);
    EXPECT_EQ(p->birthDate(), std::nullopt);
    EXPECT_EQ(p->deathDateText(), "MAR 1920");
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(p->deathDate(), (CalendarDate{1920, 3, 31}));
}

TEST(IndiDates, Lifespan) {
    struct Case {
        const char* lines;
        const char* lifespan;
    };
    // The years come from the text and not from the completed date, so "1850?" still shows 1850
    // although birthDate finds nothing in it. The first number from 1000 to 9999 wins: in
    // "12-10000-01850" both 12 and 10000 are out of range and 01850 counts as 1850. A number of
    // thirty digits must be passed over without overflowing into a false year.
    const Case cases[] = {
        {"1 BIRT\n2 DATE 12 MAR 1850\n1 DEAT\n2 DATE ABT 1920\n", "(1850-1920)"},
        {"1 DEAT\n2 DATE 1920\n", "(-1920)"},
        {"", "(-)"},
        {"1 BIRT\n2 DATE 5 JUN 850\n", "(-)"},
        {"1 BIRT\n2 DATE 1000\n1 DEAT\n2 DATE 9999\n", "(1000-9999)"},
        {"1 BIRT\n2 DATE BET 1850 AND 1860\n", "(1850-)"},
        {"1 BIRT\n2 DATE 12-10000-01850\n", "(1850-)"},
        {"1 BIRT\n2 DATE 123456789012345678901234567890 1901\n", "(1901-)"},
        {"1 BIRT\n2 DATE 1850?\n", "(1850-)"},
        {"1 BIRT\n2 DATE \n", "(-)"},
        {"1 BIRT\n1 BIRT\n2 DATE 1777\n", "(-)"},
    };
    for (const Case& c : cases) {
        auto store = storeFrom(std::string("0 @I1@ INDI\n") + c.lines);
        EXPECT_EQ(person(*store, "@I1@")->lifespan(), c.lifespan) << c.lines;
    }
}

// The links disagree on purpose. @F2@ lists @K1@ as a child though @K1@ names only @F1@, @DAD@
// names @F2@ though it has no HUSB line, and @NOPE@, @GONE@ and @NOBODY@ belong to no record.
const char* const kFamilyFile =
    "0 @DAD@ INDI\n1 NAME Tom /Smith/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @NOPE@\n1 FAMS @F2@\n"
    "0 @MUM@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @K1@ INDI\n1 NAME Kid /One/\n1 FAMC @F1@\n"
    "0 @K2@ INDI\n1 NAME Kid /Two/\n1 FAMC @F2@\n"
    "0 @ORPHAN@ INDI\n1 FAMC @F2@\n"
    "0 @LOST@ INDI\n1 FAMC @GONE@\n"
    "0 @F1@ FAM\n1 HUSB @DAD@\n1 WIFE @MUM@\n1 CHIL @K1@\n1 CHIL @NOBODY@\n"
    "0 @F2@ FAM\n1 WIFE @MUM@\n1 CHIL @K2@\n1 CHIL @K1@\n";

TEST(IndiRelatives, ParentsFamiliesAndChildren) {
    auto store = storeFrom(kFamilyFile);
    IndiPtr dad = person(*store, "@DAD@"), mum = person(*store, "@MUM@");
    // The parent is reached through the child's FAMC line and then the family's HUSB or WIFE line:
    // @K1@ to @F1@ to @DAD@. The result must be the very record the store holds, since pointers
    // are compared.
    EXPECT_EQ(person(*store, "@K1@")->father(*store), dad);
    EXPECT_EQ(person(*store, "@K1@")->mother(*store), mum);
    // The second family has no HUSB line: no father, the mother is still found.
    EXPECT_EQ(person(*store, "@K2@")->father(*store), nullptr);
    EXPECT_EQ(person(*store, "@K2@")->mother(*store), mum);
    EXPECT_EQ(person(*store, "@LOST@")->father(*store), nullptr);
    EXPECT_EQ(person(*store, "@DAD@")->father(*store), nullptr);

    std::vector<FamPtr> families = dad->spouseFamilies(*store);
    // ASSERT stops the test here on a wrong count, so the two index accesses below cannot run past
    // the end.
    ASSERT_EQ(families.size(), 2u);  // @NOPE@ names no family
    EXPECT_EQ(families[0]->fieldValue(), "@F1@");
    EXPECT_EQ(families[1]->fieldValue(), "@F2@");

    std::vector<std::string> kids;
    for (const IndiPtr& k : dad->INDIChildren(*store)) kids.push_back(k->fieldValue());
    // The children are listed family by family in CHIL order: @F1@ gives @K1@ and drops @NOBODY@,
    // then @F2@ gives @K2@ and @K1@. A child listed in two families appears twice.
    EXPECT_EQ(kids, (std::vector<std::string>{"@K1@", "@K2@", "@K1@"}));
}

// Every ordering's Reverse form is the plain form with the records swapped, ties included.
TEST(IndiOrderings, ReverseIsExactlySwapped) {
    // @A@ and @B@ agree in every key, so they exercise full ties. The others bring a suffix, a
    // lower-case surname, an unreadable birth, a death without a birth and a record with nothing
    // in it.
    auto store = storeFrom(
        "0 @A@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
        "0 @B@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1850\n"
        "0 @C@ INDI\n1 NAME Ann /Smith/\n2 NSFX Jr.\n1 SEX F\n1 DEAT\n2 DATE 1900\n"
        "0 @D@ INDI\n1 NAME Zoe /adams/\n1 BIRT\n2 DATE 1850?\n1 DEAT\n2 DATE 1899\n"
        "0 @E@ INDI\n");
    using Order = int (INDI::*)(const INDI&) const;
    const std::pair<Order, Order> orders[] = {
        {&INDI::compareFirstName, &INDI::compareFirstNameReverse},
        {&INDI::compareLastName, &INDI::compareLastNameReverse},
        {&INDI::compareNameSuffix, &INDI::compareNameSuffixReverse},
        {&INDI::compareSex, &INDI::compareSexReverse},
        {&INDI::compareBirthdays, &INDI::compareBirthdaysReverse},
        {&INDI::compareDeathDates, &INDI::compareDeathDatesReverse},
    };
    for (const auto& [plain, reverse] : orders) {
        // Pairs run in both directions and include each person with itself, where the last check
        // forces 0, the only value equal to its own negative.
        for (const IndiPtr& a : store->individuals()) {
            for (const IndiPtr& b : store->individuals()) {
                int r = ((*a).*plain)(*b);
                EXPECT_TRUE(r == -1 || r == 0 || r == 1);
                EXPECT_EQ(((*a).*reverse)(*b), ((*b).*plain)(*a))
                    << a->fieldValue() << b->fieldValue();
                EXPECT_EQ(r, -((*b).*plain)(*a)) << a->fieldValue() << b->fieldValue();
            }
        }
    }
}

std::vector<std::string> sortedLabels(const GCFile& store, int (INDI::*order)(const INDI&) const) {
    std::vector<IndiPtr> people = store.individuals();
    // The sort is stable, so people who compare as 0 stay in store order and the expected lists
    // are definite. It works on a vector of its own and leaves the store's order alone.
    std::stable_sort(people.begin(), people.end(),
                     [order](const IndiPtr& a, const IndiPtr& b) { return ((*a).*order)(*b) < 0; });
    std::vector<std::string> labels;
    for (const IndiPtr& p : people) labels.push_back(p->fieldValue());
    return labels;
}

TEST(IndiOrderings, SortsByKeyThenTieBreak) {
    auto store = storeFrom(
        "0 @U1@ INDI\n1 NAME Amy /Zed/\n"  // undated
        "0 @D2@ INDI\n1 NAME Amy /Zed/\n1 BIRT\n2 DATE 1900\n"
        "0 @X@ INDI\n1 NAME Amy /Zed/\n1 BIRT\n2 DATE WILL 1900\n"  // unreadable
        "0 @D1@ INDI\n1 NAME Amy /Zed/\n1 BIRT\n2 DATE 2 JAN 1850\n"
        "0 @B@ INDI\n1 NAME Bob /Zed/\n2 NSFX Jr.\n1 SEX M\n"
        "0 @L@ INDI\n1 NAME Cy /adams/\n1 SEX F\n"
        "0 @N@ INDI\n");
    // Dated first by day, then the unreadable, then the undated.
    EXPECT_EQ(sortedLabels(*store, &INDI::compareBirthdays),
              (std::vector<std::string>{"@D1@", "@D2@", "@X@", "@U1@", "@B@", "@L@", "@N@"}));
    // This is not the first list read backwards: @U1@, @B@, @L@ and @N@ tie as undated and keep
    // their store order in both directions.
    EXPECT_EQ(sortedLabels(*store, &INDI::compareBirthdaysReverse),
              (std::vector<std::string>{"@U1@", "@B@", "@L@", "@N@", "@X@", "@D2@", "@D1@"}));
    // "?" sorts after capitals' digits and before all letters; upper case before lower case.
    EXPECT_EQ(sortedLabels(*store, &INDI::compareLastName),
              (std::vector<std::string>{"@N@", "@D1@", "@D2@", "@X@", "@U1@", "@B@", "@L@"}));
    // Only @B@ has a suffix and comes last. The empty suffixes tie and fall back to surname and
    // then birthday, which puts @N@ with its "?" first and @L@ with "adams" after the Zeds.
    EXPECT_EQ(sortedLabels(*store, &INDI::compareNameSuffix),
              (std::vector<std::string>{"@N@", "@D1@", "@D2@", "@X@", "@U1@", "@L@", "@B@"}));
    // "?" sorts before "F" and "F" before "M", so the five people without a SEX line lead, again
    // ordered by surname and birthday.
    EXPECT_EQ(sortedLabels(*store, &INDI::compareSex),
              (std::vector<std::string>{"@N@", "@D1@", "@D2@", "@X@", "@U1@", "@L@", "@B@"}));
    // compare: last name, then first name only (no dates).
    auto amy = person(*store, "@U1@"), amy2 = person(*store, "@D1@");
    // Same names, different birthdays: compare sees a tie, while compareLastName goes on to the
    // birthday and puts the undated @U1@ after @D1@ of 1850.
    EXPECT_EQ(amy->compare(*amy2), 0);
    EXPECT_EQ(amy->compareLastName(*amy2), 1);
}

}  // namespace
