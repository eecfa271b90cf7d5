/*
 * Runs kinloom-cli with whole argument lists and checks what a user would see: the exit code,
 * standard output and error, and the files left behind. Input is either written into a temporary
 * folder or taken from the test data, goes through cli(), and the result is read back as text. The
 * html and merge tests cover settings, policies and failures. The last two tests send files with
 * undecodable bytes through many commands and expect one message for each such file.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "CliRunner.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using namespace testsupport;

namespace {

using clitest::CliRun;

CliRun cli(const TempDir& tmp, const std::vector<std::string>& args) {
    return clitest::runCli(tmp.path(), args);
}

// Kept as a string because it goes straight into argument lists. It is set during static
// initialisation, so dataDir() has to work before any test starts.
const std::string kFixture = (dataDir() / "site-small" / "family.ged").string();

TEST(CliHtml, WritesTheSiteWithTheGivenSettings) {
    TempDir tmp;
    // Neither of the two levels is made here, so the export has to create both.
    const std::string site = tmp.file("site/nested");
    CliRun r = cli(tmp, {"html", kFixture, site, "--title", "A & B", "--email", "me@example.org",
                         "--no-timestamp"});
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string home = slurp(fs::path(site) / "index.html");
    // The title is plain text on the command line and must be escaped in the page, or its '&'
    // would be read as markup.
    EXPECT_NE(home.find("<title>A &amp; B</title>"), std::string::npos);
    EXPECT_NE(home.find("Contact the owner of this database"), std::string::npos);
    EXPECT_TRUE(fs::exists(fs::path(site) / "INDI" / "I9.html"));
    // Progress goes to standard error even on success, so tests of html cannot ask for an empty
    // error stream.
    EXPECT_NE(r.err.find("Building Individual Pages"), std::string::npos);
}

// Tom, born 1950 without a death line, may be living for decades to come.
TEST(CliHtml, IncludeLivingShowsWhatIsWithheldByDefault) {
    TempDir tmp;
    const std::string family = (dataDir() / "site-family" / "family.ged").string();
    for (bool include : {false, true}) {
        SCOPED_TRACE(include ? "--include-living" : "default");
        // Each run has a folder of its own, so a page left by the first cannot satisfy the checks
        // of the second.
        const std::string site = tmp.file(include ? "shown" : "hidden");
        std::vector<std::string> args{"html", family, site};
        if (include) args.push_back("--include-living");
        CliRun r = cli(tmp, args);
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string tom = slurp(fs::path(site) / "INDI" / "I5.html");
        // Comparing with include lets two lines serve both runs. By default the page must hold
        // "Details withheld" and lack "Secret Town"; with --include-living it must be the other
        // way round.
        EXPECT_EQ(tom.find("Details withheld") == std::string::npos, include);
        EXPECT_EQ(tom.find("Secret Town") != std::string::npos, include);
    }
}

TEST(CliHtml, FailuresGiveOneLineAndNonZero) {
    TempDir tmp;
    // Surname pages are files named after the surname, and a slash cannot be part of a file name.
    // The error has to quote the surname so that the user can find it.
    spit(tmp.path() / "slash.ged", "0 @I1@ INDI\n1 NAME Bob /x/\n2 SURN a/b\n");
    // A plain file standing where one of the cases below wants its site folder.
    spit(tmp.path() / "afile", "x");
    // The mention is what the last error line must contain: the path or surname at fault, or the
    // usage text when the call itself is wrong.
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"html", tmp.file("missing.ged"), tmp.file("site")}, "missing.ged"},
        {{"html", tmp.file("slash.ged"), tmp.file("site2")}, "a/b"},
        {{"html", kFixture, tmp.file("afile")}, "afile"},
        {{"html", kFixture}, "usage"},
        {{"html", kFixture, tmp.file("site3"), "--bogus"}, "usage"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CliRun r = cli(tmp, c.args);
        EXPECT_NE(r.code, 0);
        // The progress phases may come first; the failure is the one last line.
        EXPECT_NE(r.lastErrLine().find(c.mention), std::string::npos) << r.err;
    }
}

// A folder standing where the home page or the surname list goes fails the export, as any other
// page that cannot be written does, and is left alone.
TEST(CliHtml, HomePageAndSurnameListAreChecked) {
    for (const char* page : {"index.html", "surnames/index.html"}) {
        SCOPED_TRACE(page);
        // Made inside the loop so that the obstacle of one round is gone in the next.
        TempDir tmp;
        const fs::path site = tmp.path() / "site";
        // The last part of the path becomes a folder too, so a folder named index.html stands in
        // the way and the page cannot be opened for writing.
        fs::create_directories(site / page);
        CliRun r = cli(tmp, {"html", kFixture, site.string()});
        EXPECT_EQ(r.code, 1);
        EXPECT_TRUE(r.lastErrLine().starts_with("kinloom-cli: ")) << r.err;
        EXPECT_NE(r.lastErrLine().find(page), std::string::npos) << r.err;
        EXPECT_TRUE(fs::is_directory(site / page));
    }
}

TEST(CliMerge, EachPolicy) {
    TempDir tmp;
    // Both files use @I1@, for different people, and only b.ged has a family, which points at its
    // own @I1@. That gives one conflict and one pointer whose target depends on the policy.
    spit(tmp.path() / "a.ged", "0 HEAD\n0 @I1@ INDI\n1 NAME A /A/\n0 TRLR\n");
    spit(tmp.path() / "b.ged",
         "0 HEAD\n0 @I1@ INDI\n1 NAME B /B/\n0 @F1@ FAM\n1 HUSB @I1@\n0 TRLR\n");
    // With keep-both the second person becomes @I1_1@ and the family's HUSB must follow, so "1
    // HUSB @I1@" may no longer occur. With replace the label stays and now means B, so the pointer
    // is unchanged.
    struct Case {
        const char* policy;
        std::vector<std::string> present, absent;
    } cases[] = {
        {"keep-original", {"1 NAME A /A/", "0 @F1@ FAM"}, {"1 NAME B /B/"}},
        {"replace", {"1 NAME B /B/", "1 HUSB @I1@"}, {"1 NAME A /A/"}},
        {"keep-both",
         {"1 NAME A /A/", "0 @I1_1@ INDI\n1 NAME B /B/", "1 HUSB @I1_1@"},
         {"1 HUSB @I1@"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.policy);
        const std::string out = tmp.file(std::string("out-") + c.policy + ".ged");
        CliRun r =
            cli(tmp, {"merge", tmp.file("a.ged"), tmp.file("b.ged"), out, "--conflicts", c.policy});
        ASSERT_EQ(r.code, 0) << r.err;
        // The count does not depend on the policy: @F1@ occurs in one file only, which leaves @I1@
        // as the single clash.
        EXPECT_NE(r.out.find("conflicts: 1"), std::string::npos) << r.out;
        const std::string merged = slurp(out);
        for (const auto& s : c.present)
            EXPECT_NE(merged.find(s), std::string::npos) << s << "\n" << merged;
        for (const auto& s : c.absent)
            EXPECT_EQ(merged.find(s), std::string::npos) << s << "\n" << merged;
    }
}

TEST(CliMerge, FailuresGiveOneLineAndLeaveNoOutput) {
    TempDir tmp;
    spit(tmp.path() / "a.ged", "0 HEAD\n0 TRLR\n");
    // A missing file is tried in both input positions. Where the policy is wrong or absent, a.ged
    // is merged with itself, so that the inputs give no other reason to fail.
    struct Case {
        std::vector<std::string> args;
        std::string mention;
    } cases[] = {
        {{"merge", tmp.file("a.ged"), tmp.file("nope.ged"), tmp.file("out.ged"), "--conflicts",
          "replace"},
         "nope.ged"},
        {{"merge", tmp.file("nope.ged"), tmp.file("a.ged"), tmp.file("out.ged"), "--conflicts",
          "replace"},
         "nope.ged"},
        {{"merge", tmp.file("a.ged"), tmp.file("a.ged"), tmp.file("out.ged"), "--conflicts",
          "maybe"},
         "maybe"},
        {{"merge", tmp.file("a.ged"), tmp.file("a.ged"), tmp.file("out.ged")}, "usage"},
        {{"merge", tmp.file("a.ged"), tmp.path().string(), tmp.file("out.ged"), "--conflicts",
          "replace"},
         "folder"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CliRun r = cli(tmp, c.args);
        EXPECT_NE(r.code, 0);
        EXPECT_EQ(r.errLines(), 1) << r.err;
        EXPECT_NE(r.err.find(c.mention), std::string::npos) << r.err;
        // All cases name the same out.ged, so a file left by any one of them would be noticed
        // here.
        EXPECT_FALSE(fs::exists(tmp.file("out.ged")));
    }
}

}  // namespace

// Every command that reads an ANSEL file with undefined bytes says so once on stderr and keeps
// them; the web pages of an ANSEL file are UTF-8 with a mark.
TEST(CliAnsel, UndefinedBytesAreReportedAndKept) {
    TempDir tmp;
    const std::string file = tmp.file("odd.ged");
    // ANSEL puts an accent before its letter, so E8 followed by u is a ü and is valid. The bytes
    // 90 and DF are the two to be reported. The text has no TRLR, which normalize is expected to
    // add.
    const std::string bytes =
        "0 HEAD\n1 CHAR ANSEL\n0 @I1@ INDI\n1 NAME J\xE8urgen /M\xE8uller\x90\xDF/\n";
    spit(file, bytes);
    const std::string ansel = (dataDir() / "ansel-names.ged").string();
    // In the merge row the odd file comes second, after one that causes no message, so the report
    // must name the file that holds the bytes and not simply the first input.
    const std::vector<std::vector<std::string>> commands = {
        {"stats", file},
        {"find", file, "m"},
        {"normalize", file, tmp.file("n.ged")},
        {"report", "descendants", file, "@I1@", tmp.file("r.txt")},
        {"extract", "ancestors", file, "@I1@", tmp.file("x.ged")},
        {"html", file, tmp.file("site"), "--no-timestamp"},
        {"merge", ansel, file, tmp.file("m.ged"), "--conflicts", "keep-original"},
    };
    for (const auto& args : commands) {
        CliRun r = cli(tmp, args);
        EXPECT_EQ(r.code, 0) << args[0] << r.err;
        const std::string line =
            "kinloom-cli: " + file + ": 2 bytes are undefined in ANSEL; kept unchanged\n";
        const size_t at = r.err.find(line);
        EXPECT_NE(at, std::string::npos) << args[0] << r.err;
        // Searching on from the end of the expected line shows that the message is not repeated.
        EXPECT_EQ(r.err.find("undefined", at + line.size()), std::string::npos) << args[0] << r.err;
    }
    // The output stays in ANSEL: both undefined bytes and the accents come back byte for byte, and
    // only the trailer is new.
    EXPECT_EQ(slurp(tmp.file("n.ged")), bytes + "0 TRLR\n");
    // Position 0 means that the report opens with the UTF-8 byte order mark.
    EXPECT_EQ(slurp(tmp.file("r.txt")).find("\xEF\xBB\xBF"), 0u);
    EXPECT_TRUE(cli(tmp, {"stats", ansel}).err.empty());

    ASSERT_EQ(cli(tmp, {"html", ansel, tmp.file("names"), "--no-timestamp"}).code, 0);
    const std::string page = slurp(fs::path(tmp.file("names")) / "INDI_M.html");
    EXPECT_EQ(page.find("\xEF\xBB\xBF"), 0u);
    EXPECT_NE(page.find("Müller"), std::string::npos) << page;
    EXPECT_TRUE(fs::exists(fs::path(tmp.file("names")) / "surnames" / "Müller.html"));
}

// Every command that reads a UTF-8 file holding bytes that are not valid UTF-8 says so once per
// file on stderr; each such byte is written back as its Windows-1252 character in UTF-8.
TEST(CliStrayUtf8, StrayBytesAreReportedOncePerFile) {
    TempDir tmp;
    const std::string one = tmp.file("one.ged"), two = tmp.file("two.ged");
    // C3 opens a two-byte character, but '(' cannot continue it. So one byte is stray, and the '('
    // after it must survive as a character of its own.
    spit(one, "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xC3(b /Lee/\n");
    // This file has no CHAR line; the byte order mark shows that it is UTF-8. The mark is a
    // literal of its own because a hex escape takes in all hex digits that follow, and would
    // swallow the 0 of "0 HEAD". FF is never valid and E8 is not continued by 'u', which makes two
    // stray bytes.
    spit(two,
         "\xEF\xBB\xBF"
         "0 HEAD\n0 @I2@ INDI\n1 NAME \xFF /M\xE8uller/\n");
    const std::string oneLine =
        "kinloom-cli: " + one + ": 1 byte is not valid UTF-8; read as Windows-1252\n";
    const std::string twoLine =
        "kinloom-cli: " + two + ": 2 bytes are not valid UTF-8; read as Windows-1252\n";
    // The merge reads both files, so it expects both lines, in the order of the arguments.
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"stats", one}, oneLine},
        {{"verify", one}, oneLine},
        {{"find", one, "lee"}, oneLine},
        {{"normalize", one, tmp.file("n.ged")}, oneLine},
        {{"report", "descendants", two, "@I2@", tmp.file("r.txt")}, twoLine},
        {{"extract", "ancestors", one, "@I1@", tmp.file("x.ged")}, oneLine},
        {{"html", two, tmp.file("site"), "--no-timestamp"}, twoLine},
        {{"merge", one, two, tmp.file("m.ged"), "--conflicts", "keep-original"}, oneLine + twoLine},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.args));
        CliRun r = cli(tmp, c.args);
        EXPECT_EQ(r.code, 0) << r.err;
        // html goes on with its progress on stderr.
        EXPECT_EQ(r.err.substr(0, c.err.size()), c.err);
        // The search starts behind the expected text, so a second report for the same file fails
        // the test even amid the progress lines of html.
        EXPECT_EQ(r.err.find("valid UTF-8", c.err.size()), std::string::npos) << r.err;
    }
    // C3 is Ã in Windows-1252, which UTF-8 writes as C3 83. The '(' follows unchanged.
    EXPECT_EQ(slurp(tmp.file("n.ged")),
              "0 HEAD\n1 CHAR UTF-8\n0 @I1@ INDI\n1 NAME a\xC3\x83(b /Lee/\n0 TRLR\n");
    // The counterpart: a file without stray bytes leaves standard error empty.
    EXPECT_TRUE(cli(tmp, {"stats", kFixture}).err.empty());
}
