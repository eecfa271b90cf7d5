// kinloom-cli verify: one finding a line, sorted, then the count on stderr.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestSupport.h"

using clitest::CliRun;
using clitest::runCli;
using testsupport::spit;
using testsupport::TempDir;

namespace {

// Wraps the records in a header and a trailer, so a test gives only what matters to it. The text
// must end in a newline, since the trailer is appended straight after it. The extra arguments
// follow the file name on the command line, and each call writes to the same v.ged.
CliRun verify(const TempDir& tmp, const std::string& gedcom, std::vector<std::string> more = {}) {
    const std::string file = tmp.file("v.ged");
    spit(file, "0 HEAD\n1 CHAR UTF-8\n" + gedcom + "0 TRLR\n");
    std::vector<std::string> args{"verify", file};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(tmp.path(), args);
}

// Labels in byte order ("@F1@" < "@I10@" < "@I2@" < "@a@"), then the rules in their order.
TEST(CliVerify, OneFindingALineSortedByLabelThenRule) {
    TempDir tmp;
    // The records stand in another order than the expected lines, so the output order has to come
    // from sorting. The tab inside Ann's name comes out as a space, which keeps the columns at
    // four. Findings alone leave the exit code at 0.
    const CliRun r = verify(tmp,
                            "0 @a@ INDI\n1 NAME Lone /Walker/\n1 SEX M\n"
                            "0 @I2@ INDI\n1 NAME Ann\t/Lee/\n1 SEX F\n1 BIRT\n2 DATE 1850\n"
                            "1 DEAT\n2 DATE 1849\n1 FAMS @F1@\n"
                            "0 @I10@ INDI\n1 NAME Bob /Lee/\n1 FAMS @F1@\n"
                            "0 @F1@ FAM\n1 HUSB @I10@\n1 WIFE @I2@\n1 CHIL @I9@\n");
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "@F1@\tmissing-record\terror\t@F1@: CHIL @I9@ names no record\n"
              "@I10@\tunknown-sex\twarning\tBob Lee (@I10@) has no sex recorded\n"
              "@I2@\tbirth-after-death\terror\tAnn Lee (@I2@) was born 1850, after their death "
              "1849\n"
              "@a@\tdisconnected\twarning\tLone Walker (@a@) belongs to no family\n");
    EXPECT_EQ(r.err, "4 findings (2 errors, 2 warnings)\n");
}

TEST(CliVerify, CountLineSingularAndPlural) {
    TempDir tmp;
    // The couple adds no finding of its own: both have a sex and a family that answers them. The
    // counts below therefore come from the extra record. In the last case that is a pointer to no
    // record, a missing sex and no family.
    const std::string couple =
        "0 @H@ INDI\n1 SEX M\n1 FAMS @F@\n0 @W@ INDI\n1 SEX F\n1 FAMS @F@\n"
        "0 @F@ FAM\n1 HUSB @H@\n1 WIFE @W@\n";
    const struct {
        std::string extra;
        std::string line;
    } cases[] = {
        {"", "0 findings (0 errors, 0 warnings)"},
        {"0 @X@ INDI\n1 SEX F\n", "1 finding (0 errors, 1 warning)"},
        {"0 @S@ SOUR\n1 NOTE @N9@\n", "1 finding (1 error, 0 warnings)"},
        {"0 @X@ INDI\n1 FAMC @G@\n", "3 findings (1 error, 2 warnings)"},
    };
    for (const auto& c : cases) {
        const CliRun r = verify(tmp, couple + c.extra);
        EXPECT_EQ(r.code, 0) << c.extra;
        EXPECT_EQ(r.err, c.line + "\n") << c.extra;
    }
}

TEST(CliVerify, RulesLimitAndUnknownRuleExitsTwo) {
    TempDir tmp;
    const std::string text = "0 @X@ INDI\n1 BIRT\n2 DATE 1850\n1 DEAT\n2 DATE 1849\n";
    // The rules are named in the reverse of their output order, which shows that the list selects
    // but does not sort.
    CliRun r = verify(tmp, text, {"--rules", "unknown-sex,birth-after-death"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out,
              "@X@\tbirth-after-death\terror\t@X@ was born 1850, after their death 1849\n"
              "@X@\tunknown-sex\twarning\t@X@ has no sex recorded\n");
    EXPECT_EQ(r.err, "2 findings (1 error, 1 warning)\n");
    r = verify(tmp, text, {"--rules=disconnected"});
    EXPECT_EQ(r.out, "@X@\tdisconnected\twarning\t@X@ belongs to no family\n");
    // One bad name spoils the whole list, even after a good one. A trailing comma counts as
    // another name, and case matters.
    for (const char* rules : {"unknown-sex,frobnicate", "", "unknown-sex,", "Disconnected"}) {
        r = verify(tmp, text, {"--rules", rules});
        EXPECT_EQ(r.code, 2) << rules;
        EXPECT_TRUE(r.out.empty()) << rules;
        EXPECT_EQ(r.errLines(), 1) << rules << r.err;
        EXPECT_NE(r.err.find("unknown rule"), std::string::npos) << r.err;
    }
    r = verify(tmp, text, {"--rules"});
    EXPECT_EQ(r.code, 2);
    EXPECT_TRUE(r.out.empty());
}

TEST(CliVerify, UnreadableFileExitsOne) {
    TempDir tmp;
    // The second path is the directory itself, which exists but cannot be read as a file.
    for (const std::string& path : {tmp.file("missing.ged"), tmp.path().string()}) {
        const CliRun r = runCli(tmp.path(), {"verify", path});
        EXPECT_EQ(r.code, 1) << path;
        EXPECT_TRUE(r.out.empty());
        EXPECT_EQ(r.errLines(), 1) << r.err;
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    }
    // Leaving the file out is a usage error, 2, as distinct from 1 for a file that fails.
    EXPECT_EQ(runCli(tmp.path(), {"verify"}).code, 2);
}

}  // namespace
