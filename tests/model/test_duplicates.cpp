// The duplicate score on variants of one person, the pairs that never form, and the search's order.
#include <gtest/gtest.h>

#include <chrono>

#include "Duplicates.h"
#include "GCFile.h"
#include "TestSupport.h"

namespace {

// The defaults describe one full person, who scores 93 against an exact copy. Tests change single
// fields from there, and an empty field means that its line is left out of the record.
struct Who {
    std::string name = "John William /Smith/";
    std::string sex = "M";
    std::string birth = "12 MAR 1850";
    std::string birthPlace = "Leeds, Yorkshire, England";
    std::string death = "3 JUN 1910";
    std::string deathPlace = "Leeds, Yorkshire, England";
};

// Writes one INDI record, leaving out whatever is empty. The text in more is added as it stands
// after the events, so it has to bring its own level numbers and line ends.
std::string record(const std::string& label, const Who& w, const std::string& more = "") {
    std::string out = "0 " + label + " INDI\n";
    if (!w.name.empty()) out += "1 NAME " + w.name + "\n";
    if (!w.sex.empty()) out += "1 SEX " + w.sex + "\n";
    for (auto [tag, date, place] :
         {std::tuple{"BIRT", w.birth, w.birthPlace}, std::tuple{"DEAT", w.death, w.deathPlace}}) {
        // With neither date nor place the whole event is dropped; otherwise the record would carry
        // a bare BIRT or DEAT line.
        if (date.empty() && place.empty()) continue;
        out += std::string("1 ") + tag + "\n";
        if (!date.empty()) out += "2 DATE " + date + "\n";
        if (!place.empty()) out += "2 PLAC " + place + "\n";
    }
    return out + more;
}

// Wraps the records in a header and trailer, loads them and scores one pair. No value means that
// the two can't be a pair at all, which the tests keep apart from a low score.
std::optional<int> scoreOf(const std::string& gedcom, const char* a = "@A@",
                           const char* b = "@B@") {
    auto store = testsupport::storeFromText("0 HEAD\n" + gedcom + "0 TRLR\n");
    return duplicateScore(*store, a, b);
}

// One part of the second person changed at a time; the first is the full record above.
TEST(DuplicateScore, VariantsOfOnePerson) {
    // Missing facts and contradicting facts are treated differently. A missing sex costs nothing
    // while the other sex rules the pair out; a missing birth date lowers 93 to 81, while a birth
    // three years away gives no score. A birth one year away still scores 85, more than no birth
    // date at all.
    const struct {
        const char* what;
        void (*change)(Who&);
        std::optional<int> score;
    } cases[] = {
        {"the same", [](Who&) {}, 93},
        {"surname of the same code", [](Who& w) { w.name = "John William /Smyth/"; }, 88},
        {"surname sounding otherwise", [](Who& w) { w.name = "John William /Jones/"; }, 68},
        {"accents and case", [](Who& w) { w.name = "JOHN WİLLİAM /Smîth/"; }, 93},
        {"an initial", [](Who& w) { w.name = "J. William /Smith/"; }, 88},
        {"a given name of the same code", [](Who& w) { w.name = "Jon William /Smith/"; }, 88},
        {"one given name left out", [](Who& w) { w.name = "John /Smith/"; }, 90},
        {"another given name", [](Who& w) { w.name = "Peter /Smith/"; }, 63},
        {"no name", [](Who& w) { w.name = ""; }, 51},
        {"no sex", [](Who& w) { w.sex = ""; }, 93},
        {"other sex", [](Who& w) { w.sex = "F"; }, std::nullopt},
        {"birth year only", [](Who& w) { w.birth = "1850"; }, 90},
        {"birth about", [](Who& w) { w.birth = "ABT 1850"; }, 81},
        {"birth a year later", [](Who& w) { w.birth = "12 MAR 1851"; }, 85},
        {"birth two years later", [](Who& w) { w.birth = "1852"; }, 82},
        {"birth three years later", [](Who& w) { w.birth = "12 MAR 1853"; }, std::nullopt},
        {"no birth date", [](Who& w) { w.birth = ""; }, 81},
        {"death a year earlier", [](Who& w) { w.death = "3 JUN 1909"; }, 88},
        {"death five years later", [](Who& w) { w.death = "1915"; }, std::nullopt},
        {"no dates at all", [](Who& w) { w.birth = w.death = ""; }, 74},
        {"birth place, first part only", [](Who& w) { w.birthPlace = "Leeds"; }, 91},
        {"birth place elsewhere", [](Who& w) { w.birthPlace = "York, England"; }, 89},
        {"no places", [](Who& w) { w.birthPlace = w.deathPlace = ""; }, 85},
    };
    for (const auto& c : cases) {
        // Each case starts from a fresh full record, so changes don't add up from row to row.
        Who other;
        c.change(other);
        EXPECT_EQ(scoreOf(record("@A@", Who{}) + record("@B@", other)), c.score) << c.what;
    }
}

TEST(DuplicateScore, NamesAloneStayBelowMedium) {
    Who bare;
    // Name and sex are all that is left to compare. Such a pair must show up at the Low setting
    // but not at Medium, or common names would fill the list.
    bare.birth = bare.death = bare.birthPlace = bare.deathPlace = "";
    const auto s = scoreOf(record("@A@", bare) + record("@B@", bare));
    ASSERT_TRUE(s);
    EXPECT_LT(*s, duplicateCutoff(DuplicateThreshold::Medium));
    EXPECT_GE(*s, duplicateCutoff(DuplicateThreshold::Low));
}

// Born after the other died, though neither has both dates: the one contradiction left.
TEST(DuplicateScore, BornAfterTheOtherDiedNeverPairs) {
    Who a, b;
    // One record keeps only its birth in 1850 and the other only its death in 1849, so there are
    // no two births or two deaths to compare. The conflict shows only when one person's birth is
    // set against the other's death.
    a.death = "";
    b.birth = "";
    b.death = "1849";
    EXPECT_EQ(scoreOf(record("@A@", a) + record("@B@", b)), std::nullopt);
    // A death in 1851 follows the birth of 12 MAR 1850, so the pair is possible again.
    b.death = "1851";
    EXPECT_NE(scoreOf(record("@A@", a) + record("@B@", b)), std::nullopt);
}

TEST(DuplicateScore, ParentsAndSpousesCount) {
    Who kid;
    kid.death = kid.deathPlace = "";
    // Each child has a family of its own with only a father in it, so the three children differ in
    // nothing but that father.
    const std::string parents =
        "0 @P1@ INDI\n1 NAME Tomas /Smith/\n1 SEX M\n"
        "0 @P2@ INDI\n1 NAME Thomas /Smith/\n1 SEX M\n"
        "0 @P3@ INDI\n1 NAME Walter /Brown/\n1 SEX M\n"
        "0 @F1@ FAM\n1 HUSB @P1@\n1 CHIL @A@\n"
        "0 @F2@ FAM\n1 HUSB @P2@\n1 CHIL @B@\n"
        "0 @F3@ FAM\n1 HUSB @P3@\n1 CHIL @C@\n";
    const std::string people =
        record("@A@", kid) + record("@B@", kid) + record("@C@", kid) + parents;
    const auto alike = scoreOf(people, "@A@", "@B@");   // Tomas and Thomas share a code
    const auto unlike = scoreOf(people, "@A@", "@C@");  // Tomas and Walter do not
    ASSERT_TRUE(alike && unlike);
    // All else being equal, the 5 points are what a matching father adds over one who doesn't
    // match.
    EXPECT_EQ(*alike - *unlike, 5);
}

// People in one line of ancestry, or married to each other, never pair, however alike.
TEST(DuplicateScore, RelativesNeverPair) {
    Who same;
    same.birth = same.death = same.birthPlace = same.deathPlace = "";
    // Dates, places and sex are cleared so that nothing but the family links can rule the pair
    // out. The sibling check at the end shows that these same bare records do pair when the links
    // allow it.
    same.sex = "";
    const std::string three = record("@A@", same) + record("@B@", same) + record("@C@", same);
    // The pair scored is always @A@ and @B@, with @C@ as a link between them. In the loop case @C@
    // is its own father as well as a child of @A@, so a search upwards from @B@ must not circle on
    // @C@ and must still reach @A@.
    const struct {
        const char* what;
        std::string families;
    } cases[] = {
        {"parent", "0 @F1@ FAM\n1 HUSB @A@\n1 CHIL @B@\n"},
        {"grandparent", "0 @F1@ FAM\n1 HUSB @A@\n1 CHIL @C@\n0 @F2@ FAM\n1 WIFE @C@\n1 CHIL @B@\n"},
        {"child", "0 @F1@ FAM\n1 WIFE @B@\n1 CHIL @A@\n"},
        {"spouse", "0 @F1@ FAM\n1 HUSB @A@\n1 WIFE @B@\n"},
        {"a loop in the links",
         "0 @F1@ FAM\n1 HUSB @C@\n1 CHIL @C@\n1 CHIL @B@\n"
         "0 @F2@ FAM\n1 HUSB @A@\n1 CHIL @C@\n"},
    };
    for (const auto& c : cases) EXPECT_EQ(scoreOf(three + c.families), std::nullopt) << c.what;
    // Siblings may be one person entered twice.
    EXPECT_NE(scoreOf(three + "0 @F1@ FAM\n1 HUSB @C@\n1 CHIL @A@\n1 CHIL @B@\n"), std::nullopt);
}

TEST(DuplicateScore, LabelNamingNobody) {
    EXPECT_EQ(scoreOf(record("@A@", Who{}), "@A@", "@Z@"), std::nullopt);
    // A label set against itself gives no score, though the record would match itself in full.
    EXPECT_EQ(scoreOf(record("@A@", Who{}), "@A@", "@A@"), std::nullopt);
}

// Runs the whole search and writes each pair as two labels and a score, in the order found, so
// that one comparison checks order, content and scores together.
std::vector<std::string> listed(const std::string& gedcom,
                                DuplicateThreshold t = DuplicateThreshold::Medium) {
    auto store = testsupport::storeFromText("0 HEAD\n" + gedcom + "0 TRLR\n");
    DuplicateOptions options;
    options.threshold = t;
    std::vector<std::string> out;
    for (const DuplicatePair& p : findDuplicates(*store, options))
        out.push_back(p.first.label + " " + p.second.label + " " + std::to_string(p.score));
    return out;
}

// Best first; equal scores by the first label, then the second, in byte order ("@I10@" before
// "@I1@" and "@I2@"); each pair once.
TEST(FindDuplicates, OrderAndThreshold) {
    // Two people are identical, one has an initial and one a birth year two years off; the last
    // two are women who pair only with each other, since the sex differs from the rest.
    Who w, initial, far, other;
    initial.name = "J. William /Smith/";
    far.birth = "1852";
    other.name = "Mary /Jones/";
    other.sex = "F";
    const std::string gedcom = record("@I2@", w) + record("@I10@", w) + record("@I3@", initial) +
                               record("@I1@", far) + record("@x@", other) + record("@y@", other);
    EXPECT_EQ(
        listed(gedcom, DuplicateThreshold::High),
        (std::vector<std::string>{"@I10@ @I2@ 93", "@x@ @y@ 93", "@I10@ @I3@ 88", "@I2@ @I3@ 88"}));
    // Medium adds the pairs with the 1852 birth, which High leaves out at 82. The pair of @I1@ and
    // @I3@ differs in both birth and given name, so it comes last with 78.
    EXPECT_EQ(
        listed(gedcom, DuplicateThreshold::Medium),
        (std::vector<std::string>{"@I10@ @I2@ 93", "@x@ @y@ 93", "@I10@ @I3@ 88", "@I2@ @I3@ 88",
                                  "@I10@ @I1@ 82", "@I1@ @I2@ 82", "@I1@ @I3@ 78"}));
}

// A label used twice: the second record is not compared (the label names the first).
TEST(FindDuplicates, DoubledLabelComparedOnce) {
    Who w;
    EXPECT_EQ(listed(record("@A@", w) + record("@A@", w) + record("@B@", w)),
              (std::vector<std::string>{"@A@ @B@ 93"}));
}

TEST(FindDuplicates, ProgressCanStop) {
    std::string gedcom;
    for (int i = 0; i < 200; ++i) {
        Who w;
        // Two varying letters make all 200 surnames different: 0 gives Saak and 27 gives Sbbk.
        w.name = "Ann /S" + std::string(1, char('a' + i % 26)) +
                 std::string(1, char('a' + i / 26)) + "k/";
        w.sex = "F";
        gedcom += record("@I" + std::to_string(i) + "@", w);
    }
    auto store = testsupport::storeFromText("0 HEAD\n" + gedcom + "0 TRLR\n");
    // Starting last at -1 lets a first report of 0 pass the check that progress never goes back.
    int calls = 0, last = -1, total = 0;
    DuplicateOptions options;
    options.progress = [&](int done, int all) {
        ++calls;
        EXPECT_GE(done, last);
        last = done;
        total = all;
        return true;
    };
    findDuplicates(*store, options);
    EXPECT_GT(calls, 1);
    // The final report has to reach the total, or a progress bar would stop short of its end.
    EXPECT_EQ(last, total);
    calls = 0;
    // This returns false on the very first call. A search that went on would call again and leave
    // the count above 1.
    options.progress = [&](int, int) { return ++calls < 1; };
    findDuplicates(*store, options);
    EXPECT_EQ(calls, 1);
}

}  // namespace

// Names without a Latin letter have no sound code: they pair by their words, and a file of them
// is not compared all against all.
TEST(FindDuplicates, NamesWithoutLatinLetters) {
    Who a, b, c;
    // The third person shares the given name, dates and places with the other two, so only the
    // surname keeps that record out of the list.
    a.name = b.name = "Иван /Петров/";
    c.name = "Иван /Сидоров/";
    EXPECT_EQ(listed(record("@A@", a) + record("@B@", b) + record("@C@", c)),
              (std::vector<std::string>{"@A@ @B@ 93"}));
    // A name without slashes has no surname part, and two equal ones must still be found.
    Who noSurname;
    noSurname.name = "Ann";
    EXPECT_EQ(listed(record("@A@", noSurname) + record("@B@", noSurname)).size(), 1u);

    std::string many;
    // All 20000 share the given name, and each surname is a different number. Comparing everyone
    // with everyone would take nearly 200 million pairs, while each birth year is held by only 200
    // people.
    for (int i = 0; i < 20000; ++i) {
        Who w;
        w.name = "王 /" + std::to_string(i) + "/";
        w.birth = std::to_string(1800 + i % 100);
        many += record("@I" + std::to_string(i) + "@", w);
    }
    auto store = testsupport::storeFromText("0 HEAD\n" + many + "0 TRLR\n");
    // The clock starts once the records are loaded, so the limit covers the search alone.
    const auto started = std::chrono::steady_clock::now();
    EXPECT_TRUE(findDuplicates(*store).empty());
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));
}
