#pragma once
// The model of the sources tab: the sources matching a search text, header-click sorts, author
// and title edits in the cells, and the selected source's full text in a text view.
//
// Made by the window layout, which sets the outlets and then calls awakeFromNib. The rows come
// from the store handed to refreshWithGED; edits are announced to the list's own document.

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QPointer>
#include <string>
#include <vector>

#include "Controls.h"
#include "GCFile.h"
#include "ListSupport.h"
#include "RecordDocument.h"
#include "TableView.h"

namespace lists {
// Adds the "AUTHOR" and "TITLE" columns, shared by the sources tab and the chooser.
void addSourceColumns(TableView& tableView, bool editable);
// The first AUTH (TITL) value, or "---" when there is none, it is empty or the column is other.
std::string sourceCellText(const GCField& source, const std::string& identifier);
// The joined text of the first TEXT line; "" without one.
std::string sourceFullText(const GCField& source);
}  // namespace lists

class sourceTableDataSource : public QObject, public TableDataSource, public TableDelegate {
public:
    explicit sourceTableDataSource(QObject* parent = nullptr, RecordDocument* document = nullptr);
    ~sourceTableDataSource() override;

    // Outlets, set by the window layout.
    QPointer<TableView> sourceTable;
    QPointer<TextView> sourceText;
    QPointer<QLineEdit> sourceSearchField;
    QPointer<QLabel> sourceMessageText;

    // Becomes the table's data source and delegate (adding the two columns when it has none),
    // the text view's end-of-editing call-back and the search field's action.
    void awakeFromNib();

    // Every source of the store, in store order, regardless of the search text.
    void refreshWithGED(GCFile& ged);
    // The rows again, with the search text applied.
    void refresh();
    // Sources whose author, title or full text contains the search text, ignoring case.
    void handleFilterSources();
    void selectSource(const FieldPtr& source);
    FieldPtr selectedSource() const;  // null when no row is selected

    FieldPtr currentSource() const { return currentSource_; }
    const std::vector<FieldPtr>& displayedSources() const { return displayedSources_; }
    const TableColumn* sortedColumn() const { return header_.sortedColumn(); }
    bool sortDescending() const { return header_.sortDescending(); }

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void setObjectValue(TableView& tableView, const std::string& value, const TableColumn& column,
                        int row) override;
    void selectionDidChange(TableView& tableView) override;
    void didClickTableColumn(TableView& tableView, const TableColumn& column) override;
    // The current source, wherever a sort or filter has put it.
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;
    // Ends a cell edit or a text being typed, writing it into the store.
    void commitEditing();
    // Replaces the current source's TEXT line with the text view's lines.
    void textDidEndEditing();

private:
    FieldPtr sourceAt(int row) const;
    void writeCounter();
    void changed();

    lists::SortHeader header_;
    RecordDocument* document_;
    GCFile* ged_ = nullptr;
    FieldPtr currentSource_;
    std::vector<FieldPtr> displayedSources_;
};
