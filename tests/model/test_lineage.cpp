/*
 * Checks what the lineage code writes about a person: indented descendant reports, ancestor trees,
 * GEDCOM extracts of both directions, short summaries, and the complete report and extract texts.
 * Each test loads a store, either from a data file or from GEDCOM text held in the test, looks a
 * person up by label and compares the resulting text exactly or by its record lines. Several
 * expectations rest on line order, so the small stores are put in document order right after
 * loading. Later groups feed in cousin marriages, cycles and very long chains, where a person is
 * reached twice or the depth is extreme.
 */
#include <gtest/gtest.h>

#include <regex>

#include "DocumentOpen.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "LineageFiles.h"

namespace {

// Uses EXPECT because gtest's ASSERT macros return without a value and so cannot stand in a
// function that returns one. A failed open is reported with the file's name.
std::unique_ptr<GCFile> openData(const std::string& name) {
    auto store = openAsDocument(std::string(KINLOOM_TEST_DATA) + "/" + name);
    EXPECT_TRUE(store) << name;
    return store;
}

// The ordering step matters to every exact comparison of records: a person loaded with FAMS before
// FAMC is expected back with FAMC first, and a family loaded as WIFE, CHIL comes back as CHIL,
// WIFE.
std::unique_ptr<GCFile> storeFrom(std::string_view text) {
    auto store = GCFile::emptyStore();
    store->loadText(text);
    putInDocumentOrder(*store);
    return store;
}

// The record lines ("0 ...") and empty lines of a GEDCOM text: the order in which an extract
// writes its records. The records' own lines are checked in full where a layout is first shown.
std::string outline(const std::string& text) {
    // Kept lines get a newline even if the text ended without one, and a final newline in the
    // input adds no extra empty line, since the loop stops once the position reaches the size. For
    // example "0 A\n1 B\n\n0 C" becomes "0 A\n\n0 C\n".
    std::string out;
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (line.empty() || line.starts_with("0 ")) (out += line) += '\n';
        at = end + 1;
    }
    return out;
}

// The search resumes one character after each hit, not after its end, so overlapping matches would
// count separately. The patterns used below end in a newline and cannot overlap themselves.
size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DescendantsReport, Layout) {
    auto store = openData("descendants_layout.ged");
    // The indentation is the rule to keep: a person's details stand four columns in, a partner's
    // details six, and a child's heading six, which is where the next generation starts. The first
    // family has no "Spouse #1" line; only later ones are announced. Anne has no birth recorded
    // and so gets no "Born:" line at all.
    EXPECT_EQ(store->indiWithLabel("@J@")->descendantReportText(*store, 0),
              "(0) John Smith\n"
              "    Born: 12 MAR 1850, Boston\n"
              "    Died: 1920\n"
              "    + Mary Jones\n"
              "      Born: 1852\n"
              "      Married: 1875, Boston\n"
              "      (1) Peter Smith\n"
              "          Born: 1876\n"
              "          + Anne Brown\n"
              "    Spouse #2 of John Smith\n"
              "    + Jane Doe\n"
              "      Married: 1890\n");
    // Started deeper, every line moves six columns per generation.
    EXPECT_EQ(store->indiWithLabel("@P@")->descendantReportText(*store, 2),
              "            (2) Peter Smith\n"
              "                Born: 1876\n"
              "                + Anne Brown\n");
}

TEST(DescendantsReport, EmptyLinesFamiliesWithoutPartner) {
    // Lone parent first: no partner and no children, yet the next block is still "Spouse #2".
    auto store = storeFrom(
        "0 @X@ INDI\n1 NAME Sam /Solo/\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n1 BIRT\n2 PLAC "
        "Rome\n1 DEAT\n"
        "0 @K@ INDI\n1 NAME Kid /Solo/\n1 FAMC @F1@\n"
        "0 @W@ INDI\n"
        "0 @F1@ FAM\n1 WIFE @X@\n1 CHIL @K@\n"
        "0 @F2@ FAM\n1 HUSB @X@\n1 WIFE @W@\n1 MARR\n"
        "0 @F3@ FAM\n1 HUSB @X@\n");
    // An event that is present but empty still prints its label: a birth with only a place gives
    // ", Rome", and a bare DEAT gives "Died: ". The partner in the second family has no name, so
    // only "+ " remains. Kid, the child in the first family, is missing because a family without a
    // partner is not followed to its children. The third family prints its heading alone.
    EXPECT_EQ(store->indiWithLabel("@X@")->descendantReportText(*store, 0),
              "(0) Sam Solo\n"
              "    Born: , Rome\n"
              "    Died: \n"
              "    Spouse #2 of Sam Solo\n"
              "    + \n"
              "      Married: \n"
              "    Spouse #3 of Sam Solo\n");
    // Kid belongs to a family only as a child, and this report follows only the families in which
    // a person is a partner.
    EXPECT_EQ(store->indiWithLabel("@K@")->descendantReportText(*store, 0), "(0) Kid Solo\n");
}

// The tree is printed sideways: the father's side comes before the person's own line and the
// mother's side after it, five columns further in per generation. A stroke runs on where a line
// must still reach the child: below George through his mother's side, and above Mary through her
// father's side. Missing years leave their half of the brackets empty, as in "(1795-)", "(-1870)"
// and "(-)".
TEST(AncestorsReport, Layout) {
    auto store = openData("ancestors_layout.ged");
    EXPECT_EQ(store->indiWithLabel("@JOHN@")->ancestorsReportText(*store, ""),
              "         |-Frank Smith (1790-1860)\n"
              "         |\n"
              "    |-George Smith (1820-1890)\n"
              "    |    |\n"
              "    |    |-Ruth Hall (1795-)\n"
              "    |\n"
              "-John Smith (1850-1920)\n"
              "    |\n"
              "    |    |-Henry Jones (-1870)\n"
              "    |    |\n"
              "    |-Mary Jones (1825-1900)\n"
              "         |\n"
              "         |-Ellen Ward (-)\n");
    EXPECT_EQ(store->indiWithLabel("@ELLEN@")->ancestorsReportText(*store, ""),
              "-Ellen Ward (-)\n");
}

TEST(AncestorsReport, OneParentAndUnknownSex) {
    // Ros has no SEX line but fills the HUSB line, and is therefore drawn above Pat: the family's
    // line, not the recorded sex, decides the side. The sex only affects the strokes. Chris's
    // family names no wife, so nothing follows Chris's line.
    auto store = storeFrom(
        "0 @C@ INDI\n1 NAME Chris /Kid/\n1 FAMC @F@\n"
        "0 @P@ INDI\n1 NAME Pat /Kid/\n1 SEX M\n1 FAMC @G@\n"
        "0 @Q@ INDI\n1 NAME Quin /Old/\n1 SEX F\n"
        "0 @R@ INDI\n1 NAME Ros /Old/\n"
        "0 @F@ FAM\n1 HUSB @P@\n"
        "0 @G@ FAM\n1 HUSB @R@\n1 WIFE @Q@\n");
    // Chris has no sex line: no stroke on either side of Chris; Pat, a man, carries the stroke
    // down through his mother's side.
    EXPECT_EQ(store->indiWithLabel("@C@")->ancestorsReportText(*store, ""),
              "         |-Ros Old (-)\n"
              "         |\n"
              "    |-Pat Kid (-)\n"
              "    |    |\n"
              "    |    |-Quin Old (-)\n"
              "    |\n"
              "-Chris Kid (-)\n");
}

// Cousins who married: the shared grandparents and the couple's child are reached twice.
TEST(LineageRepeats, CousinMarriageIsExpandedOnce) {
    auto store = openData("cousins.ged");
    // Dot is first printed as Cal's partner, and that does not count as expanding her, so under
    // Bea she gets a full block of her own. Eve has been expanded by then: her heading and birth
    // are repeated, but her partner and everything below are replaced by the "see above" line.
    EXPECT_EQ(store->indiWithLabel("@G1@")->descendantReportText(*store, 0),
              "(0) Gus Grand\n"
              "    + Gwen Grand\n"
              "      (1) Al Grand\n"
              "          + Xena Out\n"
              "            (2) Cal Grand\n"
              "                + Dot Law\n"
              "                  (3) Eve Grand\n"
              "                      Born: 1950\n"
              "                      + Zed Zee\n"
              "      (1) Bea Grand\n"
              "          + Yves Law\n"
              "            (2) Dot Law\n"
              "                + Cal Grand\n"
              "                  (3) Eve Grand\n"
              "                      Born: 1950\n"
              "                      Descendants: see above\n");
    // The shared grandparents are drawn in full on Cal's side, which is walked first. On Dot's
    // side they keep their place and years and receive the mark.
    EXPECT_EQ(store->indiWithLabel("@E@")->ancestorsReportText(*store, ""),
              "              |-Gus Grand (-)\n"
              "              |\n"
              "         |-Al Grand (-)\n"
              "         |    |\n"
              "         |    |-Gwen Grand (-)\n"
              "         |\n"
              "    |-Cal Grand (-)\n"
              "    |    |\n"
              "    |    |-Xena Out (-)\n"
              "    |\n"
              "-Eve Grand (1950-)\n"
              "    |\n"
              "    |    |-Yves Law (-)\n"
              "    |    |\n"
              "    |-Dot Law (-)\n"
              "         |\n"
              "         |    |-Gus Grand (-) (see above)\n"
              "         |    |\n"
              "         |-Bea Grand (-)\n"
              "              |\n"
              "              |-Gwen Grand (-) (see above)\n");
}

TEST(LineageExtracts, LayoutOfBothBodies) {
    auto store = openData("descendants_layout.ged");
    // Person, family, partner, empty line, then the children's lineages; records as opened (lines
    // in event order).
    EXPECT_EQ(
        store->indiWithLabel("@A@")->descendantsGEDCOM(*store),
        "0 @A@ INDI\n1 FAMS @F3@\n1 NAME Anne /Brown/\n1 SEX F\n"
        "0 @F3@ FAM\n1 HUSB @P@\n1 WIFE @A@\n"
        "0 @P@ INDI\n1 BIRT\n2 DATE 1876\n1 FAMC @F1@\n1 FAMS @F3@\n1 NAME Peter /Smith/\n1 SEX M\n"
        "\n");
    // The walk goes depth first: Peter, the child of the first family, is written with his own
    // family and partner before John's second family begins. Each family's group of records closes
    // with one empty line.
    EXPECT_EQ(outline(store->indiWithLabel("@J@")->descendantsGEDCOM(*store)),
              "0 @J@ INDI\n0 @F1@ FAM\n0 @M@ INDI\n\n0 @P@ INDI\n0 @F3@ FAM\n0 @A@ INDI\n\n"
              "0 @F2@ FAM\n0 @D@ INDI\n\n");
    // Person, the family the person is a child of, its husband, its wife, then their ancestors.
    EXPECT_EQ(
        store->indiWithLabel("@P@")->ancestorsGEDCOM(*store),
        "0 @P@ INDI\n1 BIRT\n2 DATE 1876\n1 FAMC @F1@\n1 FAMS @F3@\n1 NAME Peter /Smith/\n1 SEX M\n"
        "0 @F1@ FAM\n1 MARR\n2 DATE 1875\n2 PLAC Boston\n1 CHIL @P@\n1 HUSB @J@\n1 WIFE @M@\n"
        "0 @J@ INDI\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Boston\n1 DEAT\n2 DATE 1920\n1 FAMS @F1@\n"
        "1 FAMS @F2@\n1 NAME John /Smith/\n1 SEX M\n"
        "0 @M@ INDI\n1 BIRT\n2 DATE 1852\n1 FAMS @F1@\n1 NAME Mary /Jones/\n1 SEX F\n");
    // John is a partner in two families but a child in none, so an ancestor extract holds just his
    // own record.
    EXPECT_EQ(outline(store->indiWithLabel("@J@")->ancestorsGEDCOM(*store)), "0 @J@ INDI\n");

    auto anc = openData("ancestors_layout.ged");
    // The husband's whole line is finished before the wife starts: George, his parents' family,
    // Frank and Ruth come first, then Mary with Henry and Ellen. No empty lines separate the
    // groups here, unlike in the descendant extract.
    EXPECT_EQ(
        outline(anc->indiWithLabel("@JOHN@")->ancestorsGEDCOM(*anc)),
        "0 @JOHN@ INDI\n0 @F1@ FAM\n0 @GEORGE@ INDI\n0 @F2@ FAM\n0 @FRANK@ INDI\n0 @RUTH@ INDI\n"
        "0 @MARY@ INDI\n0 @F3@ FAM\n0 @HENRY@ INDI\n0 @ELLEN@ INDI\n");
}

TEST(LineageExtracts, LoneParentAndMissingMother) {
    auto store = storeFrom(
        "0 @X@ INDI\n1 FAMS @F1@\n1 FAMC @P@\n0 @K@ INDI\n1 FAMC @F1@\n0 @D@ INDI\n"
        "0 @F1@ FAM\n1 WIFE @X@\n1 CHIL @K@\n0 @P@ FAM\n1 HUSB @D@\n1 CHIL @X@\n");
    IndiPtr x = store->indiWithLabel("@X@");
    // The family is written because X belongs to it, but with no partner there is neither an empty
    // line nor a record for K, even though the CHIL line still names K. Likewise X keeps the FAMC
    // pointer to a family that is left out.
    EXPECT_EQ(x->descendantsGEDCOM(*store),
              "0 @X@ INDI\n1 FAMC @P@\n1 FAMS @F1@\n0 @F1@ FAM\n1 CHIL @K@\n1 WIFE @X@\n");
    EXPECT_EQ(
        x->ancestorsGEDCOM(*store),
        "0 @X@ INDI\n1 FAMC @P@\n1 FAMS @F1@\n0 @P@ FAM\n1 CHIL @X@\n1 HUSB @D@\n0 @D@ INDI\n");
}

TEST(LineageRepeats, ExtractsWriteEveryRecordOnce) {
    auto store = openData("cousins.ged");
    // Cal's family and Dot are written under Al's branch; under Bea's branch only what is new.
    EXPECT_EQ(outline(store->indiWithLabel("@G1@")->descendantsGEDCOM(*store)),
              "0 @G1@ INDI\n0 @FG@ FAM\n0 @G2@ INDI\n\n0 @A@ INDI\n0 @FA@ FAM\n0 @X@ INDI\n\n"
              "0 @C@ INDI\n0 @FC@ FAM\n0 @D@ INDI\n\n0 @E@ INDI\n0 @FE@ FAM\n0 @Z@ INDI\n\n"
              "0 @B@ INDI\n0 @FB@ FAM\n0 @Y@ INDI\n\n");
    // Bea comes last and alone: her parents' family and both grandparents were already written on
    // Al's side, so the walk ends at her record.
    EXPECT_EQ(
        outline(store->indiWithLabel("@E@")->ancestorsGEDCOM(*store)),
        "0 @E@ INDI\n0 @FC@ FAM\n0 @C@ INDI\n0 @FA@ FAM\n0 @A@ INDI\n0 @FG@ FAM\n0 @G1@ INDI\n"
        "0 @G2@ INDI\n0 @X@ INDI\n0 @D@ INDI\n0 @FB@ FAM\n0 @Y@ INDI\n0 @B@ INDI\n");
}

TEST(LineageRepeats, CyclesTerminate) {
    // Each is the other's father and child.
    auto store = storeFrom(
        "0 @A@ INDI\n1 NAME A /Loop/\n1 SEX M\n1 FAMC @FB@\n1 FAMS @FA@\n"
        "0 @B@ INDI\n1 NAME B /Loop/\n1 SEX M\n1 FAMC @FA@\n1 FAMS @FB@\n"
        "0 @FA@ FAM\n1 HUSB @A@\n1 CHIL @B@\n0 @FB@ FAM\n1 HUSB @B@\n1 CHIL @A@\n");
    IndiPtr a = store->indiWithLabel("@A@");
    EXPECT_EQ(a->descendantReportText(*store, 0), "(0) A Loop\n");  // no partner in either family
    // The mark follows the order of the walk, not the order of the printed lines. The starting
    // person is counted first, then B as his father, then A again as B's father; that second
    // meeting gets the mark and ends the climb.
    EXPECT_EQ(a->ancestorsReportText(*store, ""),
              "         |-A Loop (-) (see above)\n"
              "         |\n"
              "    |-B Loop (-)\n"
              "    |\n"
              "-A Loop (-)\n");
    // Each record is written at its first visit: A, the family A is a child of, B, and the family
    // B is a child of. That family's husband is A again, so nothing is added.
    EXPECT_EQ(outline(a->ancestorsGEDCOM(*store)),
              "0 @A@ INDI\n0 @FB@ FAM\n0 @B@ INDI\n0 @FA@ FAM\n");

    // A couple who are each other's child.
    auto twisted = storeFrom(
        "0 @H@ INDI\n1 NAME H /T/\n1 FAMS @F@\n1 FAMC @F@\n0 @W@ INDI\n1 NAME W /T/\n1 FAMS @F@\n1 "
        "FAMC @F@\n"
        "0 @F@ FAM\n1 HUSB @H@\n1 WIFE @W@\n1 CHIL @H@\n1 CHIL @W@\n");
    IndiPtr h = twisted->indiWithLabel("@H@");
    // Traced: H is expanded at (0), so H as a child at (1) is cut short. W has only been shown as
    // a partner and is therefore expanded at (1), with H as her partner. At (2) both have been
    // expanded and both are cut, which ends the recursion.
    EXPECT_EQ(h->descendantReportText(*twisted, 0),
              "(0) H T\n"
              "    + W T\n"
              "      (1) H T\n"
              "          Descendants: see above\n"
              "      (1) W T\n"
              "          + H T\n"
              "            (2) H T\n"
              "                Descendants: see above\n"
              "            (2) W T\n"
              "                Descendants: see above\n");
    // The extract is stricter than the report: W counts as written once her record has appeared as
    // a partner, so neither child adds anything after the empty line.
    EXPECT_EQ(outline(h->descendantsGEDCOM(*twisted)), "0 @H@ INDI\n0 @F@ FAM\n0 @W@ INDI\n\n");
}

// A chain of generations far deeper than any call stack could follow.
TEST(LineageDepth, LongChainsRunInConstantStack) {
    // Builds one straight line of descent. Person i is a child in family i-1 and a parent in
    // family i; the first has no FAMC and the last no FAMS. Each parent is entered as both husband
    // and wife, because a family without a partner is not followed to its children. With three
    // generations this gives I1 to I3 and the families F1 and F2.
    auto chain = [](int generations) {
        std::string text;
        for (int i = 1; i <= generations; ++i) {
            std::string n = std::to_string(i);
            text += "0 @I" + n + "@ INDI\n1 NAME P" + n + " /Chain/\n1 SEX M\n";
            if (i > 1) text += "1 FAMC @F" + std::to_string(i - 1) + "@\n";
            if (i < generations) text += "1 FAMS @F" + n + "@\n";
        }
        for (int i = 1; i < generations; ++i) {
            std::string n = std::to_string(i);
            text += "0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 WIFE @I" + n + "@\n1 CHIL @I" +
                    std::to_string(i + 1) + "@\n";
        }
        return text;
    };
    {
        // The extracts carry no indentation, so this depth stays cheap in size while still ruling
        // out a walk that uses one stack frame per generation.
        const int n = 100000;
        auto store = GCFile::emptyStore();
        store->loadText(chain(n));
        std::string down = store->indiWithLabel("@I1@")->descendantsGEDCOM(*store);
        std::string up =
            store->indiWithLabel("@I" + std::to_string(n) + "@")->ancestorsGEDCOM(*store);
        // Everyone is also his own partner or his own child's second parent, so exactly n person
        // records also shows that nobody is written twice. There is one family fewer than there
        // are people, as the last person has none of his own.
        EXPECT_EQ(count(down, " INDI\n"), size_t(n));
        EXPECT_EQ(count(up, " INDI\n"), size_t(n));
        EXPECT_EQ(count(up, " FAM\n"), size_t(n - 1));
    }
    {
        // The report layouts indent every generation, so their size grows with the square of depth.
        const int n = 3000;
        auto store = GCFile::emptyStore();
        store->loadText(chain(n));
        std::string down = store->indiWithLabel("@I1@")->descendantReportText(*store, 0);
        std::string up =
            store->indiWithLabel("@I" + std::to_string(n) + "@")->ancestorsReportText(*store, "");
        // Every person has a heading line, and all but the last also have a partner line with the
        // same name: 3000 + 2999 = 5999.
        EXPECT_EQ(count(down, "Chain\n"), size_t(2 * n - 1));
        // This pattern needs the newline straight after the brackets, so marked repeats are not
        // counted here; they are counted separately next.
        EXPECT_EQ(count(up, " Chain (-)\n"), size_t(n));
        EXPECT_EQ(count(up, " Chain (-) (see above)\n"),
                  size_t(n - 1));  // each mother is the father
        // The oldest ancestor opens the text, since fathers are printed before their children.
        // With three people P1 is two generations up and stands after 5 * 2 - 1 = 9 spaces; with
        // 3000 it stands after 14994. No strokes appear further left, because the path runs
        // through fathers only.
        EXPECT_TRUE(up.starts_with(std::string(5 * (n - 1) - 1, ' ') + "|-P1 Chain (-)\n"));
    }
}

TEST(Summaries, IndividualAndHtml) {
    auto store = openData("descendants_layout.ged");
    IndiPtr john = store->indiWithLabel("@J@");
    // Labels stay even when there is nothing to show, as with John's parents, while the brackets
    // around a place appear only when there is one. Relatives carry years only, and each family
    // starts after an empty line with its children indented below the spouse.
    EXPECT_EQ(john->textSummary(*store),
              "Born:\t\t12 MAR 1850\t(Boston)\nDied:\t\t1920\n\nFather:\t\nMother:\t"
              "\n\nSpouse:\tMary Jones\t(1852-)\n\tChild:\tPeter Smith\t(1876-)"
              "\n\nSpouse:\tJane Doe\t(-)");
    EXPECT_EQ(
        store->indiWithLabel("@P@")->textSummary(*store),
        "Born:\t\t1876\nDied:\t\t\n\nFather:\tJohn Smith\t(1850-1920)\nMother:\tMary Jones\t(1852-)"
        "\n\nSpouse:\tAnne Brown\t(-)");
    // A person of no recorded sex takes the husband as partner.
    auto lone = storeFrom(
        "0 @X@ INDI\n1 FAMS @F@\n0 @K@ INDI\n1 NAME K /L/\n0 @F@ FAM\n1 WIFE @X@\n1 CHIL @K@\n");
    // The family has no husband, so the spouse line is empty, yet the child is still listed. The
    // descendant report differs here: it leaves out the children of such a family.
    EXPECT_EQ(lone->indiWithLabel("@X@")->textSummary(*lone),
              "Born:\t\t\nDied:\t\t\n\nFather:\t\nMother:\t\n\nSpouse:\t\n\tChild:\tK L\t(-)");
    EXPECT_EQ(john->htmlSummary(*store), "HTML result");
}

TEST(LineageFiles, SubjectOfACommand) {
    auto store = storeFrom(
        "0 @H@ INDI\n0 @W@ INDI\n0 @F1@ FAM\n1 HUSB @H@\n1 WIFE @W@\n0 @F2@ FAM\n1 WIFE @W@\n0 "
        "@F3@ FAM\n");
    IndiPtr h = store->indiWithLabel("@H@"), w = store->indiWithLabel("@W@");
    // An explicitly given person wins over the family, even where the family has a husband. Only
    // without a person does the choice fall to the husband, then the wife, and finally null when
    // neither exists.
    EXPECT_EQ(lineageSubject(*store, w, store->famWithLabel("@F1@")), w);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F1@")), h);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F2@")), w);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F3@")), nullptr);
    EXPECT_EQ(lineageSubject(*store, nullptr, nullptr), nullptr);
}

TEST(LineageFiles, ReportAndExtractTexts) {
    auto store = openData("descendants_layout.ged");
    IndiPtr john = store->indiWithLabel("@J@"), peter = store->indiWithLabel("@P@");
    // The first line holds the current time and UTC offset, which change from run to run, so only
    // its shape can be checked. The rest of the report is compared exactly.
    const std::regex heading(R"(Kinloom: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}\n)");

    std::string report = reportFileText(*store, john, Lineage::Descendants);
    // If the text had no newline, npos + 1 would wrap to zero, the heading would be empty and the
    // match below would fail.
    size_t end = report.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(report.substr(0, end), heading)) << report.substr(0, end);
    EXPECT_EQ(
        report.substr(end),
        "Descendants of John Smith\n\n(0) John Smith\n    Born: 12 MAR 1850, Boston\n    Died: "
        "1920\n"
        "    + Mary Jones\n      Born: 1852\n      Married: 1875, Boston\n      (1) Peter Smith\n"
        "          Born: 1876\n          + Anne Brown\n    Spouse #2 of John Smith\n    + Jane "
        "Doe\n"
        "      Married: 1890\n");
    report = reportFileText(*store, peter, Lineage::Ancestors);
    end = report.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(report.substr(0, end), heading));
    EXPECT_EQ(report.substr(end),
              "Ancestors of Peter Smith\n\n    |-John Smith (1850-1920)\n    |\n-Peter Smith "
              "(1876-)\n    |\n"
              "    |-Mary Jones (1852-)\n");
    // With no subject the result is entirely empty, without even the heading line.
    EXPECT_EQ(reportFileText(*store, nullptr, Lineage::Ancestors), "");

    // The header and its submitter as opened, the body, the trailer.
    const std::string extract = extractFileText(*store, peter, Lineage::Ancestors);
    EXPECT_TRUE(
        extract.starts_with("0 HEAD\n1 CHAR UTF-8\n1 SOUR Kinloom\n1 SUBM @U1@\n"
                            "0 @U1@ SUBM\n1 CHAN\n2 DATE 1 JAN 2000\n1 NAME Tester\n0 @P@ INDI\n"))
        << extract;
    // The submitter record is included because the header's SUBM line points at it, and it goes
    // directly after the header, before the lineage.
    EXPECT_EQ(outline(extract),
              "0 HEAD\n0 @U1@ SUBM\n0 @P@ INDI\n0 @F1@ FAM\n0 @J@ INDI\n0 @M@ INDI\n0 TRLR\n");
    EXPECT_EQ(extractFileText(*store, nullptr, Lineage::Descendants), "");

    // Without a SUBM line: header, body, trailer. Without a header: the body comes first.
    auto bare = storeFrom("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n0 @I@ INDI\n");
    IndiPtr i = bare->indiWithLabel("@I@");
    // The store does hold a submitter record, but the header has no pointer to it, so it is left
    // out. The trailer is written although the loaded text had none.
    EXPECT_EQ(extractFileText(*bare, i, Lineage::Descendants),
              "0 HEAD\n1 CHAR UTF-8\n0 @I@ INDI\n0 TRLR\n");
    auto headless = storeFrom("0 @I@ INDI\n1 NAME A /B/\n");
    EXPECT_EQ(extractFileText(*headless, headless->indiWithLabel("@I@"), Lineage::Ancestors),
              "0 @I@ INDI\n1 NAME A /B/\n0 TRLR\n");
}

}  // namespace
