#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "SiteWriter.h"
#include "TestSupport.h"

#ifdef KINLOOM_TEST_QT_XML
#include <QXmlStreamReader>
#endif

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

// C's father @P@X has the page P-2, since @P@ came first with the same name for its page; C's
// mother M may be living (nothing proves otherwise); the others have died.
const char* kFamily = R"(0 HEAD
0 @P@ INDI
1 NAME Other /Person/
1 DEAT Y
0 @C@ INDI
1 NAME Cat /Child/
1 DEAT Y
1 FAMC @F1@
0 @P@X INDI
1 NAME Pa /Child/
1 SEX M
1 BIRT
2 DATE ABT 1900
1 DEAT
2 DATE 1940
1 FAMC @F2@
1 FAMS @F1@
0 @M@ INDI
1 NAME Mum /Alive/
1 SEX F
1 BIRT
2 DATE 2001
1 FAMS @F1@
0 @G@ INDI
1 NAME G <&> /Old/
1 SEX M
1 DEAT Y
1 FAMS @F2@
0 @F1@ FAM
1 HUSB @P@X
1 WIFE @M@
1 CHIL @C@
0 @F2@ FAM
1 HUSB @G@
1 CHIL @P@X
0 TRLR
)";

std::map<std::string, std::string> writeSite(const GCFile& store, const SiteSettings& settings,
                                             const TempDir& tmp) {
    SiteWriter writer(store, settings);
    EXPECT_TRUE(writer.exportHTML(tmp.path().string())) << writer.error();
    std::map<std::string, std::string> pages;
    for (const auto& entry : fs::directory_iterator(tmp.path() / "INDI"))
        pages[entry.path().filename().string()] = slurp(entry.path());
    return pages;
}

std::string svgOf(const std::string& page) {
    const size_t start = page.find("<svg");
    const size_t end = page.find("</svg>\n");
    if (start == std::string::npos || end == std::string::npos) return {};
    return page.substr(start, end + 7 - start);
}

}  // namespace

TEST(SitePedigree, PagesShowAPedigreeLinkedToThePagesAsNamed) {
    auto store = storeFromText(kFamily);
    SiteSettings settings{"T", false, ""};
    settings.pedigreeCharts = true;
    TempDir tmp;
    const auto pages = writeSite(*store, settings, tmp);
    ASSERT_EQ(pages.count("P-2.html"), 1u);
    const std::string svg = svgOf(pages.at("C.html"));
    ASSERT_NE(svg, "") << pages.at("C.html");
    // The father's page is P-2, the grandfather's G; the root links its own page.
    EXPECT_NE(svg.find("<a href=\"P-2.html\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find("<a href=\"G.html\">"), std::string::npos) << svg;
    EXPECT_NE(svg.find(">Pa Child</text>"), std::string::npos);
    EXPECT_NE(svg.find(">ABT 1900\u20131940</text>"), std::string::npos);
    EXPECT_NE(svg.find(">G &lt;&amp;&gt; Old</text>"), std::string::npos);
    // The mother is withheld: a "Living" box, no name, no dates, no link.
    EXPECT_NE(svg.find(">Living</text>"), std::string::npos);
    EXPECT_EQ(svg.find("Mum"), std::string::npos);
    EXPECT_EQ(svg.find("2001"), std::string::npos);
    EXPECT_EQ(svg.find("M.html"), std::string::npos);
#ifdef KINLOOM_TEST_QT_XML
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    while (!xml.atEnd()) xml.readNext();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
#endif
    // A withheld page shows no chart; the others each show one.
    EXPECT_EQ(pages.at("M.html").find("<svg"), std::string::npos);
    for (const char* page : {"P.html", "P-2.html", "G.html"})
        EXPECT_NE(svgOf(pages.at(page)), "") << page;

    // With living people shown, the mother is an ordinary box.
    settings.hideLiving = false;
    TempDir all;
    const std::string shown = svgOf(writeSite(*store, settings, all).at("C.html"));
    EXPECT_NE(shown.find("<a href=\"M.html\">"), std::string::npos);
    EXPECT_NE(shown.find(">Mum Alive</text>"), std::string::npos);
    EXPECT_EQ(shown.find(">Living</text>"), std::string::npos);
}

TEST(SitePedigree, OffByDefault) {
    auto store = storeFromText(kFamily);
    EXPECT_FALSE(SiteSettings{}.pedigreeCharts);
    TempDir tmp;
    for (const auto& [name, page] : writeSite(*store, SiteSettings{"T", false, ""}, tmp))
        EXPECT_EQ(page.find("<svg"), std::string::npos) << name;
}

TEST(SitePedigree, ARecordSharingAnEarlierLabelShowsItsOwnChart) {
    auto store = storeFromText(
        "0 HEAD\n0 @D@ INDI\n1 NAME First /Dup/\n1 DEAT Y\n"
        "0 @D@ INDI\n1 NAME Second /Dup/\n1 DEAT Y\n1 FAMC @F@\n"
        "0 @X@ INDI\n1 NAME Xavier /Dad/\n1 DEAT Y\n1 FAMS @F@\n"
        "0 @F@ FAM\n1 HUSB @X@\n1 CHIL @D@\n0 TRLR\n");
    SiteSettings settings{"T", false, ""};
    settings.pedigreeCharts = true;
    TempDir tmp;
    const auto pages = writeSite(*store, settings, tmp);
    const std::string second = svgOf(pages.at("D-2.html"));
    EXPECT_NE(second.find(">Second Dup</text>"), std::string::npos) << second;
    EXPECT_EQ(second.find("First"), std::string::npos);
    // Its father is found through its own FAMC line.
    EXPECT_NE(second.find(">Xavier Dad</text>"), std::string::npos);
    EXPECT_NE(svgOf(pages.at("D.html")).find(">First Dup</text>"), std::string::npos);
}
