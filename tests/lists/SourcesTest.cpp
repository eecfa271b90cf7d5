// The sources tab (table, search field, counter, text view) and the shared source chooser.

#include <QApplication>
#include <QPushButton>

#include "Application.h"
#include "ListsFixture.h"
#include "sourceSelectorController.h"
#include "sourceTableDataSource.h"

namespace {

// Tests the sources tab, built here by hand from a table, a text view, a search field and a
// counter, and then the chooser sheet that lets an opener pick a source. Input goes in through the
// widgets; results are read from the table rows, the counter and the record's file text. The
// widgets must be assigned before awakeFromNib(), and the store is handed over last. In the
// chooser test a small delegate records each callback, so choices and return codes can be compared
// over several openings.
class SourcesTest : public ListsFixture {
protected:
    void SetUp() override {
        ListsFixture::SetUp();
        ged = fixture("lists-people.ged");
        sources.sourceTable = &table;
        sources.sourceText = &text;
        sources.sourceSearchField = &search;
        sources.sourceMessageText = &counter;
        sources.awakeFromNib();
        // Attached before the store arrives, so the tester also watches the model while it is
        // first filled.
        tester = std::make_unique<QAbstractItemModelTester>(
            table.model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
        sources.refreshWithGED(*ged);
    }
    std::string counterText() { return counter.text().toStdString(); }
    FieldPtr source(int i) { return ged->sourceAtIndex(i); }

    std::unique_ptr<GCFile> ged;
    TableView table;
    TextView text;
    QLineEdit search;
    QLabel counter;
    // Declared after the store and the widgets it points to, so it is destroyed before them.
    sourceTableDataSource sources;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

// The query may sit anywhere in the author, title or text, and case does not matter: "of st" is
// found inside "of St Mary".
TEST_F(SourcesTest, SearchFieldFiltersAuthorTitleAndFullTextAndCounts) {
    EXPECT_EQ(rows(table),
              (std::vector<std::string>{"Brown|Census 1851", "Smithson|Parish", "---|Wills"}));
    EXPECT_EQ(counterText(), "3 of 3 sources");
    struct Case {
        std::string query;
        std::vector<std::string> authors;
        std::string counter;
    } cases[] = {
        {"smith", {"Smithson"}, "1 of 3 sources"},
        {"CENSUS", {"Brown"}, "1 of 3 sources"},
        {"of st", {"Smithson"}, "1 of 3 sources"},  // in the TEXT's CONT line
        {"register of", {}, "0 of 3 sources"},      // the joined text holds a line feed there
        {"WiLLs", {"---"}, "1 of 3 sources"},
        {"", {"Brown", "Smithson", "---"}, "3 of 3 sources"},
    };
    for (const Case& c : cases) {
        search.setText(QString::fromStdString(c.query));
        EXPECT_EQ(column(table, "AUTHOR"), c.authors) << c.query;
        EXPECT_EQ(counterText(), c.counter) << c.query;
    }
    search.setText("parish");
    // Handing over the store and refreshing treat the search field differently: the first shows
    // all three sources although "parish" is still typed there, the second filters by it.
    sources.refreshWithGED(*ged);
    EXPECT_EQ(table.numberOfRows(), 3) << "the store's rows regardless of the search text";
    EXPECT_EQ(counterText(), "3 of 3 sources");
    sources.refresh();
    EXPECT_EQ(table.numberOfRows(), 1) << "refresh applies the search text again";
}

// A missing author is placed by its absence, not by the "---" shown for it, which as text would
// sort before the letters.
TEST_F(SourcesTest, HeaderClicksPutSourcesWithoutTheLineLastThenFirst) {
    clickHeader(table, "AUTHOR");
    EXPECT_EQ(column(table, "AUTHOR"), (std::vector<std::string>{"Brown", "Smithson", "---"}));
    EXPECT_EQ(indicator(table, "AUTHOR"), SortIndicator::Descending);
    clickHeader(table, "AUTHOR");
    EXPECT_EQ(column(table, "AUTHOR"), (std::vector<std::string>{"---", "Smithson", "Brown"}));
    EXPECT_EQ(indicator(table, "AUTHOR"), SortIndicator::Ascending);
    clickHeader(table, "TITLE");
    EXPECT_EQ(column(table, "TITLE"), (std::vector<std::string>{"Census 1851", "Parish", "Wills"}));
    EXPECT_EQ(indicator(table, "AUTHOR"), SortIndicator::None);
    // The fixture's titles are already in alphabetical order, so it takes the reverse sort to show
    // that a title click moves rows.
    clickHeader(table, "TITLE");
    EXPECT_EQ(column(table, "TITLE"), (std::vector<std::string>{"Wills", "Parish", "Census 1851"}));
    // The rows return to store order while the header keeps its indicator.
    sources.refresh();
    EXPECT_EQ(column(table, "TITLE"), (std::vector<std::string>{"Census 1851", "Parish", "Wills"}));
    EXPECT_EQ(indicator(table, "TITLE"), SortIndicator::Ascending);
}

TEST_F(SourcesTest, CellEditsSetOrAppendTheLineAndIgnoreTheEmptyText) {
    // The third source has no author line, so one is added after its existing lines.
    editCell(table, "AUTHOR", 2, "Smith");
    EXPECT_EQ(source(2)->dataForFile(), "0 @S3@ SOUR\n1 TITL Wills\n1 AUTH Smith\n");
    EXPECT_TRUE(source(2)->needSave());
    // Empty text is dropped: the old title stays and the source is not marked for saving.
    editCell(table, "TITLE", 0, "");
    EXPECT_EQ(source(0)->dataForFile(), "0 @S1@ SOUR\n1 AUTH Brown\n1 TITL Census 1851\n");
    EXPECT_FALSE(source(0)->needSave());
    // An existing line is changed in place and keeps its position in the record.
    editCell(table, "TITLE", 0, "Census");
    EXPECT_EQ(source(0)->dataForFile(), "0 @S1@ SOUR\n1 AUTH Brown\n1 TITL Census\n");
    EXPECT_EQ(rowText(table, 0), "Brown|Census");
}

TEST_F(SourcesTest, TheTextViewShowsAndReplacesTheSelectedSourcesText) {
    table.selectRow(1);
    EXPECT_EQ(sources.currentSource(), source(1));
    EXPECT_EQ(text.string(), "Parish register\nof St Mary");
    // A source without text must clear the view, or the parish register would still be showing.
    table.selectRow(2);
    EXPECT_EQ(text.string(), "");
    // Two notions part here: the current source stays the last one selected, while the selected
    // source follows the table and becomes null.
    table.deselectAll();
    EXPECT_EQ(sources.currentSource(), source(2)) << "an emptied selection changes nothing";
    EXPECT_EQ(sources.selectedSource(), nullptr);

    // Selecting from code also moves the table's selection, and makes this source the one that the
    // edits below write to.
    sources.selectSource(source(1));
    EXPECT_EQ(table.selectedRow(), 1);
    // The first typed line goes into TEXT and each further one into a CONT line. A trailing line
    // feed therefore gives an empty CONT, and emptied text still leaves a bare TEXT line.
    struct Case {
        std::string typed, lines;
    } cases[] = {
        {"one\ntwo\nthree", "1 TEXT one\n2 CONT two\n2 CONT three\n"},
        {"last\n", "1 TEXT last\n2 CONT \n"},
        {"", "1 TEXT \n"},
    };
    // All cases edit the same source in turn, so each also checks that the previous TEXT went
    // together with its CONT lines.
    for (const Case& c : cases) {
        text.setPlainText(QString::fromStdString(c.typed));  // as typing does
        text.endEditing();
        // The old TEXT line goes; the new one follows every other line of the source.
        EXPECT_EQ(source(1)->dataForFile(),
                  "0 @S2@ SOUR\n1 AUTH Smithson\n1 TITL Parish\n" + c.lines)
            << c.typed;
    }
}

// Asks the chooser for its selection from inside the callback, which proves that the choice is
// already in place when the opener is told. "none" stands for a null selection.
class Opener : public SourceSheetDelegate {
public:
    explicit Opener(sourceSelectorController& chooser) : chooser(chooser) {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override {
        FieldPtr chosen = chooser.selectedSource();
        calls.push_back(chosen ? chosen->fieldValue() : "none");
        codes.push_back(returnCode);
        EXPECT_EQ(&sheet, chooser.panel());
    }
    sourceSelectorController& chooser;
    std::vector<std::string> calls;
    std::vector<int> codes;
};

TEST_F(SourcesTest, ChooserCallsItsOpenerBackAfterEitherButtonTellingThemApart) {
    // Built on the fixture's store directly, so this test needs no open document. The tester and
    // the opener refer to the chooser and must be declared after it.
    sourceSelectorController chooser(ged.get());
    QAbstractItemModelTester chooserTester(chooser.sourceTable()->model(),
                                           QAbstractItemModelTester::FailureReportingMode::Fatal);
    QWidget window;
    window.show();
    Opener opener(chooser);

    ASSERT_TRUE(chooser.beginSheet(&window, opener));
    EXPECT_TRUE(chooser.panel()->isVisible());
    EXPECT_EQ(rows(*chooser.sourceTable()),
              (std::vector<std::string>{"Brown|Census 1851", "Smithson|Parish", "---|Wills"}));
    QTest::mouseClick(chooser.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(opener.calls, std::vector<std::string>{"none"}) << "nothing chosen yet";
    EXPECT_FALSE(chooser.panel()->isVisible());

    // The same chooser and opener are used again, so the recorded calls build up over the three
    // rounds.
    ASSERT_TRUE(chooser.beginSheet(&window, opener));
    chooser.sourceTable()->selectRow(1);
    EXPECT_EQ(chooser.sourceText()->string(), "Parish register\nof St Mary");
    QTest::mouseClick(chooser.okButton(), Qt::LeftButton);

    ASSERT_TRUE(chooser.beginSheet(&window, opener));
    // Neither clearing the selection nor cancelling forgets the earlier choice: the third callback
    // still reports @S2@. An opener has to look at the return code to tell OK from Cancel.
    chooser.sourceTable()->deselectAll();
    QTest::mouseClick(chooser.cancelButton(), Qt::LeftButton);
    EXPECT_EQ(opener.calls, (std::vector<std::string>{"none", "@S2@", "@S2@"}));
    EXPECT_EQ(opener.codes,
              (std::vector<int>{ModalResponseCancel, ModalResponseOK, ModalResponseCancel}));

    // A chosen source stays chosen after it leaves the store.
    FieldPtr chosen = chooser.selectedSource();
    // The table keeps its three rows until it is refreshed, while the store now has two sources,
    // so row 2 has no record behind it.
    ged->removeRecord(chosen);
    EXPECT_EQ(rowText(*chooser.sourceTable(), 2), "---|---") << "a row the store no longer has";
    chooser.refresh();
    EXPECT_EQ(chooser.sourceTable()->numberOfRows(), 2);
    // The refresh drops the row of the removed source but not the chooser's hold on the record.
    EXPECT_EQ(chooser.selectedSource(), chosen);
}

}  // namespace
