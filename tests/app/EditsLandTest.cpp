// Edits typed by the user land in their own document and are never lost: real clicks and keys
// on the real widgets, two documents open, focus moving between their windows, and Save, Close,
// Revert and Quit with a cell editor or the sources text view still open.

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>

#include "AppFixture.h"
#include "Application.h"
#include "Controls.h"
#include "OutlineView.h"
#include "indiTableDataSource.h"
#include "sourceTableDataSource.h"

namespace {

// The second file shares no label with the first, so a record of one never passes for the other's.
const char* const kOtherText =
    "0 HEAD\n1 CHAR UTF-8\n"
    "0 @X1@ INDI\n1 NAME Xena /Other/\n1 SEX F\n"
    "0 @X2@ INDI\n1 NAME Yves /Other/\n1 SEX M\n"
    "0 @XS@ SOUR\n1 TITL Other register\n"
    "0 TRLR\n";

// Qt's warnings while a test runs, such as an editor closed by a view it no longer belongs to.
std::vector<std::string>* gWarnings = nullptr;
void recordWarning(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (gWarnings && type != QtDebugMsg && type != QtInfoMsg)
        gWarnings->push_back(message.toStdString());
}

class EditsLandTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        AppController::shared().setQuitsWithLastWindow(false);
        first = openText(kFamilyText, "first.ged");
        second = openText(kOtherText, "second.ged");
        ASSERT_TRUE(first && second);
        activate(first);
        gWarnings = &warnings;
        previousHandler = qInstallMessageHandler(recordWarning);
    }
    void TearDown() override {
        qInstallMessageHandler(previousHandler);
        gWarnings = nullptr;
        AppFixture::TearDown();
    }

    // Brings the document's window to the front as a click on it would.
    static void activate(MyDocument* doc) {
        doc->window()->show();
        doc->window()->raise();
        doc->window()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(doc->window()));
    }
    static int columnIndex(TableView& table, const std::string& identifier) {
        for (int c = 0; c < table.numberOfColumns(); ++c)
            if (table.tableColumn(c).identifier() == identifier) return c;
        return -1;
    }
    static QPoint cellCentre(TableView& table, int row, const std::string& identifier) {
        return table.visualRect(table.model()->index(row, columnIndex(table, identifier))).center();
    }
    static void clickCell(TableView& table, int row, const std::string& identifier) {
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, cellCentre(table, row, identifier));
    }
    // A user's double click: QTest's double click alone lacks the first press and release.
    static void doubleClickCell(TableView& table, int row, const std::string& identifier) {
        clickCell(table, row, identifier);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {},
                           cellCentre(table, row, identifier));
    }
    // Double-clicks the cell and types `text` over its contents, leaving the editor open.
    static QLineEdit* typeIntoCell(TableView& table, int row, const std::string& identifier,
                                   const QString& text) {
        doubleClickCell(table, row, identifier);
        // The editor of the current cell: closed editors linger as hidden children for a while.
        auto* editor = qobject_cast<QLineEdit*>(table.indexWidget(table.currentIndex()));
        if (!editor || !table.isEditing()) return nullptr;
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(editor, text);
        return editor;
    }
    // Shows the sources tab, clicks the first source and types at the end of its text view.
    static TextView* typeIntoSourceText(MyDocument* doc, const QString& text) {
        doc->mainTabView->setCurrentIndex(2);
        clickCell(*doc->sourceTable, 0, "TITLE");
        TextView* view = doc->sourceTextView;
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, QPoint(5, 5));
        QTest::keyClick(view, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(view, text);
        return view;
    }
    static std::string sourceText(MyDocument* doc) {
        return lists::sourceFullText(*doc->ged().sourceAtIndex(0));
    }
    static QAction* menuAction(MyDocument* doc, const QString& title) {
        for (QAction* action : doc->window()->menuBar()->findChildren<QAction*>())
            if (action->text() == title) return action;
        return nullptr;
    }

    MyDocument* first = nullptr;
    MyDocument* second = nullptr;
    std::vector<std::string> warnings;
    QtMessageHandler previousHandler = nullptr;
};

TEST_F(EditsLandTest, ACellEditCommittedByClickingIntoTheOtherWindowLandsInItsOwnDocument) {
    second->indiSearchField->setText("o");  // a filtered counter that must stay as it is
    activate(first);
    ASSERT_TRUE(typeIntoCell(*first->indiTable, 1, "surname", "Brown"));
    activate(second);

    EXPECT_EQ(first->ged().indiWithLabel("@I2@")->lastName(), "Brown");
    EXPECT_TRUE(first->isDocumentEdited());
    EXPECT_FALSE(second->isDocumentEdited());
    EXPECT_EQ(counter(second->indiMessageText), "2 of 2 people");

    // Closing the first now asks, and Don't Save closes it.
    Alerts::pressButton("Don't Save");
    EXPECT_TRUE(first->close());
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_NE(Alerts::shown()[0].title.find("first.ged"), std::string::npos);
}

TEST_F(EditsLandTest, SourceTextCommittedByClickingIntoTheOtherWindowLandsInItsOwnDocument) {
    typeIntoSourceText(first, "Baptisms 1850");
    activate(second);
    EXPECT_EQ(sourceText(first), "Baptisms 1850");
    EXPECT_TRUE(first->isDocumentEdited());
    EXPECT_FALSE(second->isDocumentEdited());
}

TEST_F(EditsLandTest, SaveWithTheSourceTextOrACellStillOpenWritesWhatWasTyped) {
    TextView* view = typeIntoSourceText(first, "Burials");
    QTest::keyClick(view, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(first->isDocumentEdited()) << "saved";
    EXPECT_NE(testsupport::slurp(path("first.ged")).find("1 TEXT Burials\n"), std::string::npos);

    first->mainTabView->setCurrentIndex(0);
    QLineEdit* editor = typeIntoCell(*first->indiTable, 0, "givenName", "Anne");
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(first->indiTable->isEditing());
    EXPECT_FALSE(first->isDocumentEdited());
    EXPECT_NE(testsupport::slurp(path("first.ged")).find("1 NAME Anne /Smith/\n"),
              std::string::npos);
}

TEST_F(EditsLandTest, CloseRevertAndQuitCommitTheOpenEditorFirst) {
    // Close: the typed text makes the document edited, so the user is asked.
    QLineEdit* editor = typeIntoCell(*first->indiTable, 0, "surname", "Close");
    ASSERT_TRUE(editor);
    Alerts::pressButton("Cancel");
    QTest::keySequence(editor, menuAction(first, QObject::tr("&Close"))->shortcut());
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(first->ged().indiWithLabel("@I1@")->lastName(), "Close");
    EXPECT_TRUE(first->isDocumentEdited());

    // Revert, cancelled: what was typed stays, and marks the document.
    first->saveDocument();
    typeIntoSourceText(first, "Revert");
    Alerts::clearShown();
    menuAction(first, QObject::tr("Re&vert to Saved"))->trigger();
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(sourceText(first), "Revert");
    EXPECT_TRUE(first->isDocumentEdited());

    // Quit, cancelled at the save question: the question was asked about the typed text.
    first->saveDocument();
    first->mainTabView->setCurrentIndex(0);
    editor = typeIntoCell(*first->indiTable, 0, "givenName", "Quit");
    ASSERT_TRUE(editor);
    Alerts::clearShown();
    EXPECT_FALSE(Application::sharedApplication().terminate());
    ASSERT_EQ(Alerts::shown().size(), 1u);
    EXPECT_EQ(first->ged().indiWithLabel("@I1@")->firstName(), "Quit");
}

TEST_F(EditsLandTest, TheHighlightedRowIsAlwaysTheCurrentRecord) {
    TableView& table = *first->indiTable;
    auto highlighted = [&] {
        return labelOf(first->indiDataSource()->indiAtIndex(table.selectedRow()));
    };
    clickCell(table, 2, "givenName");  // Cal
    ASSERT_EQ(labelOf(first->currentIndi()), "@I3@");
    log.clear();

    // A header click, twice (reverse order): Cal moves and stays highlighted, panels untold.
    const int section = columnIndex(table, "givenName");
    QHeaderView* header = table.horizontalHeader();
    for (int i = 0; i < 2; ++i)
        QTest::mouseClick(
            header->viewport(), Qt::LeftButton, {},
            QPoint(header->sectionViewportPosition(section) + 5, header->height() / 2));
    EXPECT_EQ(table.selectedRow(), 2);  // Ed, Dora, Cal, Bob, Ann
    EXPECT_EQ(highlighted(), "@I3@");
    EXPECT_TRUE(log.empty());

    // A filter that hides Cal highlights nothing; one that shows Cal highlights Cal.
    QTest::keyClicks(first->indiSearchField, "j");
    EXPECT_EQ(table.selectedRow(), -1);
    first->indiSearchField->clear();
    EXPECT_EQ(highlighted(), "@I3@");

    // An added person becomes current and highlighted; Delete removes the highlighted one.
    setClock(std::make_shared<FixedClock>(1100000000));
    first->addIndiButton->click();
    setClock(nullptr);
    EXPECT_EQ(highlighted(), labelOf(first->currentIndi()));
    clickCell(table, 1, "givenName");  // Bob
    first->deleteIndiButton->click();
    EXPECT_FALSE(first->ged().indiWithLabel("@I2@"));
    EXPECT_TRUE(first->ged().indiWithLabel("@I3@"));
    EXPECT_EQ(table.selectedRow(), -1) << "the removed person stays current, not highlighted";
}

TEST_F(EditsLandTest, OpeningASecondDocumentTellsThePanelsOnlyOfItsRecords) {
    clickCell(*first->indiTable, 2, "givenName");
    log.clear();
    MyDocument* third = openText(kOtherText, "third.ged");
    ASSERT_TRUE(third);
    for (const std::string& line : log)
        EXPECT_EQ(line.find("@I"), std::string::npos) << "a record of the first document: " << line;
    EXPECT_EQ(labelOf(first->currentIndi()), "@I3@");
    EXPECT_EQ(labelOf(third->currentIndi()), "@X1@");
}

using Log = std::vector<std::string>;
Log followers(const std::string& label) {
    return {"event.updateWithRecord " + label, "note.setField " + label, "image.setRecord " + label,
            "raw.setDataField " + label};
}
Log concat(std::initializer_list<Log> parts) {
    Log out;
    for (const Log& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

TEST_F(EditsLandTest, PanelsFollowTheFrontDocumentAndForgetAClosedOne) {
    clickCell(*first->indiTable, 2, "givenName");  // Cal
    first->mainTabView->setCurrentIndex(1);
    clickCell(*first->famTable, 0, "husband");  // F1: the four followers show it
    log.clear();

    activate(second);
    EXPECT_EQ(log,
              concat({{"indi.updateWithIndi @X1@", "fam.updateWithFam none"}, followers("@X1@")}));
    log.clear();
    activate(first);  // its families tab is selected: the followers get its current family
    EXPECT_EQ(log,
              concat({{"indi.updateWithIndi @I3@", "fam.updateWithFam @F1@"}, followers("@F1@")}));
    log.clear();
    activate(first);  // already in front: nothing again
    EXPECT_TRUE(log.empty());

    // Closing the document behind changes nothing shown; closing the front one empties every
    // panel that shows its records, then the remaining document gives its own.
    MyDocument* third = openText(kOtherText, "third.ged");
    ASSERT_TRUE(QTest::qWaitForWindowActive(third->window()));
    activate(first);
    log.clear();
    third->close();
    EXPECT_TRUE(log.empty());
    first->close();
    EXPECT_EQ(log, concat({{"indi.updateWithIndi none", "fam.updateWithFam none"},
                           followers("none"),
                           {"indi.updateWithIndi @X1@", "fam.updateWithFam none"},
                           followers("@X1@")}));
    EXPECT_EQ(PanelHub::shared().shownFrom(PanelKind::IndiDetail), second);
}

TEST_F(EditsLandTest, ReturnEndsACellEditWithFocusOnTheEditedRow) {
    TableView& table = *first->indiTable;
    QLineEdit* editor = typeIntoCell(table, 1, "surname", "Brown");
    ASSERT_TRUE(editor);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();  // the editor ends from the event loop
    EXPECT_EQ(QApplication::focusWidget(), &table);
    EXPECT_EQ(table.selectedRow(), 1);
    QTest::keyClick(&table, Qt::Key_Down);
    EXPECT_EQ(table.selectedRow(), 2);
    EXPECT_EQ(labelOf(first->currentIndi()), "@I3@");
    for (const std::string& warning : warnings)
        EXPECT_EQ(warning.find("editor"), std::string::npos) << warning;
}

TEST_F(EditsLandTest, CellsWithNothingToEditOpenNoEditor) {
    TableView& table = *first->indiTable;
    for (const char* identifier : {"birthDate", "deathDate"}) {
        SCOPED_TRACE(identifier);
        doubleClickCell(table, 0, identifier);
        EXPECT_FALSE(table.isEditing());
    }
    EXPECT_FALSE(first->isDocumentEdited());

    first->mainTabView->setCurrentIndex(3);
    OutlineView& outline = *first->descOutline;
    outline.setFocus();
    outline.selectRow(0);
    QTest::keyClick(&outline, Qt::Key_F2);
    EXPECT_FALSE(outline.isEditing());
    EXPECT_FALSE(first->isDocumentEdited());
}

TEST_F(EditsLandTest, SaveAsHasAKeyOnEveryPlatform) {
    QAction* saveAs = menuAction(first, QObject::tr("Save &As..."));
    ASSERT_TRUE(saveAs);
    EXPECT_FALSE(saveAs->shortcut().isEmpty());
    FilePanel::scriptAnswers({FilePanelAnswer::cancel()});
    QTest::keySequence(first->indiTable, saveAs->shortcut());
    ASSERT_EQ(FilePanel::requests().size(), 1u);
    EXPECT_EQ(FilePanel::requests()[0].kind, FilePanelRequest::Save);
}

}  // namespace
