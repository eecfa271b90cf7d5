#pragma once
// The family panel's three chooser sheets. Each sheet has a filter field (surname begins with,
// ignoring case, as in the individuals list), the candidates' table, Cancel and OK; all of it
// works from the keyboard: typing filters, Up and Down move through the rows, Return chooses the
// highlighted person (or highlights the first row), Escape cancels.
//
// A chooser shows the list the panel installed last; until the first one it has no rows. Its
// rows are positions in that list's people, who are kept here on the main thread.

#include <QPointer>
#include <QPushButton>
#include <QWidget>
#include <functional>
#include <memory>

#include "Controls.h"
#include "TableView.h"
#include "chooserLists.h"

class famDetailPanelController;

class SelectionDataSource : public TableDataSource, public TableDelegate {
public:
    SelectionDataSource(ChooserKind kind, const std::string& title, std::function<void()> okAction,
                        std::function<void()> cancelAction);
    ~SelectionDataSource() override;
    SelectionDataSource(const SelectionDataSource&) = delete;
    SelectionDataSource& operator=(const SelectionDataSource&) = delete;

    ChooserKind kind() const { return kind_; }
    QWidget* sheet() const { return sheet_; }
    TableView* table() const { return table_; }
    TextField* filterField() const { return filterField_; }
    QPushButton* okButton() const { return okButton_; }
    QPushButton* cancelButton() const { return cancelButton_; }

    // Shows this chooser's order of `lists` over `people` (the snapshot's people, by position),
    // with the filter text applied again; the highlighted person stays highlighted while listed.
    void install(std::shared_ptr<const std::vector<IndiPtr>> people,
                 std::shared_ptr<const ChooserLists> lists);
    bool hasList() const { return lists_ != nullptr; }
    // Shows the candidates whose surname begins with `text`, ignoring case; empty shows all.
    void filterWithString(const std::string& text);

    int numberDisplayed() const { return static_cast<int>(displayed_.size()); }
    IndiPtr indiAtRow(int row) const;
    // The person of the highlighted row of the list shown now; null when no row is highlighted.
    IndiPtr selectedIndi() const;

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    void selectionDidChange(TableView& tableView) override;
    void doubleAction(TableView& tableView, int row) override;
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

private:
    void initNib(const std::string& title);
    // Return in the filter field or the table.
    void chooseFromKeyboard();
    void moveSelection(int delta);

    ChooserKind kind_;
    std::function<void()> okAction_;
    std::function<void()> cancelAction_;
    QPointer<QWidget> sheet_;
    TextField* filterField_ = nullptr;
    TableView* table_ = nullptr;
    QPushButton* okButton_ = nullptr;
    QPushButton* cancelButton_ = nullptr;

    std::shared_ptr<const std::vector<IndiPtr>> people_;
    std::shared_ptr<const ChooserLists> lists_;
    std::string prefix_;  // lower-cased filter text
    std::vector<std::uint32_t> displayed_;
    IndiPtr highlighted_;  // the person of the row selected last, to keep across reloads
};

// The three choosers; they differ in their candidates and in the panel action of OK.
class childSelectionDataSource : public SelectionDataSource {
public:
    explicit childSelectionDataSource(famDetailPanelController& famController);
};

class husbandSelectionDataSource : public SelectionDataSource {
public:
    explicit husbandSelectionDataSource(famDetailPanelController& famController);
};

class wifeSelectionDataSource : public SelectionDataSource {
public:
    explicit wifeSelectionDataSource(famDetailPanelController& famController);
};
