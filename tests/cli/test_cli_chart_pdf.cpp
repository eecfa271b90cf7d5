// kinloom-cli chart into PDF, in a build with the GUI's chart painter: on a machine without a
// display, whatever Qt platform the environment names.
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

// Cal with both parents, so that a pedigree or fan from @I1@ has more than one box to draw.
const std::string kFamily =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Cal /Smith/\n1 BIRT\n2 DATE 3 MAR 1850\n1 FAMC @F1@\n"
    "0 @I2@ INDI\n1 NAME Bob /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Ann /Smith/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I2@\n1 WIFE @I3@\n1 CHIL @I1@\n0 TRLR\n";

}  // namespace

TEST(CliChartPdf, WritesPdfWithoutADisplay) {
#ifndef KINLOOM_CLI_PDF
    // The skip returns from the test, so the code below is still compiled in such a build but does
    // not run.
    GTEST_SKIP() << "kinloom-cli was built without the GUI";
#endif
    TempDir tmp;
    const std::string in = tmp.file("family.ged");
    spit(in, kFamily);
    // No display at all; or a platform named that needs the display there is not.
    const char* environments[] = {"unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM;",
                                  "unset DISPLAY WAYLAND_DISPLAY; export QT_QPA_PLATFORM=xcb;"};
    for (const char* environment : environments) {
        SCOPED_TRACE(environment);
        for (const char* kind : {"pedigree", "descendants", "fan"}) {
            SCOPED_TRACE(kind);
            const std::string out = tmp.file(std::string(kind) + ".pdf");
            // The second environment uses the same names, and a PDF from the first must not pass
            // for its result.
            fs::remove(out);
            const CliRun r = runCli(tmp.path(), {"chart", kind, in, "@I1@", out}, environment);
            EXPECT_EQ(r.code, 0) << r.err;
            // A warning from Qt about the platform would show up here even if the PDF were
            // written.
            EXPECT_EQ(r.err, "");
            const std::string pdf = slurp(out);
            EXPECT_EQ(pdf.substr(0, 5), "%PDF-");
            // The header and the end marker together show that the file was not cut short.
            EXPECT_NE(pdf.find("%%EOF"), std::string::npos);
        }
    }
}

TEST(CliChartPdf, AFolderThatIsMissingIsReportedAndWritesNothing) {
#ifndef KINLOOM_CLI_PDF
    GTEST_SKIP() << "kinloom-cli was built without the GUI";
#endif
    TempDir tmp;
    const std::string in = tmp.file("family.ged");
    spit(in, kFamily);
    // Nothing creates the folder "missing", and the program must not create it either to make the
    // write succeed.
    const std::string out = tmp.file("missing/chart.pdf");
    const CliRun r = runCli(tmp.path(), {"chart", "pedigree", in, "@I1@", out},
                            "unset DISPLAY WAYLAND_DISPLAY QT_QPA_PLATFORM;");
    EXPECT_EQ(r.code, 1);
    // The message is looked for anywhere in standard error, not just at its start.
    EXPECT_NE(r.err.find("kinloom-cli: "), std::string::npos) << r.err;
    EXPECT_FALSE(fs::exists(out));
}
