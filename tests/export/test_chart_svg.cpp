/*
 * Checks the SVG text made from chart layouts by searching it for exact substrings and, where the
 * tools exist, by parsing it with QXmlStreamReader or rendering it with rsvg-convert. One small
 * family feeds the layout tests: storeFromText reads it, everyKind lays it out, and svgDocument or
 * svgFragment turns a layout into text. Tests that need a single chart take index 0, the pedigree,
 * so the order inside everyKind matters. Box flags belong to the layout and must be set before the
 * SVG is made.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <vector>

#include "ChartLayout.h"
#include "ChartSvg.h"
#include "TestSupport.h"

#ifdef KINLOOM_TEST_QT_XML
#include <QXmlStreamReader>
#endif

using testsupport::storeFromText;

namespace {

// The root's name holds markup, quotes and control characters. Its parents, a man and someone of
// no recorded sex, are siblings, so their mother is drawn once fully and once as a reference.
const std::string kFamily = std::string("0 HEAD\n") +
                            "0 @I1@ INDI\n"
                            "1 NAME A<b>&amp; \"J\"\x01\x1b\xc2\x85 /Sm/\n"
                            "1 BIRT\n2 DATE 1 JAN 1900\n"
                            "1 FAMC @F1@\n"
                            "0 @I2@ INDI\n1 NAME Dad /Smith/\n1 SEX M\n1 FAMC @F2@\n1 FAMS @F1@\n"
                            "0 @I3@ INDI\n1 NAME Mum /Jones/\n1 FAMC @F2@\n1 FAMS @F1@\n"
                            "0 @I4@ INDI\n1 NAME Gran /Smith/\n1 SEX F\n1 FAMS @F2@\n"
                            "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n"
                            "0 @F2@ FAM\n1 WIFE @I4@\n1 CHIL @I2@\n1 CHIL @I3@\n"
                            "0 TRLR\n";
// The root's name as an XML parser should give it back: slashes and control characters gone,
// quotes and brackets restored. The "&amp;" is literal text in the input, so it has to survive as
// five characters.
const char* kRootName = "A<b>&amp; \"J\" Sm";

// The descendants chart starts at Gran because she leads down to @I1@ through both children. This
// way the root's awkward name is in all three charts, which the escaping test relies on.
std::vector<chart::Layout> everyKind(const GCFile& store) {
    std::vector<chart::Layout> layouts;
    // The element type is deduced from the first entry alone, so that one must spell out
    // std::pair; the bare braces after it convert to the same type.
    for (auto [kind, root] : {std::pair{chart::Kind::Pedigree, "@I1@"},
                              {chart::Kind::Descendants, "@I4@"},
                              {chart::Kind::Fan, "@I1@"}})
        layouts.push_back(*chart::layoutChart(store, root, {kind, 4, 360}));
    return layouts;
}

#ifdef KINLOOM_TEST_QT_XML
// The texts of every <text> element, or a parse error.
std::vector<std::string> textsOf(const std::string& svg, std::string* error) {
    // A parse error also makes atEnd true, so broken XML ends the loop. The error string is
    // written only on failure, so the caller must pass it in empty.
    QXmlStreamReader xml(QByteArray::fromStdString(svg));
    std::vector<std::string> texts;
    while (!xml.atEnd()) {
        xml.readNext();
        // By default readElementText reports an error when it meets a child element, so a text
        // element with nested markup fails here too.
        if (xml.isStartElement() && xml.name() == QStringLiteral("text"))
            texts.push_back(xml.readElementText().toStdString());
    }
    if (xml.hasError()) *error = xml.errorString().toStdString();
    return texts;
}
#endif

// Takes "#rrggbb" and returns the mean of the largest and smallest channel, each scaled to 0..1.
// For "#ff8000" the channels are 1, 0.5 and 0, which gives 0.5.
double hslLightness(const std::string& hex) {
    double lo = 1, hi = 0;
    for (int i = 0; i < 3; ++i) {
        const double v = std::stoi(hex.substr(1 + 2 * i, 2), nullptr, 16) / 255.0;
        lo = std::min(lo, v);
        hi = std::max(hi, v);
    }
    return (lo + hi) / 2;
}

}  // namespace

TEST(ChartSvg, EscapesTextsAndDropsControlCharacters) {
    // Tab, newline, DEL and the two-byte U+009F vanish, while the two-byte letter C3 A9 stays.
    // Below, each bad byte gets its own U+FFFD, so the cut-off pair E2 82 gives two. The literal
    // is split after \xff because the b would be read as another hex digit.
    EXPECT_EQ(chart::xmlEscape("a<b>&\"c\"\t\n\x7f\xc2\x9f\xc3\xa9"),
              "a&lt;b&gt;&amp;&quot;c&quot;\xc3\xa9");
    // A byte that is no UTF-8 never reaches the document as it is.
    EXPECT_EQ(chart::xmlEscape("a\xff"
                               "b\xe2\x82"),
              "a\xef\xbf\xbd"
              "b\xef\xbf\xbd\xef\xbf\xbd");
    auto store = storeFromText(kFamily);
    for (const chart::Layout& layout : everyKind(*store)) {
        for (const std::string& svg : {chart::svgDocument(layout), chart::svgFragment(layout)}) {
            EXPECT_EQ(svg.find('\x01'), std::string::npos);
            EXPECT_EQ(svg.find('\x1b'), std::string::npos);
            EXPECT_EQ(svg.find("\xc2\x85"), std::string::npos);
            // The leading bracket and the closing tag pin the whole content of the element, so a
            // leftover character at either end would fail. The name's own "&amp;" has to come out
            // as "&amp;amp;".
            EXPECT_NE(svg.find(">A&lt;b&gt;&amp;amp; &quot;J&quot; Sm</text>"), std::string::npos)
                << svg;
#ifdef KINLOOM_TEST_QT_XML
            std::string error;
            const auto texts = textsOf(svg, &error);
            EXPECT_EQ(error, "");
            EXPECT_NE(std::find(texts.begin(), texts.end(), kRootName), texts.end());
#endif
        }
    }
}

TEST(ChartSvg, DocumentAndFragmentForms) {
    auto store = storeFromText(kFamily);
    const chart::Layout layout = everyKind(*store)[0];
    const std::string document = chart::svgDocument(layout);
    const std::string fragment = chart::svgFragment(layout);
    EXPECT_TRUE(document.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
    EXPECT_TRUE(fragment.starts_with("<svg xmlns=\"http://www.w3.org/2000/svg\""));
    // The document is the fragment with something in front, so what holds for the fragment's
    // markup holds for both forms.
    EXPECT_TRUE(document.ends_with(fragment));
    // No style sheet that could restyle the page the fragment sits in.
    EXPECT_EQ(fragment.find("<style"), std::string::npos);
}

TEST(ChartSvg, SexColoursStayApartInGrey) {
    const std::string fills[] = {chart::sexFill(chart::Sex::Male),
                                 chart::sexFill(chart::Sex::Female),
                                 chart::sexFill(chart::Sex::Unknown)};
    // Compares the pairs 0-1, 0-2 and 1-2, so no two fills may be closer than 0.2 in lightness.
    for (int i = 0; i < 3; ++i)
        for (int j = i + 1; j < 3; ++j)
            EXPECT_GE(std::abs(hslLightness(fills[i]) - hslLightness(fills[j])), 0.2)
                << fills[i] << " " << fills[j];
    auto store = storeFromText(kFamily);
    const std::string svg = chart::svgFragment(everyKind(*store)[0]);
    // Dad is a man, Gran a woman, Mum and the root of no recorded sex.
    EXPECT_NE(svg.find("fill=\"" + fills[0] + "\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"" + fills[1] + "\""), std::string::npos);
    EXPECT_NE(svg.find("fill=\"" + fills[2] + "\""), std::string::npos);
}

TEST(ChartSvg, LinksReferencesAndWithheldBoxes) {
    auto store = storeFromText(kFamily);
    chart::Layout layout = everyKind(*store)[0];
    // Gran appears twice in the pedigree: behind Dad and behind Mum.
    int references = 0;
    // The layout is a private copy, so Mum can be withheld here by hand. The count must be exactly
    // one, or the dash check at the end would prove nothing.
    for (chart::Box& box : layout.boxes) {
        references += box.reference;
        if (box.label == "@I3@") box.withheld = true;
    }
    ASSERT_EQ(references, 1);
    std::vector<std::string> asked;
    // Dad gets no link and the others get one with a raw ampersand, which must be escaped inside
    // the attribute. The labels are recorded to show who was asked about.
    const std::string svg = chart::svgFragment(layout, [&](const std::string& label) {
        asked.push_back(label);
        return label == "@I2@" ? std::optional<std::string>()
                               : std::optional<std::string>("p/" + label + "&x.html");
    });
    EXPECT_NE(svg.find("<a href=\"p/@I1@&amp;x.html\">"), std::string::npos) << svg;
    EXPECT_EQ(svg.find("href=\"p/@I2@"), std::string::npos);
    EXPECT_EQ(svg.find("href=\"p/@I3@"), std::string::npos);
    // For a withheld person the callback must not even be called; a missing link alone would not
    // show that.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "@I3@"), 0);
    EXPECT_NE(svg.find(">Living</text>"), std::string::npos);
    EXPECT_EQ(svg.find("Mum"), std::string::npos);
    // The reference is drawn dashed.
    EXPECT_NE(svg.find("stroke-dasharray"), std::string::npos);
}

TEST(ChartSvg, RendersToPng) {
    if (std::system("command -v rsvg-convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "rsvg-convert is not installed";
    testsupport::TempDir dir;
    auto store = storeFromText(kFamily);
    int n = 0;
    for (const chart::Layout& layout : everyKind(*store)) {
        const auto svg = dir.path() / ("chart" + std::to_string(n) + ".svg");
        // The counter moves on only here, after the SVG name has used it, so both files of a chart
        // share a number: chart0.svg and chart0.png.
        const auto png = dir.path() / ("chart" + std::to_string(n++) + ".png");
        testsupport::spit(svg, chart::svgDocument(layout));
        const std::string command = "rsvg-convert -o '" + png.string() + "' '" + svg.string() +
                                    "' 2>'" + (dir.path() / "err").string() + "'";
        EXPECT_EQ(std::system(command.c_str()), 0) << testsupport::slurp(dir.path() / "err");
        EXPECT_TRUE(testsupport::slurp(png).starts_with("\x89PNG"));
        // The renderer can exit with 0 and still print warnings, so its error output must be empty
        // as well.
        EXPECT_EQ(testsupport::slurp(dir.path() / "err"), "");
    }
}
