#pragma once
// The event editor: the events of the shown record (an individual or a family) in a table of
// name, date and place, an add-event sheet, delete, and the source of the selected event.
//
// A typed date that is exactly a day, a month and a year is written in the GEDCOM form
// "DD MON YYYY"; any other text (a year alone, a qualifier, a range) is stored as typed, and a
// date cell's editor starts from the DATE line's own text, so nothing is lost by an edit.

#include <QPushButton>
#include <memory>
#include <optional>
#include <string>

#include "Controls.h"
#include "FloatingPanel.h"
#include "RecordEditorSupport.h"
#include "TableView.h"

class eventViewerController : public RecordPanel,
                              public TableDataSource,
                              public TableDelegate,
                              public SourceSheetDelegate {
public:
    static eventViewerController& sharedEventPanel();

    eventViewerController();
    ~eventViewerController() override;
    eventViewerController(const eventViewerController&) = delete;
    eventViewerController& operator=(const eventViewerController&) = delete;

    FloatingPanel& panel() override { return *panel_; }
    void toggle() { panel_->toggle(); }
    bool isVisible() const { return panel_->isPanelVisible(); }

    void updateWithRecord(const FieldPtr& record);
    void show(const RecordDocument*, const FieldPtr& record) override { updateWithRecord(record); }
    const FieldPtr& currentRecord() const { return shown_.record(); }
    void commitEditing() override { eventTable->commitEditing(); }

    void handleAddEvent();
    void handleDeleteEvent();
    void handleSelectEventType();
    void handleChangeSource();
    void handleSelectSource() {}
    void changeSourceSheetDidEnd(QWidget& sheet, int returnCode) override;

    int numberOfRowsInTableView(TableView& tableView) override;
    ObjectValue objectValueForTableColumn(TableView& tableView, const TableColumn& column,
                                          int row) override;
    std::optional<std::string> editValueForTableColumn(TableView& tableView,
                                                       const TableColumn& column, int row) override;
    void setObjectValue(TableView& tableView, const std::string& value, const TableColumn& column,
                        int row) override;
    bool shouldEditTableColumn(TableView& tableView, const TableColumn& column, int row) override;
    void selectionDidChange(TableView& tableView) override;
    int rowToSelectAfterReload(TableView& tableView, int previousRow) override;

    // The titles of the add-event menu for a record of that kind, as given to the pop-up.
    static const std::vector<std::string>& eventTitles(bool individual);

    TableView* eventTable = nullptr;
    std::unique_ptr<FloatingPanel> panel_;
    TextField* sourceText = nullptr;
    std::unique_ptr<QWidget> addEventSheet;
    PopUpButton* addEventMenu = nullptr;
    QPushButton* addEventCancelButton = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* sourceButton = nullptr;

private:
    void initNib();
    FieldPtr eventAt(int row) const;
    // The rows after the events: 7.0's NO lines (an event that did not happen), shown and kept,
    // never edited here.
    FieldPtr noLineAt(int row) const;
    void showSource();
    void closeAddEventSheet();

    panels::ShownRecord shown_{PanelKind::EventViewer};
    panels::SourceSheet sourceSheet_{shown_};
    panels::SheetTarget addEvent_;
    bool sameRecord_ = true;  // the reload in progress shows the record shown before
};
