#pragma once
// What table and outline views share: cell values, columns, the cell handed to willDisplayCell,
// and the header's sort indicators.

#include <QColor>
#include <optional>
#include <string>

#include "Image.h"

// What a data source answers for a cell: a text, an image, or both (image before the text).
struct ObjectValue {
    std::string text;
    Image image;

    ObjectValue() = default;
    ObjectValue(std::string t) : text(std::move(t)) {}
    ObjectValue(const char* t) : text(t) {}
    ObjectValue(Image i) : image(std::move(i)) {}
    ObjectValue(Image i, std::string t) : text(std::move(t)), image(std::move(i)) {}
};

enum class SortIndicator { None, Ascending, Descending };

class TableColumn {
public:
    enum class DataCell { Text, Image };

    TableColumn(std::string identifier, std::string title, int width = 100)
        : identifier_(std::move(identifier)), title_(std::move(title)), width_(width) {}

    const std::string& identifier() const { return identifier_; }
    const std::string& title() const { return title_; }
    int width() const { return width_; }

    // An image cell shows the value's image centred and never opens a text editor; the delegate
    // is still asked shouldEditTableColumn on the editing gesture (a click can toggle a value).
    void setDataCell(DataCell cell) { dataCell_ = cell; }
    DataCell dataCell() const { return dataCell_; }
    // Columns are editable unless told otherwise.
    void setEditable(bool editable) { editable_ = editable; }
    bool isEditable() const { return editable_; }

private:
    std::string identifier_;
    std::string title_;
    int width_;
    DataCell dataCell_ = DataCell::Text;
    bool editable_ = true;
};

// The drawing state of one cell, which willDisplayCell may change before it is drawn.
struct Cell {
    std::optional<QColor> textColor;
    bool bold = false;
    bool italic = false;
};
