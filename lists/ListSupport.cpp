/*
 * Turns header clicks into a sort flag and indicator images, and tests a text's beginning without
 * regard to case.
 */
#include "ListSupport.h"

#include "TextCase.h"

namespace lists {

bool SortHeader::click(TableView& view, const TableColumn& column) {
    if (view_ == &view && column_ == &column) {
        descending_ = !descending_;
    } else {
        descending_ = true;
        // The tracked view pointer becomes null once its table is destroyed, so a column that died
        // with it is not dereferenced.
        if (view_ && column_) view_->setIndicatorImage(SortIndicator::None, *column_);
        view_ = &view;
        column_ = &column;
        view.setHighlightedTableColumn(&column);
    }
    view.setIndicatorImage(descending_ ? SortIndicator::Descending : SortIndicator::Ascending,
                           column);
    return descending_;
}

bool beginsIgnoringCase(const std::string& text, const std::string& lowerPrefix) {
    return lowerCaseText(text).starts_with(lowerPrefix);
}

}  // namespace lists
