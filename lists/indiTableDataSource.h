#pragma once
// The model of the individuals table: the displayed people (all, or those whose surname begins
// with a search text), header-click sorts, cell values, and edits of names and sex.
//
// Its document makes it the table's data source and delegate. Edits end with that document's
// content-change call, which refreshes the list; a list without a document only shows.

#include <string>
#include <vector>

#include "GCFile.h"
#include "INDI.h"
#include "ListSupport.h"
#include "RecordDocument.h"
#include "TableView.h"

class indiTableDataSource : public TableDataSource, public TableDelegate {
public:
    explicit indiTableDataSource(GCFile& ged, RecordDocument* document = nullptr);  // initWithGED:

    // Adds the six columns with their titles; "sex" gets an image cell.
    static void addTableColumns(TableView& tableView);

    void setGED(GCFile& ged);
    GCFile& ged() const { return *ged_; }
    // Every individual of the store in store order; the header keeps its indicator.
    void refresh();
    // Those whose surname begins with the text, ignoring case; the empty text shows everyone.
    void filterWithString(const std::string& text);
    // descending true sorts in the plain order (A to Z, earliest first), false in reverse.
    void sortIndisUsingFieldId(const std::string& identifier, bool descending);

    IndiPtr indiAtIndex(int row) const;          // null out of range
    int indexOfIndi(const IndiPtr& indi) const;  // -1 when not displayed
    int numberDisplayed() const { return static_cast<int>(displayedIndividuals_.size()); }
    int numberTotal() const { return ged_->numIndividuals(); }
    const std::vector<IndiPtr>& displayedIndividuals() const { return displayedIndividuals_; }

    const TableColumn* sortedColumn() const { return header_.sortedColumn(); }
    bool sortDescending() const { return header_.sortDescending(); }

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void setObjectValue(TableView& tableView, const std::string& value, const TableColumn& column,
                        int row) override;

    // The sex column toggles instead of opening; every other column may open.
    bool shouldEditTableColumn(TableView& tableView, const TableColumn& column, int row) override;
    void didClickTableColumn(TableView& tableView, const TableColumn& column) override;
    void selectionDidChange(TableView& tableView) override;
    // The document's current individual, wherever a sort or filter has put them.
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

private:
    void changed();

    lists::SortHeader header_;
    GCFile* ged_;
    RecordDocument* document_;
    std::vector<IndiPtr> displayedIndividuals_;
};
