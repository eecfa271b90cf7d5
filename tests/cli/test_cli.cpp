/*
 * Runs the command-line program as a child process and judges it by its exit status, its output
 * streams and the files it leaves. The CliTest fixture gives a test its own scratch folder for
 * results and captured standard error; runCli waits for the program to end, so a later run can
 * read what an earlier one wrote. Reports are compared with fixed text or with the text the linked
 * model makes itself. For the sample folder, placedLines turns GEDCOM bytes into counts of lines,
 * so that input and normalized output can be compared whatever the order of their records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <tuple>

#include "CliRunner.h"
#include "DocumentOpen.h"
#include "GCFile.h"
#include "INDI.h"
#include "TextCodec.h"

namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::runCli;

namespace {

std::string slurp(const fs::path& path) {
    return testsupport::slurp(path);
}

class CliTest : public ::testing::Test {
protected:
    // The process id and the test name together make the folder name, so tests running in parallel
    // processes do not write into each other's files.
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kinloom-cli-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }

    // Standard error goes through one fixed file name in dir, so two runs of the same test must
    // not overlap.
    CliRun run(const std::vector<std::string>& args) { return runCli(dir, args); }
    std::string out(const std::string& name) { return (dir / name).string(); }

    fs::path dir;
};

const std::string kData = KINLOOM_TEST_DATA;

TEST_F(CliTest, Stats) {
    CliRun r = run({"stats", kData + "/descendants_layout.ged"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_EQ(r.out, "individuals: 5\nfamilies: 3\nsources: 0\nother records: 3\n");
}

TEST_F(CliTest, EveryFailureIsOneLineAndNonZero) {
    const std::string file = kData + "/descendants_layout.ged";
    const std::vector<std::vector<std::string>> failing = {
        {"frobnicate"},
        {"stats", kData + "/no-such-file.ged"},
        {"stats", kData},  // a folder cannot be read as a file
        {"normalize", kData + "/no-such-file.ged", out("n.ged")},
        {"normalize", file, out("missing-folder/n.ged")},
        {"report", "descendants", file, "@NOBODY@", out("r.txt")},
        {"report", "sideways", file, "@J@", out("r.txt")},
        {"report", "ancestors", file, "@J@", out("missing-folder/r.txt")},
        {"extract", "descendants", kData + "/no-such-file.ged", "@J@", out("e.ged")},
        {"extract", "ancestors", file, "@NOBODY@", out("e.ged")},
        {"extract", "ancestors", file, "@J@"},
    };
    // errLines counts line feeds, so a message passes when it ends in a line feed and has no
    // other. Standard output must stay empty, so that a script reading the pipe never takes an
    // error for a result.
    for (const auto& args : failing) {
        CliRun r = run(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_NE(r.code, 0) << joined;
        EXPECT_FALSE(r.err.empty()) << joined;
        EXPECT_EQ(r.errLines(), 1) << joined << r.err;
        EXPECT_TRUE(r.out.empty()) << joined;
    }
    // The failing cases share these two output names and nothing here deletes them, so one check
    // after the loop covers them all.
    EXPECT_FALSE(fs::exists(dir / "r.txt"));
    EXPECT_FALSE(fs::exists(dir / "e.ged"));
}

TEST_F(CliTest, FailedWriteLeavesTheOldFile) {
    // A read-only folder: the report cannot replace the file, which keeps its contents.
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into read-only folders";
    fs::create_directories(dir / "ro");
    std::ofstream(dir / "ro" / "r.txt") << "old";
    // Without the write bit no file can be created, renamed or removed in the folder, but r.txt
    // itself stays writable. A program that truncated r.txt in place would therefore succeed here
    // and fail the test.
    fs::permissions(dir / "ro", fs::perms::owner_read | fs::perms::owner_exec);
    CliRun r = run({"report", "descendants", kData + "/descendants_layout.ged", "@J@",
                    (dir / "ro" / "r.txt").string()});
    // TearDown has to delete r.txt, which needs write permission on its folder, so the permissions
    // come back before anything is checked.
    fs::permissions(dir / "ro", fs::perms::owner_all);
    EXPECT_NE(r.code, 0);
    EXPECT_EQ(slurp(dir / "ro" / "r.txt"), "old");
}

TEST_F(CliTest, ReportsAndExtracts) {
    const std::string file = kData + "/descendants_layout.ged";
    ASSERT_EQ(run({"report", "descendants", file, "@J@", out("d.txt")}).code, 0);
    std::string text = slurp(out("d.txt"));
    ASSERT_TRUE(text.starts_with("Kinloom: "));
    // The body is the model's own report, whose layout the model tests check line by line.
    auto store = openAsDocument(file);
    ASSERT_TRUE(store);
    // The program's own first line is cut off before comparing. If there were no line feed, npos +
    // 1 wraps to 0 and the whole text is compared, which fails as it should.
    EXPECT_EQ(text.substr(text.find('\n') + 1),
              "Descendants of John Smith\n\n" +
                  store->indiWithLabel("@J@")->descendantReportText(*store, 0));

    ASSERT_EQ(
        run({"report", "ancestors", kData + "/ancestors_layout.ged", "@MARY@", out("a.txt")}).code,
        0);
    text = slurp(out("a.txt"));
    EXPECT_EQ(
        text.substr(text.find('\n') + 1),
        "Ancestors of Mary Jones\n\n"
        "    |-Henry Jones (-1870)\n    |\n-Mary Jones (1825-1900)\n    |\n    |-Ellen Ward (-)\n");

    ASSERT_EQ(run({"extract", "ancestors", file, "@P@", out("a.ged")}).code, 0);
    text = slurp(out("a.ged"));
    EXPECT_TRUE(text.starts_with("0 HEAD\n")) << text;
    // The submitter is not a relative of @P@, yet its record has to come along into the extract.
    EXPECT_NE(text.find("0 @U1@ SUBM\n"), std::string::npos);
    EXPECT_NE(text.find("0 @F1@ FAM\n"), std::string::npos);
    EXPECT_TRUE(text.ends_with("1 SEX F\n0 TRLR\n")) << text;
    // The extract opens as a file of its own with the lineage in it.
    CliRun stats = run({"stats", out("a.ged")});
    EXPECT_EQ(stats.out, "individuals: 3\nfamilies: 1\nsources: 0\nother records: 3\n");
}

// The multiset of (level, tag, value) lines that reading keeps, as the reader places them.
using Line = std::tuple<int, std::string, std::string>;

// Counts lines by level, tag and value. A record line is stored with its label as the value: "0
// @F1@ FAM" becomes (0, FAM, @F1@), and "0 HEAD", which has no label, becomes (0, HEAD, HEAD).
// Equal lines add up, so losing one of two duplicates still shows.
std::map<Line, int> placedLines(const std::string& bytes, bool skipSubmitterDate) {
    std::string text = decodeText(bytes, nullptr);
    std::map<Line, int> lines;
    int depth = -1;  // level of the last placed line; -1 before the first record
    std::string submitter, recordLabel, level1Tag;
    size_t at = 0;
    while (at < text.size()) {
        // Either character ends a line. A CR LF pair yields an extra empty line, which the blank
        // test below drops.
        size_t end = text.find_first_of("\r\n", at);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(at, end - at);
        at = end + 1;
        size_t p = raw.find_first_not_of(" \t");
        if (p == std::string::npos) continue;
        raw = raw.substr(p);
        size_t s1 = raw.find(' ');
        if (s1 == std::string::npos) continue;  // a single token
        std::string first = raw.substr(0, s1);
        size_t t = raw.find_first_not_of(' ', s1);
        if (t == std::string::npos) continue;
        size_t s2 = raw.find(' ', t);
        std::string second = raw.substr(t, s2 == std::string::npos ? std::string::npos : s2 - t);
        std::string rest;
        if (s2 != std::string::npos) {
            size_t v = raw.find_first_not_of(' ', s2);
            if (v != std::string::npos) rest = raw.substr(v);
        }
        int level = std::atoi(first.c_str());
        if (level == 0) {
            depth = 0;
            recordLabel = second;
            std::string tag = rest.empty() ? second : rest;
            // The trailer is not counted, so an input without one can still match an output that
            // has it.
            if (tag == "TRLR") continue;
            lines[{0, tag, second}]++;
            continue;
        }
        if (depth < 0) continue;
        int placed = level <= 1 ? 1 : level;
        // A line may go at most one level below the last placed one. After a level 1 line, a level
        // 3 line is dropped and depth stays 1, so a level 2 line that follows is still accepted.
        if (placed > depth + 1) continue;  // too deep: dropped by the reader
        depth = placed;
        if (placed == 1) level1Tag = second;
        // The submitter is known once HEAD has been read, so the date test below works for records
        // that come after it. With no SUBM in HEAD the name stays empty and matches no record,
        // since a label here has at least one character.
        if (recordLabel == "HEAD" && placed == 1 && second == "SUBM") submitter = rest;
        // The change date of the submitter record is left out on both sides, so it may differ
        // between input and output. Depth was already set to 2, so a level 3 line below the date
        // is still placed and counted.
        if (skipSubmitterDate && placed == 2 && second == "DATE" && level1Tag == "CHAN" &&
            recordLabel == submitter)
            continue;
        lines[{placed, second, rest}]++;
    }
    return lines;
}

TEST_F(CliTest, SamplesNormalizeStablyAndKeepEveryLine) {
    const fs::path samples = KINLOOM_SAMPLES;
    if (!fs::is_directory(samples)) GTEST_SKIP() << "no sample folder at " << samples;
    int seen = 0;
    for (const auto& entry : fs::directory_iterator(samples)) {
        std::string ext = entry.path().extension().string();
        if (ext != ".ged" && ext != ".GED") continue;
        ++seen;
        const std::string name = entry.path().filename().string();
        CliRun first = run({"normalize", entry.path().string(), out("once.ged")});
        ASSERT_EQ(first.code, 0) << name << ": " << first.err;
        CliRun second = run({"normalize", out("once.ged"), out("twice.ged")});
        ASSERT_EQ(second.code, 0) << name << ": " << second.err;
        const std::string once = slurp(out("once.ged"));
        // Normalizing a normalized file must change no byte.
        EXPECT_EQ(once, slurp(out("twice.ged"))) << name << " is not stable";

        std::map<Line, int> input = placedLines(slurp(entry.path()), true);
        std::map<Line, int> output = placedLines(once, true);
        int missing = 0;
        for (const auto& [line, n] : input) {
            auto it = output.find(line);
            int have = it == output.end() ? 0 : it->second;
            // A line found 3 times in the input and once in the output is reported as 2 lost.
            // Extra copies in the output pass here and are caught by the totals below.
            if (have < n) {
                ++missing;
                ADD_FAILURE() << name << " lost " << n - have << " of: " << std::get<0>(line) << " "
                              << std::get<1>(line) << " " << std::get<2>(line);
            }
            // Six different lost lines are enough to show the problem; a badly broken file would
            // flood the log.
            if (missing > 5) break;
        }
        int in = 0, outCount = 0;
        for (const auto& kv : input) in += kv.second;
        for (const auto& kv : output) outCount += kv.second;
        // With no line lost, unequal totals mean that the output gained lines: counts of {A: 1}
        // and {A: 1, B: 1} pass the loop above but give 1 against 2.
        EXPECT_EQ(in, outCount) << name;
    }
    if (seen == 0) GTEST_SKIP() << "no .ged files in " << samples;
}

}  // namespace
