// The lineage commands: their panels, the subject, the report heading, the extract's header and
// submitter, the writer's encoding, and what is opened.

#include <QPushButton>

#include "AppController.h"
#include "ExportGuiFixture.h"
#include "FAM.h"
#include "LineageFiles.h"
#include "MergeController.h"
#include "ReportCommands.h"
#include "TextCodec.h"

namespace {

// Peter is the child of John and Mary, so the two lineage directions give different people for the
// same subject. The header names @U1@ as its submitter.
const char* const kFamily =
    "0 HEAD\n1 SOUR Kinloom\n1 SUBM @U1@\n"
    "0 @U1@ SUBM\n1 NAME Ann Submitter\n"
    "0 @I1@ INDI\n1 NAME John /Smith/\n1 SEX M\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Mary /Jones/\n1 SEX F\n1 FAMS @F1@\n"
    "0 @I3@ INDI\n1 NAME Peter /Smith/\n1 SEX M\n1 FAMC @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n1 CHIL @I3@\n"
    "0 TRLR\n";

using Handler = void (*)(RecordDocument&);

// One row drives one command through the whole test. The type is both the file type the panel must
// ask for and the extension added to a bare name; report selects the expected text and whether the
// file must be opened afterwards.
struct LineageCommand {
    const char* name;
    Handler handler;
    const char* type;
    Lineage kind;
    bool report;
};

const LineageCommand kLineageCommands[] = {
    {"descendants extract", &ReportCommands::handleDescendantsGEDCOM, "ged", Lineage::Descendants,
     false},
    {"ancestors extract", &ReportCommands::handleAncestorsGEDCOM, "ged", Lineage::Ancestors, false},
    {"descendants report", &ReportCommands::handleDescendantReport, "txt", Lineage::Descendants,
     true},
    {"ancestors report", &ReportCommands::handleAncestorsReport, "txt", Lineage::Ancestors, true},
};

// Splits at each newline and drops it. A newline at the very end adds no empty last entry, while
// blank lines inside are kept: "a\n\nb\n" gives "a", "", "b". Empty text gives no entries at all,
// so callers check the size before they index.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::string::size_type start = 0, end;
    while ((end = text.find('\n', start)) != std::string::npos) {
        out.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    // Reached with text left over only when the last line has no newline.
    if (start < text.size()) out.push_back(text.substr(start));
    return out;
}

}  // namespace

class ReportCommandsTest : public ExportGuiFixture {};

// Each command asks in a save sheet starting in ~/Documents/; a name typed without extension
// gets the command's; OK writes the lineage file of the current person, Cancel writes nothing;
// only a written report is handed to the desktop.
TEST_F(ReportCommandsTest, LineageCommandsWriteOnOkOnly) {
    // A report starts with the current time, and the expected text is built after the command has
    // written its file. The clock is held for the whole test so that both carry the same time.
    testsupport::ScopedClock clock;
    MyDocument& document = openDocument(kFamily);
    // Peter is not the first person in the file, so a command that ignored the selection would
    // write a different text.
    document.selectIndi(document.ged().indiWithLabel("@I3@"));
    ASSERT_EQ(document.currentIndi()->fieldValue(), "@I3@");

    for (const LineageCommand& command : kLineageCommands) {
        SCOPED_TRACE(command.name);
        // Both lists are emptied on each pass, so the counts and the request at index 0 below
        // belong to this command alone.
        FilePanel::clearRequests();
        opened.clear();
        const std::string typed = dir.file(std::string(command.name) + " out");
        const std::string written = typed + "." + command.type;
        // The answers are used in order, one per call: the first call is cancelled, the second
        // gets the name without extension. "ancestors report out" must therefore end up as
        // "ancestors report out.txt".
        FilePanel::scriptAnswers({FilePanelAnswer::cancel(), FilePanelAnswer::ok(typed)});

        command.handler(document);
        // This has to be checked between the two calls, since the second one creates the file.
        EXPECT_FALSE(std::filesystem::exists(written));
        command.handler(document);

        ASSERT_EQ(FilePanel::requests().size(), 2u);
        const FilePanelRequest& request = FilePanel::requests()[0];
        EXPECT_EQ(request.kind, FilePanelRequest::Save);
        EXPECT_TRUE(request.sheet);
        EXPECT_EQ(request.directory, homeDirectory() + "/Documents/");
        EXPECT_EQ(request.fileName, "");
        EXPECT_EQ(request.requiredFileType, command.type);

        // The expected text comes from the same functions for extract and report that the program
        // offers, so this test covers the choice of subject, direction and format rather than the
        // wording of the files.
        const auto subject = document.ged().indiWithLabel("@I3@");
        const std::string expected = command.report
                                         ? reportFileText(document.ged(), subject, command.kind)
                                         : extractFileText(document.ged(), subject, command.kind);
        EXPECT_EQ(testsupport::slurp(written), expected);
        EXPECT_EQ(opened,
                  command.report ? std::vector<std::string>{written} : std::vector<std::string>{});
        EXPECT_TRUE(Alerts::shown().empty());
    }
    // Neither writing a file nor cancelling may mark the document as edited.
    EXPECT_FALSE(document.isDocumentEdited());
}

TEST_F(ReportCommandsTest, ReportBeginsWithProgramDateAndSubject) {
    testsupport::ScopedClock clock;  // 7 March 2006, noon; the tests run in UTC
    MyDocument& document = openDocument(kFamily);
    document.selectIndi(document.ged().indiWithLabel("@I1@"));
    // The order of the answers must match the order of the two calls below: d.txt goes to the
    // descendants, a.txt to the ancestors.
    FilePanel::scriptAnswers(
        {FilePanelAnswer::ok(dir.file("d.txt")), FilePanelAnswer::ok(dir.file("a.txt"))});
    ReportCommands::handleDescendantReport(document);
    ReportCommands::handleAncestorsReport(document);

    const auto descendants = lines(read("d.txt"));
    ASSERT_GE(descendants.size(), 4u);
    EXPECT_EQ(descendants[0], "Kinloom: 2006-03-07 12:00:00 +0000");
    EXPECT_EQ(descendants[1], "Descendants of John Smith");
    EXPECT_EQ(descendants[2], "");
    EXPECT_NE(descendants[3], "");
    const auto ancestors = lines(read("a.txt"));
    ASSERT_GE(ancestors.size(), 3u);
    EXPECT_EQ(ancestors[1], "Ancestors of John Smith");
}

// The extract carries the header and its submitter only where they exist.
TEST_F(ReportCommandsTest, ExtractHeaderAndSubmitter) {
    // He has no family links, so the extract holds no other individual and his record must follow
    // directly after the header part.
    const std::string person = "0 @I1@ INDI\n1 NAME John /Smith/\n";
    // The expected start runs through the person's record, so a submitter record wrongly written
    // before him breaks the match. In the second case @U1@ exists but the header does not name it,
    // so it is left out; in the third the header line stays although no record answers to it.
    struct Case {
        const char* name;
        std::string gedcom;
        std::string expectedStart;
    } cases[] = {
        {"header with submitter",
         "0 HEAD\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Ann\n" + person + "0 TRLR\n",
         "0 HEAD\n1 SUBM @U1@\n0 @U1@ SUBM\n1 NAME Ann\n" + person},
        {"header without SUBM line",
         "0 HEAD\n1 SOUR X\n0 @U1@ SUBM\n1 NAME Ann\n" + person + "0 TRLR\n",
         "0 HEAD\n1 SOUR X\n" + person},
        {"SUBM naming no record", "0 HEAD\n1 SUBM @U9@\n" + person + "0 TRLR\n",
         "0 HEAD\n1 SUBM @U9@\n" + person},
        {"no header", person + "0 TRLR\n", person},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument& document = openDocument(c.gedcom, std::string(c.name) + ".ged");
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("out.ged"))});
        ReportCommands::handleDescendantsGEDCOM(document);
        const std::string text = read("out.ged");
        // A file shorter than the expected start gives a shorter substring, which fails the
        // comparison instead of throwing.
        EXPECT_EQ(text.substr(0, c.expectedStart.size()), c.expectedStart);
        EXPECT_EQ(lines(text).back(), "0 TRLR");
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
}

// A document that had no individual when opened, into which a file with a family was merged,
// with that family selected: the lineage commands work on its husband, or its wife without one.
TEST_F(ReportCommandsTest, SubjectThroughTheCurrentFamily) {
    struct Case {
        const char* name;
        const char* family;
        const char* expected;
    } cases[] = {
        {"husband", "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n", "Descendants of John Smith"},
        {"wife only", "0 @F1@ FAM\n1 WIFE @I2@\n", "Descendants of Mary Jones"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MyDocument& document = openDocument("0 HEAD\n0 TRLR\n", std::string(c.name) + ".ged");
        ASSERT_EQ(document.currentIndi(), nullptr);
        testsupport::spit(dir.path() / "people.ged", std::string("0 HEAD\n") +
                                                         "0 @I1@ INDI\n1 NAME John /Smith/\n"
                                                         "0 @I2@ INDI\n1 NAME Mary /Jones/\n" +
                                                         c.family + "0 TRLR\n");
        // The merge's open panel takes the first answer, the report's save panel the second.
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("people.ged")),
                                  FilePanelAnswer::ok(dir.file("report.txt"))});
        ReportCommands::handleMergeFile(document);
        // The document has no records that could conflict with the incoming people, so the merge
        // ends within the call. Were it still waiting for an answer, the family looked up below
        // might not be there yet.
        ASSERT_FALSE(MergeController::sharedMerge().isMerging());
        ASSERT_EQ(document.ged().numIndividuals(), 2);

        document.selectFam(document.ged().famWithLabel("@F1@"));
        ASSERT_NE(document.currentFam(), nullptr);
        // With no current individual, the family is the only way left to a subject.
        ASSERT_EQ(document.currentIndi(), nullptr);
        ReportCommands::handleDescendantReport(document);
        const auto report = lines(read("report.txt"));
        ASSERT_GE(report.size(), 2u);
        EXPECT_EQ(report[1], c.expected);
        DocumentController::sharedDocumentController().closeAllDocuments();
    }
}

// No individual and no family: the file is written empty (and a written report still opens).
TEST_F(ReportCommandsTest, WithoutSubjectTheFileIsEmpty) {
    MyDocument& document = openDocument("0 HEAD\n0 TRLR\n");
    // The file starts with contents, so reading back nothing proves that it was overwritten; a
    // missing file could not show that.
    testsupport::spit(dir.path() / "old.ged", "old contents");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("old.ged"))});
    ReportCommands::handleAncestorsGEDCOM(document);
    EXPECT_EQ(read("old.ged"), "");
}

// Files are written in the document's encoding: a UTF-16 file gives UTF-16 extracts.
TEST_F(ReportCommandsTest, WrittenInTheDocumentsEncoding) {
    const FileEncoding utf16{TextEncoding::Utf16LE, true};
    // The two escaped bytes are one non-ASCII letter in UTF-8, so the name survives only if the
    // text is converted properly both ways. The letter after the escape is not a hex digit, so the
    // escape ends where it should.
    const std::string gedcom = "0 HEAD\n0 @I1@ INDI\n1 NAME J\xc3\xb8rgen /Smith/\n0 TRLR\n";
    MyDocument& document = openDocument(encodeText(gedcom, utf16));
    // Checked first, because the test means nothing unless the document was recognized as UTF-16
    // on opening.
    ASSERT_EQ(document.ged().encoding(), utf16);
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("out.ged"))});
    ReportCommands::handleDescendantsGEDCOM(document);
    FileEncoding found;
    const std::string text = decodeText(read("out.ged"), &found);
    EXPECT_EQ(found, utf16);
    EXPECT_NE(text.find("J\xc3\xb8rgen"), std::string::npos);
}

// A file that cannot be written is reported once, naming the file, and the report is not opened.
TEST_F(ReportCommandsTest, FailedWriteIsReportedAndNotOpened) {
    MyDocument& document = openDocument(kFamily);
    // A regular file stands where the path needs a folder, so plain/report.txt cannot be created.
    testsupport::spit(dir.path() / "plain", "a file, not a folder");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file("plain/report.txt"))});
    ReportCommands::handleDescendantReport(document);
    EXPECT_TRUE(opened.empty());
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(Alerts::shown()[0].title, "The file could not be written.");
    EXPECT_NE(Alerts::shown()[0].message.find("report.txt"), std::string::npos);
    // The failed write must leave the file in its way untouched.
    EXPECT_EQ(read("plain"), "a file, not a folder");
}

// The application's menu commands reach these commands through the front document.
TEST_F(ReportCommandsTest, MenuCommandsReachTheFrontDocument) {
    MyDocument& document = openDocument(kFamily);
    ASSERT_EQ(MyDocument::current(), &document);
    // These methods take no document, so they have to find it themselves, which is why the opened
    // one is first checked to be current. Each has its own file name, so no command can pass on a
    // file that another one wrote.
    const std::pair<void (AppController::*)(), const char*> commands[] = {
        {&AppController::handleDescendantReport, "d.txt"},
        {&AppController::handleAncestorsReport, "a.txt"},
        {&AppController::handleDescendantsGEDCOM, "d.ged"},
        {&AppController::handleAncestorsGEDCOM, "a.ged"},
    };
    for (const auto& [command, name] : commands) {
        FilePanel::scriptAnswers({FilePanelAnswer::ok(dir.file(name))});
        (AppController::shared().*command)();
        EXPECT_TRUE(std::filesystem::exists(dir.file(name))) << name;
    }
}
