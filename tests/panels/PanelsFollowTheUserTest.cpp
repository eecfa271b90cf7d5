// Two documents open: a panel's sheets and file panels answer only for the record they were
// opened for, a deleted record leaves the panels, the panels follow every tab switch, and the
// sheets, choosers and command keys work from the keyboard.

#include <QTest>

#include "Application.h"
#include "FilePanels.h"
#include "PanelShortcuts.h"
#include "UndoGesturesFixture.h"

namespace {

// Neither person has a note, so the first row of Patrick's note outline is his birth. There is no
// CENS line and no level 2 SOUR, which lets the tests count those from zero.
const char* const kBronte =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Patrick /Bronte/\n1 SEX M\n1 BIRT\n2 DATE 17 MAR 1777\n"
    "1 OBJE\n2 FILE patrick.jpg\n1 FAMS @F1@\n"
    "0 @I2@ INDI\n1 NAME Maria /Branwell/\n1 SEX F\n1 DEAT\n2 DATE 15 SEP 1821\n"
    "1 OBJE\n2 FILE maria.jpg\n1 FAMS @F1@\n"
    "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n"
    "0 @S1@ SOUR\n1 TITL Parish register\n"
    "0 TRLR\n";

// Alice has the same label as Patrick, @I1@, so a change that looked the label up in the wrong
// document would land on her and show in the counts.
const char* const kOther =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @I1@ INDI\n1 NAME Alice /Other/\n1 SEX F\n1 BIRT\n2 DATE 1 JAN 1900\n"
    "0 TRLR\n";

class PanelsFollowTheUserTest : public UndoGesturesFixture {
protected:
    void SetUp() override {
        UndoGesturesFixture::SetUp();
        installPanelShortcuts();
        other = open(kOther, "other.ged");
        bronte = open(kBronte, "bronte.ged");
        ASSERT_TRUE(other && bronte);
        // The base fixture's document is pointed at bronte, which was opened last and is therefore
        // in front.
        doc = bronte;
        patrick = bronte->ged().indiWithLabel("@I1@");
    }
    void TearDown() override {
        // The script is shared and may hold a lambda that captured this fixture, so it is dropped
        // before the fixture is torn down.
        FilePanel::setScript(nullptr);
        UndoGesturesFixture::TearDown();
    }
    // Counts occurrences in the document's current text, without saving it. The match is a plain
    // substring, so "2 SOUR" also counts "2 SOUR @S1@", and a bare file name works as well as a
    // whole line.
    static int count(MyDocument* d, const std::string& line) {
        const std::string text = d->ged().fileText();
        int n = 0;
        for (std::size_t at = text.find(line); at != std::string::npos;
             at = text.find(line, at + 1))
            ++n;
        return n;
    }
    // The gestures that take the record away from a panel while its sheet is up.
    struct Away {
        const char* what;
        std::function<void(PanelsFollowTheUserTest&)> go;
    };
    // The way that closes bronte sets the pointer to null, which tells the caller to skip its
    // checks on that document and to open it again before another way is tried.
    static std::vector<Away> ways() {
        return {
            {"a person of the other document clicked",
             [](PanelsFollowTheUserTest& t) {
                 activate(t.other);
                 clickPerson(t.other, 0);
             }},
            {"another person clicked",
             [](PanelsFollowTheUserTest& t) { clickPerson(t.bronte, 1); }},
            {"Ctrl+W in the document's window",
             [](PanelsFollowTheUserTest& t) {
                 activate(t.bronte);
                 QTest::keyClick(t.bronte->window(), Qt::Key_W, Qt::ControlModifier);
                 // Pending events are run so that the close is finished before the pointer is
                 // cleared and the test goes on.
                 QCoreApplication::processEvents();
                 t.bronte = nullptr;
             }},
        };
    }
    // Maria is clicked before Patrick so that his row is a real change of selection even when he
    // was selected already. The tab is set first because the clicks need the list of people on
    // show.
    void showPatrick() {
        activate(bronte);
        bronte->mainTabView->setCurrentIndex(0);
        clickPerson(bronte, 1);
        clickPerson(bronte, 0);
        ASSERT_EQ(bronte->currentIndi(), patrick);
    }
    MyDocument* other = nullptr;
    MyDocument* bronte = nullptr;
    IndiPtr patrick;
};

TEST_F(PanelsFollowTheUserTest, TheAddEventSheetAddsNothingOnceItsPersonIsNoLongerShown) {
    const auto cases = ways();
    for (const Away& away : cases) {
        SCOPED_TRACE(away.what);
        // Reopening makes new records, so doc and patrick have to be set again along with bronte.
        if (!bronte) {
            bronte = open(kBronte, "bronte.ged");
            doc = bronte;
            patrick = bronte->ged().indiWithLabel("@I1@");
        }
        showPatrick();
        show(events->panel());
        QTest::mouseClick(events->addButton, Qt::LeftButton);
        // Without a sheet that really opened, the check below that it is hidden would pass for
        // nothing.
        ASSERT_TRUE(Application::sharedApplication().isSheet(events->addEventSheet.get()));
        away.go(*this);
        EXPECT_FALSE(events->addEventSheet->isVisible());
        // The menu is used after its sheet has gone, as a late answer would be. In the first case
        // Alice is now the person shown, so the event could land on her as well as on Patrick, and
        // both documents are counted.
        pick(*events->addEventMenu, "Census");
        EXPECT_EQ(count(other, "1 CENS"), 0);
        if (bronte) {
            EXPECT_EQ(count(bronte, "1 CENS"), 0);
        }
        EXPECT_FALSE(other->isDocumentEdited());
    }
}

TEST_F(PanelsFollowTheUserTest, TheImagePanelsSheetsWriteNothingOnceTheirPersonIsNoLongerShown) {
    showPatrick();
    show(images->panel());
    // Change Source on Patrick's link, then Maria clicked while the chooser is up.
    PanelsFixture::clickRow(*images->imageOutline, 0);
    QTest::mouseClick(images->sourceButton, Qt::LeftButton);
    QWidget* chooser = sourceSelectorController::sharedSelector().panel();
    ASSERT_TRUE(Application::sharedApplication().isSheet(chooser));
    clickPerson(bronte, 1);
    EXPECT_FALSE(Application::sharedApplication().isSheet(chooser));
    EXPECT_EQ(count(bronte, "2 SOUR"), 0);
    // The chooser is one shared object and the expectation above does not stop the test, so a
    // sheet still up is cancelled here to keep it out of the second half.
    if (Application::sharedApplication().isSheet(chooser))
        sourceSelectorController::sharedSelector().handleCancel();

    // The add-image panel answers after another document's person was clicked.
    showPatrick();
    show(images->panel());
    images->imageOutline->deselectAll();
    // The script runs when the panel asks for a file, so the person changes between the press of
    // the button and the answer. The picked file then belongs to neither Patrick nor Alice.
    FilePanel::setScript([this](const FilePanelRequest&) {
        activate(other);
        clickPerson(other, 0);
        return FilePanelAnswer::ok("/tmp/picked.jpg");
    });
    QTest::mouseClick(images->buttonPlus, Qt::LeftButton);
    EXPECT_EQ(count(bronte, "picked.jpg"), 0);
    EXPECT_EQ(count(other, "picked.jpg"), 0);
    EXPECT_FALSE(bronte->isDocumentEdited());
    EXPECT_FALSE(other->isDocumentEdited());
}

TEST_F(PanelsFollowTheUserTest, TypingIntoTheNoteTextWithNoNoteSelectedChangesNothing) {
    showPatrick();
    show(notes->panel());
    PanelsFixture::clickRow(*notes->note_outline, 0);  // the birth: an event, not a note
    ASSERT_FALSE(notes->currentNote());
    QTest::mouseClick(notes->noteText->viewport(), Qt::LeftButton);
    QTest::keyClicks(notes->noteText, "lost words");
    PanelsFixture::clickRow(*notes->note_outline, 1);
    EXPECT_EQ(count(bronte, "lost words"), 0);
    EXPECT_FALSE(bronte->isDocumentEdited());
    // The typed words must also leave the view, or they would look like the text of a note.
    EXPECT_EQ(notes->noteText->string(), "");
}

TEST_F(PanelsFollowTheUserTest, ADeletedPersonLeavesEveryPanelAndComesBackWithUndo) {
    showPatrick();
    show(events->panel());
    bronte->mainTabView->setCurrentIndex(3);  // a tab whose panels are left as they are
    // Since this tab leaves the panels alone, it is the deletion itself that has to clear them.
    bronte->handleDeleteIndi();
    EXPECT_FALSE(indiPanel->currentIndi());
    EXPECT_FALSE(events->currentRecord());
    EXPECT_FALSE(notes->field());
    EXPECT_FALSE(images->record());
    EXPECT_FALSE(raw->dataField());
    EXPECT_EQ(events->eventTable->numberOfRows(), 0);
    EXPECT_FALSE(events->addButton->isEnabled());

    // The key goes to the panel and not to the document's window, so undo has to reach the
    // document from there. The comparisons expect the same record that patrick has held since
    // SetUp.
    QTest::keyClick(&events->panel(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(indiPanel->currentIndi(), patrick);
    EXPECT_EQ(events->currentRecord(), patrick);
    EXPECT_EQ(raw->dataField(), patrick);
}

TEST_F(PanelsFollowTheUserTest, ThePanelsFollowEveryTabSwitchAtOnce) {
    showPatrick();
    // Both lists now have a selection, Patrick in one and the family in the other. The key presses
    // below only switch tabs, so the panels must take up the selection each tab already had, with
    // no further click.
    clickFamily(bronte, 0);
    const FamPtr family = bronte->ged().famWithLabel("@F1@");
    ASSERT_EQ(events->currentRecord(), family);
    QTest::keyClick(bronte->window(), Qt::Key_1, Qt::ControlModifier);
    EXPECT_EQ(events->currentRecord(), patrick);
    EXPECT_EQ(images->record(), patrick);
    EXPECT_EQ(raw->dataField(), patrick);
    QTest::keyClick(bronte->window(), Qt::Key_2, Qt::ControlModifier);
    EXPECT_EQ(events->currentRecord(), family);
    EXPECT_EQ(notes->field(), family);
}

TEST_F(PanelsFollowTheUserTest, TheSourceChooserAnswersReturnAndEscapeAndGivesTheFocusBack) {
    showPatrick();
    show(events->panel());
    // The source is attached to the selected event, which is why the counts below look for SOUR at
    // level 2.
    clickCell(*events->eventTable, 0, "eventName");
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    const auto begin = [&] {
        QTest::mouseClick(events->sourceButton, Qt::LeftButton);
        EXPECT_TRUE(Application::sharedApplication().isSheet(chooser.panel()));
    };

    begin();
    QTest::keyClick(chooser.sourceTable(), Qt::Key_Escape);
    EXPECT_FALSE(Application::sharedApplication().isSheet(chooser.panel()));
    EXPECT_EQ(QApplication::activeWindow(), &events->panel());

    // With no source highlighted, OK is off and Return leaves the sheet up.
    begin();
    chooser.sourceTable()->deselectAll();
    EXPECT_FALSE(chooser.okButton()->isEnabled());
    // Return follows the state of the OK button: with it off, the key neither closes the sheet nor
    // writes a line.
    QTest::keyClick(chooser.sourceTable(), Qt::Key_Return);
    EXPECT_TRUE(Application::sharedApplication().isSheet(chooser.panel()));
    EXPECT_EQ(count(bronte, "2 SOUR"), 0);

    // The sheet is still up from the ignored Return, so it is not opened again.
    chooser.sourceTable()->selectRow(0);
    QTest::keyClick(chooser.sourceTable(), Qt::Key_Return);
    EXPECT_FALSE(Application::sharedApplication().isSheet(chooser.panel()));
    EXPECT_EQ(count(bronte, "2 SOUR @S1@"), 1);
    EXPECT_EQ(QApplication::activeWindow(), &events->panel());
}

TEST_F(PanelsFollowTheUserTest, TheAddEventSheetWorksFromTheKeyboard) {
    showPatrick();
    show(events->panel());
    const int before = patrick->numEvents();
    QTest::mouseClick(events->addButton, Qt::LeftButton);
    QWidget* sheet = events->addEventSheet.get();
    QTest::keyClick(events->addEventMenu, Qt::Key_Escape);
    EXPECT_FALSE(Application::sharedApplication().isSheet(sheet));
    EXPECT_EQ(patrick->numEvents(), before);

    // Down opens the list rather than adding the next kind; Return adds the one shown.
    QTest::mouseClick(events->addButton, Qt::LeftButton);
    QTest::keyClick(events->addEventMenu, Qt::Key_Down);
    EXPECT_EQ(patrick->numEvents(), before);
    // The list is closed first so that the Return below goes to the menu itself. Setting the index
    // from code shows Census without choosing it, because QComboBox emits activated for a user's
    // choice only.
    events->addEventMenu->hidePopup();
    events->addEventMenu->setCurrentIndex(events->addEventMenu->findText("Census"));
    QTest::keyClick(events->addEventMenu, Qt::Key_Return);
    EXPECT_FALSE(Application::sharedApplication().isSheet(sheet));
    EXPECT_EQ(count(bronte, "1 CENS"), 1);
    EXPECT_EQ(QApplication::activeWindow(), &events->panel());

    // Tab reaches the sheet's Cancel button.
    QTest::mouseClick(events->addButton, Qt::LeftButton);
    QTest::keyClick(events->addEventMenu, Qt::Key_Tab);
    EXPECT_EQ(sheet->focusWidget(), events->addEventCancelButton);
    // Return on the focused Cancel button presses that button instead of adding the kind shown, so
    // the count stays at one.
    QTest::keyClick(events->addEventCancelButton, Qt::Key_Return);
    EXPECT_FALSE(Application::sharedApplication().isSheet(sheet));
    EXPECT_EQ(count(bronte, "1 CENS"), 1);
}

TEST_F(PanelsFollowTheUserTest, TheMenusKeysWorkWhileAPanelIsInFront) {
    // SetUp has installed the shortcuts already. The count below must rise by exactly one, which
    // would show a key handled twice.
    installPanelShortcuts();
    showPatrick();
    show(events->panel());
    const int people = bronte->ged().numIndividuals();
    QTest::keyClick(&events->panel(), Qt::Key_I, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(bronte->ged().numIndividuals(), people + 1);
    // The key toggles the panel, so it has to start hidden. With Shift the digit 2 works on a
    // panel, while Ctrl+2 alone switches the tab.
    ASSERT_FALSE(famPanel->isVisible());
    QTest::keyClick(&events->panel(), Qt::Key_2, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_TRUE(famPanel->isVisible());
}

}  // namespace
