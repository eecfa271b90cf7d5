// The table view asks its data source and delegate for everything, as the lists expect.

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QTest>

#include "PlatformFixture.h"
#include "TableView.h"

namespace {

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
        EXPECT_LT(row, static_cast<int>(rows.size())) << "asked for a row it does not have";
        const Person& p = rows.at(row);
        if (column.identifier() == "givenName") return p.given;
        if (column.identifier() == "surname") return p.surname;
        if (column.identifier() == "sex")
            return Image::imageNamed(p.sex == "M"   ? "male"
                                     : p.sex == "F" ? "female"
                                                    : "questionMark");
        return "Error";
    }
    void setObjectValue(TableView& view, const std::string& value, const TableColumn& column,
                        int row) override {
        edits.push_back(column.identifier() + "|" + std::to_string(row) + "|" + value);
        if (column.identifier() == "givenName") rows.at(row).given = value;
        view.reloadData();  // as the lists do, from inside the edit
    }
    bool shouldEditTableColumn(TableView& view, const TableColumn& column, int row) override {
        ++editQuestions;
        if (column.identifier() != "sex") return allowEditing;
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
        return reselect == kKeep ? TableDelegate::rowToSelectAfterReload(view, previousRow)
                                 : reselect;
    }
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
    std::string text(int row, int column) {
        return view.model()->index(row, column).data().toString().toStdString();
    }
    std::string sexImage(int row) {
        return list.objectValueForTableColumn(view, *view.tableColumnWithIdentifier("sex"), row)
            .image.name();
    }
    void doubleClick(int row, int column) {
        const QRect r = view.visualRect(view.model()->index(row, column));
        // What the window system sends for a double click.
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(view.viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, r.center());
    }

    PeopleList list;
    TableView view;
};

TEST_F(TableViewTest, AdapterStaysConsistentThroughReloadsAndShowsTextsAndImages) {
    QAbstractItemModelTester tester(view.model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    EXPECT_EQ(text(0, 0), "John");
    EXPECT_EQ(text(1, 1), "Jones");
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
    EXPECT_EQ(list.selectionChanges, 3);

    // A list that knows its current record names the row to highlight after a reload.
    list.rows = {{"Ann", "A", "F"}, {"Bob", "B", "M"}, {"Cal", "C", "M"}};
    view.reloadData();
    view.selectRow(0);
    list.reselect = 2;
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), 2);
    list.reselect = -1;
    view.reloadData();
    EXPECT_EQ(view.selectedRow(), -1);
    EXPECT_EQ(list.selectionChanges, 4) << "reloads select silently";
}

TEST_F(TableViewTest, HeaderClicksAndSortIndicators) {
    view.show();
    QHeaderView* header = view.horizontalHeader();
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
    ASSERT_TRUE(view.editColumn(0, 1));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text().toStdString(), "Mary");
    editor->selectAll();
    QTest::keyClicks(editor, "Maria");
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    EXPECT_EQ(list.edits, std::vector<std::string>{"givenName|1|Maria"});
    EXPECT_EQ(text(1, 0), "Maria");
    EXPECT_FALSE(view.isEditing());

    list.allowEditing = false;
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
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);

    view.tableColumnWithIdentifier("surname")->setEditable(false);
    const int asked = list.editQuestions;
    doubleClick(2, 1);  // not editable: the delegate is not asked
    EXPECT_EQ(list.editQuestions, asked);
    EXPECT_EQ(list.doubleClicks, (std::vector<int>{0, 2}));
    EXPECT_EQ(view.clickedRow(), 2);
}

TEST_F(TableViewTest, CellsAreOfferedToWillDisplayCellWhenDrawn) {
    view.show();
    view.grab();
    for (const char* cell : {"givenName|0", "surname|2", "sex|1"})
        EXPECT_NE(std::find(list.drawn.begin(), list.drawn.end(), cell), list.drawn.end()) << cell;
}

}  // namespace
