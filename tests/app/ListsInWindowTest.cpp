// The individuals list inside the main window: header clicks and a cell edit,
// driven through the table view as the user would.

#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "AppFixture.h"
#include "indiTableDataSource.h"

namespace {

// Works the individuals table of a shown window with header clicks, a cell editor and row clicks,
// then compares rows, counter, edited flag and current record. The window has to be exposed first,
// because clicks are aimed by the geometry of headers and rows. Column identifiers are turned into
// positions here, so the tests do not depend on column order.
class ListsInWindowTest : public AppFixture {
protected:
    void SetUp() override {
        AppFixture::SetUp();
        doc = openText(kFamilyText);
        ASSERT_NE(doc, nullptr);
        doc->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(doc->window()));
    }
    // The identifier must name an existing column, as finding it is what ends the search.
    void clickHeader(const std::string& identifier) {
        QHeaderView* header = doc->indiTable->horizontalHeader();
        int section = 0;
        while (doc->indiTable->tableColumn(section).identifier() != identifier) ++section;
        // The middle of the section: one starting at 100 and 80 wide is clicked at 140. Near a
        // section's edge Qt may take the press as the start of a resize instead of a sort.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    }
    int columnIndex(const std::string& identifier) {
        for (int c = 0; c < doc->indiTable->numberOfColumns(); ++c)
            if (doc->indiTable->tableColumn(c).identifier() == identifier) return c;
        return -1;
    }
    std::vector<std::string> givenNames() { return column(*doc->indiTable, "givenName"); }
    MyDocument* doc = nullptr;
};

TEST_F(ListsInWindowTest, HeaderClicksSortTheFilteredRowsAndAChangeUndoesTheSort) {
    // Dora Jones drops out although her surname contains an s: the filter goes by the start of the
    // surname.
    doc->indiSearchField->setText("s");
    clickHeader("givenName");
    EXPECT_EQ(givenNames(), (std::vector<std::string>{"Ann", "Bob", "Cal", "Ed"}));
    clickHeader("givenName");
    EXPECT_EQ(givenNames(), (std::vector<std::string>{"Ed", "Cal", "Bob", "Ann"}));
    EXPECT_EQ(counter(doc->indiMessageText), "4 of 5 people");
    EXPECT_FALSE(doc->isDocumentEdited()) << "sorting is not an edit";

    // The content change rebuilds the list in record order and without the filter, so Dora is back
    // in fourth place.
    doc->handleContentChange();
    EXPECT_EQ(givenNames(), (std::vector<std::string>{"Ann", "Bob", "Cal", "Dora", "Ed"}));
}

TEST_F(ListsInWindowTest, EditingASurnameCellWritesTheNameAndMarksTheDocument) {
    const int row = 1;  // Bob Smith
    doc->indiTable->setFocus();
    ASSERT_TRUE(doc->indiTable->editColumn(columnIndex("surname"), row));
    auto* editor = doc->indiTable->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QTest::keyClicks(editor, "Brown");
    QTest::keyClick(editor, Qt::Key_Return);
    // Qt's item delegates commit on Return through a queued call, so events must run before the
    // record is read.
    QCoreApplication::processEvents();

    const IndiPtr bob = doc->ged().indiAtIndex(1);
    EXPECT_EQ(bob->valueOfSubfieldWithType("NAME"), "Bob /Brown/");
    EXPECT_EQ(rowText(*doc->indiTable, row), "Bob|Brown||M||");
    EXPECT_TRUE(doc->isDocumentEdited());
    EXPECT_EQ(counter(doc->indiMessageText), "5 people");
}

}  // namespace

namespace {

// A click below the last row of a list leaves the current record's row highlighted: Delete, the
// Edit menu and the panels act on the record the list shows as selected.
TEST_F(ListsInWindowTest, AClickBelowTheLastRowKeepsTheCurrentRowHighlighted) {
    for (TableView* table : {doc->indiTable, doc->famTable}) {
        doc->mainTabView->setCurrentWidget(table->parentWidget());
        const QRect first = table->visualRect(table->model()->index(0, 0));
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, first.center());
        ASSERT_EQ(table->selectedRow(), 0);
        // Four pixels above the viewport's bottom edge: still inside the table, but under its few
        // rows, which the next check confirms.
        const QPoint below(first.center().x(), table->viewport()->height() - 4);
        ASSERT_FALSE(table->indexAt(below).isValid());
        QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, below);
        EXPECT_EQ(table->selectedRow(), 0) << table->objectName().toStdString();
    }
    EXPECT_EQ(labelOf(doc->currentIndi()), labelOf(doc->indiDataSource()->indiAtIndex(0)));
}

}  // namespace
