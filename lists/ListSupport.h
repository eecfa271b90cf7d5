#pragma once
// What the record lists share: the header-click rule with its indicator images, sorting by keys
// computed once per sort, and the way to the front document.

#include <QPointer>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "TableView.h"

class GCFile;
class MyDocument;

namespace lists {

// The front document, or null.
MyDocument* frontDocument();
// The content-change call of the front document; nothing without one.
void contentChanged();

// The sorted column of one table and its flag. The first click on a column asks for the plain
// order and shows the reverse-sort indicator; each further click on it inverts the flag.
class SortHeader {
public:
    // Applies a click on `column` of `view` to the header and answers the new flag.
    bool click(TableView& view, const TableColumn& column);
    bool sortDescending() const { return descending_; }
    const TableColumn* sortedColumn() const { return view_ ? column_ : nullptr; }

private:
    QPointer<TableView> view_;  // the column lives as long as its view
    const TableColumn* column_ = nullptr;
    bool descending_ = false;
};

// Stable sort of `rows` by keys made once per row. `compare` is three-way; `plain` false gives
// the exact reverse ordering (rows that compare equal still keep their order).
template <class Row, class MakeKey, class Compare>
void sortByKey(std::vector<Row>& rows, MakeKey makeKey, Compare compare, bool plain) {
    using Key = decltype(makeKey(*rows.front()));
    std::vector<std::pair<Key, Row>> keyed;
    keyed.reserve(rows.size());
    for (Row& row : rows) {
        Key key = makeKey(*row);
        keyed.emplace_back(std::move(key), std::move(row));
    }
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& a, const auto& b) {
        const int c = compare(a.first, b.first);
        return plain ? c < 0 : c > 0;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) rows[i] = std::move(keyed[i].second);
}

// Whether `text`, lower-cased, begins with `lowerPrefix` (already lower-cased).
bool beginsIgnoringCase(const std::string& text, const std::string& lowerPrefix);

}  // namespace lists
