// kinloom-cli and GEDZIP: reading a .gdz in any command, writing one with convert and normalize,
// and refusing archives that are unsafe or not GEDZIP.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CliRunner.h"
#include "GedzipSupport.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::runCli;
using testsupport::slurp;
using testsupport::spit;
using testsupport::zipBytes;
using testsupport::zipEntries;

namespace {

// Ann points to a multimedia record whose FILE is a path inside the archive. Tests that pack this
// text add an entry of that name when they need the image.
const std::string kSeven =
    "0 HEAD\n1 GEDC\n2 VERS 7.0\n"
    "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 OBJE @O1@\n"
    "0 @I2@ INDI\n1 NAME Bo /Lee/\n"
    "0 @O1@ OBJE\n1 FILE media/ann.png\n2 FORM image/png\n"
    "0 TRLR\n";

// Gives each test a folder of its own. The process id keeps concurrent runs apart and the test
// name keeps tests within one run apart. A failed ASSERT only leaves the test body, so TearDown
// still removes the folder.
class CliGedzip : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kinloom-gedzip-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    CliRun run(const std::vector<std::string>& args) { return runCli(dir, args); }
    std::string at(const std::string& name) { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(CliGedzip, ConvertWritesAGedzipWithTheMediaBesideThePlainFile) {
    fs::create_directories(dir / "media");
    // The FILE value in x.ged is relative, so the image must lie at that path beside x.ged.
    spit(dir / "media" / "ann.png", testsupport::tinyPng());
    spit(dir / "x.ged",
         "0 HEAD\n1 GEDC\n2 VERS 5.5.1\n2 FORM LINEAGE-LINKED\n1 CHAR UTF-8\n"
         "0 @I1@ INDI\n1 NAME Ann /Lee/\n1 OBJE\n2 FILE media/ann.png\n3 FORM png\n0 TRLR\n");
    // The archive goes to another folder than its source, so the image is found only if its path
    // is resolved from the input's folder and not from the output's.
    fs::create_directories(dir / "out");
    const CliRun r = run({"convert", at("x.ged"), at("out/x.gdz"), "--to", "7.0"});
    ASSERT_EQ(r.code, 0) << r.err;
    const auto entries = zipEntries(slurp(dir / "out" / "x.gdz"));
    // Stops the test on a wrong count, since the lines below index both entries.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, "gedcom.ged");
    EXPECT_NE(entries[0].second.find("2 VERS 7.0"), std::string::npos);
    // In the 5.5.1 input FILE stood at level 2, inside the person. Level 1 here shows that the
    // image now has a record of its own.
    EXPECT_NE(entries[0].second.find("1 FILE media/ann.png"), std::string::npos);
    EXPECT_EQ(entries[1], std::make_pair(std::string("media/ann.png"), testsupport::tinyPng()));

    // The archive reads back in other commands, and converts back to plain 5.5.1 text.
    const CliRun stats = run({"stats", at("out/x.gdz")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    // The line end in the pattern keeps a count such as 10 from matching.
    EXPECT_NE(stats.out.find("individuals: 1\n"), std::string::npos);
    ASSERT_EQ(run({"convert", at("out/x.gdz"), at("back.ged"), "--to", "5.5.1"}).code, 0);
    EXPECT_TRUE(slurp(dir / "back.ged").starts_with("0 HEAD\n"));
}

TEST_F(CliGedzip, EveryReadingCommandTakesAGedzipAndNormalizeKeepsItsMedia) {
    const std::string image = testsupport::tinyPng();
    // Packed by the test helper and not by convert, so reading is tested apart from the CLI's own
    // writing.
    spit(dir / "y.gdz", zipBytes({{"gedcom.ged", kSeven}, {"media/ann.png", image}}));
    const CliRun stats = run({"stats", at("y.gdz")});
    ASSERT_EQ(stats.code, 0) << stats.err;
    EXPECT_NE(stats.out.find("individuals: 2\n"), std::string::npos) << stats.out;
    const CliRun find = run({"find", at("y.gdz"), "Bo"});
    EXPECT_EQ(find.code, 0) << find.err;
    EXPECT_NE(find.out.find("Lee"), std::string::npos) << find.out;

    // The extension of the output decides the form: n.gdz becomes an archive that carries the
    // image along, while n.ged below, from the same input, becomes plain text.
    ASSERT_EQ(run({"normalize", at("y.gdz"), at("n.gdz")}).code, 0);
    const auto entries = zipEntries(slurp(dir / "n.gdz"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[1], std::make_pair(std::string("media/ann.png"), image));
    ASSERT_EQ(run({"normalize", at("y.gdz"), at("n.ged")}).code, 0);
    EXPECT_TRUE(slurp(dir / "n.ged").starts_with("0 HEAD\n"));
}

TEST_F(CliGedzip, UnsafeOrForeignArchivesFailWithTheReason) {
    struct Case {
        std::string bytes;
        const char* reason;
    };
    // Each row has one fault: an entry whose path climbs out of the archive, beside a proper
    // gedcom.ged; a GEDCOM text under another name; and plain text that is no zip at all.
    const Case cases[] = {
        {zipBytes({{"gedcom.ged", kSeven}, {"../evil.png", "x"}}), "would lead out of the archive"},
        {zipBytes({{"family.ged", kSeven}}), "gedcom.ged"},
        {kSeven, "not a zip archive"},
    };
    for (const Case& c : cases) {
        spit(dir / "bad.gdz", c.bytes);
        for (const char* command : {"stats", "verify"}) {
            SCOPED_TRACE(std::string(command) + " " + c.reason);
            const CliRun r = run({command, at("bad.gdz")});
            EXPECT_NE(r.code, 0);
            EXPECT_NE(r.err.find(c.reason), std::string::npos) << r.err;
        }
        const CliRun r = run({"convert", at("bad.gdz"), at("out.gdz"), "--to", "7.0"});
        EXPECT_NE(r.code, 0);
        // The same output name serves all rows, so an archive written for any of them would show.
        EXPECT_FALSE(fs::exists(dir / "out.gdz"));
    }
    // "../evil.png" taken from the test's folder would land in its parent, so that is where the
    // check looks.
    EXPECT_FALSE(fs::exists(dir.parent_path() / "evil.png"));
}

}  // namespace
