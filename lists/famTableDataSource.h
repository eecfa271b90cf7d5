#pragma once
// The model of the families table: the displayed families (all, or those in which a spouse's
// surname begins with a search text), header-click sorts and read-only cells.

#include <string>
#include <vector>

#include "FAM.h"
#include "GCFile.h"
#include "ListSupport.h"
#include "RecordDocument.h"
#include "TableView.h"

class famTableDataSource : public TableDataSource, public TableDelegate {
public:
    explicit famTableDataSource(GCFile& ged, RecordDocument* document = nullptr);  // initWithGED:

    // Adds the three columns, read-only, with their titles.
    static void addTableColumns(TableView& tableView);

    // Only replaces the store read from; the rows change with the next refresh or filter.
    void setGED(GCFile& ged) { ged_ = &ged; }
    GCFile& ged() const { return *ged_; }
    void refresh();
    // Families whose husband's surname, or else wife's, begins with the text, ignoring case.
    void filterWithString(const std::string& text);
    // descending true sorts in the plain order, false in reverse.
    void sortFamsUsingFieldId(const std::string& identifier, bool descending);

    FamPtr famAtIndex(int row) const;         // null out of range
    int indexOfFam(const FamPtr& fam) const;  // -1 when not displayed
    int numberDisplayed() const { return static_cast<int>(displayedFams_.size()); }
    int numberTotal() const { return ged_->numFamilies(); }
    const std::vector<FamPtr>& displayedFams() const { return displayedFams_; }

    const TableColumn* sortedColumn() const { return header_.sortedColumn(); }
    bool sortDescending() const { return header_.sortDescending(); }

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void didClickTableColumn(TableView& tableView, const TableColumn& column) override;
    void selectionDidChange(TableView& tableView) override;
    // The document's current family, wherever a sort or filter has put it.
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

private:
    lists::SortHeader header_;
    GCFile* ged_;
    RecordDocument* document_;
    std::vector<FamPtr> displayedFams_;
};
