// The lists inside a real document window: edits and selections reach the document, and the
// document's content change and selection reach the lists back.
#include <QLabel>
#include <QPushButton>

#include "ListsFixture.h"
#include "MyDocument.h"
#include "OutlineView.h"
#include "descOutlineController.h"
#include "indiTableDataSource.h"
#include "sourceSelectorController.h"

namespace {

// Opens fixture files as whole documents through the shared document controller and works the
// document's own tables, search fields, outline and buttons as a user would. Each test then reads
// the result from the other side: an edit or selection in a view is checked on the document, and a
// change of current person is checked in the outline. The document factory has to be registered
// before open() runs, and each test stops if open() gives it no document.
class DocumentListsTest : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        DocumentController::sharedDocumentController().setDocumentFactory(
            [] { return std::make_unique<MyDocument>(); }, "ged");
    }
    // Null when the opened document is not a MyDocument. The expectation inside still holds if the
    // current document is null too, so callers must assert the pointer before using it.
    MyDocument* open(const std::string& fixtureName) {
        auto* doc = dynamic_cast<MyDocument*>(
            DocumentController::sharedDocumentController().openDocumentWithContentsOfFile(
                std::string(KINLOOM_TEST_DATA) + "/" + fixtureName));
        EXPECT_EQ(doc, MyDocument::current());
        return doc;
    }
    static std::string top(OutlineView& view) {
        return view.numberOfRows() ? view.model()->index(0, 0).data().toString().toStdString() : "";
    }
};

TEST_F(DocumentListsTest, IndividualsEditsAndTogglesMarkTheDocumentAndShowEveryoneAgain) {
    MyDocument* doc = open("lists-people.ged");
    ASSERT_NE(doc, nullptr);
    TableView& table = *doc->indiTable;
    QAbstractItemModelTester tester(table.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    // Setting the text runs the filter at once: 5 of the 8 people have a surname starting with
    // "sm". Searching alone does not count as an edit.
    doc->indiSearchField->setText("sm");
    EXPECT_EQ(table.numberOfRows(), 5);
    EXPECT_FALSE(doc->isDocumentEdited());

    editCell(table, "givenName", 1, "Maria");  // Mary SMALL, second of the filtered rows
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(table.numberOfRows(), 8) << "after any edit the list shows everyone, unsorted";
    // Mary is row 1 both among the filtered rows (@I1@, @I2@, @I4@, ...) and in store order, so
    // the same row number finds her after the reset.
    EXPECT_EQ(rowText(table, 1), "Maria|SMALL||F|1855|");

    // Row 3 equals store index 3 only because the edit brought back the full list; under the
    // filter, row 3 was @I7@ rather than @I4@.
    table.selectRow(3);
    EXPECT_EQ(doc->currentIndi(), doc->ged().indiAtIndex(3));
    doc->famTable->selectRow(1);
    EXPECT_EQ(doc->currentFam(), doc->ged().famAtIndex(1));
}

TEST_F(DocumentListsTest, SourceEditsReapplyTheSearchTextAndTheChooserListsTheFrontDocument) {
    MyDocument* doc = open("lists-people.ged");
    ASSERT_NE(doc, nullptr);
    doc->sourceSearchField->setText("smith");
    ASSERT_EQ(doc->sourceTable->numberOfRows(), 1);
    // Row 0 of the filtered table is the store's second source. Its author, Smithson, still
    // matches "smith" after the title changes, so the row survives when the search is applied
    // again.
    editCell(*doc->sourceTable, "TITLE", 0, "Parish book");
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(rows(*doc->sourceTable), std::vector<std::string>{"Smithson|Parish book"});
    EXPECT_EQ(doc->sourceMessageText->text().toStdString(), "1 of 3 sources");

    struct Opener : SourceSheetDelegate {
        int calls = 0;
        void changeSourceSheetDidEnd(QWidget&, int) override { ++calls; }
    } opener;
    sourceSelectorController& chooser = sourceSelectorController::sharedSelector();
    ASSERT_TRUE(chooser.beginSheet(doc->window(), opener));
    // The chooser lists all three sources although the document's table is filtered to one, and it
    // already shows the edited title.
    EXPECT_EQ(rows(*chooser.sourceTable()),
              (std::vector<std::string>{"Brown|Census 1851", "Smithson|Parish book", "---|Wills"}));
    chooser.sourceTable()->selectRow(2);
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);
    EXPECT_EQ(opener.calls, 1);
    EXPECT_EQ(chooser.selectedSource(), doc->ged().sourceAtIndex(2));
}

TEST_F(DocumentListsTest, OutlineSelectionAndUpButtonMoveThroughTheDocument) {
    MyDocument* doc = open("lists-descendants.ged");
    ASSERT_NE(doc, nullptr);
    OutlineView& view = *doc->descOutline;
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(top(view), "Paul Pater (1870-)") << "the first person is current after opening";

    // Order matters: the family rows exist only once the person is expanded, and the children only
    // once the family is.
    view.expandItem(view.itemAtRow(0).get());
    view.expandItem(view.itemAtRow(1).get());  // Wilma's family: Karl, Kim, Kit
    view.selectRow(3);                         // Kim
    EXPECT_EQ(doc->currentIndi(), doc->ged().indiWithLabel("@K2@"));
    EXPECT_EQ(top(view), "Kim Pater (1902-)");

    // Selecting Kim made her the root, so row numbers start afresh: she is row 0 and her collapsed
    // families are rows 1 and 2.
    view.expandItem(view.itemAtRow(0).get());
    view.selectRow(2);  // her second family: the partner Hank
    EXPECT_EQ(top(view), "Hank Hill (-)");

    doc->selectIndi(doc->ged().indiWithLabel("@K1@"));
    QTest::mouseClick(doc->upButton, Qt::LeftButton);
    EXPECT_EQ(top(view), "Paul Pater (1870-)") << "up to the father";
    QTest::mouseClick(doc->upButton, Qt::LeftButton);
    EXPECT_EQ(top(view), "Greta Pater (-)") << "no father recorded: the mother";
    // With nobody further up to go to, the click leaves Greta on top.
    QTest::mouseClick(doc->upButton, Qt::LeftButton);
    EXPECT_EQ(top(view), "Greta Pater (-)");
}

}  // namespace
