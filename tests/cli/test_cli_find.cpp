// kinloom-cli find: the people whose names hold every typed word, one a line, by label.
#include <gtest/gtest.h>

#include "CliRunner.h"
#include "TestSupport.h"

using clitest::CliRun;
using clitest::runCli;
using testsupport::spit;
using testsupport::TempDir;

namespace {

// Chosen for the edge cases: a TAB inside Ann's name, a death without a date for Bob, a second
// name with another surname for @a@, and Schwarz, which differs from "schwartz" in spelling but
// not in sound.
const char* kPeople =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I2@ INDI\n1 NAME Ann\t/Lee/\n1 BIRT\n2 DATE ABT 1850\n1 DEAT\n2 DATE BET 1900 AND 1905\n"
    "0 @I10@ INDI\n1 NAME Bob /Lee/\n1 DEAT Y\n"
    "0 @a@ INDI\n1 NAME Zoë /Leigh/\n1 NAME Zoe /Lee/\n1 BIRT\n2 DATE 3 MAR 1851\n"
    "0 @I3@ INDI\n1 NAME Carl /Schwarz/\n"
    "0 TRLR\n";

// Everything in more follows the file name, so options and search words can be mixed in any order.
CliRun find(const TempDir& tmp, std::vector<std::string> more) {
    const std::string file = tmp.file("f.ged");
    spit(file, kPeople);
    std::vector<std::string> args{"find", file};
    args.insert(args.end(), more.begin(), more.end());
    return runCli(tmp.path(), args);
}

TEST(CliFind, OneLineAPersonByLabelWithDatesAsWritten) {
    TempDir tmp;
    // The columns are label, name, birth and death; a missing date leaves its column empty but
    // keeps the TAB. "lee" also finds Zoë Leigh, through her second name Zoe Lee. "ann leigh"
    // finds nobody, because one person must match both words.
    const struct {
        std::vector<std::string> words;
        std::string out;
    } cases[] = {
        // Byte order of labels: "@I10@" < "@I2@" < "@a@". The TAB in Ann's name is a blank.
        {{"lee"},
         "@I10@\tBob Lee\t\t\n"
         "@I2@\tAnn Lee\tABT 1850\tBET 1900 AND 1905\n"
         "@a@\tZoë Leigh\t3 MAR 1851\t\n"},
        {{"ZOE", "le"}, "@a@\tZoë Leigh\t3 MAR 1851\t\n"},  // the primary name is shown
        {{"zoe lee"}, "@a@\tZoë Leigh\t3 MAR 1851\t\n"},    // words in one argument too
        {{"ann", "leigh"}, ""},
        {{"schwartz"}, ""},
        {{"schwartz", "--sounds-like"}, "@I3@\tCarl Schwarz\t\t\n"},
        {{"--sounds-like", "karl", "schwartz"}, ""},  // given names only by their start
        {{"--", "--sounds-like"}, ""},                // a word after --
        {{"-"}, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.words));
        const CliRun r = find(tmp, c.words);
        EXPECT_EQ(r.code, 0);
        EXPECT_EQ(r.out, c.out);
        EXPECT_EQ(r.err, "");
    }
}

TEST(CliFind, UsageErrorsExitTwoAndUnreadableFileOne) {
    TempDir tmp;
    // The first element spells out its type because the compiler cannot deduce one from the bare
    // braces after it. The rows are no word at all, an option without a word, and a misspelt
    // option.
    for (const std::vector<std::string>& words :
         {std::vector<std::string>{}, {"--sounds-like"}, {"lee", "--soundslike"}}) {
        const CliRun r = find(tmp, words);
        EXPECT_EQ(r.code, 2) << testing::PrintToString(words);
        EXPECT_TRUE(r.out.empty());
        // rfind with position 0 can match only at the start, so the usage text must come first.
        EXPECT_EQ(r.err.rfind("usage: kinloom-cli find", 0), 0u) << r.err;
    }
    EXPECT_EQ(runCli(tmp.path(), {"find"}).code, 2);
    for (const std::string& path : {tmp.file("missing.ged"), tmp.path().string()}) {
        const CliRun r = runCli(tmp.path(), {"find", path, "lee"});
        EXPECT_EQ(r.code, 1) << path;
        EXPECT_TRUE(r.out.empty());
        EXPECT_NE(r.err.find("cannot read"), std::string::npos) << r.err;
    }
}

}  // namespace
