// kinloom-cli chart: what it accepts, what it refuses and how it says so.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::runCli;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

namespace {

// Two generations: J is the child of D through family F. F is a real label that belongs to no
// person, which one of the failing cases needs.
const std::string kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @J@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 1850\n1 FAMC @F@\n"
    "0 @D@ INDI\n1 NAME Dad /Smith/\n1 SEX M\n1 FAMS @F@\n"
    "0 @F@ FAM\n1 HUSB @D@\n1 CHIL @J@\n0 TRLR\n";

}  // namespace

TEST(CliChart, ExitCodes) {
    TempDir tmp;
    const std::string in = tmp.file("in.ged");
    spit(in, kFamily);
    const std::string out = tmp.file("out.svg");
    // The pairs around a limit fix the ranges: a pedigree takes 2 to 10 generations and refuses 1
    // and 11, while descendants takes 1 and refuses 0. Asking for more generations than the family
    // has is no error. The angle belongs to the fan alone, so descendants refuses even 360, which
    // the fan accepts. Exit status 2 means the command line was wrong, 1 that a well-formed
    // request could not be carried out.
    struct Case {
        std::vector<std::string> args;
        int code;
    } cases[] = {
        {{"pedigree", in, "@J@", out}, 0},
        {{"pedigree", in, "@J@", out, "--generations", "2"}, 0},
        {{"pedigree", in, "@J@", out, "--generations", "10"}, 0},
        {{"descendants", in, "@D@", out, "--generations", "1"}, 0},
        {{"fan", in, "@J@", out, "--angle", "360", "--generations", "3"}, 0},
        {{"fan", in, "@J@", tmp.file("OUT.SVG"), "--angle", "180"}, 0},
        // Usage errors.
        {{}, 2},
        {{"pedigree", in, "@J@"}, 2},
        {{"pedigree", in, "@J@", out, "extra"}, 2},
        {{"tree", in, "@J@", out}, 2},
        {{"pedigree", in, "@J@", tmp.file("out.png")}, 2},
        {{"pedigree", in, "@J@", tmp.file("out")}, 2},
        {{"pedigree", in, "@J@", out, "--generations", "1"}, 2},
        {{"pedigree", in, "@J@", out, "--generations", "11"}, 2},
        {{"fan", in, "@J@", out, "--generations", "1"}, 2},
        {{"descendants", in, "@D@", out, "--generations", "0"}, 2},
        {{"pedigree", in, "@J@", out, "--generations", "4x"}, 2},
        {{"pedigree", in, "@J@", out, "--generations", ""}, 2},
        {{"pedigree", in, "@J@", out, "--generations"}, 2},
        {{"pedigree", in, "@J@", out, "--angle", "240"}, 2},
        {{"descendants", in, "@J@", out, "--angle", "360"}, 2},
        {{"fan", in, "@J@", out, "--angle", "90"}, 2},
        {{"fan", in, "@J@", out, "--width", "9"}, 2},
        // Failures.
        {{"pedigree", in, "@NOBODY@", out}, 1},
        {{"pedigree", in, "@F@", out}, 1},
        {{"pedigree", tmp.file("missing.ged"), "@J@", out}, 1},
        {{"pedigree", in, "@J@", tmp.file("no/such/folder/out.svg")}, 1},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"chart"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        SCOPED_TRACE(testing::PrintToString(args));
        // Cases share these outputs. A chart left by an earlier success would make a later refusal
        // look as if it had written a file.
        fs::remove(out);
        fs::remove(tmp.file("OUT.SVG"));
        CliRun r = runCli(tmp.path(), args);
        EXPECT_EQ(r.code, c.code) << r.err;
        if (c.code == 0) {
            EXPECT_EQ(r.err, "");
            // One successful case writes OUT.SVG instead, to show that the ending is matched in
            // either case of letters; out is then absent and the other name is read.
            const std::string written = slurp(fs::exists(out) ? out : tmp.file("OUT.SVG"));
            EXPECT_TRUE(written.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg"));
            EXPECT_NE(written.find("Smith</text>"), std::string::npos);
        } else {
            EXPECT_FALSE(fs::exists(out));
            // An empty string is a prefix of any text and is found in any text, so this check has
            // force for status 1 and the next one for status 2.
            EXPECT_TRUE(r.err.starts_with(c.code == 2 ? "" : "kinloom-cli: ")) << r.err;
            EXPECT_NE(r.err.find(c.code == 2 ? "usage: kinloom-cli chart" : ""), std::string::npos);
        }
        // Whatever the outcome, the input must come through unchanged.
        EXPECT_EQ(slurp(in), kFamily);
    }
}

// An output with an ending that chart does not know is a usage error with status 2. Storing the
// GEDCOM text as in.svg makes one path both a readable input and an acceptable output, so the
// refusal tested is the one for writing over the input, with status 1.
TEST(CliChart, PdfWithoutTheGuiAndOutputOverInput) {
    TempDir tmp;
    // A GEDCOM file named like a chart.
    const std::string in = tmp.file("in.svg");
    spit(in, kFamily);
    CliRun r = runCli(tmp.path(), {"chart", "pedigree", in, "@J@", in});
    EXPECT_EQ(r.code, 1);
    EXPECT_NE(r.err.find("input"), std::string::npos) << r.err;
    EXPECT_EQ(slurp(in), kFamily);

#ifndef KINLOOM_CLI_PDF
    // A build with the GUI writes PDF (test_cli_chart_pdf.cpp).
    r = runCli(tmp.path(), {"chart", "fan", in, "@J@", tmp.file("out.pdf")});
    // PDF is a known ending that this build cannot serve, hence 1 and not the 2 that a .png gets.
    EXPECT_EQ(r.code, 1);
    EXPECT_EQ(r.err, "kinloom-cli: PDF needs a build with the GUI\n");
    EXPECT_FALSE(fs::exists(tmp.file("out.pdf")));
#endif
}

TEST(CliChart, RoyalPedigreeAndFan) {
    const fs::path royal = fs::path(KINLOOM_SAMPLES) / "royal92.ged";
    if (!fs::exists(royal)) GTEST_SKIP() << "no " << royal;
    TempDir tmp;
    const std::string out = tmp.file("royal.svg");
    CliRun r = runCli(tmp.path(),
                      {"chart", "pedigree", royal.string(), "@I1@", out, "--generations", "5"});
    ASSERT_EQ(r.code, 0) << r.err;
    std::string svg = slurp(out);
    // Victoria, her parents and her father's father.
    for (const char* name : {">Victoria Hanover</text>", ">Edward Augustus Hanover</text>",
                             ">Victoria Mary Louisa ?</text>", ">George_III Hanover</text>"})
        EXPECT_NE(svg.find(name), std::string::npos) << name;
    EXPECT_NE(svg.find(">24 MAY 1819\u201322 JAN 1901</text>"), std::string::npos);
    // The file knows all 8 great-grandparents and 4 of the 16 in the generation beyond; each
    // box but Victoria's has one line to its child.
    size_t rects = 0, lines = 0;
    // Stepping one character past a match keeps find from returning it again. The count takes in
    // all rect elements of the drawing, so a background or frame drawn as a rect would change it.
    for (size_t at = 0; (at = svg.find("<rect ", at)) != std::string::npos; ++at) ++rects;
    for (size_t at = 0; (at = svg.find("<polyline ", at)) != std::string::npos; ++at) ++lines;
    // Five generations give 1 + 2 + 4 + 8 + 4 = 19 boxes, and 19 - 1 = 18 lines.
    EXPECT_EQ(rects, 19u);
    EXPECT_EQ(lines, 18u);

    for (const char* kind : {"fan", "descendants"}) {
        // These runs write over the pedigree, and without options, so the default generations and
        // angle are used.
        r = runCli(tmp.path(), {"chart", kind, royal.string(), "@I1@", out});
        EXPECT_EQ(r.code, 0) << kind << r.err;
        EXPECT_NE(slurp(out).find(">Victoria Hanover</text>"), std::string::npos) << kind;
    }
}

TEST(CliChart, HtmlPedigreeOnlyWhenAsked) {
    TempDir tmp;
    const std::string in = tmp.file("in.ged");
    spit(in, kFamily);
    for (bool pedigree : {false, true}) {
        // Separate folders keep the second run from being judged by pages of the first.
        const std::string site = tmp.file(pedigree ? "with" : "without");
        std::vector<std::string> args{"html", in, site, "--include-living", "--no-timestamp"};
        if (pedigree) args.push_back("--pedigree");
        CliRun r = runCli(tmp.path(), args);
        ASSERT_EQ(r.code, 0) << r.err;
        // The page is named after the label without its at signs.
        const std::string page = slurp(fs::path(site) / "INDI" / "J.html");
        // Comparing with the flag tests both directions: the drawing must be there when asked for
        // and absent otherwise.
        EXPECT_EQ(page.find("<svg") != std::string::npos, pedigree);
        // The title element right after the opening tag marks a link inside the drawing; a plain
        // text link to the father's page would not match.
        EXPECT_EQ(page.find("<a href=\"D.html\"><title>") != std::string::npos, pedigree);
    }
}
