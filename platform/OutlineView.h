#pragma once
// An outline view (a tree of rows) that asks a data source and a delegate for everything it
// draws, the tree counterpart of TableView.
//
// Items are the data source's own objects, handed over as OutlineItem, a std::shared_ptr<void>:
// the view keeps the items it has been given alive until the next reloadData, and compares
// them by address only (the same record in two places is the same item). Convert to and from
// one static type throughout (say std::shared_ptr<GCField>) so that casting back is valid. The
// null item is the hidden root.
//
//   OutlineView (QTreeView) --model--> OutlineModelAdapter: one Node per shown position,
//       filled from the data source on first need and dropped by reloadData.
//
// Expanded items stay expanded across reloadData when the same items are found again along the
// same path; the selected row index survives a reload as long as that row still exists.
//
// Keys: Up and Down choose a row, Left and Right a cell of it (past the first or last column
// they fold and unfold the row), Return or F2 opens the cell; in an open cell Tab and Shift+Tab
// store the text and open the row's next or previous text cell that can be edited; with no cell
// open Tab leaves the outline for the next control; "*" unfolds the current row and all below
// it as expandItem(item, true) does.

#include <QAbstractItemModel>
#include <QTreeView>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "TableTypes.h"

class CellItemDelegate;
class OutlineView;
using OutlineItem = std::shared_ptr<void>;

class OutlineDataSource {
public:
    virtual ~OutlineDataSource() = default;
    virtual int numberOfChildrenOfItem(OutlineView& outlineView, const OutlineItem& item) = 0;
    virtual OutlineItem child(OutlineView& outlineView, int index, const OutlineItem& item) = 0;
    // Only asked for real items; the root's children are always asked for.
    virtual bool isItemExpandable(OutlineView& outlineView, const OutlineItem& item) = 0;
    virtual ObjectValue objectValueForTableColumn(OutlineView& outlineView,
                                                  const TableColumn& column,
                                                  const OutlineItem& item) = 0;
    virtual void setObjectValue(OutlineView& outlineView, const std::string& value,
                                const TableColumn& column, const OutlineItem& item) {}
};

class OutlineDelegate {
public:
    virtual ~OutlineDelegate() = default;
    virtual bool shouldEditTableColumn(OutlineView& outlineView, const TableColumn& column,
                                       const OutlineItem& item) {
        return true;
    }
    virtual void selectionDidChange(OutlineView& outlineView) {}
    virtual void willDisplayCell(OutlineView& outlineView, Cell& cell, const TableColumn& column,
                                 const OutlineItem& item) {}
    virtual void doubleAction(OutlineView& outlineView, int row) {}
    // A cell's editor closed: after its text went to the data source (Return, Tab, a click
    // elsewhere), or without it (Escape).
    virtual void didEndEditing(OutlineView& outlineView, const TableColumn& column,
                               const OutlineItem& item) {}
};

class OutlineModelAdapter : public QAbstractItemModel {
    Q_OBJECT
public:
    explicit OutlineModelAdapter(OutlineView& view);
    ~OutlineModelAdapter() override;

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void reload();
    OutlineItem itemForIndex(const QModelIndex& index) const;
    // The index of `item` among the children of `parent`, or an invalid index.
    QModelIndex childIndexForItem(const QModelIndex& parent, const void* item) const;

private:
    friend class OutlineView;
    struct Node;
    Node* nodeOf(const QModelIndex& index) const;
    void fill(Node* node) const;

    OutlineView& view_;
    std::unique_ptr<Node> root_;
};

class OutlineView : public QTreeView {
    Q_OBJECT
public:
    explicit OutlineView(QWidget* parent = nullptr);
    // Asks and tells nothing while it is taken apart.
    ~OutlineView() override;

    void setDataSource(OutlineDataSource* dataSource);
    void setDelegate(OutlineDelegate* delegate) { delegate_ = delegate; }
    OutlineDataSource* dataSource() const { return dataSource_; }
    OutlineDelegate* delegate() const { return delegate_; }

    TableColumn& addTableColumn(TableColumn column);
    TableColumn* tableColumnWithIdentifier(const std::string& identifier);
    int numberOfColumns() const { return static_cast<int>(columns_.size()); }
    TableColumn& tableColumn(int index) { return columns_.at(index); }

    void reloadData();

    // Rows count the shown items from the top, children of expanded items included.
    int numberOfRows() const;
    OutlineItem itemAtRow(int row) const;      // null out of range
    int rowForItem(const void* item) const;    // the first row showing it, -1 for none
    int levelForRow(int row) const;            // 0 for top-level rows, -1 out of range
    int levelForItem(const void* item) const;  // -1 when not shown

    // With expandChildren, all below it too, each item at the first row that shows it only: an
    // item met again (under two parents, or under itself) stays folded.
    void expandItem(const void* item, bool expandChildren = false);
    void collapseItem(const void* item);
    bool isItemExpanded(const void* item) const;

    int selectedRow() const;
    void selectRow(int row, bool byExtendingSelection = false);
    void deselectAll();
    // Whether a cell editor is open.
    bool isEditing() const { return state() == QAbstractItemView::EditingState; }
    // Ends an open cell editor as leaving it would: its text goes to the data source.
    void commitEditing();
    // Opens a cell for editing as the user's gesture would (the delegate is asked first).
    bool editColumn(int column, int row);
    void scrollRowToVisible(int row);

    // Every row this high (0: as high as its contents).
    void setRowHeight(int height);
    int rowHeight() const;

    OutlineModelAdapter& adapter() { return *adapter_; }

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    std::vector<QModelIndex> shownRows() const;
    QModelIndex indexForRow(int row) const;
    void selectSilently(int row);
    void expandRecursively(const QModelIndex& index);
    // Opens the first text cell of the row after (or before) `column` that the user can edit;
    // whether one opened.
    bool editNextCell(int row, int column, bool forward);

    friend class OutlineModelAdapter;
    OutlineModelAdapter* adapter_;
    CellItemDelegate* cells_;
    OutlineDataSource* dataSource_ = nullptr;
    OutlineDelegate* delegate_ = nullptr;
    std::deque<TableColumn> columns_;
    bool quiet_ = false;
    // An editor's text, held until the editor is closed: the data source reloads the view,
    // which must not happen while the editor still belongs to it.
    struct PendingEdit {
        std::string value;
        int column;
        OutlineItem item;
    };
    std::optional<PendingEdit> pending_;
    // The cell whose editor is open.
    struct EditedCell {
        int column;
        OutlineItem item;
    };
    std::optional<EditedCell> editing_;
};
