// kinloom-cli merge-people: the merged file written to OUT; a refusal, a bad file or a bad call
// writes nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "CliRunner.h"
#include "GCFile.h"
#include "INDI.h"
#include "TestSupport.h"

using clitest::CliRun;
using clitest::runCli;
using testsupport::slurp;
using testsupport::spit;
using testsupport::TempDir;

namespace {

// Ann and Anne are each married to Bob, in two families, and only the second has a child. This
// gives a pair that can be merged (@I1@, @I2@), a married pair (@I1@, @I3@) and a parent with his
// child (@I3@, @I4@).
const char* kTwice =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Anne /Leigh/\n1 BIRT\n2 DATE 1850\n1 FAMS @F2@\n"
    "0 @I3@ INDI\n1 NAME Bob /Lee/\n1 SEX M\n1 FAMS @F1@\n1 FAMS @F2@\n"
    "0 @I4@ INDI\n1 NAME Cid /Lee/\n1 FAMC @F2@\n"
    "0 @F1@ FAM\n1 HUSB @I3@\n1 WIFE @I1@\n"
    "0 @F2@ FAM\n1 HUSB @I3@\n1 WIFE @I2@\n1 CHIL @I4@\n"
    "0 TRLR\n";

TEST(CliMergePeople, WritesTheMergedFileAndLeavesTheInput) {
    TempDir tmp;
    const std::string file = tmp.file("f.ged");
    const std::string out = tmp.file("out.ged");
    spit(file, kTwice);
    const CliRun run = runCli(tmp.path(), {"merge-people", file, "@I1@", "@I2@", out});
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(slurp(file), kTwice);
    // The result is read back as records, so the checks on links and names do not depend on the
    // layout of the text.
    GCFile merged(out);
    ASSERT_TRUE(merged.readOk());
    EXPECT_FALSE(merged.recordWithLabel("@I2@"));
    // Once Anne is Ann, both families have the same husband and wife, and the child's family is
    // joined with the childless one.
    EXPECT_EQ(merged.numFamilies(), 1) << "the two families of Ann and Bob are one";
    const IndiPtr ann = merged.indiWithLabel("@I1@");
    // The kept person's name must come first, with the other's added after it.
    EXPECT_EQ(ann->valuesOfSubfieldsWithType("NAME"),
              (std::vector<std::string>{"Ann /Lee/", "Anne /Leigh/"}));
    // The old label is noted without its @ signs. That lets the search below for "@I2@" in the
    // whole file find nothing but pointers left behind.
    EXPECT_EQ(ann->valueOfSubfieldWithType("_MERGED"), "I2");
    EXPECT_EQ(slurp(out).find("@I2@"), std::string::npos);
}

TEST(CliMergePeople, RefusalsAndBadCallsWriteNothing) {
    TempDir tmp;
    const std::string file = tmp.file("f.ged");
    const std::string out = tmp.file("out.ged");
    spit(file, kTwice);
    // Exit code 1 stands for a call that is well formed but cannot be carried out, 2 for a wrong
    // number of arguments.
    const struct {
        std::vector<std::string> args;
        int code;
        std::string err;  // a part of standard error
    } cases[] = {
        {{file, "@I1@", "@I3@", out}, 1, "spouses"},
        {{file, "@I3@", "@I4@", out}, 1, "is a child of"},
        {{file, "@I1@", "@I1@", out}, 1, "themselves"},
        {{file, "@I1@", "@F1@", out}, 1, "@F1@ is not a person in this file"},
        {{file, "I1", "@I2@", out}, 1, "I1 is not a person"},
        {{tmp.file("missing.ged"), "@I1@", "@I2@", out}, 1, "cannot read"},
        {{file, "@I1@", "@I2@", file}, 1, "is the input file"},
        {{file, "@I1@", "@I2@"}, 2, "usage: kinloom-cli merge-people FILE KEEP OTHER OUT"},
        {{file, "@I1@", "@I2@", out, "more"}, 2, "usage:"},
    };
    for (const auto& c : cases) {
        std::vector<std::string> args{"merge-people"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        // These are KEEP and OTHER. Each row has at least three arguments after the command name,
        // so both indices exist.
        SCOPED_TRACE(args[2] + " " + args[3]);
        const CliRun run = runCli(tmp.path(), args);
        EXPECT_EQ(run.code, c.code);
        EXPECT_NE(run.err.find(c.err), std::string::npos) << run.err;
        EXPECT_EQ(run.errLines(), 1) << run.err;
        EXPECT_FALSE(std::filesystem::exists(out));
        // Checked after each row, because one row names the input itself as OUT.
        EXPECT_EQ(slurp(file), kTwice);
    }
}

}  // namespace
