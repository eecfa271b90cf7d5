#pragma once
// Internal to the table and outline views: the cell drawing that asks willDisplayCell and
// centres the images of image columns, and the conversions of cell values into Qt's roles.

#include <QStyledItemDelegate>
#include <functional>
#include <vector>

#include "TableTypes.h"

class QHeaderView;
class QKeyEvent;

class CellItemDelegate : public QStyledItemDelegate {
public:
    // Asked before a cell is drawn; answers whether the column is an image column.
    using Prepare = std::function<bool(Cell& cell, const QModelIndex& index)>;

    CellItemDelegate(Prepare prepare, QObject* parent)
        : QStyledItemDelegate(parent), prepare_(std::move(prepare)) {}

    // A fixed height for every row; 0: each row as high as its contents.
    void setRowHeight(int height) { rowHeight_ = height; }
    int rowHeight() const { return rowHeight_; }
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;

private:
    Prepare prepare_;
    int rowHeight_ = 0;
};

// The value of a cell for one of Qt's display roles; an invalid QVariant for other roles.
QVariant cellRoleData(const ObjectValue& value, TableColumn::DataCell cell, int role);

// The logical columns after `column` (before it when not `forward`) in the order the header
// shows them, hidden ones left out: where Tab and the arrows go along a row.
std::vector<int> columnsAlong(const QHeaderView& header, int column, bool forward);

// Return or Enter with no modifier: opens the current cell, as F2 does.
bool isOpenKey(const QKeyEvent& event);

// The header's title, indicator image and highlight for one column.
QVariant headerRoleData(const TableColumn& column, SortIndicator indicator, bool highlighted,
                        int role);
