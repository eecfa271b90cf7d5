// Table view and its item model adapter.

#include "TableView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

#include "ViewSupport.h"

// The view is also the QObject parent, so it owns the adapter and deletes it.
TableModelAdapter::TableModelAdapter(TableView& view) : QAbstractTableModel(&view), view_(view) {}

// Answers from the count taken by the last reload(), not from the data source, so Qt sees a stable
// number between resets. A valid parent gives 0 because cells have no children.
int TableModelAdapter::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_;
}

int TableModelAdapter::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : view_.numberOfColumns();
}

// The role filter comes first so that the data source is not asked for fonts, alignment and other
// roles it has no answer to. An editor starts with editValueForTableColumn's text when there is
// one, otherwise with the displayed value.
QVariant TableModelAdapter::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !view_.dataSource_) return {};
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::DecorationRole &&
        role != Qt::ToolTipRole)
        return {};
    const TableColumn& column = view_.tableColumn(index.column());
    if (role == Qt::EditRole)
        if (auto text = view_.dataSource_->editValueForTableColumn(view_, column, index.row()))
            return QString::fromStdString(*text);
    return cellRoleData(view_.dataSource_->objectValueForTableColumn(view_, column, index.row()),
                        column.dataCell(), role);
}

// With an editor open the text is only parked in pending_, and closeEditor passes it on once the
// editor is gone; without one it goes to the data source at once. True means the text was taken,
// not that the data source accepted it.
bool TableModelAdapter::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole ||
        !view_.dataSource_)
        return false;
    const std::string text = value.toString().toStdString();
    if (view_.isEditing()) {
        view_.pending_ = TableView::PendingEdit{text, index.column(), index.row()};
        return true;
    }
    // The data source usually reloads the view from here; nothing of the index is used after.
    view_.dataSource_->setObjectValue(view_, text, view_.tableColumn(index.column()), index.row());
    return true;
}

// Image cells lack the editable flag, so Qt opens no editor on them; TableView::edit still asks
// the delegate about them.
Qt::ItemFlags TableModelAdapter::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
    const TableColumn& column = view_.tableColumn(index.column());
    if (column.isEditable() && column.dataCell() == TableColumn::DataCell::Text)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant TableModelAdapter::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= view_.numberOfColumns())
        return QAbstractTableModel::headerData(section, orientation, role);
    const auto& state = view_.columns_[section];
    return headerRoleData(state.column, state.indicator, view_.highlighted_ == &state.column, role);
}

// The count is fetched inside the reset, so views never see a new count without being told. A
// negative answer, say -1, becomes 0 rows.
void TableModelAdapter::reload() {
    beginResetModel();
    rows_ = view_.dataSource_ ? std::max(0, view_.dataSource_->numberOfRowsInTableView(view_)) : 0;
    endResetModel();
}

void TableModelAdapter::headerChanged(int column) {
    emit headerDataChanged(Qt::Horizontal, column, column);
}

TableView::TableView(QWidget* parent) : QTableView(parent), adapter_(new TableModelAdapter(*this)) {
    // setModel creates the selection model, so it must come before the selectionChanged connection
    // below.
    setModel(adapter_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setItemDelegate(new CellItemDelegate(
        [this](Cell& cell, const QModelIndex& index) {
            const TableColumn& column = tableColumn(index.column());
            if (delegate_) delegate_->willDisplayCell(*this, cell, column, index.row());
            return column.dataCell() == TableColumn::DataCell::Image;
        },
        this));
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setStretchLastSection(true);
    setWordWrap(false);
    // Tab goes from cell to cell only inside an open editor; otherwise on to the next control.
    setTabKeyNavigation(false);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        if (delegate_ && section >= 0 && section < numberOfColumns())
            delegate_->didClickTableColumn(*this, tableColumn(section));
    });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet_ && delegate_) delegate_->selectionDidChange(*this);
    });
}

// The base destructors still run after this body; with the pointers cleared, nothing they set off
// reaches a data source or delegate that may already be gone.
TableView::~TableView() {
    quiet_ = true;
    dataSource_ = nullptr;
    delegate_ = nullptr;
}

// Reloads at once, so a delegate set beforehand is already asked which row to select. A null
// source leaves the table empty.
void TableView::setDataSource(TableDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

// The width is read before the column is moved from. The adapter reports the column count live, so
// the insertion sits inside a model reset, and the header has the new section to resize only after
// that reset ends.
TableColumn& TableView::addTableColumn(TableColumn column) {
    const int width = column.width();
    adapter_->beginResetModel();
    columns_.push_back({std::move(column)});
    adapter_->endResetModel();
    horizontalHeader()->resizeSection(numberOfColumns() - 1, width);
    return columns_.back().column;
}

TableColumn* TableView::tableColumnWithIdentifier(const std::string& identifier) {
    for (auto& state : columns_)
        if (state.column.identifier() == identifier) return &state.column;
    return nullptr;
}

// Matches by address: a copy of a column gives -1 even when its identifier is the same.
int TableView::indexOfColumn(const TableColumn& column) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (&columns_[i].column == &column) return static_cast<int>(i);
    return -1;
}

// Selects without telling the delegate. A negative row clears the current index as well as the
// selection. It ends with quiet_ false whatever it was before, so a caller that needs silence
// afterwards must set it again.
void TableView::selectSilently(int row) {
    quiet_ = true;
    if (row < 0) {
        selectionModel()->clear();
    } else {
        const QModelIndex index = adapter_->index(row, 0);
        selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    quiet_ = false;
}

void TableView::reloadData() {
    // Read before the reload, because the model reset clears the selection.
    const int before = selectedRow();
    quiet_ = true;
    adapter_->reload();
    quiet_ = false;
    // The list says which row is its current record now; a row number alone may have moved
    // to another record (a sort, a filter, an add).
    int row = delegate_ ? delegate_->rowToSelectAfterReload(*this, before) : before;
    // With row 5 selected, no delegate and 4 rows left, 5 >= 4 turns the row into -1 and nothing
    // stays selected.
    if (row >= numberOfRows()) row = -1;
    selectSilently(row);
    if (row >= 0) scrollRowToVisible(row);
}

int TableView::numberOfRows() const {
    return adapter_->rowCount();
}

// With several rows selected this is the first in the selection model's own order, which need not
// be the topmost.
int TableView::selectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}

// Unlike selectSilently, this lets the delegate hear of the change. Single selection mode limits
// the user's gestures, not direct calls on the selection model, so extending really adds a row.
void TableView::selectRow(int row, bool byExtendingSelection) {
    if (row < 0 || row >= numberOfRows()) return;
    const QModelIndex index = adapter_->index(row, 0);
    auto flags =
        QItemSelectionModel::Rows |
        (byExtendingSelection ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect);
    selectionModel()->setCurrentIndex(index, flags);
}

// Keeps the current index, and the delegate is told if a selection was lost.
void TableView::deselectAll() {
    selectionModel()->clearSelection();
}

void TableView::scrollRowToVisible(int row) {
    if (row < 0 || row >= numberOfRows()) return;
    scrollTo(adapter_->index(row, 0), QAbstractItemView::EnsureVisible);
}

// AllEditTriggers gets past the gesture test in edit() whatever triggers the view has enabled. The
// result is false for an image cell, even though the delegate was asked.
bool TableView::editColumn(int column, int row) {
    if (column < 0 || column >= numberOfColumns() || row < 0 || row >= numberOfRows()) return false;
    return edit(adapter_->index(row, column), QAbstractItemView::AllEditTriggers, nullptr);
}

// Changes this column only; the others keep their indicators, so moving a sort mark also takes a
// call with None for the old column. Unknown columns are ignored.
void TableView::setIndicatorImage(SortIndicator indicator, const TableColumn& column) {
    const int i = indexOfColumn(column);
    if (i < 0) return;
    columns_[i].indicator = indicator;
    adapter_->headerChanged(i);
}

SortIndicator TableView::indicatorImage(const TableColumn& column) const {
    const int i = indexOfColumn(column);
    return i < 0 ? SortIndicator::None : columns_[i].indicator;
}

// A null or unknown column removes the highlight. headerData compares addresses with highlighted_,
// so the pointer changes first and then both the old and the new section are announced.
void TableView::setHighlightedTableColumn(const TableColumn* column) {
    const TableColumn* old = highlighted_;
    highlighted_ = column && indexOfColumn(*column) >= 0 ? column : nullptr;
    if (old) adapter_->headerChanged(indexOfColumn(*old));
    if (highlighted_) adapter_->headerChanged(indexOfColumn(*highlighted_));
}

bool TableView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    // Qt also calls edit() for triggers that are not enabled. The constructor enables
    // DoubleClicked (2) and EditKeyPressed (8), together 10; a click on a selected cell is 4, and
    // 10 & 4 is 0, so it goes to the base class without asking the delegate.
    const bool gesture =
        trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger) != 0;
    if (!gesture || !index.isValid() || state() == QAbstractItemView::EditingState)
        return QTableView::edit(index, trigger, event);
    const int row = index.row();
    const int col = index.column();
    TableColumn& column = tableColumn(col);
    if (!column.isEditable()) return false;
    // The delegate may reload the view here (toggling a value instead of editing it), which
    // invalidates `index`; only the row and column numbers are used after the call.
    if (delegate_ && !delegate_->shouldEditTableColumn(*this, column, row)) return false;
    // Tested after the delegate call on purpose: a click on an image cell may toggle its value
    // there, and a reload may have removed the row.
    if (column.dataCell() == TableColumn::DataCell::Image || row >= numberOfRows()) return false;
    return QTableView::edit(adapter_->index(row, col), trigger, event);
}

// Relies on the open cell being the current one. Committing comes first, as it fills pending_
// through setData; closeEditor then hands that text to the data source.
void TableView::commitEditing() {
    if (!isEditing()) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TableView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Emptied before anything else runs, so a nested close cannot store the same text twice.
    // Escape closes without committing, leaves this empty and so stores nothing.
    std::optional<PendingEdit> edit = std::exchange(pending_, std::nullopt);
    const bool along = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    // The edit reloads the view, so an editor that the base view opened on the next cell would
    // be undone at once: Tab moves on here, once the edit is stored.
    QTableView::closeEditor(editor, edit || along ? QAbstractItemDelegate::NoHint : hint);
    if (!edit) return;
    if (dataSource_ && edit->column < numberOfColumns())
        dataSource_->setObjectValue(*this, edit->value, tableColumn(edit->column), edit->row);
    // A list moves the selection with its record when the edit re-sorts it.
    if (along)
        editNextCell(selectedRow() >= 0 ? selectedRow() : edit->row, edit->column,
                     hint == QAbstractItemDelegate::EditNextItem);
}

// Tries the row's columns in the order columnsAlong gives and passes over those the delegate
// refuses. It relies on EditKeyPressed being among the view's edit triggers; otherwise edit()
// would skip the delegate and open nothing.
bool TableView::editNextCell(int row, int column, bool forward) {
    if (row < 0 || row >= numberOfRows() || column >= numberOfColumns()) return false;
    for (int c : columnsAlong(*horizontalHeader(), column, forward)) {
        const TableColumn& next = tableColumn(c);
        // An image cell opens no editor, and asking for one may toggle its value.
        if (!next.isEditable() || next.dataCell() != TableColumn::DataCell::Text) continue;
        // The open cell is the current one, where commitEditing finds it.
        selectionModel()->setCurrentIndex(adapter_->index(row, c), QItemSelectionModel::NoUpdate);
        if (edit(adapter_->index(row, c), QAbstractItemView::EditKeyPressed, nullptr) &&
            isEditing())
            return true;
        if (row >= numberOfRows()) return false;  // the delegate reloaded the view
    }
    // No cell opened, so the current index returns from the last one tried to the starting column;
    // NoUpdate leaves the selection alone.
    selectionModel()->setCurrentIndex(adapter_->index(row, column), QItemSelectionModel::NoUpdate);
    return false;
}

// When the cell does not open, the key goes on to the base class like any other.
void TableView::keyPressEvent(QKeyEvent* event) {
    // An open editor ends on its own Return, which then passes by here.
    if (isOpenKey(*event) && !isEditing() && currentIndex().isValid() &&
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, event))
        return;
    QTableView::keyPressEvent(event);
}

void TableView::mousePressEvent(QMouseEvent* event) {
    // A press on the empty area takes the focus but skips the base handler, which could otherwise
    // change the selection.
    if (keepsSelection_ && !indexAt(event->position().toPoint()).isValid()) {
        setFocus(Qt::MouseFocusReason);
        event->accept();
        return;
    }
    QTableView::mousePressEvent(event);
}

void TableView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Stored before the base handler, which may open an editor through edit() and so call the
    // delegate. It is a plain number, so it outlives a reload that would invalidate the index.
    clickedRow_ = index.isValid() ? index.row() : -1;
    QTableView::mouseDoubleClickEvent(event);
    // A double click that opened an editor is used up; otherwise the delegate gets the action,
    // with row -1 for the empty area.
    if (state() != QAbstractItemView::EditingState && delegate_)
        delegate_->doubleAction(*this, clickedRow_);
}
