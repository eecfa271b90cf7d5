#pragma once
// What the record lists share: the header-click rule with its indicator images and sorting by keys
// computed once per sort.

#include <QPointer>
#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "TableView.h"

namespace lists {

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
    std::vector<Key> keys;
    keys.reserve(rows.size());
    for (const Row& row : rows) keys.push_back(makeKey(*row));
    // Sorting positions rather than keys moves four bytes per step instead of a key.
    std::vector<std::uint32_t> order(rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
        const int c = compare(keys[a], keys[b]);
        return plain ? c < 0 : c > 0;
    });
    std::vector<Row> sorted;
    sorted.reserve(rows.size());
    for (std::uint32_t i : order) sorted.push_back(std::move(rows[i]));
    rows = std::move(sorted);
}

// Whether `text`, lower-cased, begins with `lowerPrefix` (already lower-cased).
bool beginsIgnoringCase(const std::string& text, const std::string& lowerPrefix);

}  // namespace lists
