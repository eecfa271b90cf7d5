// kinloom-cli convert: its options, its refusals, and what it writes.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "CliRunner.h"
#include "TestSupport.h"

namespace fs = std::filesystem;
using clitest::CliRun;
using clitest::runCli;
using testsupport::slurp;
using testsupport::spit;

namespace {

const fs::path kData = KINLOOM_TEST_DATA;

// Gives a test its own folder, named by process id and test name, which also holds the captured
// standard error during a run. It is removed even when an assertion ends the test early.
class CliConvert : public ::testing::Test {
protected:
    void SetUp() override {
        dir = fs::temp_directory_path() /
              ("kinloom-convert-" + std::to_string(::getpid()) + "-" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(dir);
    }
    void TearDown() override { fs::remove_all(dir); }
    CliRun run(const std::vector<std::string>& args) { return runCli(dir, args); }
    std::string out(const std::string& name) { return (dir / name).string(); }
    fs::path dir;
};

TEST_F(CliConvert, UsageErrorsExitTwoAndWriteNothing) {
    const std::string in = (kData / "gedcom551" / "notes-1.ged").string();
    // A repeated --to is refused even though both versions are valid, rather than letting one of
    // them win.
    const std::vector<std::vector<std::string>> cases = {
        {"convert", in, out("o.ged")},                 // no --to
        {"convert", in, out("o.ged"), "--to"},         // --to without a version
        {"convert", in, out("o.ged"), "--to", "6.0"},  // a version it does not write
        {"convert", in, out("o.ged"), "--to", "7"},    // only the full name
        {"convert", in, "--to", "7.0"},                // no OUT
        {"convert", in, out("o.ged"), out("p.ged"), "--to", "7.0"},
        {"convert", in, out("o.ged"), "--to", "7.0", "--to", "5.5.1"},
    };
    for (const auto& args : cases) {
        const CliRun r = run(args);
        std::string joined;
        for (const auto& a : args) joined += a + " ";
        EXPECT_EQ(r.code, 2) << joined << r.err;
        EXPECT_NE(r.err.find("usage: kinloom-cli convert"), std::string::npos) << joined << r.err;
        // No case may create o.ged, so a file left by one would also fail those after it.
        EXPECT_FALSE(fs::exists(out("o.ged"))) << joined;
    }
}

TEST_F(CliConvert, OutputOverInputIsRefusedAndTheInputKept) {
    const std::string in = out("in.ged");
    fs::copy_file(kData / "gedcom551" / "notes-1.ged", in);
    const std::string before = slurp(in);
    fs::create_symlink(in, out("link.ged"));
    // The same file under three names: its own path, a symbolic link, and a path with a "." step
    // in it. Comparing the path strings would catch just the first.
    for (const std::string& target : {in, out("link.ged"), (dir / "." / "in.ged").string()}) {
        const CliRun r = run({"convert", in, target, "--to", "7.0"});
        // The command line is well formed, so this is a failure with status 1 and not a usage
        // error.
        EXPECT_EQ(r.code, 1) << target;
        EXPECT_EQ(r.errLines(), 1) << r.err;
        EXPECT_NE(r.err.find("is the input file"), std::string::npos) << r.err;
        // Checked after each attempt, because a write through the link would damage the input as
        // well.
        EXPECT_EQ(slurp(in), before);
    }
}

TEST_F(CliConvert, MissingInputOrOutputFolderIsOneLine) {
    for (const auto& args : std::vector<std::vector<std::string>>{
             {"convert", out("none.ged"), out("o.ged"), "--to", "7.0"},
             {"convert", (kData / "gedcom551" / "notes-1.ged").string(), out("no-folder/o.ged"),
              "--to", "7.0"}}) {
        const CliRun r = run(args);
        EXPECT_EQ(r.code, 1);
        EXPECT_EQ(r.errLines(), 1) << r.err;
    }
}

// The two files differ in byte order, and with no mark at the start the program has to find it
// from the bytes themselves.
TEST_F(CliConvert, Utf16WithoutMarkBecomesUtf8SevenAndBack) {
    for (const char* name : {"char_utf16le-1.ged", "char_utf16be-1.ged"}) {
        const CliRun r =
            run({"convert", (kData / "gedcom551" / name).string(), out("7.ged"), "--to", "7.0"});
        ASSERT_EQ(r.code, 0) << r.err;
        const std::string seven = slurp(out("7.ged"));
        EXPECT_NE(seven.find("1 NOTE UTF-16"), std::string::npos) << name << seven;
        // The last character lies above U+FFFF: in UTF-16 it is the pair D808 DF45, in UTF-8 four
        // bytes. Reading the two halves as separate characters would break it.
        EXPECT_NE(seven.find("\u00B6 \u263A \U00012345"), std::string::npos) << name;
        EXPECT_NE(seven.find("2 VERS 7.0\n"), std::string::npos) << name;
        // Version 7.0 is always UTF-8 and has no CHAR line, so the tag must be gone from the whole
        // file.
        EXPECT_EQ(seven.find("CHAR"), std::string::npos) << name;
        EXPECT_EQ(seven.find("2 FORM LINEAGE-LINKED"), std::string::npos) << name;
        const CliRun back = run({"convert", out("7.ged"), out("5.ged"), "--to", "5.5.1"});
        ASSERT_EQ(back.code, 0) << back.err;
        const std::string old = slurp(out("5.ged"));
        EXPECT_NE(old.find("2 VERS 5.5.1\n"), std::string::npos) << old;
        // The way back has to add the line again, naming the encoding now written and not the
        // UTF-16 of the first input.
        EXPECT_NE(old.find("1 CHAR UTF-8\n"), std::string::npos) << old;
        EXPECT_NE(old.find("\u00B6 \u263A \U00012345"), std::string::npos) << name;
    }
}

TEST_F(CliConvert, AFileAlreadyInThatVersionIsWrittenAsNormalizeWritesIt) {
    const std::vector<std::pair<fs::path, std::string>> cases = {
        {kData / "gedcom7" / "notes-1.ged", "7.0"},
        {kData / "gedcom551" / "notes-1.ged", "5.5.1"},
        {kData / "gedcom551" / "char_utf16be-1.ged", "5.5.1"},
        {kData / "ansel-names.ged", "5.5.1"},
    };
    for (const auto& [file, version] : cases) {
        // Both outputs are overwritten for each file, and the assertions stop the test before a
        // failed run could be compared with results of the file before it.
        ASSERT_EQ(run({"normalize", file.string(), out("n.ged")}).code, 0) << file;
        const CliRun r = run({"convert", file.string(), out("c.ged"), "--to", version});
        ASSERT_EQ(r.code, 0) << file << r.err;
        // Equal byte for byte: when the version stays the same, convert must add no change of its
        // own.
        EXPECT_EQ(slurp(out("c.ged")), slurp(out("n.ged"))) << file;
    }
}

TEST_F(CliConvert, StrayBytesAreReportedAsByTheOtherCommands) {
    // In UTF-8 the byte E9 opens a sequence of three, but a space follows, so it is invalid. It is
    // read as the Latin-1 letter é and written as C3 A9. The stray byte is a warning, so the
    // status stays 0.
    spit(out("in.ged"),
         "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Ren\xE9 /X/\n");
    const CliRun r = run({"convert", out("in.ged"), out("o.ged"), "--to", "7.0"});
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("1 byte is not valid UTF-8"), std::string::npos) << r.err;
    EXPECT_NE(slurp(out("o.ged")).find("1 NAME René /X/\n"), std::string::npos);
}

TEST_F(CliConvert, NotesBecomeSharedNotesAndComeBack) {
    const std::string in = (kData / "gedcom551" / "notes-1.ged").string();
    // The option is also accepted joined to its value by an equals sign.
    ASSERT_EQ(run({"convert", in, out("7.ged"), "--to=7.0"}).code, 0);
    const std::string seven = slurp(out("7.ged"));
    EXPECT_NE(seven.find("0 @3@ SNOTE A single-use note record\n"), std::string::npos) << seven;
    // The pointers to a note record have to change tag along with the record, or they would no
    // longer fit it.
    EXPECT_NE(seven.find("1 SNOTE @4@\n"), std::string::npos) << seven;
    ASSERT_EQ(run({"convert", out("7.ged"), out("5.ged"), "--to", "5.5.1"}).code, 0);
    const std::string old = slurp(out("5.ged"));
    // The label @3@ survives both conversions, so pointers to the note still resolve.
    EXPECT_NE(old.find("0 @3@ NOTE A single-use note record\n"), std::string::npos) << old;
    // Searching the whole text covers the pointers as well as the records.
    EXPECT_EQ(old.find("SNOTE"), std::string::npos) << old;
}

}  // namespace
