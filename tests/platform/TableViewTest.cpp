// The table view asks its data source and delegate for everything, as the lists expect.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "PlatformFixture.h"
#include "TableView.h"

namespace {

// Runs a table view against a small list of people and checks reloads, selection, header marks,
// mouse and keyboard editing, and drawing. PeopleList is data source and delegate together: it
// supplies counts and cell values, takes edits, and logs the calls it gets for the tests to
// compare. Changes made to its rows reach the view's row count only through reloadData(), which
// the list also calls from inside an edit or a toggle, so the view has to survive a reload in the
// middle of its own call. The key tests add a window with two buttons, because focus must have
// somewhere to go.
struct Person {
    std::string given, surname, sex;
};

// A small list in the style of the record lists: data source and delegate in one.
class PeopleList : public TableDataSource, public TableDelegate {
public:
    std::vector<Person> rows;
    std::vector<std::string> edits, clicks, drawn;
    std::vector<int> doubleClicks;
    int selectionChanges = 0, editQuestions = 0;
    bool allowEditing = true;

    int numberOfRowsInTableView(TableView&) override { return static_cast<int>(rows.size()); }
    ObjectValue objectValueForTableColumn(TableView&, const TableColumn& column, int row) override {
        // Reports a stale row as a test failure with a message; at() on the next line then throws
        // instead of reading past the end.
        EXPECT_LT(row, static_cast<int>(rows.size())) << "asked for a row it does not have";
        const Person& p = rows.at(row);
        if (column.identifier() == "givenName") return p.given;
        if (column.identifier() == "surname") return p.surname;
        if (column.identifier() == "sex")
            return Image::imageNamed(p.sex == "M"   ? "male"
                                     : p.sex == "F" ? "female"
                                                    : "questionMark");
        // Any column the list does not know shows this text, which the adapter test relies on for
        // "deathDate".
        return "Error";
    }
    void setObjectValue(TableView& view, const std::string& value, const TableColumn& column,
                        int row) override {
        edits.push_back(column.identifier() + "|" + std::to_string(row) + "|" + value);
        // Only given names are stored. An edit of a surname is logged but changes nothing, so the
        // cell still shows the old surname afterwards.
        if (column.identifier() == "givenName") rows.at(row).given = value;
        view.reloadData();  // as the lists do, from inside the edit
    }
    bool shouldEditTableColumn(TableView& view, const TableColumn& column, int row) override {
        // Counts every question, those for the image column included, before the answer is chosen.
        ++editQuestions;
        if (column.identifier() != "sex") return allowEditing;
        // Whatever is not "M" becomes "M", so a "?" turns into "M" on the first toggle and never
        // comes back.
        rows.at(row).sex = rows.at(row).sex == "M" ? "F" : "M";  // a toggle, never a text edit
        view.reloadData();
        return false;
    }
    void didClickTableColumn(TableView&, const TableColumn& column) override {
        clicks.push_back(column.identifier());
    }
    void selectionDidChange(TableView&) override { ++selectionChanges; }
    void willDisplayCell(TableView&, Cell& cell, const TableColumn& column, int row) override {
        drawn.push_back(column.identifier() + "|" + std::to_string(row));
    }
    void doubleAction(TableView&, int row) override { doubleClicks.push_back(row); }
    int rowToSelectAfterReload(TableView& view, int previousRow) override {
        // With kKeep the base class decides, so the tests cover the default behaviour unless they
        // set a row of their own.
        return reselect == kKeep ? TableDelegate::rowToSelectAfterReload(view, previousRow)
                                 : reselect;
    }
    // Cannot be -1, because that is a real answer meaning that no row is to be selected.
    static constexpr int kKeep = -2;
    int reselect = kKeep;
};

class TableViewTest : public PlatformFixture {
protected:
    void SetUp() override {
        PlatformFixture::SetUp();
        list.rows = {{"John", "Smith", "M"}, {"Mary", "Jones", "F"}, {"Pat", "Small", "?"}};
        view.addTableColumn({"givenName", "Given name"});
        view.addTableColumn({"surname", "Surname"});
        view.addTableColumn({"sex", "Sex", 40}).setDataCell(TableColumn::DataCell::Image);
        view.setDataSource(&list);
        view.setDelegate(&list);
        view.resize(400, 300);
    }
    // Reads the text through the view's model, so it shows what the view would display and not
    // just what the list holds.
    std::string text(int row, int column) {
        return view.model()->index(row, column).data().toString().toStdString();
    }
    // Asks the list directly, past the view, so it tells the stored state even if nothing was
    // reloaded or drawn.
    std::string sexImage(int row) {
        return list.objectValueForTableColumn(view, *view.tableColumnWithIdentifier("sex"), row)
            .image.name();
    }
    // The view has to be shown first, as the click goes to the middle of the cell's rectangle on
    // the viewport.
    void doubleClick(int row, int column) {
        const QRect r = view.visualRect(view.model()->index(row, column));
        // What the window system sends for a double click.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center());
    }

    // Declared before the view, so that it is still alive when the view is destroyed.
    PeopleList list;
    TableView view;
};

TEST_F(TableViewTest, AdapterStaysConsistentThroughReloadsAndShowsTextsAndImages) {
    // Watches the model's signals for the rest of the test and aborts on the first inconsistency,
    // so each reload and the added column are checked even where no line below looks at them.
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(text(0, 0), "John");
    EXPECT_EQ(text(1, 1), "Jones");
    // An image cell offers a decoration but no display text, and its flags keep Qt from opening a
    // text editor on it.
    EXPECT_TRUE(view.model()->index(0, 2).data(Qt::DecorationRole).isValid());
    EXPECT_FALSE(view.model()->index(0, 2).data(Qt::DisplayRole).isValid());
    EXPECT_FALSE(view.model()->flags(view.model()->index(0, 2)) & Qt::ItemIsEditable);

    list.rows.push_back({"Ann", "Brown", "F"});
    EXPECT_EQ(view.numberOfRows(), 3) << "the count is the data source's as of the last reload";
    view.reloadData();
    EXPECT_EQ(view.numberOfRows(), 4);
    list.rows.clear();
    view.reloadData();
    EXPECT_EQ(view.numberOfRows(), 0);
    // The column is added while the table has no rows, so the new cells are first asked for after
    // the next reload.
    view.addTableColumn({"deathDate", "Died"});
    list.rows = {{"Zed", "Young", "M"}};
    view.reloadData();
    EXPECT_EQ(text(0, 3), "Error");
    EXPECT_EQ(view.tableColumnWithIdentifier("nope"), nullptr);
}

TEST_F(TableViewTest, SelectionChangesAreReportedOnceAndSurviveAReload) {
    view.selectRow(1);
    EXPECT_EQ(view.selectedRow(), 1);
    EXPECT_EQ(list.selectionChanges, 1);
    view.selectRow(1);  // unchanged: no report
    view.selectRow(7);  // no such row: ignored
    view.selectRow(-1);
    EXPECT_EQ(view.selectedRow(), 1);
    EXPECT_EQ(list.selectionChanges, 1);

    view.reloadData();
    EXPECT_EQ(view.selectedRow(), 1);
    EXPECT_EQ(list.selectionChanges, 1);

    list.rows.resize(1);  // the selected row is gone: nothing highlighted, nothing reported
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_EQ(list.selectionChanges, 1);

    view.selectRow(0);
    view.deselectAll();
    EXPECT_EQ(view.selectedRow(), -1);
    // One report for row 1 earlier, one for row 0 and one for clearing it make three.
    EXPECT_EQ(list.selectionChanges, 3);

    // A list that knows its current record names the row to highlight after a reload.
    list.rows = {{"Ann", "A", "F"}, {"Bob", "B", "M"}, {"Cal", "C", "M"}};
    view.reloadData();
    view.selectRow(0);
    // The delegate's answer overrides the old selection: row 0 was selected, and row 2 is after
    // the reload.
    list.reselect = 2;
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), 2);
    list.reselect = -1;
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), -1);
    // The fourth report came from selectRow(0) above; the two reloads moved and then cleared the
    // selection without adding any.
    EXPECT_EQ(list.selectionChanges, 4) << "reloads select silently";
}

TEST_F(TableViewTest, HeaderClicksAndSortIndicators) {
    view.show();
    QHeaderView* header = view.horizontalHeader();
    // The click lands 10 pixels inside the second section, at half the header's height, and goes
    // to the viewport because that is the widget that receives a header's mouse events.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 10, header->height() / 2));
    EXPECT_EQ(list.clicks, std::vector<std::string>{"surname"});

    TableColumn& surname = *view.tableColumnWithIdentifier("surname");
    TableColumn& given = *view.tableColumnWithIdentifier("givenName");
    auto decoration = [&](int section) {
        return view.model()->headerData(section, Qt::Horizontal, Qt::DecorationRole).isValid();
    };
    view.setIndicatorImage(SortIndicator::Descending, surname);
    view.setHighlightedTableColumn(&surname);
    EXPECT_EQ(view.indicatorImage(surname), SortIndicator::Descending);
    EXPECT_TRUE(decoration(1));
    EXPECT_FALSE(decoration(0));
    EXPECT_TRUE(view.model()->headerData(1, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // Each column keeps its own indicator, so the old one has to be taken off explicitly. The
    // highlight belongs to one column at a time and moves with a single call.
    view.setIndicatorImage(SortIndicator::None, surname);
    view.setIndicatorImage(SortIndicator::Ascending, given);
    view.setHighlightedTableColumn(&given);
    EXPECT_FALSE(decoration(1));
    EXPECT_TRUE(decoration(0));
    EXPECT_FALSE(view.model()->headerData(1, Qt::Horizontal, Qt::FontRole).isValid());
    EXPECT_EQ(view.highlightedTableColumn(), &given);
}

TEST_F(TableViewTest, EditingACellStoresTheTypedTextEvenWhenTheListReloads) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
    // The column comes first here and the row second: this opens the given name in row 1, "Mary".
    // The helpers text() and doubleClick() take them the other way round.
    ASSERT_TRUE(view.editColumn(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "Mary");
    editor->selectAll();
    QTest::keyClicks(editor, "Maria");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    // Exactly one entry: the reload made from inside the edit must neither lose the typed text nor
    // store it twice.
    EXPECT_EQ(list.edits, std::vector<std::string>{"givenName|1|Maria"});
    EXPECT_EQ(text(1, 0), "Maria");
    EXPECT_FALSE(view.isEditing());

    list.allowEditing = false;
    // The delegate refuses this time, and the refusal comes back as the return value.
    EXPECT_FALSE(view.editColumn(1, 0));
    EXPECT_FALSE(view.isEditing());
}

TEST_F(TableViewTest, DoubleClicksEditToggleOrRunTheDoubleAction) {
    view.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));

    doubleClick(0, 2);  // image cell: the delegate toggles, no editor, so the double action
    EXPECT_EQ(sexImage(0), "female");
    EXPECT_FALSE(view.isEditing());
    EXPECT_EQ(list.doubleClicks, std::vector<int>{0});

    doubleClick(1, 0);  // an editable text cell opens for editing instead
    EXPECT_TRUE(view.isEditing());
    EXPECT_EQ(list.doubleClicks, std::vector<int>{0});
    // Closes the editor without storing, so the next double click starts from a view that is not
    // editing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    view.tableColumnWithIdentifier("surname")->setEditable(false);
    // Taken after the earlier double clicks, which did ask the delegate.
    const int asked = list.editQuestions;
    doubleClick(2, 1);  // not editable: the delegate is not asked
    EXPECT_EQ(list.editQuestions, asked);
    EXPECT_EQ(list.doubleClicks, (std::vector<int>{0, 2}));
    EXPECT_EQ(view.clickedRow(), 2);
}

// The keys of a table, for a user without a mouse: the arrows choose a cell of the selected row,
// Return or F2 opens it, Tab goes on to the row's next editable cell, and with no cell open Tab
// leaves the table for the buttons after it.
class TableKeysTest : public TableViewTest {
protected:
    // The window must be active before any key is sent, since the helpers send keys to the
    // application's focus widget. Row 1, Mary Jones, is the row the key tests work on.
    void SetUp() override {
        TableViewTest::SetUp();
        in.window.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&in.window));
        view.setFocus();
        view.selectRow(1);
    }
    std::string editorText() {
        auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
        return editor && view.isEditing() ? editor->text().toStdString() : "(no editor)";
    }
    void key(int k, Qt::KeyboardModifiers modifiers = {}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(k), modifiers);
        QCoreApplication::processEvents();
    }
    // Types over the open cell.
    void type(const char* text) {
        // Selects the whole text first, so that what is typed replaces it instead of being added
        // to it.
        key(Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(QApplication::focusWidget(), text);
    }

    // Belongs to the derived fixture, so it goes before the view does; its destructor takes the
    // view out of the window, which would otherwise delete a view it does not own.
    InAWindow in{view};
};

TEST_F(TableKeysTest, ArrowsChooseACellOfTheRowThatReturnOrF2Opens) {
    key(Qt::Key_Right);
    EXPECT_EQ(view.currentIndex().column(), 1);
    EXPECT_EQ(view.selectedRow(), 1);
    key(Qt::Key_Return);
    EXPECT_EQ(editorText(), "Jones");
    key(Qt::Key_Escape);
    // Goes back from the surname to the given name, so F2 opens "Mary".
    key(Qt::Key_Left);
    key(Qt::Key_F2);
    EXPECT_EQ(editorText(), "Mary");
    type("Maria");
    key(Qt::Key_Return);
    EXPECT_EQ(list.edits, std::vector<std::string>{"givenName|1|Maria"});
    EXPECT_EQ(editorText(), "(no editor)") << "Return ends the editor it typed into";

    view.tableColumnWithIdentifier("givenName")->setEditable(false);
    // The current cell is still the given name, but its column no longer allows editing, so Return
    // opens nothing.
    key(Qt::Key_Return);
    EXPECT_EQ(editorText(), "(no editor)");
}

TEST_F(TableKeysTest, TabGoesThroughTheRowsEditorsThenLeavesTheTable) {
    key(Qt::Key_F2);
    type("Maria");
    key(Qt::Key_Tab);
    EXPECT_EQ(editorText(), "Jones") << "Tab stores the cell and opens the next one";
    type("Brown");
    key(Qt::Key_Tab);  // the image cell after it is no text to type: the row ends
    EXPECT_EQ(editorText(), "(no editor)");
    EXPECT_EQ(list.edits, (std::vector<std::string>{"givenName|1|Maria", "surname|1|Brown"}));
    // Mary is stored as "F"; had Tab asked the delegate about the image cell, the toggle would
    // have made her "male".
    EXPECT_EQ(sexImage(1), "female") << "Tab toggles no image";
    EXPECT_EQ(QApplication::focusWidget(), &view);

    key(Qt::Key_Return);
    // The current cell is still the surname, and it reads "Jones" because the list logged "Brown"
    // without storing it.
    EXPECT_EQ(editorText(), "Jones");
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(editorText(), "Maria") << "Shift+Tab goes back along the row";
    key(Qt::Key_Escape);
    // Shift+Tab stored the surname once more on leaving it, which is the third edit; Escape added
    // none.
    EXPECT_EQ(list.edits.size(), 3u);

    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), in.add);
    key(Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), in.remove);
    // Two steps back: from Remove to Add, then from Add to the table.
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    key(Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), &view);
}

TEST_F(TableViewTest, CellsAreOfferedToWillDisplayCellWhenDrawn) {
    view.show();
    // Draws the whole view at once, so the log is filled without waiting for a paint event.
    view.grab();
    // One cell from each column, each in a different row. They are searched for rather than
    // compared as a list, since the order and number of draws are left open.
    for (const char* cell : {"givenName|0", "surname|2", "sex|1"})
        EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), cell), list.drawn.end()) << cell;
}

}  // namespace
