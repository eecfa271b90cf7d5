/*
 * Checks the rules that verifyStore applies to a family tree: dates, ages, sexes, links, loops of
 * descent and unreadable dates. Each test writes a small GEDCOM text, loads it into a store and
 * compares the findings. Two helpers carry most of the work: found() reduces findings to label and
 * rule name, and only() leaves one rule switched on and fixes today's date. The date rules run
 * from tables of cases placed on both sides of each limit. The later tests cover settings, message
 * wording, sorting, progress calls and the promise that verifying leaves the store unchanged.
 */
#include <gtest/gtest.h>

#include <thread>

#include "GCFile.h"
#include "TestSupport.h"
#include "Verify.h"

namespace {

// "LABEL rule" per finding, in the order given.
std::vector<std::string> found(const std::string& gedcom, const VerifyOptions& options = {}) {
    // The store lives only as long as this call, so the findings are turned into strings here and
    // not returned themselves.
    auto store = testsupport::storeFromText(gedcom);
    std::vector<std::string> out;
    for (const VerifyFinding& f : verifyStore(*store, options))
        out.push_back(f.label() + " " + std::string(verifyRuleName(f.rule)));
    return out;
}

// Default options have rules switched on, so the set is cleared before the one rule is added. The
// fixed date keeps the living-age cases from changing with the day the test runs.
VerifyOptions only(VerifyRule rule) {
    VerifyOptions options;
    options.rules.reset();
    options.rules.set(static_cast<size_t>(rule));
    options.today = CalendarDate{2000, 6, 1};
    return options;
}

// An event line with its date, or nothing for an empty date.
std::string event(const char* tag, const std::string& date) {
    // An empty date must leave out the whole event: a DEAT line without a date still marks the
    // person as dead for the living-age rule.
    return date.empty() ? "" : std::string("1 ") + tag + "\n2 DATE " + date + "\n";
}

// Dates are GEDCOM text, and an empty string means that the person has no such event.
struct PersonCase {
    VerifyRule rule;
    const char* birth;
    const char* death;
    const char* burial;
    const char* baptism;
    bool reported;
};

// Each rule at its limit, with ranged and qualified dates: reported only where every reading of
// the dates is wrong.
TEST(Verify, PersonDateRulesAtTheirLimits) {
    using R = VerifyRule;
    // The age limit is 110 full years, counted from the latest possible birth to the earliest
    // possible death. 1 JAN 1700 to 31 DEC 1810 is 110 and passes, a day more is 111. With years
    // alone, 1700 to 1811 may be 31 DEC 1700 to 1 JAN 1811, still 110, so the first year reported
    // is 1812. ABT widens a year by 2 on each side: ABT 1790 may be 1788, so a death in 1788
    // passes and one in 1787 does not. BEF 1700 ends with 1699, and AFT 1784 starts with 1785.
    const PersonCase cases[] = {
        {R::BirthAfterDeath, "2 JUN 1784", "8 APR 1784", "", "", true},
        {R::BirthAfterDeath, "8 APR 1784", "8 APR 1784", "", "", false},
        {R::BirthAfterDeath, "1784", "8 APR 1784", "", "", false},
        {R::BirthAfterDeath, "AFT 1784", "1784", "", "", true},
        {R::BirthAfterDeath, "ABT 1790", "1787", "", "", true},
        {R::BirthAfterDeath, "ABT 1790", "1788", "", "", false},
        {R::BirthAfterDeath, "BET 1780 AND 1790", "1785", "", "", false},
        {R::BirthAfterDeath, "1785", "FROM 1780 TO 1784", "", "", true},
        {R::BurialBeforeDeath, "", "10 MAY 1850", "9 MAY 1850", "", true},
        {R::BurialBeforeDeath, "", "10 MAY 1850", "10 MAY 1850", "", false},
        {R::BurialBeforeDeath, "", "AFT 1858", "29 MAR 1858", "", true},
        {R::BurialBeforeDeath, "", "MAY 1850", "1 MAY 1850", "", false},
        {R::BurialBeforeDeath, "", "BEF 1850", "1849", "", false},
        {R::BaptismBeforeBirth, "4 APR 1785", "", "", "3 APR 1785", true},
        {R::BaptismBeforeBirth, "4 APR 1785", "", "", "4 APR 1785", false},
        {R::BaptismBeforeBirth, "29 SEP 1781", "", "", "BEF 1781", true},
        {R::BaptismBeforeBirth, "1781", "", "", "EST 1780", false},
        {R::DeathAge, "1 JAN 1700", "31 DEC 1810", "", "", false},
        {R::DeathAge, "1 JAN 1700", "1 JAN 1811", "", "", true},
        {R::DeathAge, "1700", "1811", "", "", false},
        {R::DeathAge, "1700", "1812", "", "", true},
        {R::DeathAge, "BEF 1700", "1811", "", "", true},
        {R::DeathAge, "ABT 1700", "1813", "", "", false},
        {R::DeathAge, "1700", "AFT 1850", "", "", true},
        {R::DeathAge, "1700", "BEF 1850", "", "", false},
        {R::DeathAge, "1850", "1849", "", "", false},  // birth-after-death instead
        // Today is 1 JUN 2000 here; the person has no death and no partner.
        {R::LivingAge, "1 JUN 1890", "", "", "", false},
        {R::LivingAge, "31 MAY 1889", "", "", "", true},
        {R::LivingAge, "1889", "", "", "", false},
        {R::LivingAge, "1888", "", "", "", true},
        {R::LivingAge, "BEF 1890", "", "", "", false},
        {R::LivingAge, "BEF 1889", "", "", "", true},
        {R::LivingAge, "AFT 1800", "", "", "", false},
        {R::LivingAge, "1800", "", "1870", "", false},
    };
    for (const PersonCase& c : cases) {
        const std::string text = "0 @I1@ INDI\n1 NAME Ann /Test/\n1 SEX F\n" +
                                 event("BIRT", c.birth) + event("DEAT", c.death) +
                                 event("BURI", c.burial) + event("BAPM", c.baptism);
        // Running one rule keeps the neighbouring ones out of the count: a birth in 1850 with a
        // death in 1849 is nothing to the death-age rule, though another rule reports it.
        const auto result = found(text, only(c.rule));
        // Compares the exact count, so a rule that reports the same person twice fails as well.
        EXPECT_EQ(result.size(), c.reported ? 1u : 0u)
            << verifyRuleName(c.rule) << ": birth '" << c.birth << "' death '" << c.death
            << "' burial '" << c.burial << "' baptism '" << c.baptism << "'";
    }
}

TEST(Verify, LivingAgeOnlyForTheUnmarriedWithoutDeath) {
    const std::string old = "1 BIRT\n2 DATE 1800\n";
    // All four were born in 1800, far beyond the limit. @I1@ and @I3@ count as dead through DEAT
    // and CREM without dates, and @I2@ counts as partnered although @F1@ names no wife, which
    // leaves @I4@.
    const std::string text = "0 @I1@ INDI\n" + old + "1 DEAT Y\n" +  // dead, no date
                             "0 @I2@ INDI\n" + old + "1 FAMS @F1@\n" + "0 @I3@ INDI\n" + old +
                             "1 CREM\n" +  // cremated
                             "0 @I4@ INDI\n" + old + "0 @F1@ FAM\n1 HUSB @I2@\n";
    EXPECT_EQ(found(text, only(VerifyRule::LivingAge)),
              std::vector<std::string>{"@I4@ living-age"});
}

struct FamilyCase {
    VerifyRule rule;
    const char* motherBirth;
    const char* motherDeath;
    const char* fatherBirth;
    const char* fatherDeath;
    const char* marriage;
    // Birth dates of the children in file order, which need not be the order of birth. An empty
    // list gives a family without children.
    std::vector<const char*> children;
    // A count and not a flag, since one family can break a rule more than once: a child born in
    // 1849 to parents born in 1850 and 1851 gives two findings, one for each parent.
    int reported;
};

// Writes a father, a mother and the children with links in both directions, whatever dates the
// case leaves empty. The tests rely on the fixed labels: @M@ mother, @D@ father, @F@ family, @C1@
// onwards for the children.
std::string familyText(const FamilyCase& c) {
    std::string text = "0 @M@ INDI\n1 NAME Mary /Test/\n1 SEX F\n" + event("BIRT", c.motherBirth) +
                       event("DEAT", c.motherDeath) + "1 FAMS @F@\n";
    text += "0 @D@ INDI\n1 NAME John /Test/\n1 SEX M\n" + event("BIRT", c.fatherBirth) +
            event("DEAT", c.fatherDeath) + "1 FAMS @F@\n";
    // The CHIL lines are gathered while the children are written, because the family record that
    // needs them comes last.
    std::string chil;
    for (size_t i = 0; i < c.children.size(); ++i) {
        const std::string label = "@C" + std::to_string(i + 1) + "@";
        text += "0 " + label + " INDI\n1 SEX M\n" + event("BIRT", c.children[i]) + "1 FAMC @F@\n";
        chil += "1 CHIL " + label + "\n";
    }
    return text + "0 @F@ FAM\n1 HUSB @D@\n1 WIFE @M@\n" + event("MARR", c.marriage) + chil;
}

TEST(Verify, FamilyDateRulesAtTheirLimits) {
    using R = VerifyRule;
    // A lower limit is tested with the greatest possible age, an upper one with the smallest. A
    // mother born in 1800 may be 13 in 1813 but at most 12 in 1812, so only 1812 is reported; she
    // is at least 55 in 1856 and 56 in 1857, past the limit of 55. A father's range is 14 to 80. A
    // child may be born up to ten months after the father's death: 31 MAY 1850 allows 31 MAR 1851
    // but not the next day.
    const FamilyCase cases[] = {
        {R::MotherAge, "1 MAR 1800", "", "", "", "", {"1 MAR 1813"}, 0},
        {R::MotherAge, "1 MAR 1800", "", "", "", "", {"28 FEB 1813"}, 1},
        {R::MotherAge, "1800", "", "", "", "", {"1813"}, 0},
        {R::MotherAge, "1800", "", "", "", "", {"1812"}, 1},
        {R::MotherAge, "1800", "", "", "", "", {"1856"}, 0},
        {R::MotherAge, "1800", "", "", "", "", {"1857", "ABT 1858", "1850"}, 1},
        {R::MotherAge, "1850", "", "", "", "", {"1849"}, 0},  // born after the child instead
        {R::MotherAge, "1850", "", "", "", "", {"1850"}, 1},
        {R::FatherAge, "", "", "1800", "", "", {"1814"}, 0},
        {R::FatherAge, "", "", "1800", "", "", {"1813"}, 1},
        {R::FatherAge, "", "", "1800", "", "", {"1881"}, 0},
        {R::FatherAge, "", "", "1800", "", "", {"1882"}, 1},
        {R::FatherAge, "", "", "BET 1790 AND 1800", "", "", {"1882"}, 1},
        {R::FatherAge, "", "", "BET 1790 AND 1802", "", "", {"1882"}, 0},
        {R::ParentBornAfterChild, "1850", "", "1851", "", "", {"1849"}, 2},
        {R::ParentBornAfterChild, "1850", "", "", "", "", {"1850"}, 0},
        {R::ParentBornAfterChild, "ABT 1850", "", "", "", "", {"1847"}, 1},
        {R::ParentBornAfterChild, "ABT 1850", "", "", "", "", {"1848"}, 0},
        {R::MotherDeadAtBirth, "", "1 MAR 1850", "", "", "", {"2 MAR 1850"}, 1},
        {R::MotherDeadAtBirth, "", "1 MAR 1850", "", "", "", {"1 MAR 1850"}, 0},
        {R::MotherDeadAtBirth, "", "10 AUG 1793", "", "", "", {"AFT 1793"}, 1},
        {R::MotherDeadAtBirth, "", "1850", "", "", "", {"1850"}, 0},
        {R::FatherDeadLongBeforeBirth, "", "", "", "31 MAY 1850", "", {"31 MAR 1851"}, 0},
        {R::FatherDeadLongBeforeBirth, "", "", "", "31 MAY 1850", "", {"1 APR 1851"}, 1},
        {R::FatherDeadLongBeforeBirth, "", "", "", "1850", "", {"1851"}, 0},
        {R::FatherDeadLongBeforeBirth, "", "", "", "1850", "", {"1852"}, 1},
        {R::MarriageBeforeBirth, "1841", "", "", "", "1840", {}, 1},
        {R::MarriageBeforeBirth, "1840", "", "", "", "1840", {}, 0},
        {R::MarriageBeforeBirth, "1841", "", "1842", "", "BEF 1840", {}, 2},
        {R::MarriageAfterDeath, "", "", "", "5 MAY 1850", "6 MAY 1850", {}, 1},
        {R::MarriageAfterDeath, "", "", "", "5 MAY 1850", "MAY 1850", {}, 0},
        {R::MarriageAge, "1 JUN 1800", "", "", "", "1 JUN 1813", {}, 0},
        {R::MarriageAge, "1 JUN 1800", "", "", "", "31 MAY 1813", {}, 1},
        {R::MarriageAge, "1800", "", "", "", "ABT 1810", {}, 1},
        {R::MarriageAge, "1800", "", "", "", "ABT 1811", {}, 0},
        {R::MarriageAge, "1800", "", "", "", "1799", {}, 0},  // before birth instead
        {R::SpouseAgeGap, "1 JAN 1830", "", "1 JAN 1800", "", "", {}, 0},
        {R::SpouseAgeGap, "1 JAN 1831", "", "1 JAN 1800", "", "", {}, 1},
        {R::SpouseAgeGap, "1800", "", "1832", "", "", {}, 1},
        {R::SpouseAgeGap, "1800", "", "1831", "", "", {}, 0},
        {R::SpouseAgeGap, "1800", "", "ABT 1833", "", "", {}, 0},
        {R::ChildrenSpan, "", "", "", "", "", {"1 JAN 1800", "1 JAN 1825"}, 0},
        {R::ChildrenSpan, "", "", "", "", "", {"1 JAN 1826", "1 JAN 1800", "1810"}, 1},
        {R::ChildrenSpan, "", "", "", "", "", {"1800", "1826"}, 0},
        {R::ChildrenSpan, "", "", "", "", "", {"1800", "1827"}, 1},
        {R::ChildrenSpan, "", "", "", "", "", {"BET 1800 AND 1830", "1828"}, 0},
        {R::ChildrenSpan, "", "", "", "", "", {"BEF 1800", "1828"}, 1},
        {R::ChildrenGap, "", "", "", "", "", {"1 JAN 1800", "1 JAN 1808"}, 0},
        {R::ChildrenGap, "", "", "", "", "", {"1 JAN 1809", "1 JAN 1800"}, 1},
        {R::ChildrenGap, "", "", "", "", "", {"1800", "1805", "1814"}, 0},
        {R::ChildrenGap, "", "", "", "", "", {"1800", "1815", "1805", "1825"}, 2},
        {R::ChildrenGap, "", "", "", "", "", {"BET 1800 AND 1812", "1813", "1805"}, 0},
        {R::ChildrenGap, "", "", "", "", "", {"1 JAN 1800", "1 JAN 1800"}, 0},  // twins
        {R::ChildrenGap, "", "", "", "", "", {"1800", "AFT 1800", "1820"}, 0},
    };
    // The children rules sort by date first: 1800, 1815, 1805, 1825 becomes 1800, 1805, 1815,
    // 1825, where the last two gaps are at least 9 years, over the limit of 8, hence two findings.
    // A child born AFT 1800 could fall anywhere later, so it leaves no certain gap around it. The
    // span from first to last child may be 25 years.
    for (const FamilyCase& c : cases) {
        VerifyOptions options = only(c.rule);
        const auto result = found(familyText(c), options);
        // Used for the failure message alone, since the case has no name of its own.
        std::string children;
        for (const char* child : c.children) children += std::string(child) + "; ";
        EXPECT_EQ(static_cast<int>(result.size()), c.reported)
            << verifyRuleName(c.rule) << ": mother '" << c.motherBirth << "'-'" << c.motherDeath
            << "' father '" << c.fatherBirth << "'-'" << c.fatherDeath << "' marriage '"
            << c.marriage << "' children " << children;
    }
}

TEST(Verify, ThresholdsAndApproximationAreSettings) {
    // familyText does not read the last member, so the expected count here has no effect. The
    // expectations below state the results.
    const FamilyCase young{VerifyRule::MotherAge, "1800", "", "", "", "", {"1815"}, 0};
    VerifyOptions options = only(VerifyRule::MotherAge);
    EXPECT_TRUE(found(familyText(young), options).empty());
    // A mother born in 1800 is at most 15 in 1815, which passes the default minimum of 13 but not
    // 16.
    options.thresholds.minMotherAge = 16;
    EXPECT_EQ(found(familyText(young), options).size(), 1u);
    const FamilyCase rough{VerifyRule::MotherAge, "ABT 1800", "", "", "", "", {"1811"}, 0};
    options.thresholds.minMotherAge = 13;
    EXPECT_TRUE(found(familyText(rough), options).empty());  // ABT 1800 may be 1798
    // Without the allowance ABT 1800 means 1800 itself, so she is at most 11 in 1811. With 2 years
    // she could be 13, which is just enough.
    options.thresholds.approximateYears = 0;
    EXPECT_EQ(found(familyText(rough), options).size(), 1u);
}

TEST(Verify, ChildrenCountOverAllFamilies) {
    // Splits one father's children over two families: the first ones go to @F1@, the rest to @F2@.
    auto text = [](int first, int second) {
        std::string t = "0 @P@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n";
        std::string f1 = "0 @F1@ FAM\n1 HUSB @P@\n", f2 = "0 @F2@ FAM\n1 HUSB @P@\n";
        for (int i = 0; i < first + second; ++i) {
            const std::string label = "@C" + std::to_string(i) + "@";
            t += "0 " + label + " INDI\n";
            (i < first ? f1 : f2) += "1 CHIL " + label + "\n";
        }
        return t + f1 + f2;
    };
    const VerifyOptions options = only(VerifyRule::ChildrenCount);
    // The limit is 20 children for a person. 12 and 8 reach it and pass, 12 and 9 make 21, and
    // neither family alone comes near it, so the finding shows that the counts are added. It names
    // the father once, not his families.
    EXPECT_TRUE(found(text(12, 8), options).empty());
    EXPECT_EQ(found(text(12, 9), options), std::vector<std::string>{"@P@ children-count"});
}

TEST(Verify, SexRules) {
    // U and an absent SEX line both count as unknown, and such a person is not also reported as a
    // husband or wife of the wrong sex. X is a known value: @E@ gets no unknown-sex finding, but
    // as a husband is reported as not male.
    const std::string text =
        "0 @A@ INDI\n1 SEX F\n1 FAMS @F1@\n"
        "0 @B@ INDI\n1 SEX M\n1 FAMS @F1@\n"
        "0 @C@ INDI\n1 SEX U\n1 FAMS @F2@\n"
        "0 @D@ INDI\n1 FAMS @F2@\n"
        "0 @E@ INDI\n1 SEX X\n1 FAMS @F3@\n"
        "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n"
        "0 @F2@ FAM\n1 HUSB @C@\n1 WIFE @D@\n"
        "0 @F3@ FAM\n1 HUSB @E@\n";
    const std::vector<std::string> expected = {"@C@ unknown-sex", "@D@ unknown-sex",
                                               "@F1@ husband-not-male", "@F1@ wife-not-female",
                                               "@F3@ husband-not-male"};
    // Runs with the default rules, so it also shows that the other rules stay silent on these
    // families.
    EXPECT_EQ(found(text), expected);
}

TEST(Verify, LinkRules) {
    // @D@ has two missing-record findings: @S1@ exists but is a source where a family is needed,
    // and @S2@, cited one level down, does not exist. With no usable family link @D@ is
    // disconnected too. The link from @B@ to @F2@ is reported on @B@, the side that claims it.
    const std::string text =
        "0 @A@ INDI\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F1@\n1 FAMC @F9@\n"
        "0 @B@ INDI\n1 SEX F\n1 FAMS @F1@\n1 FAMC @F2@\n"  // F2 names no child
        "0 @C@ INDI\n1 SEX F\n"                            // F1's child, without FAMC
        "0 @D@ INDI\n1 SEX F\n1 FAMC @S1@\n2 SOUR @S2@\n"
        "0 @E@ INDI\n1 SEX F\n"
        "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n1 CHIL @C@\n1 CHIL @C@\n1 CHIL @VOID@\n"
        "1 NOTE @N1@\n"
        "0 @F2@ FAM\n1 HUSB @S1@\n"
        "0 @S1@ SOUR\n1 TITL Not a family\n1 NOTE text with @home@ in it\n";
    // @F1@ names @C@ as a child twice and gets no link back, which gives a one-way and a duplicate
    // finding on the family. Its missing record is the note @N1@, as @VOID@ is GEDCOM 7's pointer
    // to nothing. @home@ inside the text of a note is no link, so @S1@ has no finding.
    const std::vector<std::string> expected = {
        "@A@ missing-record",  "@A@ duplicate-link",  "@B@ one-way-link",    "@D@ missing-record",
        "@D@ missing-record",  "@D@ disconnected",    "@E@ disconnected",    "@F1@ one-way-link",
        "@F1@ missing-record", "@F1@ duplicate-link", "@F2@ missing-record",
    };
    EXPECT_EQ(found(text), expected);
}

TEST(Verify, OwnAncestorOncePerLoop) {
    // @A@ and @B@ are each other's father, through @F1@ and @F2@. @D@ is a child of @B@ and so
    // descends from the loop without being part of it, and must not be reported.
    const std::string text =
        "0 @A@ INDI\n1 SEX M\n1 FAMC @F1@\n1 FAMS @F2@\n"
        "0 @B@ INDI\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
        "0 @C@ INDI\n1 SEX M\n1 FAMS @F3@\n1 FAMC @F3@\n"  // their own father
        "0 @D@ INDI\n1 SEX F\n1 FAMC @F1@\n"
        "0 @F1@ FAM\n1 HUSB @B@\n1 CHIL @A@\n1 CHIL @D@\n"
        "0 @F2@ FAM\n1 HUSB @A@\n1 CHIL @B@\n"
        "0 @F3@ FAM\n1 HUSB @C@\n1 CHIL @C@\n";
    auto store = testsupport::storeFromText(text);
    const auto findings = verifyStore(*store, only(VerifyRule::OwnAncestor));
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].label(), "@A@");
    // The records hold each person of the loop once, while the message repeats the first one to
    // close the circle.
    EXPECT_EQ(findings[0].records.size(), 2u);
    EXPECT_EQ(findings[0].message,
              "@A@ is their own ancestor: @A@ -> @B@ -> @A@, each a child of the next");
    EXPECT_EQ(findings[1].label(), "@C@");
    EXPECT_EQ(findings[0].severity(), VerifySeverity::Error);
}

TEST(Verify, UnreadableDateReportedOnceAndSkipped) {
    // "1850?" must be left out and not read as 1850, which would make Mary at most 2 years old at
    // the birth in 1852 and add a mother-age finding. An empty DATE and a phrase in brackets,
    // which GEDCOM allows, are not reported as unreadable.
    const std::string text =
        "0 @M@ INDI\n1 NAME Mary /Test/\n1 SEX F\n1 BIRT\n2 DATE 1850?\n1 FAMS @F@\n"
        "1 OCCU Weaver\n2 DATE BET 1870 AND soon\n1 EVEN\n2 DATE\n1 DEAT\n2 DATE (young)\n"
        "0 @C@ INDI\n1 SEX F\n1 BIRT\n2 DATE 1852\n1 DEAT\n1 FAMC @F@\n"
        "0 @F@ FAM\n1 WIFE @M@\n1 CHIL @C@\n1 MARR\n2 DATE WILL 1870\n";
    auto store = testsupport::storeFromText(text);
    const auto findings = verifyStore(*store, VerifyOptions{});
    std::vector<std::string> messages;
    for (const auto& f : findings) messages.push_back(f.label() + " " + f.message);
    // The findings sort by label, so the marriage date of @F@ comes before the dates of @M@,
    // although the family is last in the text.
    const std::vector<std::string> expected = {
        "@F@ @F@: the date \"WILL 1870\" of MARR cannot be read; rules using it skip it",
        "@M@ Mary Test (@M@): the date \"1850?\" of BIRT cannot be read; rules using it skip it",
        "@M@ Mary Test (@M@): the date \"BET 1870 AND soon\" of OCCU cannot be read; rules using "
        "it skip it",
    };
    EXPECT_EQ(messages, expected);
}

TEST(Verify, MessagesNameThePeopleAndDates) {
    const FamilyCase c{VerifyRule::MotherAge, "ABT 1800", "", "", "", "", {"1 MAR 1870"}, 1};
    auto store = testsupport::storeFromText(familyText(c));
    const auto findings = verifyStore(*store, only(VerifyRule::MotherAge));
    ASSERT_EQ(findings.size(), 1u);
    // The age in the message is the smallest possible one: ABT 1800 reaches to the end of 1802,
    // and from there to 1 MAR 1870 is 67 full years. The dates are quoted as written in the file.
    EXPECT_EQ(findings[0].message,
              "the mother Mary Test (@M@), born ABT 1800, was aged at least 67 at the birth of "
              "@C1@, born 1 MAR 1870");
    ASSERT_EQ(findings[0].records.size(), 3u);
    // The finding is filed under the child, and the mother and the family follow in its records.
    // Sorting and found() use this label.
    EXPECT_EQ(findings[0].label(), "@C1@");
    EXPECT_EQ(findings[0].records[1]->fieldValue(), "@M@");
    EXPECT_EQ(findings[0].records[2]->fieldValue(), "@F@");
}

TEST(Verify, SortedByLabelThenRuleAndLimitedToTheRulesAsked) {
    const std::string text =
        "0 @b@ INDI\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1849\n"
        "0 @B@ INDI\n1 SEX M\n"
        "0 @a@ INDI\n1 SEX M\n";
    // Labels sort by character code, so the capital in @B@ comes before @a@ and @b@. Within @b@
    // the findings follow the order of the rules, not the alphabet.
    const std::vector<std::string> all = {"@B@ disconnected", "@a@ disconnected",
                                          "@b@ birth-after-death", "@b@ unknown-sex",
                                          "@b@ disconnected"};
    EXPECT_EQ(found(text), all);
    // Rules that are not asked for are left out of the result, even where the same person breaks
    // them.
    VerifyOptions options;
    options.rules.reset();
    options.rules.set(static_cast<size_t>(VerifyRule::UnknownSex));
    EXPECT_EQ(found(text, options), std::vector<std::string>{"@b@ unknown-sex"});
}

TEST(Verify, RuleNamesAndSeverities) {
    EXPECT_EQ(verifyRuleName(VerifyRule::FatherDeadLongBeforeBirth),
              "father-dead-long-before-birth");
    EXPECT_EQ(verifyRuleNamed("own-ancestor"), VerifyRule::OwnAncestor);
    EXPECT_FALSE(verifyRuleNamed("Own-Ancestor"));
    int errors = 0;
    // Looking up each rule's name must give the same rule again, so two rules with one name would
    // fail here. Rule values have to run from 0 without gaps for the cast to be valid.
    for (int r = 0; r < kVerifyRuleCount; ++r) {
        const auto rule = static_cast<VerifyRule>(r);
        EXPECT_EQ(verifyRuleNamed(verifyRuleName(rule)), rule);
        errors += verifyRuleSeverity(rule) == VerifySeverity::Error;
    }
    // Adding a rule of severity Error, or changing a severity, means changing this number too.
    EXPECT_EQ(errors, 11);
    EXPECT_EQ(verifyRuleSeverity(VerifyRule::MotherDeadAtBirth), VerifySeverity::Error);
    EXPECT_EQ(verifyRuleSeverity(VerifyRule::FatherDeadLongBeforeBirth), VerifySeverity::Warning);
}

TEST(Verify, LeavesTheStoreAsItWas) {
    const FamilyCase c{VerifyRule::MotherAge, "1850", "", "1851", "", "1840", {"1849", "1880"}, 0};
    auto store = testsupport::storeFromText(familyText(c));
    const std::string before = store->fileText();
    // Cleared after the first fileText() call and checked before the second, so between the two
    // only verifyStore could set the flag.
    store->setNeedSave(false);
    // Findings must exist, or the checks that follow would say little about rules that found
    // something to report.
    EXPECT_FALSE(verifyStore(*store).empty());
    EXPECT_FALSE(store->needSave());
    EXPECT_EQ(store->fileText(), before);
}

}  // namespace

namespace {

// Two BIRT lines are two readings of one birth: a rule holds only against both.
TEST(Verify, SeveralDatesOfOneEventAreAllReadings) {
    // @A@ has one possible birth, 1840, before the death in 1845, so nothing is certain and
    // nothing is reported. Both births of @B@, 1850 and 1848, lie after 1845.
    const std::string text =
        "0 @A@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 BIRT\n2 DATE 1840\n1 DEAT\n2 DATE 1845\n"
        "0 @B@ INDI\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 BIRT\n2 DATE 1848\n1 DEAT\n2 DATE 1845\n";
    auto store = testsupport::storeFromText(text);
    const auto findings = verifyStore(*store, only(VerifyRule::BirthAfterDeath));
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_EQ(findings[0].label(), "@B@");
    // The message quotes the first date and mentions the second without its value.
    EXPECT_EQ(findings[0].message, "@B@ was born 1850 and another date, after their death 1845");
}

// Verifying reads the store only: several threads may verify one settled store at once.
TEST(Verify, ThreadsVerifyOneStoreAtOnce) {
    const FamilyCase c{VerifyRule::MotherAge, "1850", "", "1851", "", "1840", {"1849", "1880"}, 0};
    auto store = testsupport::storeFromText(familyText(c) + "0 @X@ INDI\n1 FAMC @NONE@\n");
    // Asks for each list once before the threads start, so that whatever a first request prepares
    // is done on a single thread.
    store->individuals(), store->families(), store->sources(), store->otherRecords();
    auto text = [&] {
        std::string out;
        for (const auto& f : verifyStore(*store)) out += f.label() + " " + f.message + "\n";
        return out;
    };
    std::string a, b;
    // Each thread writes to a string of its own, and both are joined before the strings are read.
    std::thread one([&] { a = text(); }), two([&] { b = text(); });
    one.join();
    two.join();
    // Two empty results would also be equal, so the comparison needs at least one finding to mean
    // anything.
    EXPECT_FALSE(a.empty());
    EXPECT_EQ(a, b);
    EXPECT_EQ(a, text());
}

}  // namespace

namespace {

// A family is found by its label as the store finds it: the first family with the label, even
// after an individual that has the same label.
TEST(Verify, LinksFollowTheStoresLookups) {
    // @X@ is both a man and his family. FAMS must reach the family past the individual, and HUSB
    // the individual; a lookup by label alone would find the man both times and report broken
    // links.
    const std::string text =
        "0 @X@ INDI\n1 SEX M\n1 FAMS @X@\n"
        "0 @Y@ INDI\n1 SEX F\n1 FAMS @X@\n"
        "0 @X@ FAM\n1 HUSB @X@\n1 WIFE @Y@\n";
    EXPECT_EQ(found(text), std::vector<std::string>{});
}

}  // namespace

TEST(Verify, ProgressIsToldAndCanStopTheChecks) {
    auto store = GCFile::emptyStore();
    store->loadText(
        "0 @I1@ INDI\n1 BIRT\n2 DATE 1900\n1 DEAT\n2 DATE 1890\n"  // birth-after-death, no sex
        "0 TRLR\n");
    std::vector<std::pair<int, int>> told;
    VerifyOptions options;
    // Returning true lets the checks go on. The calls are recorded to check their number and
    // order.
    options.progress = [&](int done, int total) {
        told.emplace_back(done, total);
        return true;
    };
    const auto all = verifyStore(*store, options);
    ASSERT_FALSE(all.empty());
    // One call comes before any work, with 0 done, and one after each of the four groups of
    // checks, which makes five.
    EXPECT_EQ(told.front(), std::make_pair(0, 4));
    EXPECT_EQ(told.back(), std::make_pair(4, 4));
    EXPECT_EQ(told.size(), 5u);

    // Stopped after the first group (the person's own dates), the later groups find nothing.
    options.progress = [](int done, int) { return done < 1; };
    // The callback agrees at 0 and refuses at 1. What the first group found is kept, while the
    // absent SEX line, which the full run could report, is no longer looked at.
    const auto some = verifyStore(*store, options);
    ASSERT_EQ(some.size(), 1u);
    EXPECT_EQ(some.front().rule, VerifyRule::BirthAfterDeath);
    // Refusing the very first call stops the run before any group has been checked.
    options.progress = [](int, int) { return false; };
    EXPECT_TRUE(verifyStore(*store, options).empty());
}
