// Edit > Undo and Redo through the user's keys: a deleted person comes back with every link, a
// merge goes in one step, the edited mark follows the saved state, and a panel passes the keys on.

#include <QAction>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QUndoStack>

#include "AppFixture.h"
#include "Controls.h"
#include "FilePanels.h"
#include "MergeController.h"
#include "PanelShortcuts.h"
#include "ReportCommands.h"
#include "TableView.h"
#include "indiTableDataSource.h"

// Each test edits one freshly opened document by button, cell, menu handler or merge, then sends
// real key presses and compares the outcome with a snapshot. The main evidence is the document's
// whole file text before and after, backed by the undo stack's count, the wording of the menu
// items and the edited mark. SetUp opens the family file and waits until its window is active, and
// the tests share it through doc. A test that brings another window to the front has to activate
// the document's window again before it presses keys there.
class UndoTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
        installPanelShortcuts();
        doc = openText(kFamilyText, "family.ged");
        ASSERT_TRUE(doc);
        doc->window()->show();
        doc->window()->activateWindow();
        // Qt runs a window's shortcuts only while that window is active, so a key sent earlier
        // would be lost. A fatal failure here also keeps the test body from running with an
        // unusable window.
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    }
    // Matches by prefix because the item's text changes with the step it would undo, such as "Undo
    // Delete Individual". Returns null if nothing matches, and the callers use the result
    // directly, so the prefix must be one the menu bar has.
    QAction* editItem(const QString& prefix) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text().startsWith(prefix)) return action;
        return nullptr;
    }
    // Ctrl is the default, so a bare Qt::Key_Z in the tests means Ctrl+Z; plain keys go through
    // QTest::keyClick instead.
    void press(QWidget* widget, Qt::Key key,
               Qt::KeyboardModifiers modifiers = Qt::ControlModifier) {
        QTest::keyClick(widget, key, modifiers);
    }
    // Comparing the complete text catches a lost link or a moved record that a check of single
    // fields would miss.
    std::string text() { return doc->ged().fileText(); }
    MyDocument* doc = nullptr;
};

TEST_F(UndoTest, DeletedPersonComesBackWithEveryLink) {
    const std::string before = text();
    ASSERT_FALSE(editItem("Undo")->isEnabled());
    doc->selectIndi(doc->ged().indiWithLabel("@I1@"));  // Ann: wife in @F1@
    ASSERT_EQ(labelOf(doc->currentIndi()), "@I1@");
    doc->deleteIndiButton->click();
    ASSERT_EQ(doc->ged().indiWithLabel("@I1@"), nullptr);
    // The deletion changes two records: Ann's own goes, and the family loses its WIFE line. Undo
    // therefore has to restore both ends of the link.
    ASSERT_EQ(doc->ged().famWithLabel("@F1@")->subfieldWithType("WIFE"), nullptr);
    EXPECT_EQ(editItem("Undo")->text().toStdString(), "Undo Delete Individual");

    press(doc->indiTable, Qt::Key_Z);
    EXPECT_EQ(text(), before);
    IndiPtr ann = doc->ged().indiWithLabel("@I1@");
    ASSERT_TRUE(ann);
    EXPECT_EQ(ann->valueOfSubfieldWithType("FAMS"), "@F1@");
    EXPECT_EQ(doc->ged().famWithLabel("@F1@")->valueOfSubfieldWithType("WIFE"), "@I1@");
    EXPECT_EQ(counter(doc->indiMessageText), "5 people");
    // The list has its own index of people, where -1 means not found; having Ann back in the file
    // alone would not show her in the table.
    EXPECT_NE(doc->indiDataSource()->indexOfIndi(ann), -1);
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(editItem("Redo")->text().toStdString(), "Redo Delete Individual");

    // Both redo keys.
    press(doc->indiTable, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(doc->ged().indiWithLabel("@I1@"), nullptr);
    EXPECT_TRUE(doc->isDocumentEdited());
    // Takes the deletion back once more so that Ctrl+Y has a step to redo.
    press(doc->indiTable, Qt::Key_Z);
    press(doc->indiTable, Qt::Key_Y);
    EXPECT_EQ(doc->ged().indiWithLabel("@I1@"), nullptr);
    EXPECT_EQ(counter(doc->indiMessageText), "4 people");
}

TEST_F(UndoTest, EditedMarkFollowsTheSavedState) {
    doc->handleAddIndi();
    ASSERT_TRUE(doc->isDocumentEdited());
    ASSERT_TRUE(doc->saveDocument());
    const std::string saved = text();
    EXPECT_FALSE(doc->isDocumentEdited());
    // The second step: the saved state now lies between Add Individual and Add Source, so one undo
    // reaches it and a second goes past it. Both directions away from it must set the edited mark.
    doc->handleAddSource();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(editItem("Undo")->text().toStdString(), "Undo Add Source");
    press(doc->indiTable, Qt::Key_Z);  // back to what is saved
    EXPECT_FALSE(doc->isDocumentEdited());
    EXPECT_EQ(text(), saved);
    press(doc->indiTable, Qt::Key_Z);  // before the save
    EXPECT_TRUE(doc->isDocumentEdited());
    press(doc->indiTable, Qt::Key_Y);
    EXPECT_FALSE(doc->isDocumentEdited());
    // A change call with nothing recorded marks the document but makes no step.
    const int steps = doc->undoStack().count();
    doc->handleContentChange();
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(doc->undoStack().count(), steps);
}

TEST_F(UndoTest, AMergeIsUndoneInOneStep) {
    const std::string before = text();
    // @I1@ is also in the open file, so it raises a question, while @I8@ and the family @F9@ are
    // new.
    testsupport::spit(path("theirs.ged"),
                      "0 HEAD\n0 @I1@ INDI\n1 NAME Anna /Smith/\n1 FAMS @F9@\n"
                      "0 @I8@ INDI\n1 NAME New /Person/\n0 @F9@ FAM\n1 HUSB @I8@\n0 TRLR\n");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("theirs.ged"))});
    ReportCommands::handleMergeFile(*doc);
    MergeController& merge = MergeController::sharedMerge();
    // The merge advances from the event loop and shows its window when it needs an answer. Fifty
    // turns of 10 ms bound the wait, so a merge that hangs fails at the assertion below instead of
    // blocking the run.
    for (int turns = 0; merge.isMerging() && turns < 50; ++turns) {
        if (merge.merge_window->isVisible()) merge.replaceOriginalButton->click();
        QTest::qWait(10);
    }
    ASSERT_FALSE(merge.isMerging());
    doc->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    // Without a real change, the comparison after Ctrl+Z would pass for nothing.
    ASSERT_NE(text(), before);
    ASSERT_TRUE(doc->ged().indiWithLabel("@I8@"));
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_EQ(editItem("Undo")->text().toStdString(), "Undo Merge");
    press(doc->indiTable, Qt::Key_Z);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(doc->ged().indiWithLabel("@I8@"), nullptr);
    EXPECT_FALSE(editItem("Undo")->isEnabled());
}

// Stopped half-way, the merge is still one step: Ctrl+Z takes back what came in before the stop.
TEST_F(UndoTest, AStoppedMergeIsUndoneInOneStep) {
    const std::string before = text();
    // The order of records matters: @I8@ comes in without a question, @I1@ and @I2@ each ask, and
    // @I9@ lies behind the point where the merge is stopped.
    testsupport::spit(path("theirs.ged"),
                      "0 HEAD\n0 @I8@ INDI\n1 NAME New /Person/\n"
                      "0 @I1@ INDI\n1 NAME Anna /Smith/\n0 @I2@ INDI\n1 NAME Bert /Other/\n"
                      "0 @I9@ INDI\n1 NAME Never /Reached/\n0 TRLR\n");
    FilePanel::scriptAnswers({FilePanelAnswer::ok(path("theirs.ged"))});
    ReportCommands::handleMergeFile(*doc);
    MergeController& merge = MergeController::sharedMerge();
    ASSERT_TRUE(merge.isMerging());
    ASSERT_EQ(merge.merge_label->stringValue(), "@I1@");
    QTest::mouseClick(merge.replaceOriginalButton, Qt::LeftButton);
    ASSERT_EQ(merge.merge_label->stringValue(), "@I2@");
    // Stopped at the question about @I2@, when @I8@ has been added and @I1@ already replaced; the
    // single step must cover both.
    QTest::mouseClick(merge.stopButton, Qt::LeftButton);
    ASSERT_FALSE(merge.isMerging());
    doc->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    ASSERT_TRUE(doc->ged().indiWithLabel("@I8@"));
    ASSERT_EQ(doc->ged().indiWithLabel("@I9@"), nullptr);
    EXPECT_EQ(doc->undoStack().count(), 1);
    EXPECT_EQ(editItem("Undo")->text().toStdString(), "Undo Merge");
    press(doc->indiTable, Qt::Key_Z);
    EXPECT_EQ(text(), before);
    EXPECT_EQ(doc->ged().indiWithLabel("@I8@"), nullptr);
    EXPECT_FALSE(editItem("Undo")->isEnabled());
}

TEST_F(UndoTest, KeysPressedInAPanelReachTheFrontDocument) {
    const std::string before = text();
    doc->handleAddFam();
    FloatingPanel panel("Panel");
    panel.show();
    panel.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&panel));
    press(&panel, Qt::Key_Z);
    EXPECT_EQ(text(), before);
    press(&panel, Qt::Key_Y);
    EXPECT_NE(text(), before);
    // Saving first leaves no unsaved edits for Ctrl+W to deal with.
    press(&panel, Qt::Key_S);
    EXPECT_FALSE(doc->isDocumentEdited());
    press(&panel, Qt::Key_W);
    // Only the pointer itself is looked up here; nothing goes through doc once it has been closed.
    EXPECT_FALSE(RecordDocument::isOpen(doc));
}

TEST_F(UndoTest, RevertClearsTheHistory) {
    doc->handleAddIndi();
    ASSERT_TRUE(doc->saveDocument());
    doc->handleAddFam();
    // Saving keeps the history, so the step before the save and the one after it are both still
    // there for Revert to clear.
    ASSERT_EQ(doc->undoStack().count(), 2);
    // The answer has to be set up before the call, since reverting asks its question while it
    // runs.
    Alerts::pressButton("Revert");
    ASSERT_TRUE(doc->revertDocumentToSaved());
    EXPECT_EQ(doc->undoStack().count(), 0);
    EXPECT_FALSE(doc->isDocumentEdited());
}

TEST_F(UndoTest, EachDocumentUndoesItsOwnEdits) {
    MyDocument* other = openText(kFamilyText, "other.ged");
    ASSERT_TRUE(other);
    const std::string otherBefore = other->ged().fileText();
    doc->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    doc->selectIndi(doc->ged().indiWithLabel("@I2@"));
    doc->deleteIndiButton->click();
    ASSERT_EQ(doc->ged().indiWithLabel("@I2@"), nullptr);

    // Shown only now, so the deletion above happened with the first document in front.
    other->window()->show();
    other->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(other->window()));
    press(other->indiTable, Qt::Key_Z);  // nothing to undo there
    EXPECT_EQ(doc->ged().indiWithLabel("@I2@"), nullptr);
    EXPECT_EQ(other->ged().fileText(), otherBefore);

    doc->window()->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    press(doc->indiTable, Qt::Key_Z);
    EXPECT_TRUE(doc->ged().indiWithLabel("@I2@"));
}

TEST_F(UndoTest, ACellEditIsOneStepAndTheEditorKeepsItsOwnUndo) {
    TableView& table = *doc->indiTable;
    int column = -1;
    for (int c = 0; c < table.numberOfColumns(); ++c)
        if (table.tableColumn(c).identifier() == "surname") column = c;
    ASSERT_GE(column, 0);
    // The row comes from the data source, since a person's place in the list need not be the place
    // in the file.
    const int row = doc->indiDataSource()->indexOfIndi(doc->ged().indiWithLabel("@I2@"));
    // visualRect gives viewport coordinates, which is why the clicks go to the viewport and not to
    // the table.
    const QPoint centre = table.visualRect(table.model()->index(row, column)).center();
    QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
    QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
    // The editor is the widget sitting on the current cell; the cast gives null if no line edit
    // was opened there.
    auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
    ASSERT_TRUE(editor && table.isEditing());
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Brown");
    press(editor, Qt::Key_Z);  // the editor's own undo: the document is untouched
    EXPECT_EQ(doc->undoStack().count(), 0);
    // Selects the text again after the undo, so that typing replaces the whole surname instead of
    // adding to it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, "Brown");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor ends from the event loop
    ASSERT_EQ(doc->ged().indiWithLabel("@I2@")->lastName(), "Brown");
    EXPECT_EQ(editItem("Undo")->text().toStdString(), "Undo Edit Surname");
    press(&table, Qt::Key_Z);
    EXPECT_EQ(doc->ged().indiWithLabel("@I2@")->lastName(), "Smith");
    EXPECT_FALSE(doc->isDocumentEdited());
}
