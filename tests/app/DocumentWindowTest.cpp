// Opening, the window's set-up and counters, saving and reopening, the edited mark.

#include <QApplication>
#include <filesystem>

#include "AppFixture.h"
#include "GCFile.h"
#include "sourceTableDataSource.h"

namespace {

// Follows a document through its life: opened from text written to a temporary folder, edited
// through the window's own handlers, then saved, reopened or reverted. Each stage is checked on
// several sides that must agree, namely the counters and selection on screen, the store in memory,
// the edited mark and the bytes on disk. Failures are provoked with real paths that cannot be read
// or replaced, and scripted alerts and file panels answer for the user.
class DocumentWindowTest : public AppFixture {};

TEST_F(DocumentWindowTest, CountersUseTheSingularForExactlyOne) {
    struct Case {
        const char* records;
        const char* people;
        const char* families;
    } cases[] = {
        {"", "0 people", "0 families"},
        {"0 @I1@ INDI\n0 @F1@ FAM\n", "1 person", "1 family"},
        {"0 @I1@ INDI\n0 @I2@ INDI\n0 @F1@ FAM\n0 @F2@ FAM\n", "2 people", "2 families"},
    };
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.people);
        // The documents of earlier cases are still open, so each case gets a file name of its own,
        // from count0.ged on.
        MyDocument* doc = openText(std::string("0 HEAD\n") + c.records + "0 TRLR\n",
                                   "count" + std::to_string(n++) + ".ged");
        ASSERT_NE(doc, nullptr);
        EXPECT_EQ(counter(doc->indiMessageText), c.people);
        EXPECT_EQ(counter(doc->famMessageText), c.families);
        // Filling the lists and counters on opening must not count as an edit.
        EXPECT_FALSE(doc->isDocumentEdited());
    }
}

TEST_F(DocumentWindowTest, OpeningSelectsTheFirstPersonAndPutsTheFileInOrder) {
    // Children out of birth order, as a file may have them.
    MyDocument* doc = openText(
        "0 HEAD\n"
        "0 @I1@ INDI\n1 NAME Young /Lee/\n1 BIRT\n2 DATE 1900\n"
        "0 @I2@ INDI\n1 NAME Old /Lee/\n1 BIRT\n2 DATE 1880\n"
        "0 @F1@ FAM\n1 CHIL @I1@\n1 CHIL @I2@\n0 TRLR\n");
    ASSERT_NE(doc, nullptr);
    // The first person in file order is selected, not the eldest.
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
    EXPECT_EQ(doc->indiTable->selectedRow(), 0);
    // The file does have a family, but opening selects none.
    EXPECT_EQ(doc->currentFam(), nullptr);
    // Opening sorts the children by birth, so @I2@ of 1880 moves ahead of @I1@ of 1900.
    EXPECT_EQ(doc->ged().famAtIndex(0)->valuesOfSubfieldsWithType("CHIL"),
              (std::vector<std::string>{"@I2@", "@I1@"}));
    // The panels were given the first person, the family panel no family.
    EXPECT_NE(std::find(log.begin(), log.end(), "indi.updateWithIndi @I1@"), log.end());
    // Whatever the family panel was told while the file opened, it must have been no family,
    // however often it was told.
    for (const std::string& line : log)
        if (line.starts_with("fam.")) EXPECT_EQ(line, "fam.updateWithFam none");
    // Qt replaces the [*] in a window title with the edited mark, so it has to be in the title for
    // the mark to show.
    EXPECT_EQ(doc->window()->windowTitle().toStdString(), "family.ged[*]");
}

TEST_F(DocumentWindowTest, AStoreWithoutIndividualsHasNoCurrentIndividual) {
    MyDocument* doc = openText("0 HEAD\n0 @F1@ FAM\n0 TRLR\n");
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(doc->currentIndi(), nullptr);
    EXPECT_EQ(doc->indiTable->selectedRow(), -1);
    // With no current individual the command has nothing to delete, and it must not mark the
    // document as edited either.
    doc->handleDeleteIndi();
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(DocumentWindowTest, ANewDocumentShowsTheTemplate) {
    auto* doc =
        dynamic_cast<MyDocument*>(DocumentController::sharedDocumentController().newDocument());
    ASSERT_NE(doc, nullptr);
    EXPECT_EQ(counter(doc->indiMessageText), "1 person");
    // The template person has both names filled in, and the question mark is the image for a sex
    // that is not recorded; the other three cells are empty.
    EXPECT_EQ(rowText(*doc->indiTable, 0), "given name|surname||?||");
    EXPECT_TRUE(doc->displayName().starts_with("Untitled"));
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(DocumentWindowTest, AFileThatCannotBeReadIsReportedAndOpensNoWindow) {
    Alerts::pressButton("OK");
    // Counted before the failed openings, so that a window left behind by either of them shows up
    // at the end.
    const auto windowsBefore = QApplication::topLevelWidgets().size();
    struct Case {
        std::string path;
        const char* name;
    } cases[] = {{path("missing.ged"), "missing.ged"}, {dir.path().toStdString(), nullptr}};
    // One path does not exist and the other is a folder; the folder's name is not checked because
    // the temporary folder's name varies.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        Alerts::clearShown();
        EXPECT_EQ(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(c.path),
            nullptr);
        ASSERT_EQ(Alerts::shown().size(), 1u);
        const AlertRequest& alert = Alerts::shown()[0];
        EXPECT_TRUE(alert.title.ends_with("could not be opened.")) << alert.title;
        if (c.name) EXPECT_NE(alert.title.find(c.name), std::string::npos) << alert.title;
        EXPECT_FALSE(alert.message.empty());
        // The reason comes from the reader, not a guess.
        GCFile probe(c.path);
        // Reading the same path again must give the same reason. If that reader reported no error,
        // the "?" would make the comparison fail.
        EXPECT_EQ(alert.message, probe.readError().value_or("?"));
    }
    EXPECT_TRUE(DocumentController::sharedDocumentController().documents().empty());
    EXPECT_EQ(QApplication::topLevelWidgets().size(), windowsBefore);
}

TEST_F(DocumentWindowTest, SaveWritesTheEditsClearsTheMarksAndReopensTheSame) {
    // The new person's label is built from the clock's seconds, so the test holds the clock to be
    // able to work out the same label below.
    testsupport::ScopedClock clock;
    MyDocument* doc = openText(kFamilyText);
    ASSERT_NE(doc, nullptr);
    doc->handleAddIndi();
    EXPECT_TRUE(doc->isDocumentEdited());

    const std::string copy = path("copy.ged");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(copy)});
    ASSERT_TRUE(doc->saveDocumentAs());
    // The document and its store keep separate marks, and a save has to clear both.
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_FALSE(doc->ged().needSave());
    EXPECT_EQ(doc->fileName(), copy);
    EXPECT_EQ(FilePanel::requests().back().requiredFileType, "ged");

    const std::string label = "@INDI_" + std::to_string(clock.clock().secondsSince1970()) + "@";
    // A separate store reads the copy from disk, so the check does not lean on what the open
    // document holds in memory.
    GCFile reread(copy);
    ASSERT_TRUE(reread.readOk());
    // The new person is added at the end, so with six individuals their index is 5.
    ASSERT_EQ(reread.numIndividuals(), 6);
    EXPECT_EQ(
        reread.indiAtIndex(5)->dataForFile(),
        "0 " + label + " INDI\n1 NAME given name /surname/\n2 SURN surname\n2 GIVN given name\n");

    // The original is untouched; the copy opens with the new person in it.
    EXPECT_EQ(testsupport::slurp(path("family.ged")), kFamilyText);
    // Closed first, so that opening the copy has to read the file instead of finding a document
    // that is already open.
    DocumentController::sharedDocumentController().closeAllDocuments();
    auto* again = dynamic_cast<MyDocument*>(
        DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(copy));
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(counter(again->indiMessageText), "6 people");
    EXPECT_FALSE(again->isDocumentEdited());
}

TEST_F(DocumentWindowTest, AFailedSaveIsReportedKeepsTheMarkAndTheOldFile) {
    MyDocument* doc = openText(kFamilyText);
    ASSERT_NE(doc, nullptr);
    // Gives the document an unsaved change, so there is a mark that a failed save could wrongly
    // clear.
    doc->handleAddFam();
    Alerts::pressButton("OK");
    // A folder that holds something cannot be replaced by a file, not even by root.
    const std::string blocked = path("blocked.ged");
    std::filesystem::create_directory(blocked);
    std::filesystem::create_directory(blocked + "/inside");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(blocked)});
    EXPECT_FALSE(doc->saveDocumentAs());
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_TRUE(Alerts::shown()[0].title.ends_with("could not be saved."))
        << Alerts::shown()[0].title;
    // The edit is still unsaved, so the mark has to stay or the user could close the window and
    // lose it.
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(testsupport::slurp(path("family.ged")), kFamilyText);
    // The folder in the way keeps its contents: a failed save must not clear its target first.
    EXPECT_TRUE(std::filesystem::is_directory(blocked + "/inside"));
}

TEST_F(DocumentWindowTest, RevertReadsTheFileAgainIntoANewWindow) {
    MyDocument* doc = openText(kFamilyText);
    ASSERT_NE(doc, nullptr);
    // Removes Ann, the person selected on opening, so the revert has to bring back both her record
    // and the selection.
    doc->handleDeleteIndi();
    ASSERT_EQ(counter(doc->indiMessageText), "4 people");
    // Reverting asks for confirmation first, and this presses the button that agrees.
    Alerts::pressButton("Revert");
    ASSERT_TRUE(doc->revertDocumentToSaved());
    // The same document object stays valid after the revert; its widgets are read through it
    // again, since the old window's may be gone.
    EXPECT_EQ(counter(doc->indiMessageText), "5 people");
    EXPECT_EQ(doc->indiTable->numberOfRows(), 5);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(labelOf(doc->currentIndi()), "@I1@");
}

TEST_F(DocumentWindowTest, ARevertThatCannotReadLeavesTheDocumentAsItWas) {
    MyDocument* doc = openText(kFamilyText);
    ASSERT_NE(doc, nullptr);
    doc->handleDeleteIndi();
    // The document is already open, so removing its file makes just the read during the revert
    // fail.
    std::filesystem::remove(path("family.ged"));
    Alerts::setScript(
        [](const AlertRequest&) { return int(AlertDefaultReturn); });  // Revert, then OK
    EXPECT_FALSE(doc->revertDocumentToSaved());
    // The file has to be read successfully before anything is replaced, so window and store both
    // still show the four people left after the deletion.
    EXPECT_EQ(counter(doc->indiMessageText), "4 people");
    EXPECT_EQ(doc->ged().numIndividuals(), 4);
    EXPECT_TRUE(doc->isDocumentEdited());
}

}  // namespace
