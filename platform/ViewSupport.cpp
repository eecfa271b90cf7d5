// Cell and header drawing shared by table and outline views.

#include "ViewSupport.h"

#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

// Turns cell values and column state into what Qt draws for tables and outlines. The delegate lets
// its prepare callback fill a Cell, then copies colour, font style and image centring into the
// style option. The free functions answer Qt's roles for cells and headers, and handle key and
// column order for moving along a row.
void CellItemDelegate::initStyleOption(QStyleOptionViewItem* option,
                                       const QModelIndex& index) const {
    // Comes first because the base fills the option from the model and would overwrite changes
    // made earlier.
    QStyledItemDelegate::initStyleOption(option, index);
    Cell cell;
    // With no callback the cell keeps its defaults and is treated as a text column.
    const bool imageColumn = prepare_ && prepare_(cell, index);
    if (cell.textColor) option->palette.setColor(QPalette::Text, *cell.textColor);
    // Selected cells draw with this palette entry, so without it the cell's own colour would
    // vanish on selection.
    if (cell.textColor) option->palette.setColor(QPalette::HighlightedText, *cell.textColor);
    if (cell.bold) option->font.setBold(true);
    if (cell.italic) option->font.setItalic(true);
    if (imageColumn) {
        // Centre a lone image in its cell; the decoration takes the whole cell width.
        option->decorationAlignment = Qt::AlignCenter;
        option->decorationPosition = QStyleOptionViewItem::Top;
        option->displayAlignment = Qt::AlignCenter;
    }
}

QSize CellItemDelegate::sizeHint(const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    if (rowHeight_ > 0) size.setHeight(rowHeight_);
    return size;
}

QVariant cellRoleData(const ObjectValue& value, TableColumn::DataCell cell, int role) {
    switch (role) {
        case Qt::DisplayRole:
        case Qt::EditRole:
            // An image column draws no text; its text is offered as the tooltip instead.
            if (cell == TableColumn::DataCell::Image) return {};
            return QString::fromStdString(value.text);
        case Qt::DecorationRole:
            if (value.image.isNull()) return {};
            return QPixmap::fromImage(value.image.qimage());
        case Qt::ToolTipRole:
            if (cell == TableColumn::DataCell::Image && !value.text.empty())
                return QString::fromStdString(value.text);
            return {};
        default:
            return {};
    }
}

// Walks visual positions but returns logical indexes. With logical columns shown in the order 2,
// 0, 1, starting from 0 gives 1 forward and 2 backward.
std::vector<int> columnsAlong(const QHeaderView& header, int column, bool forward) {
    std::vector<int> out;
    const int step = forward ? 1 : -1;
    for (int v = header.visualIndex(column) + step; v >= 0 && v < header.count(); v += step) {
        const int logical = header.logicalIndex(v);
        if (!header.isSectionHidden(logical)) out.push_back(logical);
    }
    return out;
}

// The keypad's Enter carries KeypadModifier, which is masked out; Shift+Return still fails the
// test.
bool isOpenKey(const QKeyEvent& event) {
    return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
           (event.modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QVariant headerRoleData(const TableColumn& column, SortIndicator indicator, bool highlighted,
                        int role) {
    switch (role) {
        case Qt::DisplayRole:
            return QString::fromStdString(column.title());
        case Qt::DecorationRole:
            if (indicator == SortIndicator::None) return {};
            return QIcon(QPixmap::fromImage(Image::imageNamed(indicator == SortIndicator::Ascending
                                                                  ? "sortAscending"
                                                                  : "sortDescending")
                                                .qimage()));
        case Qt::FontRole:
            // An invalid value leaves the header its own font.
            if (!highlighted) return {};
            {
                QFont f;
                f.setBold(true);
                return f;
            }
        default:
            return {};
    }
}
