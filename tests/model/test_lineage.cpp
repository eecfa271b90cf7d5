#include <gtest/gtest.h>

#include <regex>

#include "DocumentOpen.h"
#include "FAM.h"
#include "GCFile.h"
#include "INDI.h"
#include "LineageFiles.h"

namespace {

std::unique_ptr<GCFile> openData(const std::string& name) {
    auto store = openAsDocument(std::string(KINLOOM_TEST_DATA) + "/" + name);
    EXPECT_TRUE(store) << name;
    return store;
}

std::unique_ptr<GCFile> storeFrom(std::string_view text) {
    auto store = GCFile::emptyStore();
    store->loadText(text);
    putInDocumentOrder(*store);
    return store;
}

std::string records(const GCFile& store, std::initializer_list<const char*> labels) {
    std::string text;
    for (const char* label : labels) {
        if (std::string_view(label) == "\n") {
            text += "\n";
            continue;
        }
        FieldPtr record = store.recordWithLabel(label);
        EXPECT_TRUE(record) << label;
        if (record) text += record->dataForFile();
    }
    return text;
}

size_t count(const std::string& text, const std::string& what) {
    size_t n = 0;
    for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
    return n;
}

TEST(DescendantsReport, Layout) {
    auto store = openData("descendants_layout.ged");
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
        "0 @X@ INDI\n1 NAME Sam /Solo/\n1 FAMS @F1@\n1 FAMS @F2@\n1 FAMS @F3@\n1 BIRT\n2 PLAC Rome\n1 DEAT\n"
        "0 @K@ INDI\n1 NAME Kid /Solo/\n1 FAMC @F1@\n"
        "0 @W@ INDI\n"
        "0 @F1@ FAM\n1 WIFE @X@\n1 CHIL @K@\n"
        "0 @F2@ FAM\n1 HUSB @X@\n1 WIFE @W@\n1 MARR\n"
        "0 @F3@ FAM\n1 HUSB @X@\n");
    EXPECT_EQ(store->indiWithLabel("@X@")->descendantReportText(*store, 0),
              "(0) Sam Solo\n"
              "    Born: , Rome\n"
              "    Died: \n"
              "    Spouse #2 of Sam Solo\n"
              "    + \n"
              "      Married: \n"
              "    Spouse #3 of Sam Solo\n");
    EXPECT_EQ(store->indiWithLabel("@K@")->descendantReportText(*store, 0), "(0) Kid Solo\n");
}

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
    EXPECT_EQ(store->indiWithLabel("@ELLEN@")->ancestorsReportText(*store, ""), "-Ellen Ward (-)\n");
}

TEST(AncestorsReport, OneParentAndUnknownSex) {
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
    EXPECT_EQ(store->indiWithLabel("@J@")->descendantsGEDCOM(*store),
              records(*store, {"@J@", "@F1@", "@M@", "\n", "@P@", "@F3@", "@A@", "\n", "@F2@", "@D@", "\n"}));
    EXPECT_EQ(store->indiWithLabel("@A@")->descendantsGEDCOM(*store), records(*store, {"@A@", "@F3@", "@P@", "\n"}));
    EXPECT_EQ(store->indiWithLabel("@J@")->ancestorsGEDCOM(*store), records(*store, {"@J@"}));
    EXPECT_EQ(store->indiWithLabel("@P@")->ancestorsGEDCOM(*store), records(*store, {"@P@", "@F1@", "@J@", "@M@"}));

    auto anc = openData("ancestors_layout.ged");
    EXPECT_EQ(anc->indiWithLabel("@JOHN@")->ancestorsGEDCOM(*anc),
              records(*anc, {"@JOHN@", "@F1@", "@GEORGE@", "@F2@", "@FRANK@", "@RUTH@", "@MARY@", "@F3@", "@HENRY@",
                             "@ELLEN@"}));
}

TEST(LineageExtracts, LoneParentAndMissingMother) {
    auto store = storeFrom(
        "0 @X@ INDI\n1 FAMS @F1@\n1 FAMC @P@\n0 @K@ INDI\n1 FAMC @F1@\n0 @D@ INDI\n"
        "0 @F1@ FAM\n1 WIFE @X@\n1 CHIL @K@\n0 @P@ FAM\n1 HUSB @D@\n1 CHIL @X@\n");
    IndiPtr x = store->indiWithLabel("@X@");
    EXPECT_EQ(x->descendantsGEDCOM(*store), records(*store, {"@X@", "@F1@"}));
    EXPECT_EQ(x->ancestorsGEDCOM(*store), records(*store, {"@X@", "@P@", "@D@"}));
}

TEST(LineageRepeats, ExtractsWriteEveryRecordOnce) {
    auto store = openData("cousins.ged");
    // Cal's family and Dot are written under Al's branch; under Bea's branch only what is new.
    EXPECT_EQ(store->indiWithLabel("@G1@")->descendantsGEDCOM(*store),
              records(*store, {"@G1@", "@FG@", "@G2@", "\n", "@A@", "@FA@", "@X@", "\n", "@C@", "@FC@", "@D@", "\n",
                               "@E@", "@FE@", "@Z@", "\n", "@B@", "@FB@", "@Y@", "\n"}));
    EXPECT_EQ(store->indiWithLabel("@E@")->ancestorsGEDCOM(*store),
              records(*store, {"@E@", "@FC@", "@C@", "@FA@", "@A@", "@FG@", "@G1@", "@G2@", "@X@", "@D@", "@FB@", "@Y@",
                               "@B@"}));
}

TEST(LineageRepeats, CyclesTerminate) {
    // Each is the other's father and child.
    auto store = storeFrom(
        "0 @A@ INDI\n1 NAME A /Loop/\n1 SEX M\n1 FAMC @FB@\n1 FAMS @FA@\n"
        "0 @B@ INDI\n1 NAME B /Loop/\n1 SEX M\n1 FAMC @FA@\n1 FAMS @FB@\n"
        "0 @FA@ FAM\n1 HUSB @A@\n1 CHIL @B@\n0 @FB@ FAM\n1 HUSB @B@\n1 CHIL @A@\n");
    IndiPtr a = store->indiWithLabel("@A@");
    EXPECT_EQ(a->descendantReportText(*store, 0), "(0) A Loop\n");   // no partner in either family
    EXPECT_EQ(a->ancestorsReportText(*store, ""),
              "         |-A Loop (-) (see above)\n"
              "         |\n"
              "    |-B Loop (-)\n"
              "    |\n"
              "-A Loop (-)\n");
    EXPECT_EQ(a->ancestorsGEDCOM(*store), records(*store, {"@A@", "@FB@", "@B@", "@FA@"}));

    // A couple who are each other's child.
    auto twisted = storeFrom(
        "0 @H@ INDI\n1 NAME H /T/\n1 FAMS @F@\n1 FAMC @F@\n0 @W@ INDI\n1 NAME W /T/\n1 FAMS @F@\n1 FAMC @F@\n"
        "0 @F@ FAM\n1 HUSB @H@\n1 WIFE @W@\n1 CHIL @H@\n1 CHIL @W@\n");
    IndiPtr h = twisted->indiWithLabel("@H@");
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
    EXPECT_EQ(h->descendantsGEDCOM(*twisted), records(*twisted, {"@H@", "@F@", "@W@", "\n"}));
}

// A chain of generations far deeper than any call stack could follow.
TEST(LineageDepth, LongChainsRunInConstantStack) {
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
            text += "0 @F" + n + "@ FAM\n1 HUSB @I" + n + "@\n1 WIFE @I" + n + "@\n1 CHIL @I" + std::to_string(i + 1) + "@\n";
        }
        return text;
    };
    {
        const int n = 100000;
        auto store = GCFile::emptyStore();
        store->loadText(chain(n));
        std::string down = store->indiWithLabel("@I1@")->descendantsGEDCOM(*store);
        std::string up = store->indiWithLabel("@I" + std::to_string(n) + "@")->ancestorsGEDCOM(*store);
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
        std::string up = store->indiWithLabel("@I" + std::to_string(n) + "@")->ancestorsReportText(*store, "");
        EXPECT_EQ(count(down, "Chain\n"), size_t(2 * n - 1));
        EXPECT_EQ(count(up, " Chain (-)\n"), size_t(n));
        EXPECT_EQ(count(up, " Chain (-) (see above)\n"), size_t(n - 1));   // each mother is the father
        EXPECT_TRUE(up.starts_with(std::string(5 * (n - 1) - 1, ' ') + "|-P1 Chain (-)\n"));
    }
}

TEST(Summaries, IndividualAndHtml) {
    auto store = openData("descendants_layout.ged");
    IndiPtr john = store->indiWithLabel("@J@");
    EXPECT_EQ(john->textSummary(*store),
              "Born:\t\t12 MAR 1850\t(Boston)\nDied:\t\t1920\n\nFather:\t\nMother:\t"
              "\n\nSpouse:\tMary Jones\t(1852-)\n\tChild:\tPeter Smith\t(1876-)"
              "\n\nSpouse:\tJane Doe\t(-)");
    EXPECT_EQ(store->indiWithLabel("@P@")->textSummary(*store),
              "Born:\t\t1876\nDied:\t\t\n\nFather:\tJohn Smith\t(1850-1920)\nMother:\tMary Jones\t(1852-)"
              "\n\nSpouse:\tAnne Brown\t(-)");
    // A person of no recorded sex takes the husband as partner.
    auto lone = storeFrom("0 @X@ INDI\n1 FAMS @F@\n0 @K@ INDI\n1 NAME K /L/\n0 @F@ FAM\n1 WIFE @X@\n1 CHIL @K@\n");
    EXPECT_EQ(lone->indiWithLabel("@X@")->textSummary(*lone),
              "Born:\t\t\nDied:\t\t\n\nFather:\t\nMother:\t\n\nSpouse:\t\n\tChild:\tK L\t(-)");
    EXPECT_EQ(john->htmlSummary(*store), "HTML result");
}

TEST(LineageFiles, SubjectOfACommand) {
    auto store = storeFrom("0 @H@ INDI\n0 @W@ INDI\n0 @F1@ FAM\n1 HUSB @H@\n1 WIFE @W@\n0 @F2@ FAM\n1 WIFE @W@\n0 @F3@ FAM\n");
    IndiPtr h = store->indiWithLabel("@H@"), w = store->indiWithLabel("@W@");
    EXPECT_EQ(lineageSubject(*store, w, store->famWithLabel("@F1@")), w);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F1@")), h);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F2@")), w);
    EXPECT_EQ(lineageSubject(*store, nullptr, store->famWithLabel("@F3@")), nullptr);
    EXPECT_EQ(lineageSubject(*store, nullptr, nullptr), nullptr);
}

TEST(LineageFiles, ReportAndExtractTexts) {
    auto store = openData("descendants_layout.ged");
    IndiPtr john = store->indiWithLabel("@J@"), peter = store->indiWithLabel("@P@");
    const std::regex heading(R"(Kinloom: \d{4}-\d\d-\d\d \d\d:\d\d:\d\d [+-]\d{4}\n)");

    std::string report = reportFileText(*store, john, Lineage::Descendants);
    size_t end = report.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(report.substr(0, end), heading)) << report.substr(0, end);
    EXPECT_EQ(report.substr(end), "Descendants of John Smith\n\n" + john->descendantReportText(*store, 0));
    report = reportFileText(*store, peter, Lineage::Ancestors);
    end = report.find('\n') + 1;
    EXPECT_TRUE(std::regex_match(report.substr(0, end), heading));
    EXPECT_EQ(report.substr(end), "Ancestors of Peter Smith\n\n" + peter->ancestorsReportText(*store, ""));
    EXPECT_EQ(reportFileText(*store, nullptr, Lineage::Ancestors), "");

    EXPECT_EQ(extractFileText(*store, peter, Lineage::Ancestors),
              records(*store, {"HEAD", "@U1@"}) + peter->ancestorsGEDCOM(*store) + "0 TRLR\n");
    EXPECT_EQ(extractFileText(*store, nullptr, Lineage::Descendants), "");

    // Without a SUBM line: header, body, trailer. Without a header: the body comes first.
    auto bare = storeFrom("0 HEAD\n1 CHAR UTF-8\n0 @U1@ SUBM\n0 @I@ INDI\n");
    IndiPtr i = bare->indiWithLabel("@I@");
    EXPECT_EQ(extractFileText(*bare, i, Lineage::Descendants), "0 HEAD\n1 CHAR UTF-8\n0 @I@ INDI\n0 TRLR\n");
    auto headless = storeFrom("0 @I@ INDI\n1 NAME A /B/\n");
    EXPECT_EQ(extractFileText(*headless, headless->indiWithLabel("@I@"), Lineage::Ancestors),
              "0 @I@ INDI\n1 NAME A /B/\n0 TRLR\n");
}

}  // namespace
