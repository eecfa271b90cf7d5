// Outline view and its tree item model adapter.

#include "OutlineView.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QMouseEvent>
#include <unordered_set>
#include <utility>

#include "ViewSupport.h"

// Shows a data source's items as a tree, asking for children only when they are needed. The
// adapter mirrors the items in nodes, and its model indexes point to these nodes, so a reload that
// replaces the nodes makes earlier indexes useless. The view numbers rows by walking the expanded
// items from the top, and its row methods build on that walk. An edited value waits in the view
// until its editor has closed and only then reaches the data source, which may reload the view in
// response.
struct OutlineModelAdapter::Node {
    OutlineItem item;
    Node* parent = nullptr;
    // Position among the parent's children, kept so that parent() can build an index without a
    // search.
    int row = 0;
    // True once the children have been asked for, even if there turned out to be none.
    bool filled = false;
    std::vector<std::unique_ptr<Node>> children;
};

OutlineModelAdapter::OutlineModelAdapter(OutlineView& view)
    : QAbstractItemModel(&view), view_(view), root_(std::make_unique<Node>()) {}

// Defined here because destroying the root needs the complete Node type.
OutlineModelAdapter::~OutlineModelAdapter() = default;

OutlineModelAdapter::Node* OutlineModelAdapter::nodeOf(const QModelIndex& index) const {
    // An invalid index stands for the invisible root, whose item is null.
    return index.isValid() ? static_cast<Node*>(index.internalPointer()) : root_.get();
}

void OutlineModelAdapter::fill(Node* node) const {
    if (node->filled) return;
    // Set before the data source is asked, so that a call back into the model from there does not
    // fill the same node twice.
    node->filled = true;
    OutlineDataSource* source = view_.dataSource();
    if (!source) return;
    // The root is exempt: its null item asks the data source for the top level. Other items are
    // asked for a count only if they can expand.
    if (node != root_.get() && !source->isItemExpandable(view_, node->item)) return;
    const int count = source->numberOfChildrenOfItem(view_, node->item);
    for (int i = 0; i < count; ++i) {
        auto child = std::make_unique<Node>();
        child->item = source->child(view_, i, node->item);
        child->parent = node;
        child->row = i;
        // Indexes hold the child's address. Each child is allocated on its own, so the address
        // stays the same when the vector grows.
        node->children.push_back(std::move(child));
    }
}

QModelIndex OutlineModelAdapter::index(int row, int column, const QModelIndex& parent) const {
    if (row < 0 || column < 0 || column >= columnCount(parent)) return {};
    // Children hang below column 0 only; rowCount and hasChildren keep to the same rule.
    if (parent.isValid() && parent.column() != 0) return {};
    Node* node = nodeOf(parent);
    fill(node);
    if (row >= static_cast<int>(node->children.size())) return {};
    return createIndex(row, column, node->children[row].get());
}

QModelIndex OutlineModelAdapter::parent(const QModelIndex& child) const {
    if (!child.isValid()) return {};
    Node* parent = nodeOf(child)->parent;
    if (!parent || parent == root_.get()) return {};
    // Column 0 whichever column the child is in, to match index(), which accepts no other parent.
    return createIndex(parent->row, 0, parent);
}

int OutlineModelAdapter::rowCount(const QModelIndex& parent) const {
    if (parent.isValid() && parent.column() != 0) return 0;
    Node* node = nodeOf(parent);
    fill(node);
    return static_cast<int>(node->children.size());
}

int OutlineModelAdapter::columnCount(const QModelIndex&) const {
    return view_.numberOfColumns();
}

bool OutlineModelAdapter::hasChildren(const QModelIndex& parent) const {
    if (!parent.isValid()) return rowCount(parent) > 0;
    if (parent.column() != 0 || !view_.dataSource()) return false;
    Node* node = nodeOf(parent);
    // Once filled, the real count decides: an item that is expandable but proves empty stops being
    // shown as one with children.
    if (node->filled) return !node->children.empty();
    // Asking only whether it expands keeps a collapsed item's children unasked.
    return view_.dataSource()->isItemExpandable(view_, node->item);
}

QVariant OutlineModelAdapter::data(const QModelIndex& index, int role) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || !view_.dataSource()) return {};
    // Views ask for many more roles than these; turning them away here spares the data source the
    // calls.
    if (role != Qt::DisplayRole && role != Qt::EditRole && role != Qt::DecorationRole &&
        role != Qt::ToolTipRole)
        return {};
    const TableColumn& column = view_.tableColumn(index.column());
    return cellRoleData(
        view_.dataSource()->objectValueForTableColumn(view_, column, nodeOf(index)->item),
        column.dataCell(), role);
}

bool OutlineModelAdapter::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid) || role != Qt::EditRole ||
        !view_.dataSource())
        return false;
    // Hold the item: the data source may reload the view, which drops the node.
    OutlineItem item = nodeOf(index)->item;
    // While an editor is open the value is only parked; closeEditor hands it on. Storing it now
    // could reload the view under the open editor.
    if (view_.isEditing()) {
        view_.pending_ =
            OutlineView::PendingEdit{value.toString().toStdString(), index.column(), item};
        return true;
    }
    view_.dataSource()->setObjectValue(view_, value.toString().toStdString(),
                                       view_.tableColumn(index.column()), item);
    return true;
}

Qt::ItemFlags OutlineModelAdapter::flags(const QModelIndex& index) const {
    if (!checkIndex(index, CheckIndexOption::IndexIsValid)) return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    const TableColumn& column = view_.tableColumn(index.column());
    // Image cells never carry the editable flag, even in an editable column, so no text editor
    // opens on them.
    if (column.isEditable() && column.dataCell() == TableColumn::DataCell::Text)
        f |= Qt::ItemIsEditable;
    return f;
}

QVariant OutlineModelAdapter::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= view_.numberOfColumns())
        return QAbstractItemModel::headerData(section, orientation, role);
    return headerRoleData(view_.tableColumn(section), SortIndicator::None, false, role);
}

void OutlineModelAdapter::reload() {
    beginResetModel();
    // The old nodes die here. The reset calls around this line make the view give up its indexes
    // to them, and the new root is filled again on demand.
    root_ = std::make_unique<Node>();
    endResetModel();
}

OutlineItem OutlineModelAdapter::itemForIndex(const QModelIndex& index) const {
    return index.isValid() ? nodeOf(index)->item : nullptr;
}

QModelIndex OutlineModelAdapter::childIndexForItem(const QModelIndex& parent,
                                                   const void* item) const {
    const int rows = rowCount(parent);
    for (int r = 0; r < rows; ++r) {
        QModelIndex i = index(r, 0, parent);
        // Items are matched by address, and the first match wins if the parent lists an item
        // twice.
        if (nodeOf(i)->item.get() == item) return i;
    }
    return {};
}

OutlineView::OutlineView(QWidget* parent)
    : QTreeView(parent), adapter_(new OutlineModelAdapter(*this)) {
    setModel(adapter_);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    setExpandsOnDoubleClick(false);
    // Tab goes from cell to cell only inside an open editor; otherwise on to the next control.
    setTabKeyNavigation(false);
    cells_ = new CellItemDelegate(
        [this](Cell& cell, const QModelIndex& index) {
            const TableColumn& column = tableColumn(index.column());
            if (delegate_)
                delegate_->willDisplayCell(*this, cell, column, adapter_->itemForIndex(index));
            return column.dataCell() == TableColumn::DataCell::Image;
        },
        this);
    setItemDelegate(cells_);
    header()->setStretchLastSection(true);
    // Connected after setModel, which gives the view a new selection model. While quiet_ is set,
    // changes made by the view itself do not reach the delegate.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        if (!quiet_ && delegate_) delegate_->selectionDidChange(*this);
    });
}

OutlineView::~OutlineView() {
    // Selection changes or data requests during the rest of the teardown must not reach a data
    // source or delegate that may already be gone.
    quiet_ = true;
    dataSource_ = nullptr;
    delegate_ = nullptr;
}

void OutlineView::setDataSource(OutlineDataSource* dataSource) {
    dataSource_ = dataSource;
    reloadData();
}

TableColumn& OutlineView::addTableColumn(TableColumn column) {
    // Read before the column is moved away below.
    const int width = column.width();
    // The reset folds all items and clears the selection, so columns are best added before either
    // is set up. The nodes themselves are kept.
    adapter_->beginResetModel();
    columns_.push_back(std::move(column));
    adapter_->endResetModel();
    // The header has this section only after the reset has ended.
    header()->resizeSection(numberOfColumns() - 1, width);
    return columns_.back();
}

TableColumn* OutlineView::tableColumnWithIdentifier(const std::string& identifier) {
    for (auto& column : columns_)
        if (column.identifier() == identifier) return &column;
    return nullptr;
}

std::vector<QModelIndex> OutlineView::shownRows() const {
    // Pre-order walk over expanded items, with an explicit stack.
    std::vector<QModelIndex> rows;
    // Each entry holds an expanded parent and the row of its next child to visit.
    std::vector<std::pair<QModelIndex, int>> stack{{QModelIndex(), 0}};
    while (!stack.empty()) {
        auto& [parent, next] = stack.back();
        if (next >= adapter_->rowCount(parent)) {
            stack.pop_back();
            continue;
        }
        // Advances next before the push below, which may move the stack's storage and leave parent
        // and next dangling. With A expanded over B and C, and D after it, the result is A, B, C,
        // D.
        QModelIndex child = adapter_->index(next++, 0, parent);
        rows.push_back(child);
        if (isExpanded(child)) stack.push_back({child, 0});
    }
    return rows;
}

QModelIndex OutlineView::indexForRow(int row) const {
    if (row < 0) return {};
    const auto rows = shownRows();
    return row < static_cast<int>(rows.size()) ? rows[row] : QModelIndex();
}

void OutlineView::reloadData() {
    // Remember expanded items as paths of item addresses from the root.
    std::vector<std::vector<const void*>> expanded;
    // Only shown rows are looked at, so what was unfolded inside a folded item is forgotten by the
    // reload.
    for (const QModelIndex& i : shownRows()) {
        if (!isExpanded(i)) continue;
        std::vector<const void*> path;
        for (QModelIndex p = i; p.isValid(); p = p.parent())
            path.insert(path.begin(), adapter_->itemForIndex(p).get());
        expanded.push_back(std::move(path));
    }
    // Taken before the reset, which clears the selection.
    const int before = selectedRow();
    quiet_ = true;
    adapter_->reload();
    editing_.reset();  // the reset took any open editor away
    for (const auto& path : expanded) {
        QModelIndex at;
        for (const void* item : path) {
            at = adapter_->childIndexForItem(at, item);
            // An item on the path is gone or has moved to another parent, so this path is dropped.
            if (!at.isValid()) break;
        }
        if (at.isValid()) expand(at);
    }
    quiet_ = false;
    // The selection returns by row number, not by item: row 2 is selected again whatever it now
    // shows, without a call to the delegate. If row 4 was selected and only four rows remain,
    // nothing is selected and the delegate is told.
    if (before >= 0 && before < numberOfRows()) {
        selectSilently(before);
    } else if (before >= 0 && delegate_) {
        delegate_->selectionDidChange(*this);
    }
}

int OutlineView::numberOfRows() const {
    return static_cast<int>(shownRows().size());
}

OutlineItem OutlineView::itemAtRow(int row) const {
    // Null for a row that does not exist.
    return adapter_->itemForIndex(indexForRow(row));
}

// Finds shown rows only: an item inside a folded parent gives -1, so expandItem and collapseItem
// do nothing for it. An item shown twice gives its first row.
int OutlineView::rowForItem(const void* item) const {
    const auto rows = shownRows();
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (adapter_->itemForIndex(rows[r]).get() == item) return static_cast<int>(r);
    return -1;
}

int OutlineView::levelForRow(int row) const {
    QModelIndex i = indexForRow(row);
    if (!i.isValid()) return -1;
    int level = 0;
    // Counts the ancestors: 0 for a top-level row, 1 for its children.
    for (QModelIndex p = i.parent(); p.isValid(); p = p.parent()) ++level;
    return level;
}

int OutlineView::levelForItem(const void* item) const {
    return levelForRow(rowForItem(item));
}

void OutlineView::expandRecursively(const QModelIndex& index) {
    // Each item is unfolded at the first row that shows it and left folded wherever it is met
    // again: an item under two parents, or under itself, would otherwise repeat everything below
    // it once per path, without end in a cycle. Depth first in row order, so the unfolded row
    // is the first; with a stack of our own, so a deep tree does not deepen the call stack.
    std::unordered_set<const void*> unfolded;
    std::vector<QModelIndex> stack{index};
    while (!stack.empty()) {
        const QModelIndex i = stack.back();
        stack.pop_back();
        // Items without children are skipped, and insert reports false for an item that has been
        // unfolded before.
        if (!adapter_->hasChildren(i) || !unfolded.insert(adapter_->itemForIndex(i).get()).second)
            continue;
        expand(i);
        // Pushed last to first, so that row 0 is popped first and the walk goes down in row order.
        for (int r = adapter_->rowCount(i); r-- > 0;) stack.push_back(adapter_->index(r, 0, i));
    }
}

void OutlineView::expandItem(const void* item, bool expandChildren) {
    const QModelIndex i = indexForRow(rowForItem(item));
    if (!i.isValid()) return;
    if (expandChildren)
        expandRecursively(i);
    else
        expand(i);
}

void OutlineView::collapseItem(const void* item) {
    const QModelIndex i = indexForRow(rowForItem(item));
    if (i.isValid()) collapse(i);
}

bool OutlineView::isItemExpanded(const void* item) const {
    const QModelIndex i = indexForRow(rowForItem(item));
    return i.isValid() && isExpanded(i);
}

int OutlineView::selectedRow() const {
    const QModelIndexList selected = selectionModel()->selectedRows();
    if (selected.isEmpty()) return -1;
    // The selected index is looked up among the shown rows; a selection hidden in a folded item
    // gives -1.
    const auto rows = shownRows();
    for (std::size_t r = 0; r < rows.size(); ++r)
        if (rows[r] == selected.first()) return static_cast<int>(r);
    return -1;
}

void OutlineView::selectSilently(int row) {
    quiet_ = true;
    selectionModel()->setCurrentIndex(
        indexForRow(row), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // Ends as false whatever it was before, so this must not be called inside a longer quiet
    // stretch; reloadData ends its own first.
    quiet_ = false;
}

void OutlineView::selectRow(int row, bool byExtendingSelection) {
    const QModelIndex i = indexForRow(row);
    if (!i.isValid()) return;
    selectionModel()->setCurrentIndex(
        i,
        QItemSelectionModel::Rows | (byExtendingSelection ? QItemSelectionModel::Select
                                                          : QItemSelectionModel::ClearAndSelect));
}

void OutlineView::deselectAll() {
    selectionModel()->clearSelection();
}

void OutlineView::setRowHeight(int height) {
    cells_->setRowHeight(height);
    // With a fixed height the tree may measure one row for all; at 0 or below it measures each
    // row.
    setUniformRowHeights(height > 0);
    doItemsLayout();
}

int OutlineView::rowHeight() const {
    return cells_->rowHeight();
}

bool OutlineView::editColumn(int column, int row) {
    const QModelIndex i = indexForRow(row);
    if (column < 0 || column >= numberOfColumns() || !i.isValid()) return false;
    // Made current first, because commitEditing finds the open editor through the current index.
    setCurrentIndex(i.siblingAtColumn(column));
    // AllEditTriggers forces the edit even if the view's triggers exclude it; edit() still asks
    // the delegate.
    return edit(i.siblingAtColumn(column), QAbstractItemView::AllEditTriggers, nullptr);
}

void OutlineView::commitEditing() {
    if (!isEditing()) return;
    if (QWidget* editor = indexWidget(currentIndex())) {
        // The order matters: committing parks the value through setData, and closeEditor then
        // stores it. Closed first, the editor's text would be lost.
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void OutlineView::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Both are taken out before anything else runs. Storing may reload the view, which resets
    // editing_, and a nested close must not store the same value again.
    std::optional<PendingEdit> edit = std::exchange(pending_, std::nullopt);
    const std::optional<EditedCell> cell = std::exchange(editing_, std::nullopt);
    const bool along = hint == QAbstractItemDelegate::EditNextItem ||
                       hint == QAbstractItemDelegate::EditPreviousItem;
    // The edit reloads the view, so an editor that the base view opened on the next cell would
    // be undone at once: Tab moves on here, once the edit is stored.
    QTreeView::closeEditor(editor, edit || along ? QAbstractItemDelegate::NoHint : hint);
    // Without a parked value, as after Escape, nothing is stored, though the delegate still hears
    // that editing ended.
    if (edit && dataSource_ && edit->column < numberOfColumns())
        dataSource_->setObjectValue(*this, edit->value, tableColumn(edit->column), edit->item);
    if (!cell || cell->column >= numberOfColumns()) return;
    if (delegate_) delegate_->didEndEditing(*this, tableColumn(cell->column), cell->item);
    if (!edit || !along) return;
    // The edited item's row; an edit that put another item in its place selects that one.
    int row = rowForItem(cell->item.get());
    if (row < 0) row = selectedRow();
    editNextCell(row, cell->column, hint == QAbstractItemDelegate::EditNextItem);
}

// Tries the other cells of this one row and never goes on to the next row. True only if an editor
// is open at the end.
bool OutlineView::editNextCell(int row, int column, bool forward) {
    if (!indexForRow(row).isValid()) return false;
    for (int c : columnsAlong(*header(), column, forward)) {
        const TableColumn& next = tableColumn(c);
        // An image cell opens no editor, and asking for one may change its value.
        if (!next.isEditable() || next.dataCell() != TableColumn::DataCell::Text) continue;
        // The open cell is the current one, where commitEditing finds it.
        const QModelIndex at = indexForRow(row).siblingAtColumn(c);
        // NoUpdate moves the current cell without touching the selection, so the delegate gets no
        // selection change.
        selectionModel()->setCurrentIndex(at, QItemSelectionModel::NoUpdate);
        if (edit(at, QAbstractItemView::EditKeyPressed, nullptr) && isEditing()) return true;
        if (!indexForRow(row).isValid()) return false;  // the delegate reloaded the view
    }
    // No cell took an editor, so the current cell goes back to where the search began.
    selectionModel()->setCurrentIndex(indexForRow(row).siblingAtColumn(column),
                                      QItemSelectionModel::NoUpdate);
    return false;
}

void OutlineView::scrollRowToVisible(int row) {
    const QModelIndex i = indexForRow(row);
    if (i.isValid()) scrollTo(i, QAbstractItemView::EnsureVisible);
}

bool OutlineView::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    const bool gesture =
        trigger == QAbstractItemView::AllEditTriggers || (editTriggers() & trigger) != 0;
    // Calls that are no editing gesture, or that come while an editor is open, go to the base view
    // without asking the delegate.
    if (!gesture || !index.isValid() || state() == QAbstractItemView::EditingState)
        return QTreeView::edit(index, trigger, event);
    TableColumn& column = tableColumn(index.column());
    if (!column.isEditable()) return false;
    // The delegate may reload the view when asked; the reset then makes this index invalid, which
    // is checked below.
    QPersistentModelIndex keep(index);
    if (delegate_ &&
        !delegate_->shouldEditTableColumn(*this, column, adapter_->itemForIndex(index)))
        return false;
    // The delegate has been asked by now, so it can act on an image cell although no editor opens.
    if (column.dataCell() == TableColumn::DataCell::Image || !keep.isValid()) return false;
    if (!QTreeView::edit(keep, trigger, event)) return false;
    // Remembered for closeEditor, which reports the column and item to the delegate even if the
    // row has gone by then.
    if (isEditing()) editing_ = EditedCell{keep.column(), adapter_->itemForIndex(keep)};
    return true;
}

QModelIndex OutlineView::moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) {
    const QModelIndex current = currentIndex();
    if ((cursorAction == MoveLeft || cursorAction == MoveRight) && current.isValid()) {
        // The tree view keeps Left and Right for folding when whole rows are selected: here they
        // go along the row, and fold and unfold only past its first and last column.
        const bool forward = (cursorAction == MoveRight) != isRightToLeft();
        const std::vector<int> along = columnsAlong(*header(), current.column(), forward);
        if (!along.empty()) return current.siblingAtColumn(along.front());
    }
    return QTreeView::moveCursor(cursorAction, modifiers);
}

void OutlineView::keyPressEvent(QKeyEvent* event) {
    // The tree view's own "*" unfolds every path, endlessly where items repeat.
    if (event->key() == Qt::Key_Asterisk && currentIndex().isValid() && itemsExpandable()) {
        // Children hang below column 0, so the walk must start there whichever cell is current.
        expandRecursively(currentIndex().siblingAtColumn(0));
        return;
    }
    // An open editor ends on its own Return, which then passes by here.
    if (isOpenKey(*event) && !isEditing() && currentIndex().isValid() &&
        edit(currentIndex(), QAbstractItemView::EditKeyPressed, event))
        return;
    QTreeView::keyPressEvent(event);
}

void OutlineView::mouseDoubleClickEvent(QMouseEvent* event) {
    const QModelIndex index = indexAt(event->position().toPoint());
    // Worked out before the base view handles the click, which may open an editor or reload the
    // view and so outdate the index. It stays -1 for a click below the last row.
    int row = -1;
    if (index.isValid()) {
        const auto rows = shownRows();
        for (std::size_t r = 0; r < rows.size(); ++r)
            if (rows[r] == index.siblingAtColumn(0)) row = static_cast<int>(r);
    }
    QTreeView::mouseDoubleClickEvent(event);
    // A double click that opened an editor is an edit, not an action.
    if (state() != QAbstractItemView::EditingState && delegate_)
        delegate_->doubleAction(*this, row);
}
