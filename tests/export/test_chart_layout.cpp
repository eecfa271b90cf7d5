/*
 * Lays out charts of small families held in memory and checks the resulting boxes, lines and
 * rings. Each test parses GEDCOM text into a store, calls layoutChart with a root label and
 * options, and asserts that a layout came back before looking inside it. Box counts are worked out
 * by hand from the family, so a person drawn twice or left out shows up at once. Pedigree and
 * descendants charts also go through expectTidy, while fans have their own checks on angles and
 * radii.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ChartCheck.h"
#include "ChartLayout.h"
#include "TestSupport.h"

using namespace chartcheck;
using testsupport::storeFromText;

namespace {

// Person k (k >= 1) has father 2k and mother 2k+1 through family Fk, for every k whose parents
// are within the first `people` persons: a full ancestry of log2(people + 1) generations.
std::string fullAncestry(int people) {
    // With 3 people this gives one family, F1, joining father I2, mother I3 and child I1. Pass one
    // less than a power of two: with 4, person 4 would have no family, since the mother, 5, is
    // missing.
    std::string text = "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n";
    for (int k = 1; k <= people; ++k) {
        const std::string n = std::to_string(k);
        // Even numbers are fathers and odd ones mothers. The root is odd but nobody's mother here,
        // and is made male.
        text += "0 @I" + n + "@ INDI\n1 NAME Person" + n + " /Line/\n1 SEX " +
                (k == 1 || k % 2 == 0 ? "M" : "F") + "\n";
        if (2 * k + 1 <= people) text += "1 FAMC @F" + n + "@\n";
    }
    // The same bound as for the FAMC lines above, so each of those finds its family.
    for (int k = 1; 2 * k + 1 <= people; ++k) {
        const std::string n = std::to_string(k);
        text += "0 @F" + n + "@ FAM\n1 HUSB @I" + std::to_string(2 * k) + "@\n1 WIFE @I" +
                std::to_string(2 * k + 1) + "@\n1 CHIL @I" + n + "@\n";
    }
    return text + "0 TRLR\n";
}

// R's parents C and D are first cousins: A and B, children of G1 and G2, are C's father and
// D's mother.
const char* kCousins = R"(0 HEAD
0 @G1@ INDI
1 NAME Gus /Old/
1 SEX M
1 FAMS @FG@
0 @G2@ INDI
1 NAME Greta /Old/
1 SEX F
1 FAMS @FG@
0 @A@ INDI
1 NAME Al /Old/
1 SEX M
1 FAMC @FG@
1 FAMS @FA@
0 @B@ INDI
1 NAME Bea /Old/
1 SEX F
1 FAMC @FG@
1 FAMS @FB@
0 @AW@ INDI
1 NAME Ann /Wife/
1 SEX F
1 FAMS @FA@
0 @BH@ INDI
1 NAME Bob /Husband/
1 SEX M
1 FAMS @FB@
0 @C@ INDI
1 NAME Carl /Old/
1 SEX M
1 FAMC @FA@
1 FAMS @FCD@
0 @D@ INDI
1 NAME Dora /Husband/
1 SEX F
1 FAMC @FB@
1 FAMS @FCD@
0 @R@ INDI
1 NAME Rita /Old/
1 FAMC @FCD@
0 @FG@ FAM
1 HUSB @G1@
1 WIFE @G2@
1 CHIL @A@
1 CHIL @B@
0 @FA@ FAM
1 HUSB @A@
1 WIFE @AW@
1 CHIL @C@
0 @FB@ FAM
1 HUSB @BH@
1 WIFE @B@
1 CHIL @D@
0 @FCD@ FAM
1 HUSB @C@
1 WIFE @D@
1 CHIL @R@
0 TRLR
)";

// The last value is the angle that the fan test varies.
chart::Options pedigree(int generations) {
    return {chart::Kind::Pedigree, generations, 240};
}

}  // namespace

TEST(ChartLayout, FourGenerationPedigreeIsTidyAndJoinsEveryChildToBothParents) {
    // 31 people fill five generations, so stopping at four is the option's doing: 1 + 2 + 4 + 8 =
    // 15 boxes. Every box but the root's hangs on one line, hence 14.
    auto store = storeFromText(fullAncestry(31));
    auto layout = chart::layoutChart(*store, "@I1@", pedigree(4));
    ASSERT_TRUE(layout);
    ASSERT_EQ(layout->boxes.size(), 15u);
    EXPECT_EQ(layout->boxes[0].label, "@I1@");
    EXPECT_EQ(layout->boxes[0].generation, 0);
    expectTidy(*layout);
    EXPECT_EQ(layout->lines.size(), 14u);
    std::map<std::string, const chart::Box*> byLabel;
    for (const auto& b : layout->boxes) {
        EXPECT_FALSE(b.reference);
        // The map points into the layout's own boxes, so it is good only while the layout lives
        // unchanged. Labels are unique keys here because there are no reference boxes.
        byLabel[b.label] = &b;
    }
    for (const auto& line : layout->lines) {
        const chart::Box& child = layout->boxes[static_cast<size_t>(line.from)];
        const chart::Box& parent = layout->boxes[static_cast<size_t>(line.to)];
        EXPECT_EQ(parent.generation, child.generation + 1);
        // Ancestors lie to the right.
        EXPECT_GT(parent.x, child.x + child.width - 1e-6);
    }
    // Father above mother; the child between them.
    const chart::Box& father = *byLabel["@I2@"];
    const chart::Box& mother = *byLabel["@I3@"];
    EXPECT_LT(father.y, mother.y);
    // The root's centre must be exactly midway between its parents' centres; there is no
    // tolerance.
    EXPECT_EQ(layout->boxes[0].y + layout->boxes[0].height / 2,
              (father.y + father.height / 2 + mother.y + mother.height / 2) / 2);
    EXPECT_EQ(layout->boxes[0].name, "Person1 Line");
    EXPECT_EQ(layout->boxes[0].sex, chart::Sex::Male);
    EXPECT_EQ(mother.sex, chart::Sex::Female);
}

TEST(ChartLayout, GenerationsCountTheRootsOwn) {
    auto store = storeFromText(fullAncestry(63));
    // Outside the range a caller gets the nearest chart it could have asked for.
    for (auto [generations, boxes] :
         {std::pair{2, 3}, {3, 7}, {5, 31}, {10, 63}, {0, 3}, {99, 63}}) {
        // A full pedigree of n generations has 2^n - 1 boxes, so 5 gives 31. A request for 0 is
        // raised to 2, giving 3 boxes, and large requests end at the 63 people there are.
        auto layout = chart::layoutChart(*store, "@I1@", pedigree(generations));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->boxes.size(), static_cast<size_t>(boxes)) << generations;
        expectTidy(*layout);
    }
}

TEST(ChartLayout, CousinMarriageDrawsTheSharedAncestorsOnceFullyThenAsReferences) {
    auto store = storeFromText(kCousins);
    for (chart::Kind kind : {chart::Kind::Pedigree, chart::Kind::Fan}) {
        auto layout = chart::layoutChart(*store, "@R@", {kind, 4, 240});
        ASSERT_TRUE(layout);
        // R, two parents and four grandparents make 7. G1 and G2 are then reached through A and
        // again through B, which adds 4.
        EXPECT_EQ(layout->boxes.size(), 11u);
        for (const char* shared : {"@G1@", "@G2@"}) {
            EXPECT_EQ(countLabel(*layout, shared, false), 1) << shared;
            EXPECT_EQ(countLabel(*layout, shared, true), 1) << shared;
        }
        // Fans are left out because the bounding boxes of neighbouring ring segments can overlap
        // even where the segments do not.
        if (kind == chart::Kind::Pedigree) expectTidy(*layout);
    }
    // With one generation more, the reference boxes are still not followed.
    auto layout = chart::layoutChart(*store, "@R@", pedigree(10));
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->boxes.size(), 11u);
    // A line's from end is the child, nearer the root, so a reference may stand only at the to
    // end.
    for (const auto& line : layout->lines)
        EXPECT_FALSE(layout->boxes[static_cast<size_t>(line.from)].reference);
}

TEST(ChartLayout, ACycleEndsAndBrokenLinksDrawNothing) {
    // X is Y's father and Y is X's father; Z's family names nobody and W's FAMC no family.
    auto store = storeFromText(R"(0 HEAD
0 @X@ INDI
1 FAMC @F1@
1 FAMS @F2@
0 @Y@ INDI
1 FAMC @F2@
1 FAMS @F1@
0 @Z@ INDI
1 FAMC @F3@
0 @W@ INDI
1 FAMC @NOWHERE@
1 FAMS @NOWHERE@
0 @F1@ FAM
1 HUSB @Y@
1 CHIL @X@
0 @F2@ FAM
1 HUSB @X@
1 CHIL @Y@
0 @F3@ FAM
1 HUSB @GONE@
1 WIFE
1 CHIL @Z@
0 TRLR
)");
    for (chart::Kind kind : {chart::Kind::Pedigree, chart::Kind::Descendants, chart::Kind::Fan}) {
        auto layout = chart::layoutChart(*store, "@X@", {kind, 10, 360});
        ASSERT_TRUE(layout);
        // The families close the loop both upwards and downwards, so all three kinds go from X to
        // Y and back to X, where the reference stops them. The size is asserted first because
        // boxes 1 and 2 are indexed next.
        ASSERT_EQ(layout->boxes.size(), 3u);
        EXPECT_EQ(layout->boxes[1].label, "@Y@");
        EXPECT_TRUE(layout->boxes[2].reference);
        EXPECT_EQ(layout->boxes[2].label, "@X@");
        for (const char* alone : {"@Z@", "@W@"}) {
            // A person without usable relatives still has a chart, of one box and no lines.
            auto single = chart::layoutChart(*store, alone, {kind, 10, 360});
            ASSERT_TRUE(single);
            EXPECT_EQ(single->boxes.size(), 1u) << alone;
            EXPECT_TRUE(single->lines.empty());
        }
    }
    // The root must be an individual: a family's label gives no layout, just as an unknown label
    // does.
    EXPECT_FALSE(chart::layoutChart(*store, "@F1@", pedigree(4)));
    EXPECT_FALSE(chart::layoutChart(*store, "@NOBODY@", pedigree(4)));
}

TEST(ChartLayout, LifeDatesAsWrittenWithPhrasesInSevenDocuments) {
    const std::string people = R"(0 @I1@ INDI
1 NAME John /Smith/
2 NSFX Jr.
1 BIRT
2 DATE ABT 1819
1 DEAT
2 DATE 3 MAR 1901
0 @I2@ INDI
1 BIRT
2 DATE 1850
2 PLAC Here
0 @I3@ INDI
1 DEAT
2 DATE
3 PHRASE in the war
0 @I4@ INDI
1 NAME Ann
1 SEX X
0 TRLR
)";
    // The same people are read under two versions, because the phrase beside I3's empty death date
    // counts only in 7.0.
    auto v551 = storeFromText("0 HEAD\n1 GEDC\n2 VERS 5.5.1\n" + people);
    auto v7 = storeFromText("0 HEAD\n1 GEDC\n2 VERS 7.0\n" + people);
    // A lone birth date keeps the dash after it and a lone death date the dash before it; with
    // neither, the text is empty. A missing given name or surname each becomes "?".
    struct Case {
        // Borrowed from the two stores above, which must outlive the table.
        const GCFile* store;
        const char* label;
        const char* name;
        const char* dates;
    } cases[] = {
        {v551.get(), "@I1@", "John Smith Jr.", "ABT 1819\u20133 MAR 1901"},
        {v551.get(), "@I2@", "? ?", "1850\u2013"},
        {v551.get(), "@I3@", "? ?", ""},
        {v7.get(), "@I3@", "? ?", "\u2013(in the war)"},
        {v7.get(), "@I4@", "Ann ?", ""},
    };
    for (const Case& c : cases) {
        auto layout = chart::layoutChart(*c.store, c.label, pedigree(2));
        ASSERT_TRUE(layout);
        EXPECT_EQ(layout->boxes[0].name, c.name) << c.label;
        EXPECT_EQ(layout->boxes[0].dates, c.dates) << c.label;
        // A missing SEX line and the value X both end up as Unknown.
        EXPECT_EQ(layout->boxes[0].sex, chart::Sex::Unknown) << c.label;
    }
}

TEST(ChartLayout, DescendantsStandBelowWithTheirSpousesBeside) {
    // P has two wives; the first's son C1 has children of his own.
    auto store = storeFromText(R"(0 HEAD
0 @P@ INDI
1 NAME Paul /Root/
1 SEX M
1 FAMS @F1@
1 FAMS @F2@
0 @S1@ INDI
1 SEX F
1 FAMS @F1@
0 @S2@ INDI
1 SEX F
1 FAMS @F2@
0 @C1@ INDI
1 SEX M
1 FAMC @F1@
1 FAMS @F3@
0 @C2@ INDI
1 FAMC @F1@
0 @C3@ INDI
1 FAMC @F2@
0 @S3@ INDI
1 FAMS @F3@
0 @G1@ INDI
1 FAMC @F3@
0 @G2@ INDI
1 FAMC @F3@
0 @F1@ FAM
1 HUSB @P@
1 WIFE @S1@
1 CHIL @C1@
1 CHIL @C2@
0 @F2@ FAM
1 HUSB @P@
1 WIFE @S2@
1 CHIL @C3@
0 @F3@ FAM
1 HUSB @C1@
1 WIFE @S3@
1 CHIL @G1@
1 CHIL @G2@
1 CHIL @NOBODY@
0 TRLR
)");
    // Spouses share their partner's generation. One generation is P, S1 and S2; the second adds
    // C1, C2, C3 and S3, making 7; the third adds G1 and G2, making 9. The child that names nobody
    // adds no box, and asking for 10 adds nothing more.
    struct Case {
        int generations;
        size_t boxes;
    } cases[] = {{1, 3}, {2, 7}, {3, 9}, {10, 9}};
    for (const Case& c : cases) {
        auto layout = chart::layoutChart(*store, "@P@", {chart::Kind::Descendants, c.generations});
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->boxes.size(), c.boxes) << c.generations;
        expectTidy(*layout);
        std::map<std::string, const chart::Box*> by;
        for (const auto& b : layout->boxes) by[b.label] = &b;
        // Spouses beside their partner, on the same row.
        EXPECT_EQ(by["@S1@"]->y, by["@P@"]->y);
        EXPECT_GT(by["@S1@"]->x, by["@P@"]->x);
        EXPECT_EQ(by["@S1@"]->generation, 0);
        int spouseLines = 0, childLines = 0;
        for (const auto& line : layout->lines) {
            const auto& from = layout->boxes[static_cast<size_t>(line.from)];
            const auto& to = layout->boxes[static_cast<size_t>(line.to)];
            // Equal generations mark a line between spouses, and any other line must go down
            // exactly one row.
            if (from.generation == to.generation) {
                ++spouseLines;
            } else {
                ++childLines;
                EXPECT_EQ(to.generation, from.generation + 1);
                EXPECT_GT(to.y, from.y + from.height);
            }
        }
        // S3 comes in with C1, so the third spouse line needs a second generation.
        EXPECT_EQ(spouseLines, c.generations == 1 ? 2 : 3);
        // Each box except the root's is reached by one line: with two generations, 3 child lines,
        // 3 spouse lines and the root make 7.
        EXPECT_EQ(childLines + spouseLines + 1, static_cast<int>(c.boxes));
    }
}

TEST(ChartLayout, DescendantsOfCousinsDrawTheSecondMeetingAsAReference) {
    auto store = storeFromText(kCousins);
    auto layout = chart::layoutChart(*store, "@G1@", {chart::Kind::Descendants, 4});
    ASSERT_TRUE(layout);
    expectTidy(*layout);
    // D is drawn as C's wife, then reached again as B's daughter.
    EXPECT_EQ(countLabel(*layout, "@D@", false), 1);
    EXPECT_EQ(countLabel(*layout, "@D@", true), 1);
    // R is reached through C's family. Since D's second box is a reference and is not followed, R
    // does not appear again under it.
    EXPECT_EQ(countLabel(*layout, "@R@", false), 1);
    EXPECT_EQ(countLabel(*layout, "@R@", true), 0);
}

TEST(ChartLayout, FanRingsSplitTheAngleWithoutOverlap) {
    auto store = storeFromText(fullAncestry(31));
    for (int angle : {180, 240, 360}) {
        auto layout = chart::layoutChart(*store, "@I1@", {chart::Kind::Fan, 5, angle});
        ASSERT_TRUE(layout);
        ASSERT_EQ(layout->boxes.size(), 31u);
        std::map<int, std::vector<chart::Ring>> rings;
        // Segments are grouped by generation, one ring each, for the checks after this loop.
        for (const auto& box : layout->boxes) {
            ASSERT_TRUE(box.ring);
            rings[box.generation].push_back(*box.ring);
            // The bounding box holds the segment's corners and lies inside the chart.
            for (double r : {box.ring->innerRadius, box.ring->outerRadius})
                for (double a :
                     {box.ring->startAngle, box.ring->startAngle + box.ring->spanAngle}) {
                    // Angles are in degrees and have to be turned into radians for cos and sin.
                    // Since y grows downwards, a growing angle runs clockwise.
                    const double t = a * 3.14159265358979 / 180;
                    chart::Point p{layout->center.x + r * std::cos(t),
                                   layout->center.y + r * std::sin(t)};
                    EXPECT_GE(p.x, box.x - 1e-6);
                    EXPECT_LE(p.x, box.x + box.width + 1e-6);
                    EXPECT_GE(p.y, box.y - 1e-6);
                    EXPECT_LE(p.y, box.y + box.height + 1e-6);
                }
            EXPECT_GE(box.x, 0);
            EXPECT_GE(box.y, 0);
            EXPECT_LE(box.x + box.width, layout->width + 1e-6);
            EXPECT_LE(box.y + box.height, layout->height + 1e-6);
        }
        EXPECT_EQ(rings[0].size(), 1u);
        // The root is a full disc sector from the centre, with no hole.
        EXPECT_EQ(rings[0][0].innerRadius, 0);
        for (int g = 1; g < 5; ++g) {
            auto& ring = rings[g];
            // Rings 1 to 4 hold 2, 4, 8 and 16 segments, which with the root make the 31 boxes.
            ASSERT_EQ(ring.size(), static_cast<size_t>(1 << g)) << g;
            // The neighbour checks below need angle order, and the order of the boxes is not
            // relied on for it.
            std::sort(ring.begin(), ring.end(),
                      [](const auto& a, const auto& b) { return a.startAngle < b.startAngle; });
            double total = 0;
            for (size_t i = 0; i < ring.size(); ++i) {
                EXPECT_EQ(ring[i].innerRadius, ring[0].innerRadius);
                // A ring may touch the one inside it but not reach into it.
                EXPECT_GE(ring[i].innerRadius, rings[g - 1][0].outerRadius);
                if (i > 0) {
                    // Each segment starts where the last one ended, which rules out gaps as well
                    // as overlaps.
                    EXPECT_NEAR(ring[i].startAngle, ring[i - 1].startAngle + ring[i - 1].spanAngle,
                                1e-9);
                }
                total += ring[i].spanAngle;
            }
            // Every generation fills the whole fan, however many segments share it. The tolerance
            // covers the rounding of up to 16 additions.
            EXPECT_NEAR(total, angle, 1e-9) << "generation " << g << " of " << angle;
        }
        // The father's side first: clockwise from the fan's start.
        for (const auto& box : layout->boxes)
            if (box.label == "@I2@") {
                // 270 degrees points straight up, where the cosine is 0 and the sine -1, so the
                // father's segment must begin before the top.
                EXPECT_LT(box.ring->startAngle, 270);
            }
    }
}
