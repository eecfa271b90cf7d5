#pragma once
// What a table shows, read through its Qt model as the user sees it: one row as its cells joined
// by "|", an image cell by its image's initial ("male" M, "female" F, "questionMark" ?).

#include <string>
#include <vector>

#include "TableView.h"

namespace viewtext {

inline int columnIndex(TableView& view, const std::string& identifier) {
    for (int c = 0; c < view.numberOfColumns(); ++c)
        if (view.tableColumn(c).identifier() == identifier) return c;
    return -1;
}

inline std::string cellText(TableView& view, int row, int c) {
    TableColumn& column = view.tableColumn(c);
    if (column.dataCell() != TableColumn::DataCell::Image)
        return view.model()->index(row, c).data().toString().toStdString();
    const std::string name =
        view.dataSource()->objectValueForTableColumn(view, column, row).image.name();
    return name == "male" ? "M" : name == "female" ? "F" : name == "questionMark" ? "?" : name;
}

inline std::string rowText(TableView& view, int row) {
    std::string out;
    for (int c = 0; c < view.numberOfColumns(); ++c) {
        if (c) out += "|";
        out += cellText(view, row, c);
    }
    return out;
}

inline std::vector<std::string> rows(TableView& view) {
    std::vector<std::string> out;
    for (int r = 0; r < view.numberOfRows(); ++r) out.push_back(rowText(view, r));
    return out;
}

// One column of every row.
inline std::vector<std::string> column(TableView& view, const std::string& identifier) {
    std::vector<std::string> out;
    const int c = columnIndex(view, identifier);
    for (int r = 0; r < view.numberOfRows(); ++r) out.push_back(cellText(view, r, c));
    return out;
}

}  // namespace viewtext
