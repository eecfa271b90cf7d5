// kinloom-cli duplicates: one pair a line, best first, at the chosen threshold.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestSupport.h"

using clitest::CliRun;
using clitest::runCli;
using testsupport::spit;
using testsupport::TempDir;

namespace {

// John Smith four times (@I1@ and @I10@ alike, @I2@ a year off, @I3@ by the name alone), and
// a mother and daughter of one name, who never pair.
const char* const kPeople =
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Leeds\n"
    "1 DEAT\n2 DATE 1920\n"
    "0 @I10@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 BIRT\n2 DATE 12 MAR 1850\n2 PLAC Leeds\n"
    "1 DEAT\n2 DATE 1920\n"
    "0 @I2@ INDI\n1 NAME John /Smith/\n1 BIRT\n2 DATE 1851\n"
    "0 @I3@ INDI\n1 NAME John /Smith/\n"
    "0 @M@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
    "0 @D@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
    "0 @F@ FAM\n1 WIFE @M@\n1 CHIL @D@\n";

// Puts the records between a HEAD that declares UTF-8 and a TRLR, so a test passes records alone,
// and sets the extra arguments after the file name. d.ged is written anew on each call, so several
// runs can share one TempDir.
CliRun duplicates(const TempDir& tmp, std::vector<std::string> more = {},
                  const std::string& gedcom = kPeople) {
    const std::string file = tmp.file("d.ged");
    spit(file, "0 HEAD\n1 CHAR UTF-8\n" + gedcom + "0 TRLR\n");
    std::vector<std::string> args{"duplicates", file};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(tmp.path(), args);
}

TEST(CliDuplicates, PairsAtEachThreshold) {
    TempDir tmp;
    // Output is best first, so a lower threshold can only append lines, and each list is built on
    // the one before: 1 pair at high, 3 at medium, 6 at low. Six is every pairing of the four John
    // Smiths (4 * 3 / 2). At 0.89 and 0.70 the label @I10@ stands before @I1@ because '0' sorts
    // before '@' in byte order.
    const std::string high = "@I10@\t@I1@\t0.89\n";
    const std::string medium = high + "@I10@\t@I2@\t0.70\n@I1@\t@I2@\t0.70\n";
    const std::string low = medium + "@I10@\t@I3@\t0.66\n@I1@\t@I3@\t0.66\n@I2@\t@I3@\t0.66\n";
    // The empty argument list expects the medium pairs, which pins the default. The threshold is
    // given both as two arguments and in one with '='.
    const struct {
        std::vector<std::string> args;
        std::string out;
    } cases[] = {
        {{}, medium},
        {{"--threshold", "medium"}, medium},
        {{"--threshold=high"}, high},
        {{"--threshold", "low"}, low},
    };
    for (const auto& c : cases) {
        const CliRun r = duplicates(tmp, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        // The first case has no arguments, and back() on an empty vector is undefined, hence the
        // test for empty.
        EXPECT_EQ(r.out, c.out) << (c.args.empty() ? "" : c.args.back());
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliDuplicates, NoPairsPrintsNothing) {
    TempDir tmp;
    // One person cannot form a pair. An empty result still exits 0, so a script can tell it from a
    // failure.
    const CliRun r = duplicates(tmp, {}, "0 @I1@ INDI\n1 NAME Ann /Lee/\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.out, "");
}

TEST(CliDuplicates, UsageErrorsExitTwo) {
    TempDir tmp;
    // One fault a row: a level in the wrong case, a number for a level, a missing value, a
    // repeated option, a second file and an unknown option. No row is empty, so args.back() below
    // is valid.
    const std::vector<std::string> bad[] = {
        {"--threshold", "Medium"},
        {"--threshold", "0.7"},
        {"--threshold"},
        {"--threshold", "low", "--threshold", "high"},
        {"other.ged"},
        {"--frobnicate"},
    };
    for (const auto& args : bad) {
        const CliRun r = duplicates(tmp, args);
        EXPECT_EQ(r.code, 2) << args.back();
        EXPECT_TRUE(r.out.empty()) << args.back();
        EXPECT_EQ(r.errLines(), 1) << r.err;
    }
    EXPECT_NE(duplicates(tmp, {"--threshold", "0.7"}).err.find("unknown threshold '0.7'"),
              std::string::npos);
    // Called directly, because duplicates() always supplies a file.
    EXPECT_EQ(runCli(tmp.path(), {"duplicates"}).code, 2);
}

TEST(CliDuplicates, UnreadableFileExitsOne) {
    TempDir tmp;
    // The second path is a folder: it exists, yet cannot be read as a GEDCOM file.
    for (const std::string& path : {tmp.file("missing.ged"), tmp.path().string()}) {
        const CliRun r = runCli(tmp.path(), {"duplicates", path});
        EXPECT_EQ(r.code, 1) << path;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    }
}

// Bytes a UTF-8 file should not hold are reported, and the pairs still listed.
TEST(CliDuplicates, StrayBytesReported) {
    TempDir tmp;
    // In UTF-8 the byte E9 opens a three-byte character, but a line end follows it, so it is
    // stray.
    const CliRun r = duplicates(tmp, {}, std::string(kPeople) + "0 @N@ NOTE caf\xe9\n");
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.errLines(), 1) << r.err;
    EXPECT_NE(r.out.find("@I10@\t@I1@\t0.89\n"), std::string::npos);
}

TEST(CliDuplicates, HelpExplainsScoreAndThresholds) {
    TempDir tmp;
    const CliRun r = runCli(tmp.path(), {"duplicates", "--help"});
    EXPECT_EQ(r.code, 0);
    for (const char* part :
         {"usage: kinloom-cli duplicates FILE [--threshold low|medium|high]", "surname",
          "given names", "birth date", "spouses", "Never a pair", "high 0.85, medium 0.70"})
        EXPECT_NE(r.out.find(part), std::string::npos) << part;
    // The one-line list of all commands stays one line a command.
    const CliRun all = runCli(tmp.path(), {"--help"});
    EXPECT_EQ(all.out.find("Never a pair"), std::string::npos);
}

}  // namespace
