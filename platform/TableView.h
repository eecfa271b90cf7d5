#pragma once
// A table view that asks a data source and a delegate for everything it draws and reports
// edits, header clicks, selection changes and double clicks to them.
//
//   TableView (QTableView) --model--> TableModelAdapter --asks--> TableDataSource (a list)
//             --reports--> TableDelegate (usually the same list)
//
// The view caches the row count until reloadData, so a data source
// whose rows change must call reloadData before the view draws again. Selection is single-row.
// Data source and delegate are not owned; set them to null before they go away.
//
// Keys: the arrows choose a cell (Left and Right move along the selected row), Return or F2
// opens it; in an open cell Tab and Shift+Tab store the text and open the row's next or previous
// text cell that can be edited; with no cell open Tab leaves the table for the next control.

#include <QAbstractTableModel>
#include <QTableView>
#include <deque>
#include <optional>
#include <string>

#include "TableTypes.h"

class TableView;

class TableDataSource {
public:
    virtual ~TableDataSource() = default;
    virtual int numberOfRowsInTableView(TableView& tableView) = 0;
    virtual ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                                  int row) = 0;
    // The user ended editing a cell with this text.
    virtual void setObjectValue(TableView& tableView, const std::string& value,
                                const TableColumn& column, int row) {}
    // The text a cell's editor starts from when it is not the text shown (a date shown in
    // another form than it is stored, say); nothing: the text shown.
    virtual std::optional<std::string> editValueForTableColumn(TableView& tableView,
                                                               const TableColumn& column, int row) {
        return std::nullopt;
    }
};

class TableDelegate {
public:
    virtual ~TableDelegate() = default;
    // Asked on the editing gesture (double click, or the edit key); false keeps the cell closed.
    virtual bool shouldEditTableColumn(TableView& tableView, const TableColumn& column, int row) {
        return true;
    }
    virtual void didClickTableColumn(TableView& tableView, const TableColumn& column) {}
    // The selection changed, by the user or by selectRow.
    virtual void selectionDidChange(TableView& tableView) {}
    virtual void willDisplayCell(TableView& tableView, Cell& cell, const TableColumn& column,
                                 int row) {}
    // A double click that did not open a cell for editing.
    virtual void doubleAction(TableView& tableView, int row) {}
    // The row to select, without a report, once the view has reloaded: the row of the record
    // the list takes as current, or -1 for none. By default the same row number stays selected.
    virtual int rowToSelectAfterReload(TableView& tableView, int previousRow) {
        return previousRow;
    }
};

class TableModelAdapter : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit TableModelAdapter(TableView& view);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    // Asks the data source for the row count again and tells the view everything changed.
    void reload();
    void headerChanged(int column);

private:
    friend class TableView;
    TableView& view_;
    int rows_ = 0;
};

class TableView : public QTableView {
    Q_OBJECT
public:
    explicit TableView(QWidget* parent = nullptr);
    // Asks and tells nothing while it is taken apart.
    ~TableView() override;

    void setDataSource(TableDataSource* dataSource);
    void setDelegate(TableDelegate* delegate) { delegate_ = delegate; }
    TableDataSource* dataSource() const { return dataSource_; }
    TableDelegate* delegate() const { return delegate_; }

    TableColumn& addTableColumn(TableColumn column);
    TableColumn* tableColumnWithIdentifier(const std::string& identifier);
    int numberOfColumns() const { return static_cast<int>(columns_.size()); }
    TableColumn& tableColumn(int index) { return columns_.at(index).column; }

    void reloadData();
    int numberOfRows() const;

    int selectedRow() const;  // -1 for none
    // Selects that row alone and reports the change; a row out of range is ignored.
    void selectRow(int row, bool byExtendingSelection = false);
    void deselectAll();
    // Whether a cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an open cell editor as leaving it would: its text goes to the data source.
    void commitEditing();
    void scrollRowToVisible(int row);
    // The row of the last double click, -1 when it hit no row.
    int clickedRow() const { return clickedRow_; }
    // Opens a cell for editing as the user's gesture would (the delegate is asked first).
    bool editColumn(int column, int row);

    void setIndicatorImage(SortIndicator indicator, const TableColumn& column);
    SortIndicator indicatorImage(const TableColumn& column) const;
    void setHighlightedTableColumn(const TableColumn* column);
    const TableColumn* highlightedTableColumn() const { return highlighted_; }

    TableModelAdapter& adapter() { return *adapter_; }

    // A list whose highlighted row is the window's current record keeps it when a click lands
    // below the last row (such a click would otherwise clear it and leave the record current).
    void setKeepsSelectionOnEmptyClick(bool keeps) { keepsSelection_ = keeps; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class TableModelAdapter;
    struct ColumnState {
        TableColumn column;
        SortIndicator indicator = SortIndicator::None;
    };
    int indexOfColumn(const TableColumn& column) const;
    void selectSilently(int row);
    // Opens the first text cell of the row after (or before) `column` that the user can edit;
    // whether one opened.
    bool editNextCell(int row, int column, bool forward);

    TableModelAdapter* adapter_;
    TableDataSource* dataSource_ = nullptr;
    TableDelegate* delegate_ = nullptr;
    std::deque<ColumnState> columns_;  // a deque keeps column references stable
    const TableColumn* highlighted_ = nullptr;
    int clickedRow_ = -1;
    bool quiet_ = false;  // selection changes made by the view itself are not reported
    bool keepsSelection_ = false;
    // An editor's text, held until the editor is closed: the data source reloads the view,
    // which must not happen while the editor still belongs to it.
    struct PendingEdit {
        std::string value;
        int column;
        int row;
    };
    std::optional<PendingEdit> pending_;
};
